#include "imaging/PictureAllocationSeam.h"
#include "platform/AddressSpaceRoom.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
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
    // Under an address-space limit a large picture leaves the window its room (small ones are not
    // worth reading the process's mappings for).
    if (bytes >= kPictureRoomCheckBytes && !addressSpaceHasRoomFor (bytes))
        throw std::bad_alloc();
}

bool pictureAllocationFits (size_t bytes)
{
    try
    {
        checkPictureAllocation (bytes);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
void* allocatePicturePixels (size_t bytes, bool clear)
{
    checkPictureAllocation (bytes);
    void* pixels =
        clear ? std::calloc (std::max<size_t> (bytes, 1), 1) : std::malloc (std::max<size_t> (bytes, 1));
    if (pixels == nullptr)
        throw std::bad_alloc();
    return pixels;
}
} // namespace sx
