#pragma once
// Per-pixel arithmetic of the chalk rendering: the 8-bit product, the two plane samplers and the
// straight-alpha over rule. Inline because the board and object passes run them for every pixel.
//
// Samplers take a plane as pointer, width and height (rows back to back) and a position that the
// callers keep inside the plane; any position, inside or not, reads only pixels of the plane.
#include "imaging/PixelMath.h"
#include "imaging/SxPackedColor.h"
#include "imaging/kernels/KernelMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace chalk
{
// a x b / 255 rounded to the nearest integer, for bytes a and b.
inline int product8 (int a, int b)
{
    return round255 (a * b);
}

// Positions given to the samplers are finite and not negative (unit-square positions times a
// size, wrapped texture coordinates); a position at or past the far edge reads the last pixel.

// p (trunc (x), trunc (y)).
inline int sampleNearest8 (const uint8_t* p, int w, int h, float x, float y)
{
    const int ix = std::min (static_cast<int> (x), w - 1);
    const int iy = std::min (static_cast<int> (y), h - 1);
    return p[static_cast<size_t> (iy) * static_cast<size_t> (w) + static_cast<size_t> (ix)];
}

// Bilinear in 8.8 fixed point: x0 = trunc (x) and y0 = trunc (y) (limited to the plane), the
// next column and row only while inside it, fx = trunc ((x - x0) x 256) and fy likewise; each row
// (p0 x (256 - fx) + p1 x fx + 127) >> 8, then the rows mixed the same way by fy.
inline int sampleBilinear8 (const uint8_t* p, int w, int h, float x, float y)
{
    const int x0 = std::min (static_cast<int> (x), w - 1);
    const int y0 = std::min (static_cast<int> (y), h - 1);
    const int x1 = x0 < w - 1 ? x0 + 1 : x0;
    const int y1 = y0 < h - 1 ? y0 + 1 : y0;
    const int fx = std::min (static_cast<int> ((x - static_cast<float> (x0)) * 256.0f), 256);
    const int fy = std::min (static_cast<int> ((y - static_cast<float> (y0)) * 256.0f), 256);
    const uint8_t* r0 = p + static_cast<size_t> (y0) * static_cast<size_t> (w);
    const uint8_t* r1 = p + static_cast<size_t> (y1) * static_cast<size_t> (w);
    const int top = (r0[x0] * (256 - fx) + r0[x1] * fx + 127) >> 8;
    const int bottom = (r1[x0] * (256 - fx) + r1[x1] * fx + 127) >> 8;
    return (top * (256 - fy) + bottom * fy + 127) >> 8;
}

inline int sample8 (const uint8_t* p, int w, int h, float x, float y, bool bilinear)
{
    return bilinear ? sampleBilinear8 (p, w, h, x, y) : sampleNearest8 (p, w, h, x, y);
}

// 1 / n computed in double and rounded to single, for n = 0..510 (entry 0 unused): the factor
// of the over rule, looked up instead of divided for every pixel.
const float* overReciprocals();

// A colour (r, g, b) with alpha a put onto pixel: nothing for a = 0, the opaque colour for 255,
// otherwise S = product (pixel alpha, 255 - a), alpha a + S and each channel
// trunc ((pixel channel x S + channel x a) x (1 / (a + S))) in single precision (the arithmetic
// of sxOverPartial).
inline SxPackedColor over (int r, int g, int b, int a, SxPackedColor pixel, const float* reciprocals)
{
    if (a == 0)
        return pixel;
    if (a == 255)
        return sxPackColor (r, g, b, 255);
    const int s = product8 (sxAlpha (pixel), 255 - a);
    const float k = reciprocals[a + s];
    auto channel = [&] (int c, int below)
    { return static_cast<int> (static_cast<float> (c * a + below * s) * k); };
    return sxPackColor (channel (r, sxRed (pixel)), channel (g, sxGreen (pixel)), channel (b, sxBlue (pixel)),
                        a + s);
}

// v brought into [0, size) for a texture of that size: the floating-point remainder (fmod), then
// size added while it is negative. inverse is 1 / size. Equal to that for every v: below 2^22 in
// magnitude the quotient estimate q = trunc (v x inverse) is at most one off, v - q x size is exact
// (q x size is a whole number below 2^24 and the difference a multiple of v's own step, no larger
// than v), and the remainder is set right by whole sizes, each step exact as well; larger or
// non-finite values take fmod itself.
inline float wrapCoordinate (float v, float size, float inverse)
{
    if (v >= 0.0f && v < 4194304.0f)
    {
        const float r = v - static_cast<float> (static_cast<int> (v * inverse)) * size;
        return r < 0.0f ? r + size : (r >= size ? r - size : r);
    }
    float r;
    if (v > -4194304.0f && v < 0.0f)
    {
        r = v - static_cast<float> (static_cast<int> (v * inverse)) * size;
        r = r > 0.0f ? r - size : (r <= -size ? r + size : r);
    }
    else
    {
        r = std::fmod (v, size);
    }
    while (r < 0.0f)
        r += size;
    return r;
}

// The chalk colour of a colour byte: trunc (c x 0.6 + 102), at most 255.
inline int chalkChannel (int c)
{
    const int v = static_cast<int> (static_cast<float> (c) * 0.6f + 102.0f);
    return v > 255 ? 255 : (v < 0 ? 0 : v);
}

// A brightness times a float factor, truncated and limited to a byte.
inline int scaleToByte (int value, float factor)
{
    return sx::clampToByte (sx::truncToInt (static_cast<float> (value) * factor));
}
} // namespace chalk
