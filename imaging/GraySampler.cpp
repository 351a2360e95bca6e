/*
 * Samples a byte plane at a fractional position. sampleGrayImage turns away an empty plane, then
 * the mode picks the rule, and every index is clamped before a read. The default case goes to
 * sampleBicubic8, which filters four rows across, then their four results down.
 */
#include "imaging/GraySampler.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/KernelMath.h"

namespace sx
{
uint8_t sampleBicubic8 (const uint8_t* pixels, int width, int height, int stride, float x, float y)
{
    const int ix = truncToInt (x);
    const int iy = truncToInt (y);
    float wx[4], wy[4];
    // A fraction of 0.5 gives the weights -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1.
    cubicWeights (x - static_cast<float> (ix), wx);
    cubicWeights (y - static_cast<float> (iy), wy);

    int cols[4];
    // At the border the edge column stands in for the missing taps: ix = 0 in a wide plane reads
    // columns 0, 0, 1, 2.
    for (int i = 0; i < 4; ++i)
        cols[i] = clampInt (ix - 1 + i, 0, width - 1);
    float rows[4];
    for (int j = 0; j < 4; ++j)
    {
        const uint8_t* row = pixels + static_cast<size_t> (clampInt (iy - 1 + j, 0, height - 1)) *
                                          static_cast<size_t> (stride);
        rows[j] = cubicSum (row[cols[0]], row[cols[1]], row[cols[2]], row[cols[3]], wx);
    }
    // The outer weights are negative, so the sum can leave the byte range: taps 0, 255, 255, 0 at
    // 0.5 give 286.875, clamped to 255.
    return clampToByte (truncToInt (cubicSum (rows[0], rows[1], rows[2], rows[3], wy) + 0.5f));
}
} // namespace sx

uint8_t sampleGrayImage (const SxImageAlphaByte& image, SxGraySampling mode, float x, float y)
{
    const int w = image.width;
    const int h = image.height;
    if (w <= 0 || h <= 0 || image.pixels == nullptr)
        return 0;
    const uint8_t* p = image.pixels;

    switch (mode)
    {
    case SxGraySampling::byIndex:
    {
        const long long last = static_cast<long long> (w) * h - 1;
        // The fraction of y carries into the column: with w = 10, x = 2 and y = 1.5 the index is
        // 17, row 1, column 7.
        long long index = sx::truncToInt (y * static_cast<float> (w) + x);
        index = index < 0 ? 0 : (index > last ? last : index);
        return p[index];
    }
    case SxGraySampling::bilinear:
    {
        const int x0 = sx::clampInt (sx::truncToInt (x), 0, w - 1);
        const int x1 = x0 < w - 1 ? x0 + 1 : x0;
        const int y0 = sx::clampInt (sx::truncToInt (y), 0, h - 1);
        const int y1 = y0 < h - 1 ? y0 + 1 : y0;
        const int fx = sx::clampInt (sx::truncToInt ((x - static_cast<float> (x0)) * 256.0f), 0, 256);
        const int fy = sx::clampInt (sx::truncToInt ((y - static_cast<float> (y0)) * 256.0f), 0, 256);
        const uint8_t* r0 = image.getRow (y0);
        const uint8_t* r1 = image.getRow (y1);
        // The two weights add up to 256, so equal taps come back unchanged; 10 and 20 with fx = 64
        // give 3327 >> 8 = 12.
        const int top = (r0[x0] * (256 - fx) + r0[x1] * fx + 127) >> 8;
        const int bottom = (r1[x0] * (256 - fx) + r1[x1] * fx + 127) >> 8;
        return static_cast<uint8_t> ((top * (256 - fy) + bottom * fy + 127) >> 8);
    }
    case SxGraySampling::clampedNearest:
        return image.get (sx::clampInt (sx::truncToInt (x), 0, w - 1),
                          sx::clampInt (sx::truncToInt (y), 0, h - 1));
    default:
        return sx::sampleBicubic8 (p, w, h, w, x, y);
    }
}
