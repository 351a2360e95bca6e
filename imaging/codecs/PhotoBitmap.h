#pragma once
// The pixels of a decoded photo as the platform decoders hand them over.
//
// width x height 32-bit pixels, rows top to bottom without gaps; the four bytes of each pixel lie
// in memory as alpha, red, green, blue (the byte order of the colour image). The buffer comes from
// new[] so that an adopting colour image can free it with delete[].
//
// The decoders work in straight alpha; the finished bitmap that decodePhotoData returns is
// premultiplied (see PhotoDecoder.h). An empty bitmap (no pixels) means "nothing decoded".
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sx
{
struct PhotoBitmap
{
    int width = 0;
    int height = 0;
    std::unique_ptr<uint32_t[]> pixels;
    // The decoder found the file damaged or cut short and filled in what it could not read: the
    // picture is whole in size but part of it may be blank or wrong.
    bool damaged = false;
    // The decoder reported corrupt data: damaged, or bytes it had to skip between the parts of the
    // file. A file of this program's own (where no camera adds stray bytes) has been changed.
    bool corruptData = false;
    // Nothing was decoded for want of memory (the bitmap is empty): the file itself may be whole.
    bool outOfMemory = false;

    bool isEmpty() const { return pixels == nullptr || width <= 0 || height <= 0; }
    size_t pixelCount() const
    {
        return isEmpty() ? 0 : static_cast<size_t> (width) * static_cast<size_t> (height);
    }
    uint8_t* row (int y) const
    {
        return reinterpret_cast<uint8_t*> (pixels.get() +
                                           static_cast<size_t> (y) * static_cast<size_t> (width));
    }

    // A zero-filled bitmap of the given size, or an empty one when the size is not positive or the
    // memory cannot be had (outOfMemory then; imaging/PictureAllocationSeam.h). Never throws.
    static PhotoBitmap allocate (int width, int height);
};

// Multiplies red, green and blue of every pixel by its alpha, rounding to nearest
// (c * a / 255, so 255 at alpha 128 becomes 128). Opaque pixels are unchanged.
void premultiplyBitmap (PhotoBitmap& bitmap);

// Turns a bitmap stored in the row order of a TIFF/EXIF orientation value (1..8) into the upright
// picture: 2 mirrors, 3 turns 180 degrees, 4 flips, 5 transposes, 6 turns clockwise, 7 transverses,
// 8 turns anticlockwise. Values 5..8 swap width and height. Other values change nothing.
void orientBitmap (PhotoBitmap& bitmap, int orientation);
} // namespace sx
