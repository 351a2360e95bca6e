#include "platform/MemoryReuse.h"

#include <malloc.h>

namespace sx
{
void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // Fixed thresholds replace the allocator's own adjustment, which follows the largest block
    // freed so far and trims the heap at twice that: after each render the scratch planes went
    // back to the system and the next render faulted them in again.
    constexpr int mapFromSize = 32 << 20;
    constexpr int keepFreeUpTo = 64 << 20;
    mallopt (M_MMAP_THRESHOLD, mapFromSize);
    mallopt (M_TRIM_THRESHOLD, keepFreeUpTo);
#endif
}
} // namespace sx
