#pragma once
// Per-pixel sampling of 8-bit planes, used where the chalk rendering and the image core read a
// plane at a fractional position.
#include "imaging/ResamplingModes.h"

#include <cstdint>

class SxImageAlphaByte;

// The byte of an 8-bit plane at (x, y):
// - byIndex: the byte at index trunc(y * width + x) (single precision);
// - bilinear: in 8.8 fixed point between trunc(x), trunc(y) and the next column and row (the next
//   one only while inside the plane; the row is clamped into the plane);
// - clampedNearest: the byte at (trunc(x), trunc(y)) clamped into the plane;
// - bicubic (and any unnamed value): over the 4 x 4 taps around (trunc(x), trunc(y)), each tap clamped into
//   the plane, weighted by cubicWeight in single precision, plus 0.5, truncated and clamped.
// Positions are expected inside the plane; any position reads only pixels of the plane. An empty
// plane gives 0.
uint8_t sampleGrayImage (const SxImageAlphaByte& image, SxGraySampling mode, float x, float y);

namespace sx
{
// Keys' cubic convolution weight for a = -0.5 at distance t (single precision):
// 1.5|t|^3 - 2.5|t|^2 + 1 for |t| < 1, otherwise -0.5|t|^3 + 2.5|t|^2 - 4|t| + 2.
inline float cubicWeight (float t)
{
    const float a = t < 0.0f ? -t : t;
    if (a < 1.0f)
        return 1.5f * a * a * a - 2.5f * a * a + 1.0f;
    return -0.5f * a * a * a + 2.5f * a * a - 4.0f * a + 2.0f;
}

// The four weights of the taps at offsets -1, 0, 1, 2 from trunc(position) for the fraction f.
inline void cubicWeights (float f, float w[4])
{
    w[0] = cubicWeight (f + 1.0f);
    w[1] = cubicWeight (f);
    w[2] = cubicWeight (1.0f - f);
    w[3] = cubicWeight (2.0f - f);
}

// The weighted sum of four taps in the fixed order ((p0 w0 + p1 w1) + p2 w2) + p3 w3.
inline float cubicSum (float p0, float p1, float p2, float p3, const float w[4])
{
    return p0 * w[0] + p1 * w[1] + p2 * w[2] + p3 * w[3];
}

// Bicubic sample (SxGraySampling::bicubic of sampleGrayImage) of a plane given by pointer, size and stride.
uint8_t sampleBicubic8 (const uint8_t* pixels, int width, int height, int stride, float x, float y);
} // namespace sx
