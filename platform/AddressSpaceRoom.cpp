#include "platform/AddressSpaceRoom.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace sx
{
namespace
{
// What the process maps now (the limit counts the same: VmSize), or 0 when it cannot be read.
size_t mappedBytes()
{
    const int fd = ::open ("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[64] = {};
    const auto length = ::read (fd, text, sizeof (text) - 1);
    ::close (fd);
    if (length <= 0)
        return 0;
    const auto pages = std::strtoull (text, nullptr, 10);
    return static_cast<size_t> (pages) * static_cast<size_t> (::sysconf (_SC_PAGESIZE));
}

// Room this thread's change gives back once made.
thread_local size_t aboutToBeFreed = 0;
// Room kept for work to come, for every thread.
std::atomic<size_t> setAsideForLater{0};
} // namespace

size_t addressSpaceLimit()
{
    rlimit limit{};
    if (::getrlimit (RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return static_cast<size_t> (limit.rlim_cur);
}

bool addressSpaceHasRoomFor (size_t bytes)
{
    const size_t limit = addressSpaceLimit();
    if (limit == 0)
        return true;
    const size_t mapped = mappedBytes();
    if (mapped >= limit || bytes > limit - mapped)
        return false;
    const size_t kept = kAddressSpaceKeptForTheWindow + setAsideForLater.load (std::memory_order_relaxed);
    const size_t left = limit - mapped - bytes;
    return kept <= left || kept - left <= aboutToBeFreed;
}

AddressSpaceAboutToBeFreed::AddressSpaceAboutToBeFreed (size_t b) : bytes (b)
{
    aboutToBeFreed += bytes;
}

AddressSpaceAboutToBeFreed::~AddressSpaceAboutToBeFreed()
{
    aboutToBeFreed -= bytes;
}

AddressSpaceSetAside::AddressSpaceSetAside (size_t b) : bytes (b)
{
    setAsideForLater += bytes;
}

AddressSpaceSetAside::~AddressSpaceSetAside()
{
    setAsideForLater -= bytes;
}
} // namespace sx
