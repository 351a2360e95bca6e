#pragma once
// Straight-alpha "over" of one pixel onto another, the integer and single-precision arithmetic
// shared by the Normal composite and the blend modes (which feed it their blended colours).
//
// For a top alpha at (1..254) over a pixel of alpha ab and colour cb:
//   v     = round255 (ab * (255 - at))          weight of the pixel below
//   alpha = at + v
//   c     = trunc (single (ct * at + cb * v) * r), r = 1 / alpha in double rounded to single
// at = 0 keeps the pixel below and at = 255 gives alpha 255 with the top colours; callers test
// those two first. alpha is never 0 here because at >= 1.
#include "imaging/PixelMath.h"
#include "imaging/SxPackedColor.h"

#include <array>

namespace sx
{
// 1 / n computed in double and rounded to single, for n = 0..510 (entry 0 unused).
inline const float* overReciprocals()
{
    static const std::array<float, 511> table = []
    {
        std::array<float, 511> t{};
        for (int n = 1; n < 511; ++n)
            t[static_cast<size_t> (n)] = static_cast<float> (1.0 / n);
        return t;
    }();
    return table.data();
}

struct OverWeights
{
    int at;  // top alpha, 1..254
    int v;   // weight of the pixel below
    float r; // 1 / (at + v), single
};

inline OverWeights overWeights (int at, int ab, const float* reciprocals)
{
    const int v = round255 (ab * (255 - at));
    return {at, v, reciprocals[at + v]};
}

inline int overChannel (int ct, int cb, const OverWeights& w)
{
    return static_cast<int> (static_cast<float> (ct * w.at + cb * w.v) * w.r);
}

// The whole step for one pixel: top colours (r, g, b) with alpha at over the word below.
inline SxPackedColor overPixel (int r, int g, int b, int at, SxPackedColor below, const float* reciprocals)
{
    if (at == 0)
        return below;
    if (at == 255)
        return sxPackColor (r, g, b, 255);
    const OverWeights w = overWeights (at, sxAlpha (below), reciprocals);
    return sxPackColor (overChannel (r, sxRed (below), w), overChannel (g, sxGreen (below), w),
                        overChannel (b, sxBlue (below), w), at + w.v);
}
} // namespace sx
