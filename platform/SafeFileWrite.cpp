#include "platform/SafeFileWrite.h"

#include "platform/CountedFileOutput.h"
#include "platform/PathNames.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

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
        // Private while the new contents are written (and left behind by a writer that is killed):
        // the file takes the target's mode only just before it replaces the target.
        const int fd =
            ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

// How many symbolic links a save follows from its target before it takes them for a loop (as
// many as the system follows in one name).
constexpr int kMaxLinksFollowed = 40;

// The file a save onto target replaces: target itself, or where target is a symbolic link (or a
// chain of them), the file the last link names, which may not exist yet. A link that ends at a
// device, a pipe or a socket is itself replaced, as any such name is: nothing is written through
// it. False with a sentence in error for a loop of links or a link whose text cannot be read.
bool fileReplacedBySave (const juce::File& target, juce::File& replaced, juce::String& error)
{
    replaced = target;
    for (int followed = 0;; ++followed)
    {
        struct stat entry
        {
        };
        if (::lstat (replaced.getFullPathName().toRawUTF8(), &entry) != 0)
            return true;
        if (!S_ISLNK (entry.st_mode))
        {
            if (!S_ISREG (entry.st_mode) && !S_ISDIR (entry.st_mode))
                replaced = target;
            return true;
        }
        if (followed == kMaxLinksFollowed)
        {
            error = "The file " + target.getFullPathName().quoted() + " is a loop of symbolic links.";
            return false;
        }
        char text[PATH_MAX];
        const auto length = ::readlink (replaced.getFullPathName().toRawUTF8(), text, sizeof (text) - 1);
        if (length <= 0)
        {
            error = "The symbolic link " + replaced.getFullPathName().quoted() +
                    " cannot be read: " + systemError (errno) + ".";
            return false;
        }
        replaced = fileFromLiteralPathName (juce::String::fromUTF8 (text, static_cast<int> (length)),
                                            replaced.getParentDirectory());
    }
}

// The permission bits the system gives a new file created with 0666: those less the process's
// umask. Read rather than set, since setting it to read it would race with files other threads
// create meanwhile.
mode_t newFileMode()
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("Umask:", 0) == 0)
            return static_cast<mode_t> (0666 & ~std::stoul (line.substr (6), nullptr, 8));
    return 0644;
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
    // A symbolic link stays: the file it names is replaced, in that file's own folder.
    juce::File replaced;
    if (!fileReplacedBySave (target, replaced, error))
        return false;
    const auto folder = replaced.getParentDirectory();
    if (replaced.getFileName().isEmpty() || !folder.isDirectory())
    {
        error = "The folder " + folder.getFullPathName().quoted() + " does not exist.";
        if (replaced != target)
            error = "The file " + target.getFullPathName().quoted() + " is a symbolic link to " +
                    replaced.getFullPathName().quoted() + ", whose folder does not exist.";
        return false;
    }
    if (replaced.isDirectory())
    {
        error = replaced.getFullPathName().quoted() + " is a folder.";
        return false;
    }

    removeAbandonedTemporaries (replaced);
    const auto temporary = createTemporarySibling (replaced, error);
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

    // An existing file keeps its permission bits; a new one gets those a file created the usual
    // way would have. A folder that keeps no permissions (some removable disks) leaves the file
    // private, which is no reason to lose the save.
    struct stat existing
    {
    };
    const auto mode = ::stat (replaced.getFullPathName().toRawUTF8(), &existing) == 0
                          ? existing.st_mode & 07777
                          : newFileMode();
    ::chmod (temporary.getFullPathName().toRawUTF8(), mode);

    if (std::rename (temporary.getFullPathName().toRawUTF8(), replaced.getFullPathName().toRawUTF8()) != 0)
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
