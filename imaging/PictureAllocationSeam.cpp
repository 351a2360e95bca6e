#include "imaging/PictureAllocationSeam.h"

#include <atomic>
#include <new>

namespace sx
{
namespace
{
std::atomic<size_t> pictureAllocationLimit{0};
} // namespace

void setPictureAllocationLimitForTests (size_t bytes)
{
    pictureAllocationLimit.store (bytes);
}

void checkPictureAllocation (size_t bytes)
{
    const size_t limit = pictureAllocationLimit.load (std::memory_order_relaxed);
    if (limit > 0 && bytes >= limit)
        throw std::bad_alloc();
}
} // namespace sx
