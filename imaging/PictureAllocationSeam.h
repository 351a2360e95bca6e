#pragma once
// Tests: memory made short for pictures, as on a machine whose address space is nearly used up.
// While a limit is set, making the pixels of a picture of that many bytes or more fails as the
// system's allocation does, with std::bad_alloc: an RGBA picture's block (takePixelBlock), an
// 8-bit plane's pixels, on the heap or in a mapping of their own, and the framework's image of a
// decoded file (loadImageFromMemory). Smaller pictures are made as before. The product never sets
// a limit. Any thread.
#include <cstddef>

namespace sx
{
// Pictures of at least `bytes` bytes of pixels fail from now on; 0 lifts the limit.
void setPictureAllocationLimitForTests (size_t bytes);
// Throws std::bad_alloc for a picture of `bytes` bytes of pixels when a limit for tests refuses it.
void checkPictureAllocation (size_t bytes);
} // namespace sx
