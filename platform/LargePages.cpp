/*
 * Rounds a buffer inward to 2 MB boundaries and advises the kernel about what remains.
 */
#include "platform/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace sx
{
void adviseLargePages (void* data, size_t size)
{
    constexpr uintptr_t large = uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<uintptr_t> (data) + large - 1) & ~(large - 1);
    const auto end = (reinterpret_cast<uintptr_t> (data) + size) & ~(large - 1);
    // A 3 MB buffer starting at 1 MB gives 2 MB to 4 MB; without a whole page inside, end - begin
    // could wrap.
    if (data != nullptr && end > begin)
        ::madvise (reinterpret_cast<void*> (begin), end - begin, MADV_HUGEPAGE);
}
} // namespace sx
