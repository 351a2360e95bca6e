#pragma once
// The one check every picture's pixels pass before they are made: an RGBA picture's block
// (takePixelBlock), an 8-bit plane's pixels, on the heap or in a mapping of their own, a decoded
// photo's bitmap and the framework's images the program makes (sx::makeFrameworkImage), and the
// pixels a kernel or an encoder holds for a picture (the helpers below).
// tests/picture-allocations.py fails the build's tests when a picture-sized allocation goes around
// this road.
//
// Under an address-space limit, a picture of kPictureRoomCheckBytes or more that would leave the
// window less than its room (platform/AddressSpaceRoom.h) fails as the system's allocation does,
// with std::bad_alloc, before the system's limit is reached.
//
// Tests: memory made short for pictures, as on a machine whose address space is nearly used up.
// While a limit is set, making the pixels of a picture of that many bytes or more fails the same
// way. Smaller pictures are made as before. The product never sets a limit. Any thread.
#include <cstddef>
#include <memory>
#include <vector>

namespace sx
{
// Pictures of at least `bytes` bytes of pixels fail from now on; 0 lifts the limit.
void setPictureAllocationLimitForTests (size_t bytes);
// Pictures smaller than this are not checked against the address-space limit.
inline constexpr size_t kPictureRoomCheckBytes = size_t (1) << 20;
// Throws std::bad_alloc for a picture of `bytes` bytes of pixels when it may not be made.
void checkPictureAllocation (size_t bytes);
// The same as an answer: whether it may be made.
bool pictureAllocationFits (size_t bytes);

// Pixels of `bytes` bytes from the C heap (for what frees them with std::free), cleared or not.
// Throws std::bad_alloc when they may not be made or cannot be had.
void* allocatePicturePixels (size_t bytes, bool clear);

// `count` pixels (or samples) of a picture on the heap, uncleared. Throws std::bad_alloc.
template <typename T> std::unique_ptr<T[]> makePicturePixels (size_t count)
{
    checkPictureAllocation (count * sizeof (T));
    return std::unique_ptr<T[]> (new T[count]);
}

// A vector of a picture's pixels (or samples) made to hold `count` of them. Throws std::bad_alloc.
template <typename T> void sizePicturePixels (std::vector<T>& pixels, size_t count)
{
    if (count > pixels.capacity())
        checkPictureAllocation (count * sizeof (T));
    pixels.resize (count);
}
} // namespace sx
