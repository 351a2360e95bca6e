#pragma once
// Memory made short for pictures while one lives: the pixels of a picture of `bytes` bytes or more
// (an RGBA picture or an 8-bit plane) cannot be made, and making them throws std::bad_alloc as the
// allocation does on a machine whose address space is nearly used up
// (imaging/PictureAllocationSeam.h). Smaller pictures are made as before. One at a time.
#include "imaging/PictureAllocationSeam.h"

#include <cstddef>

namespace sxtest
{
class PicturesShortOfMemory
{
public:
    explicit PicturesShortOfMemory (size_t bytes) { sx::setPictureAllocationLimitForTests (bytes); }
    ~PicturesShortOfMemory() { sx::setPictureAllocationLimitForTests (0); }
    PicturesShortOfMemory (const PicturesShortOfMemory&) = delete;
    PicturesShortOfMemory& operator= (const PicturesShortOfMemory&) = delete;
};
} // namespace sxtest
