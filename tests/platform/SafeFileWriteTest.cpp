/*
 * Checks saving that replaces a file by way of a temporary one: a save either leaves the new
 * contents in place, or fails, gives a reason and leaves the old file as it was. The tests work in
 * temporary folders and hand over either the bytes or a writer, a callback that gets the temporary
 * file and a message to fill in. Such a writer can call writeFileContents, which passes a stream
 * to a second callback. Afterwards the tests look at what the disk holds: contents, permission
 * bits, links and the number of files left.
 */
#include "platform/SafeFileWrite.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Counts in two passes, so that a temporary file left behind shows up whether or not its name
// starts with a dot: first the visible files and folders, then the dot files the first pass skips.
int fileCount (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                         "*") +
           folder.getNumberOfChildFiles (juce::File::findFiles, ".*");
}

// Gives the nine permission bits only, without the file type, or -1 when stat fails. A symbolic
// link is followed, so the mode is that of the file it names.
int modeOf (const juce::File& file)
{
    struct stat s
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &s) == 0 ? static_cast<int> (s.st_mode & 0777) : -1;
}
// The text of a symbolic link; empty when file is not one.
juce::String linkTextOf (const juce::File& file)
{
    char text[4096];
    // readlink puts no terminating zero after the text, so the string is made from the length it
    // returns; -1, for a file that is no link, gives the empty string.
    const auto length = ::readlink (file.getFullPathName().toRawUTF8(), text, sizeof (text));
    return length > 0 ? juce::String::fromUTF8 (text, static_cast<int> (length)) : juce::String();
}

// Sets the process's umask while it lives.
class ScopedUmask
{
public:
    // umask returns the mask it replaces, which is the one way to learn it and is what the
    // destructor puts back. The mask belongs to the whole process, so other threads creating files
    // meanwhile are affected too.
    explicit ScopedUmask (mode_t mask) : saved (::umask (mask)) {}
    ~ScopedUmask() { ::umask (saved); }
    // A copy would put the saved mask back a second time, possibly over a mask set since.
    ScopedUmask (const ScopedUmask&) = delete;
    ScopedUmask& operator= (const ScopedUmask&) = delete;

private:
    mode_t saved;
};
} // namespace

TEST (SafeFileWrite, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingElse)
{
    sxtest::TempFolder folder;
    const auto target = folder.child ("photo.jpg");
    ASSERT_TRUE (target.replaceWithText ("old"));
    // 0640 is not what a new file gets under the common umask 022 (0644), so a save that merely
    // created a new file would be noticed.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);

    juce::String error;
    ASSERT_TRUE (sx::writeFileReplacing (target, "new contents", 12, error)) << error;
    EXPECT_EQ (target.loadFileAsString(), "new contents");
    EXPECT_EQ (modeOf (target), 0640);
    EXPECT_EQ (fileCount (folder.get()), 1);

    // A new file.
    ASSERT_TRUE (sx::writeFileReplacing (folder.child ("new.png"), "x", 1, error)) << error;
    EXPECT_EQ (folder.child ("new.png").loadFileAsString(), "x");
    EXPECT_EQ (fileCount (folder.get()), 2);
}

TEST (SafeFileWrite, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    sxtest::TempFolder folder;
    const auto target = folder.child ("photo.tiff");
    ASSERT_TRUE (target.replaceWithText ("the user's photo"));

    // The writer gets a real file next to the target, writes part of it and gives up.
    juce::File seen;
    juce::String error;
    const bool ok = sx::writeFileReplacing (
        target,
        [&] (const juce::File& temporary, juce::String& message)
        {
            // Kept outside the writer so that the test can check, once the save has returned, that
            // the temporary file is gone.
            seen = temporary;
            EXPECT_EQ (temporary.getParentDirectory(), folder.get());
            EXPECT_TRUE (temporary.existsAsFile());
            temporary.replaceWithText ("half");
            message = "The encoder ran out of memory.";
            return false;
        },
        error);
    EXPECT_FALSE (ok);
    EXPECT_EQ (error, "The encoder ran out of memory.");
    EXPECT_EQ (target.loadFileAsString(), "the user's photo");
    EXPECT_FALSE (seen.exists());
    EXPECT_EQ (fileCount (folder.get()), 1);

    // A writer that gives no reason still gets one.
    EXPECT_FALSE (sx::writeFileReplacing (
        target, [] (const juce::File&, juce::String&) { return false; }, error));
    // error still holds the encoder's message from the save above, which does not name the file,
    // so this passes only if a new reason was put in its place.
    EXPECT_TRUE (error.contains ("photo.tiff")) << error;
}

TEST (SafeFileWrite, RefusesTargetsThatCannotBeWritten)
{
    sxtest::TempFolder folder;
    const auto subfolder = folder.child ("folder");
    ASSERT_TRUE (subfolder.createDirectory());
    juce::String error;
    // One target lies in a folder that does not exist, the other is itself a folder.
    for (const auto& target : {folder.child ("missing/photo.jpg"), subfolder})
    {
        EXPECT_FALSE (sx::writeFileReplacing (target, "x", 1, error)) << target.getFullPathName();
        EXPECT_TRUE (error.isNotEmpty());
    }
    EXPECT_TRUE (subfolder.isDirectory());
    // The one entry is the subfolder: the missing folder was not created on the way.
    EXPECT_EQ (fileCount (folder.get()), 1);
}

