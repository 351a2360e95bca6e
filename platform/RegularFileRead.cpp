/*
 * Opens a path once, checks the type on the open descriptor and reads through that same
 * descriptor, so the check and the bytes concern one file. The OpenedRegularFile constructor ends
 * either with a descriptor and status ok, or with no descriptor and the reason. readRegularFile
 * takes that descriptor over, reads to the end of the file instead of relying on the reported
 * size, and sets out only on success.
 */
#include "platform/RegularFileRead.h"
#include "platform/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sx
{
namespace
{
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
} // namespace

bool isRegularFile (const juce::File& file)
{
    // This judges the name at this moment only; the file behind it can change before a later open.
    struct stat info{};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

juce::String describeFileReadStatus (FileReadStatus status)
{
    switch (status)
    {
    case FileReadStatus::ok:
        return {};
    case FileReadStatus::missing:
        return "does not exist";
    case FileReadStatus::nameTooLong:
        return "is too long for the name of a file";
    case FileReadStatus::linkLoop:
        return "is a loop of symbolic links";
    case FileReadStatus::folder:
        return "is a folder";
    case FileReadStatus::notRegular:
        return "is not a regular file";
    case FileReadStatus::tooLarge:
        return "is too large";
    case FileReadStatus::unreadable:
        break;
    }
    return "cannot be read";
}

OpenedRegularFile::OpenedRegularFile (const juce::File& file, int openFlags)
{
    const auto path = file.getFullPathName();
    // O_NOCTTY keeps a terminal opened by this name from becoming the process's controlling
    // terminal. The mode 0666 counts only when openFlags creates a file.
    const int opened = ::open (path.toRawUTF8(), openFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (opened < 0)
    {
        // Saved at once, because the stat below can overwrite errno. An error that matches no
        // branch, such as EACCES on a file, leaves the initial status, unreadable.
        const int error = errno;
        struct stat info{};
        if (error == ENOENT || error == ENOTDIR)
            result = FileReadStatus::missing;
        else if (error == ENAMETOOLONG)
            result = FileReadStatus::nameTooLong;
        else if (error == ELOOP)
            result = FileReadStatus::linkLoop;
        else if (error == EISDIR || (::stat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)))
            result = FileReadStatus::folder;
        else if (error == ENXIO) // a FIFO without a reader, opened for writing
            result = FileReadStatus::notRegular;
        return;
    }
    // Owns the descriptor during the checks, so each early return closes it. Only the exchange at
    // the end moves it into the object, leaving -1 here so that it is not closed twice.
    Descriptor d;
    d.fd = opened;
    struct stat info{};
    if (::fstat (d.fd, &info) != 0)
        return;
    if (S_ISDIR (info.st_mode))
    {
        result = FileReadStatus::folder;
        return;
    }
    if (!S_ISREG (info.st_mode))
    {
        result = FileReadStatus::notRegular;
        return;
    }
    // Regular files never block; the flag only mattered for the open.
    ::fcntl (d.fd, F_SETFL, ::fcntl (d.fd, F_GETFL) & ~O_NONBLOCK);
    bytes = static_cast<juce::int64> (info.st_size);
    result = FileReadStatus::ok;
    fd = std::exchange (d.fd, -1);
}

OpenedRegularFile::~OpenedRegularFile()
{
    if (fd >= 0)
        ::close (fd);
}

int OpenedRegularFile::release()
{
    return std::exchange (fd, -1);
}

bool OpenedRegularFile::readAt (juce::int64 offset, void* into, size_t n) const
{
    // pread leaves the descriptor's own position alone. It may return fewer bytes than asked,
    // hence the loop; a return of 0 is the end of the file and fails the read, while n of 0
    // succeeds.
    if (fd < 0 || offset < 0)
        return false;
    size_t done = 0;
    while (done < n)
    {
        const auto got =
            ::pread (fd, static_cast<char*> (into) + done, n - done, static_cast<off_t> (offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t> (got);
    }
    return true;
}

FileReadStatus readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    OpenedRegularFile opened (file);
    if (!opened.isOpen())
        return opened.status();
    if (opened.size() > maxBytes)
        return FileReadStatus::tooLarge;
    Descriptor d;
    d.fd = opened.release();
    // Still valid after release, which gives up only the descriptor.
    const auto fileSize = opened.size();

    juce::MemoryBlock data;
    data.setSize (static_cast<size_t> (fileSize), false);
    sx::adviseLargePages (data.getData(), data.getSize());
    size_t done = 0;
    while (true)
    {
        char* into = static_cast<char*> (data.getData()) + done;
        size_t room = data.getSize() - done;
        // With the block full, a small probe tells whether the file grew since fstat (usually it
        // did not) before the block, with everything read so far, is grown.
        char probe[4096];
        // A file that reports size 0, as those in /proc do, starts here too and is read through
        // the growth path.
        const bool probing = room == 0;
        if (probing)
        {
            into = probe;
            room = sizeof (probe);
        }
        const auto n = ::read (d.fd, into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FileReadStatus::unreadable;
        if (n == 0)
            break;
        if (probing)
        {
            // The file grew: read on, up to the cap.
            if (static_cast<juce::int64> (done) >= maxBytes + 1)
                return FileReadStatus::tooLarge;
            // The block may grow to one byte past the cap, so that going over it can be seen. With
            // maxBytes 100 and 10 bytes read, a probe of 190 grows the block to 101, keeps 91 and
            // returns tooLarge because 91 is less than 190.
            data.setSize (static_cast<size_t> (std::min<juce::int64> (
                              maxBytes + 1, static_cast<juce::int64> (done) + std::max<juce::int64> (65536, n))),
                          false);
            const auto kept = std::min (static_cast<size_t> (n), data.getSize() - done);
            std::memcpy (static_cast<char*> (data.getData()) + done, probe, kept);
            done += kept;
            if (kept < static_cast<size_t> (n))
                return FileReadStatus::tooLarge;
            continue;
        }
        done += static_cast<size_t> (n);
    }
    // Catches a file that ended exactly one byte over the cap, where the probe fitted whole and
    // the loop ended normally.
    if (static_cast<juce::int64> (done) > maxBytes)
        return FileReadStatus::tooLarge;
    // Cuts off the unused room left by growth, or by a file that became shorter after it was
    // opened.
    data.setSize (done, false);
    out = std::move (data);
    return FileReadStatus::ok;
}
} // namespace sx
