/*
 * Copies an image into a byte vector of its own in the requested channel order, as one run over
 * all pixels because neither side pads its rows.
 */
#include "imaging/SxInterleavedPixels.h"

#include "imaging/PictureAllocationSeam.h"

#include <cstring>

SxInterleavedPixels interleavedPixels (const SxImageRgbaBytes& image, SxChannelOrder order)
{
    SxInterleavedPixels out;
    if (image.pixels == nullptr || image.pixelCount() == 0)
        return out;
    out.width = image.width;
    out.height = image.height;
    out.channels = order == SxChannelOrder::rgb ? 3 : 4;
    const size_t count = image.pixelCount();
    sx::sizePicturePixels (out.data, count * static_cast<size_t> (out.channels));
    uint8_t* d = out.data.data();

    // The packed word already lies in memory as A, R, G, B, so this order needs no unpacking; the
    // others take each channel out by shifts.
    if (order == SxChannelOrder::argb)
    {
        std::memcpy (d, image.pixels, count * 4);
        return out;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const SxPackedColor p = image.pixels[i];
        *d++ = static_cast<uint8_t> (sxRed (p));
        *d++ = static_cast<uint8_t> (sxGreen (p));
        *d++ = static_cast<uint8_t> (sxBlue (p));
        if (order == SxChannelOrder::rgba)
            *d++ = static_cast<uint8_t> (sxAlpha (p));
    }
    return out;
}