TEST (SafeFileWrite, ADiskThatFillsUpAnywhereInTheFileKeepsTheOldOneAndSaysWhy)
{
    // Larger than the write buffers, so that the disk can fill up inside any of them, the last
    // one included.
    std::vector<char> bytes (300 * 1000);
    // The pattern (0, 16, 32, 49 and so on) repeats every 2048 bytes, which is out of step with
    // the 1000-byte pieces, so a piece lost, doubled or swapped changes the bytes compared below.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char> ((i * 131) >> 3);
    const auto size = static_cast<int64_t> (bytes.size());

    // All at once (one write larger than any buffer), or in small pieces through the buffer as
    // encoders write.
    auto writeAtOnce = [&] (const juce::File& target, juce::String& error)
    { return sx::writeFileReplacing (target, bytes.data(), bytes.size(), error); };
    auto writeInPieces = [&] (const juce::File& target, juce::String& error)
    {
        auto fill = [&] (juce::OutputStream& out)
        {
            bool ok = true;
            // The write stands before "&& ok", so the pieces after a failed one are still sent,
            // and one failure is enough to make the result false.
            for (size_t at = 0; at < bytes.size(); at += 1000)
                ok = out.write (bytes.data() + at, std::min<size_t> (1000, bytes.size() - at)) && ok;
            return ok;
        };
        return sx::writeFileReplacing (
            target,
            [&] (const juce::File& temporary, juce::String& reason)
            { return sx::writeFileContents (temporary, fill, reason); },
            error);
    };
    const std::pair<const char*, std::function<bool (const juce::File&, juce::String&)>> writers[] = {
        {"at once", writeAtOnce}, {"in pieces", writeInPieces}};

    sxtest::TempFolder folder;
    const auto target = folder.child ("board.png");
    for (const auto& [how, write] : writers)
        for (const auto level : sxtest::fillLevels (size, 80 * 1024, 250))
        {
            SCOPED_TRACE (juce::String (how) + ", room for " + juce::String (level) + " of " +
                          juce::String (size) + " bytes");
            // Each round starts from the old text, as a round with enough room has replaced it.
            ASSERT_TRUE (target.replaceWithText ("the user's board"));
            juce::String error;
            bool saved = false;
            {
                // The limit holds for the save alone; it has to be gone before the next round
                // writes the old text again.
                sxtest::FileSizeLimit disk (level);
                ASSERT_TRUE (disk.isSet());
                saved = write (target, error);
            }
            // A save succeeds exactly when the whole file fits: room for 299999 of the 300000
            // bytes must fail, room for 300000 must not.
            ASSERT_EQ (saved, level >= size) << error;
            if (saved)
            {
                juce::MemoryBlock written;
                ASSERT_TRUE (target.loadFileAsData (written));
                EXPECT_EQ (written, juce::MemoryBlock (bytes.data(), bytes.size()));
            }
            else
            {
                EXPECT_EQ (target.loadFileAsString(), "the user's board");
                // EFBIG is the error for a write past a file size limit, which plays the part of
                // the full disk here.
                EXPECT_EQ (error, "Writing the file failed: " + juce::String (std::strerror (EFBIG)));
            }
            EXPECT_EQ (fileCount (folder.get()), 1) << "no temporary file left";
        }
}

TEST (SafeFileWrite, NewContentsArePrivateWhileWrittenAndThenTakeTheTargetsMode)
{
    // An existing file keeps its own mode whatever the umask, so 0644 stays 0644 under 077. A new
    // file gets 0666 without the umask's bits: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    const struct
    {
        const char* what;
        int existingMode; // -1: no file yet
        mode_t umask;
        int modeAfter;
    } cases[] = {
        {"a private file", 0600, 022, 0600},
        {"a file the group reads", 0640, 022, 0640},
        {"a file all read, under a private umask", 0644, 077, 0644},
        {"a new file", -1, 022, 0644},
        {"a new file under a private umask", -1, 077, 0600},
        {"a new file under a group umask", -1, 002, 0664},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sxtest::TempFolder folder;
        const auto target = folder.child ("diary.jhp");
        if (c.existingMode >= 0)
        {
            ASSERT_TRUE (target.replaceWithText ("old"));
            ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), static_cast<mode_t> (c.existingMode)), 0);
        }
        // Set only after the old file is in place, and given back at the end of each case.
        const ScopedUmask mask (c.umask);
        // Stays -1 if the stream callback is never run, which then fails the check for 0600.
        int modeWhileWritten = -1;
        juce::String error;
        ASSERT_TRUE (sx::writeFileReplacing (
            target,
            [&] (const juce::File& temporary, juce::String& reason)
            {
                auto fill = [&] (juce::OutputStream& out)
                {
                    // Read from inside the stream callback, before the first byte goes out, so no
                    // contents have been on disk under a wider mode by then.
                    modeWhileWritten = modeOf (temporary);
                    return out.writeText ("new", false, false, nullptr);
                };
                return sx::writeFileContents (temporary, fill, reason);
            },
            error))
            << error;
        EXPECT_EQ (modeWhileWritten, 0600);
        EXPECT_EQ (modeOf (target), c.modeAfter);
        EXPECT_EQ (target.loadFileAsString(), "new");
    }
}

