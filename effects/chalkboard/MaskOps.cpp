/*
 * Arithmetic on byte masks done in place, plus the grey plane taken from a picture. Scaling and
 * inverting work out their result once for each of the 256 byte values and then look every pixel
 * up in that table. Fading needs two planes, so it tables only the mask's share and multiplies per
 * pixel.
 */
#include "effects/chalkboard/MaskOps.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"

#include <array>

namespace chalk
{
namespace
{
void mapValues (SxImageAlphaByte& plane, const std::array<uint8_t, 256>& table)
{
    const size_t count = plane.pixelCount();
    for (size_t k = 0; k < count; ++k)
        plane.pixels[k] = table[plane.pixels[k]];
}
} // namespace

void scaleValues (SxImageAlphaByte& plane, float factor)
{
    // Products are truncated: 255 at factor 0.5 gives 127. The factor must keep 255 x factor
    // within 0 and below 256, since converting a float outside the byte's range is undefined.
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t> (v)] = static_cast<uint8_t> (static_cast<float> (v) * factor);
    mapValues (plane, table);
}

void invertValues (SxImageAlphaByte& plane)
{
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t> (v)] = static_cast<uint8_t> (255 - v);
    mapValues (plane, table);
}

void fadeValues (SxImageAlphaByte& plane, const SxImageAlphaByte& mask)
{
    // Pixels are paired by index alone, so mask needs the same dimensions as plane. A value of 200
    // under mask 128 becomes 200 x 128 / 255 = 100.39, stored as 100.
    std::array<double, 256> share{};
    for (int m = 0; m < 256; ++m)
        share[static_cast<size_t> (m)] = m / 255.0;
    const size_t count = plane.pixelCount();
    for (size_t k = 0; k < count; ++k)
        plane.pixels[k] = static_cast<uint8_t> (plane.pixels[k] * share[mask.pixels[k]]);
}

SxImageAlphaByte* greyOf (const SxImageRgbaBytes& picture)
{
    // The caller takes over the new plane. Alpha plays no part in the grey.
    auto* plane = new SxImageAlphaByte (picture.width, picture.height);
    const size_t count = plane->pixelCount();
    for (size_t k = 0; k < count; ++k)
    {
        const SxPackedColor c = picture.pixels[k];
        plane->pixels[k] = static_cast<uint8_t> ((sxRed (c) + sxGreen (c) + sxBlue (c)) / 3);
    }
    return plane;
}
} // namespace chalk
