/*
 * Provides zero-filled pixel buffers and two in-place steps on a decoded photo: multiplying
 * colours by alpha and turning the picture upright. Both steps take a bitmap by reference and
 * leave an empty one alone. Turning builds a second bitmap through allocate and then moves it over
 * the first, so both exist in memory for a while.
 */
#include "imaging/codecs/PhotoBitmap.h"

#include "imaging/PictureAllocationSeam.h"
#include "imaging/PixelMath.h"

#include <new>

namespace sx
{
PhotoBitmap PhotoBitmap::allocate (int w, int h)
{
    PhotoBitmap b;
    if (w <= 0 || h <= 0)
        return b;
    const auto count = static_cast<size_t> (w) * static_cast<size_t> (h);
    // Keeps the byte count below from wrapping round; such a size gives an empty bitmap without
    // outOfMemory.
    if (count > SIZE_MAX / sizeof (uint32_t))
        return b;
    if (pictureAllocationFits (count * sizeof (uint32_t)))
        b.pixels.reset (new (std::nothrow) uint32_t[count]());
    if (b.pixels == nullptr)
    {
        b.outOfMemory = true;
        return b;
    }
    // The size is set only once the pixels exist, so a failed bitmap keeps 0 x 0.
    b.width = w;
    b.height = h;
    return b;
}

// Must run once per bitmap: at alpha 128 a channel of 255 becomes 128, and a second run would make
// it 64.
void premultiplyBitmap (PhotoBitmap& bitmap)
{
    const size_t n = bitmap.pixelCount();
    auto* p = reinterpret_cast<uint8_t*> (bitmap.pixels.get());
    for (size_t i = 0; i < n; ++i, p += 4)
    {
        const int a = p[0];
        if (a == 255)
            continue;
        for (int c = 1; c < 4; ++c)
            p[c] = static_cast<uint8_t> (premultipliedChannel (p[c], a));
    }
}

void orientBitmap (PhotoBitmap& bitmap, int orientation)
{
    if (orientation < 2 || orientation > 8 || bitmap.isEmpty())
        return;

    const int w = bitmap.width, h = bitmap.height;
    const bool swaps = orientation >= 5;
    const int ow = swaps ? h : w, oh = swaps ? w : h;
    auto out = PhotoBitmap::allocate (ow, oh);
    // Without room for the turned copy the picture is given up, not left lying on its side.
    if (out.isEmpty())
    {
        bitmap = PhotoBitmap();
        return;
    }

    const uint32_t* src = bitmap.pixels.get();
    uint32_t* dst = out.pixels.get();
    for (int y = 0; y < oh; ++y)
    {
        for (int x = 0; x < ow; ++x)
        {
            // (sx, sy): the stored pixel shown at (x, y) of the upright picture.
            int sx = x, sy = y;
            switch (orientation)
            {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            // For a stored 4 x 3 picture the result is 3 x 4, and its top left pixel (0, 0) comes
            // from (0, 2), the stored bottom left.
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default:
                break;
            }
            dst[static_cast<size_t> (y) * static_cast<size_t> (ow) + static_cast<size_t> (x)] =
                src[static_cast<size_t> (sy) * static_cast<size_t> (w) + static_cast<size_t> (sx)];
        }
    }
    out.damaged = bitmap.damaged;
    bitmap = std::move (out);
}
} // namespace sx
