#include "platform/SafeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Creates a new, empty file next to the target whose name no other file has: hidden, named after
// the target, with a random part. Invalid File when none could be made.
juce::File createTemporarySibling (const juce::File& target, juce::String& error)
{
    const auto folder = target.getParentDirectory();
    // One generator per thread: saves run on several threads at once, and the framework's shared
    // generator is not safe to use from more than one.
    thread_local juce::Random random;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const auto name =
            "." + target.getFileName() + "." + juce::String::toHexString (random.nextInt64()) + ".tmp";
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
    juce::FileOutputStream out (file);
    if (out.failedToOpen())
    {
        error = "The file cannot be opened for writing: " + out.getStatus().getErrorMessage();
        return false;
    }
    out.setPosition (0);
    out.truncate();
    const bool filled = fill (out);
    out.flush();
    if (out.getStatus().failed())
    {
        error = "Writing the file failed: " + out.getStatus().getErrorMessage();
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
