#include "platform/SafeFileWrite.h"

#include "platform/CountedFileOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sx
{
namespace
{
juce::String systemError (int code)
{
    return juce::String (std::strerror (code));
}

// The start of the names of the target's temporary files; the writer's process id and a random
// part follow, then ".tmp".
juce::String temporaryPrefix (const juce::File& target)
{
    return "." + target.getFileName() + ".";
}

// Removes the target's temporary files whose writer is gone (killed while saving, so it never
// cleared them). Those of living writers, this process's included, and files of any other name
// stay.
void removeAbandonedTemporaries (const juce::File& target)
{
    const auto prefix = temporaryPrefix (target);
    for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, "*.tmp",
                                                           juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();
        if (!name.startsWith (prefix))
            continue;
        const auto parts = juce::StringArray::fromTokens (name.substring (prefix.length()), ".", {});
        if (parts.size() != 3 || !parts[0].containsOnly ("0123456789") || parts[0].length() > 9 ||
            !parts[1].containsOnly ("0123456789abcdef") || parts[2] != "tmp")
            continue;
        const auto pid = static_cast<pid_t> (parts[0].getIntValue());
        if (pid > 0 && ::kill (pid, 0) != 0 && errno == ESRCH)
            entry.getFile().deleteFile();
    }
}

// Creates a new, empty file next to the target whose name no other file has: hidden, named after
// the target, with this process's id and a random part. Invalid File when none could be made.
juce::File createTemporarySibling (const juce::File& target, juce::String& error)
{
    const auto folder = target.getParentDirectory();
    // One generator per thread: saves run on several threads at once, and the framework's shared
    // generator is not safe to use from more than one.
    thread_local juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto name = temporaryPrefix (target) + juce::String (static_cast<int> (::getpid())) + "." +
                          juce::String::toHexString (random.nextInt64()) + ".tmp";
        const auto candidate = folder.getChildFile (name);
        const int fd =
            ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close (fd);
            return candidate;
        }
        if (errno != EEXIST)
        {
            error = "The file cannot be created in " + folder.getFullPathName().quoted() + ": " +
                    systemError (errno) + ".";
            return {};
        }
    }
    error = "No temporary file could be made in " + folder.getFullPathName().quoted() + ".";
    return {};
}

bool syncPath (const juce::File& path, bool directory)
{
    const int fd = ::open (path.getFullPathName().toRawUTF8(),
                           (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync (fd) == 0;
    ::close (fd);
    return ok;
}
} // namespace

bool writeFileReplacing (const juce::File& target, const FileContentWriter& writeContent, juce::String& error)
{
    error.clear();
    const auto folder = target.getParentDirectory();
    if (target.getFileName().isEmpty() || !folder.isDirectory())
    {
        error = "The folder " + folder.getFullPathName().quoted() + " does not exist.";
        return false;
    }
    if (target.isDirectory())
    {
        error = target.getFullPathName().quoted() + " is a folder.";
        return false;
    }

    removeAbandonedTemporaries (target);
    const auto temporary = createTemporarySibling (target, error);
    if (temporary == juce::File())
        return false;

    auto fail = [&] (const juce::String& message)
    {
        if (error.isEmpty())
            error = message;
        temporary.deleteFile();
        return false;
    };

    if (!writeContent (temporary, error))
        return fail ("The file " + target.getFileName().quoted() + " could not be written.");
    if (!syncPath (temporary, false))
        return fail ("The file " + target.getFileName().quoted() +
                     " could not be written to the disk: " + systemError (errno) + ".");

    struct stat existing
    {
    };
    if (::stat (target.getFullPathName().toRawUTF8(), &existing) == 0)
        ::chmod (temporary.getFullPathName().toRawUTF8(), existing.st_mode & 07777);

    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail ("The file " + target.getFileName().quoted() +
                     " could not be replaced: " + systemError (errno) + ".");
    syncPath (folder, true);
    return true;
}

bool writeFileContents (const juce::File& file, const std::function<bool (juce::OutputStream&)>& fill,
                        juce::String& error)
{
    CountedFileOutputStream out (file);
    if (!out.openedOk())
    {
        error = "The file cannot be opened for writing: " + out.getFailure();
        return false;
    }
    const bool filled = fill (out);
    // The disk's reason outranks the writer's: an encoder whose stream refused its bytes only
    // knows that it failed.
    if (!out.finish())
    {
        error = "Writing the file failed: " + out.getFailure();
        return false;
    }
    if (!filled && error.isEmpty())
        error = "Writing the file failed.";
    return filled;
}

bool writeFileReplacing (const juce::File& target, const void* data, size_t size, juce::String& error)
{
    return writeFileReplacing (
        target,
        [&] (const juce::File& temporary, juce::String& message)
        {
            return writeFileContents (
                temporary, [&] (juce::OutputStream& out) { return size == 0 || out.write (data, size); },
                message);
        },
        error);
}
} // namespace sx
