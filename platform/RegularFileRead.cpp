#include "platform/RegularFileRead.h"
#include "platform/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    struct stat info{};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

FileReadStatus readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    const auto path = file.getFullPathName();
    Descriptor d;
    d.fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (d.fd < 0)
    {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return FileReadStatus::missing;
        struct stat info{};
        if (::stat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
            return FileReadStatus::folder;
        return FileReadStatus::unreadable;
    }
    struct stat info{};
    if (::fstat (d.fd, &info) != 0)
        return FileReadStatus::unreadable;
    if (S_ISDIR (info.st_mode))
        return FileReadStatus::folder;
    if (!S_ISREG (info.st_mode))
        return FileReadStatus::notRegular;
    if (info.st_size > maxBytes)
        return FileReadStatus::tooLarge;
    // Regular files never block; the flag only mattered for the open.
    ::fcntl (d.fd, F_SETFL, ::fcntl (d.fd, F_GETFL) & ~O_NONBLOCK);

    juce::MemoryBlock data;
    data.setSize (static_cast<size_t> (info.st_size), false);
    sx::adviseLargePages (data.getData(), data.getSize());
    size_t done = 0;
    while (true)
    {
        char* into = static_cast<char*> (data.getData()) + done;
        size_t room = data.getSize() - done;
        // With the block full, a small probe tells whether the file grew since fstat (usually it
        // did not) before the block, with everything read so far, is grown.
        char probe[4096];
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
    if (static_cast<juce::int64> (done) > maxBytes)
        return FileReadStatus::tooLarge;
    data.setSize (done, false);
    out = std::move (data);
    return FileReadStatus::ok;
}
} // namespace sx
