#include "platform/SafeFileWrite.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/stat.h>

namespace
{
int fileCount (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                         "*") +
           folder.getNumberOfChildFiles (juce::File::findFiles, ".*");
}

int modeOf (const juce::File& file)
{
    struct stat s
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &s) == 0 ? static_cast<int> (s.st_mode & 0777) : -1;
}
} // namespace

TEST (SafeFileWrite, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingElse)
{
    sxtest::TempFolder folder;
    const auto target = folder.child ("photo.jpg");
    ASSERT_TRUE (target.replaceWithText ("old"));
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
    EXPECT_TRUE (error.contains ("photo.tiff")) << error;
}

TEST (SafeFileWrite, RefusesTargetsThatCannotBeWritten)
{
    sxtest::TempFolder folder;
    const auto subfolder = folder.child ("folder");
    ASSERT_TRUE (subfolder.createDirectory());
    juce::String error;
    for (const auto& target : {folder.child ("missing/photo.jpg"), subfolder})
    {
        EXPECT_FALSE (sx::writeFileReplacing (target, "x", 1, error)) << target.getFullPathName();
        EXPECT_TRUE (error.isNotEmpty());
    }
    EXPECT_TRUE (subfolder.isDirectory());
    EXPECT_EQ (fileCount (folder.get()), 1);
}

TEST (SafeFileWrite, ADiskThatFillsUpAnywhereInTheFileKeepsTheOldOneAndSaysWhy)
{
    // Larger than the write buffers, so that the disk can fill up inside any of them, the last
    // one included.
    std::vector<char> bytes (300 * 1000);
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
            ASSERT_TRUE (target.replaceWithText ("the user's board"));
            juce::String error;
            bool saved = false;
            {
                sxtest::FileSizeLimit disk (level);
                ASSERT_TRUE (disk.isSet());
                saved = write (target, error);
            }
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
                EXPECT_EQ (error, "Writing the file failed: " + juce::String (std::strerror (EFBIG)));
            }
            EXPECT_EQ (fileCount (folder.get()), 1) << "no temporary file left";
        }
}