TEST (SafeFileWrite, ASymbolicLinkStaysAndTheFileItNamesIsWrittenInItsOwnFolder)
{
    sxtest::TempFolder folder;
    const auto saves = folder.child ("saves"), photos = folder.child ("photos");
    ASSERT_TRUE (saves.createDirectory() && photos.getChildFile ("inner").createDirectory());
    // A link to a folder one level down: ".." after it leads to "photos", not back to "saves".
    ASSERT_EQ (::symlink (photos.getChildFile ("inner").getFullPathName().toRawUTF8(),
                          saves.getChildFile ("inner-link").getFullPathName().toRawUTF8()),
               0);
    // A relative link is resolved from its own folder, so this one names saves/t.jpeg. It may be
    // made before that exists.
    ASSERT_EQ (::symlink ("t.jpeg", saves.getChildFile ("chain.jpeg").getFullPathName().toRawUTF8()), 0);
    const auto other = photos.getChildFile ("other.jpeg");
    const auto absoluteOther = other.getFullPathName();

    const struct
    {
        const char* what;
        juce::String linkText; // of saves/t.jpeg
        const char* written;   // where the contents land, under the test folder; null: refused
        const char* told;      // part of the refusal
    } cases[] = {
        {"a link to a file", "../photos/other.jpeg", "photos/other.jpeg", nullptr},
        {"an absolute link to a file", absoluteOther, "photos/other.jpeg", nullptr},
        {"a dangling link into a folder", "../photos/new.jpeg", "photos/new.jpeg", nullptr},
        {"a dangling link into no folder", "../missing/new.jpeg", nullptr, "whose folder does not exist"},
        {"\"..\" after a link to a folder", "inner-link/../other.jpeg", "photos/other.jpeg", nullptr},
        {"a link to itself", "t.jpeg", nullptr, "is a loop of symbolic links"},
        {"a link to a folder", "inner-link", nullptr, "is a folder"},
        // Nothing is written through a link to a device: the name is replaced, as before.
        {"a link to a device", "/dev/null", "saves/t.jpeg", nullptr},
    };
    const auto link = saves.getChildFile ("t.jpeg");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (other.replaceWithText ("old"));
        // Makes the link to new.jpeg dangle for the first of the two saves below; the second,
        // through chain.jpeg, finds the file the first one made.
        photos.getChildFile ("new.jpeg").deleteFile();
        ::unlink (link.getFullPathName().toRawUTF8());
        ASSERT_EQ (::symlink (c.linkText.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        juce::File temporaryFolder;
        juce::String error;
        // Through the link, and through a link to the link.
        for (const auto& target : {link, saves.getChildFile ("chain.jpeg")})
        {
            const bool saved = sx::writeFileReplacing (
                target,
                [&] (const juce::File& temporary, juce::String& reason)
                {
                    temporaryFolder = temporary.getParentDirectory();
                    return sx::writeFileContents (
                        temporary,
                        [] (juce::OutputStream& out) { return out.writeText ("new", false, false, nullptr); },
                        reason);
                },
                error);
            // Only the device case lands on saves/t.jpeg itself. There a plain file takes the
            // link's place, so no link text is left to compare.
            if (c.written == nullptr || folder.child (c.written) != link)
            {
                EXPECT_EQ (linkTextOf (link), c.linkText) << "the link stays as it was";
            }
            if (c.written != nullptr)
            {
                ASSERT_TRUE (saved) << error;
                const auto written = folder.child (c.written);
                EXPECT_EQ (written.loadFileAsString(), juce::String ("new"));
                // The temporary file belongs beside the file that is written, not beside the link:
                // for "../photos/other.jpeg" that is photos, although the save was asked for in
                // saves.
                EXPECT_EQ (temporaryFolder.getFullPathName(), written.getParentDirectory().getFullPathName());
            }
            else
            {
                EXPECT_FALSE (saved);
                EXPECT_TRUE (error.contains (c.told)) << error;
                EXPECT_EQ (other.loadFileAsString(), juce::String ("old"));
            }
            // Both folders are searched, since a temporary file could be left beside the link or
            // beside the file it names.
            for (const auto& place : {saves, photos})
                EXPECT_EQ (place.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file";
            // Shortening "inner-link/../other.jpeg" as mere text would give saves/other.jpeg.
            // Following the link first leads to photos/inner, and ".." from there to photos.
            EXPECT_FALSE (saves.getChildFile ("other.jpeg").exists() || saves.getChildFile ("new.jpeg").exists());
        }
    }
}
