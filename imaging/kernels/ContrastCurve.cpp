#include "imaging/kernels/ContrastCurve.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneOps.h"

#include <cmath>

namespace sx
{
std::array<uint8_t, 256> contrastCurveTable (float brightness, float contrast)
{
    float c = contrast;
    if (c >= 1.0f)
        c = 0.99f;
    else if (c <= -1.0f)
        c = -0.99f;
    const double g = c > 0.0f ? static_cast<double> (1.0f / (1.0f - c)) : static_cast<double> (c + 1.0f);

    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
    {
        int b = v;
        if (brightness < 0.0f)
            b = truncToInt (static_cast<float> (v) * (1.0f + brightness));
        else if (brightness > 0.0f)
            b = truncToInt ((1.0f - static_cast<float> (v) / 255.0f) * brightness * 255.0f +
                            static_cast<float> (v));
        b = clampInt (b, 0, 255);

        int out = b;
        if (c != 0.0f)
        {
            if (b < 128)
            {
                const double x = static_cast<double> (static_cast<float> (b) / 255.0f);
                out = truncToInt (0.5 * std::pow (2.0 * x, g) * 255.0);
            }
            else
                out = truncToInt ((1.0 - 0.5 * std::pow (2.0 * (1.0 - b / 255.0), g)) * 255.0);
        }
        table[static_cast<size_t> (v)] = clampToByte (out);
    }
    return table;
}

void applyTable8 (const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height,
                  const std::array<uint8_t, 256>& table)
{
    if (width <= 0 || height <= 0)
        return;
    parallelFor (0, height, 64,
                 [&] (int ya, int yb)
                 {
                     for (int y = ya; y < yb; ++y)
                     {
                         const uint8_t* s = src + static_cast<size_t> (y) * static_cast<size_t> (srcStride);
                         uint8_t* d = dst + static_cast<size_t> (y) * static_cast<size_t> (dstStride);
                         for (int x = 0; x < width; ++x)
                             d[x] = table[s[x]];
                     }
                 });
}
} // namespace sx

void contrastCurvePlane (SxImageAlphaByte& destination, const SxImageAlphaByte& source, float brightness,
                         float contrast)
{
    if (!sx::sameNonEmptySize (source, destination))
        return;
    // Pixels are independent, so one pass through the table in any order is the same result, in
    // place as well.
    sx::applyTable8 (source.pixels, source.width, destination.pixels, destination.width, source.width,
                     source.height, sx::contrastCurveTable (brightness, contrast));
}
