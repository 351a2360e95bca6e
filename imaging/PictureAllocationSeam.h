#pragma once
// The one check every picture's pixels pass before they are made: an RGBA picture's block
// (takePixelBlock), an 8-bit plane's pixels, on the heap or in a mapping of their own, a decoded
// photo's bitmap and the framework's images the program makes (sx::makeFrameworkImage).
//
// Under an address-space limit, a picture of kPictureRoomCheckBytes or more that would leave the
// window less than its room (platform/AddressSpaceRoom.h) fails as the system's allocation does,
// with std::bad_alloc, before the system's limit is reached.
//
// Tests: memory made short for pictures, as on a machine whose address space is nearly used up.
// While a limit is set, making the pixels of a picture of that many bytes or more fails the same
// way. Smaller pictures are made as before. The product never sets a limit. Any thread.
#include <cstddef>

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
} // namespace sx
