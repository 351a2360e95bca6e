#include "imaging/kernels/MaskOps.h"

// The note that 32-byte vectors pass differently without AVX concerns calls that never happen (the
// lanes below live in always-inline bodies).
#pragma GCC diagnostic ignored "-Wpsabi"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"
#include "imaging/kernels/VectorLanes.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace chalk
{
namespace
{
// fn (begin, end) over the pixel indices of a plane of height rows, split by rows across the cores.
template <typename Fn> void forEachIndex (int width, int height, Fn&& fn)
{
    sx::parallelPieces (0, height, 64,
                        [&] (int y0, int y1)
                        {
                            fn (static_cast<size_t> (y0) * static_cast<size_t> (width),
                                static_cast<size_t> (y1) * static_cast<size_t> (width));
                        });
}

void mapValues (SxImageAlphaByte& plane, const std::array<uint8_t, 256>& table)
{
    if (plane.pixels == nullptr || plane.width <= 0 || plane.height <= 0)
        return;
    sx::applyTable8 (plane.pixels, plane.width, plane.pixels, plane.width, plane.width, plane.height, table);
}

uint8_t scaled (int v, float factor)
{
    return static_cast<uint8_t> (static_cast<float> (v) * factor);
}
} // namespace

void scaleValues (SxImageAlphaByte& plane, float factor)
{
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t> (v)] = scaled (v, factor);
    mapValues (plane, table);
}

void invertValues (SxImageAlphaByte& plane)
{
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t> (v)] = static_cast<uint8_t> (255 - v);
    mapValues (plane, table);
}

void invertThenScaleValues (SxImageAlphaByte& plane, float factor)
{
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[static_cast<size_t> (v)] = scaled (255 - v, factor);
    mapValues (plane, table);
}

namespace
{
using Bytes16 = sx::vec::VectorOf<uint8_t, 16>;
using Words16 = sx::vec::VectorOf<uint16_t, 16>;

// The (mask value << 8 | value) pairs whose product is a multiple of 255 and for which
// trunc (v x (m / 255.0)) lies one below v x m / 255: the double quotient rounds below m / 255
// and the product does not round back up.
struct FadeExceptions
{
    uint16_t keys[256] = {};
    int count = 0;
    FadeExceptions()
    {
        for (int m = 0; m < 256; ++m)
            for (int v = 0; v < 256 && count < 256; ++v)
                if (static_cast<int> (v * (m / 255.0)) != v * m / 255)
                    keys[count++] = static_cast<uint16_t> (m << 8 | v);
    }
};

const FadeExceptions& fadeExceptions()
{
    static const FadeExceptions exceptions;
    return exceptions;
}

[[gnu::always_inline]] inline bool anyWord (Words16 v)
{
    uint64_t w[4];
    std::memcpy (w, &v, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) != 0;
}

// trunc (p x (m / 255.0)) for 16 bytes at a time: x = p x m, x / 255 = (x + 1 + (x >> 8)) >> 8 for
// every x up to 255 x 255, one less for the pairs the double rounds below.
[[gnu::always_inline]] inline void fadeSixteenBody (uint8_t* p, const uint8_t* m, const FadeExceptions& ex)
{
    Bytes16 pb, mb;
    std::memcpy (&pb, p, sizeof pb);
    std::memcpy (&mb, m, sizeof mb);
    const Words16 pv = sx::vec::convert<Words16> (pb), mv = sx::vec::convert<Words16> (mb);
    const Words16 x = pv * mv;
    Words16 q = (x + 1 + (x >> 8)) >> 8;
    const Words16 exact = q * 255 == x;
    if (anyWord (exact))
    {
        const Words16 key = (mv << 8) | pv;
        for (int i = 0; i < ex.count; ++i)
            q += (Words16)(key == ex.keys[i]);
    }
    const Bytes16 out = sx::vec::convert<Bytes16> (q);
    std::memcpy (p, &out, sizeof out);
}
} // namespace

using sx::useAvx2;
SX_BOTH_BUILDS (fadeSixteen, (uint8_t * p, const uint8_t* m, const FadeExceptions& ex), (p, m, ex))

void fadeValues (SxImageAlphaByte& plane, const SxImageAlphaByte& mask)
{
    std::array<double, 256> share{};
    for (int m = 0; m < 256; ++m)
        share[static_cast<size_t> (m)] = m / 255.0;
    if (plane.pixels == nullptr || plane.width <= 0)
        return;
    const FadeExceptions& exceptions = fadeExceptions();
    // A fade mask keeps most of the plane (255) and cuts its corners (0): runs of 16 such mask
    // values keep the plane's bytes or clear them without the product.
    constexpr size_t kRun = 16;
    const auto runOf = [] (const uint8_t* m, uint64_t all)
    {
        uint64_t w[2];
        std::memcpy (w, m, sizeof w);
        return w[0] == all && w[1] == all;
    };
    forEachIndex (plane.width, plane.height,
                  [&] (size_t begin, size_t end)
                  {
                      uint8_t* const p = plane.pixels;
                      const uint8_t* const m = mask.pixels;
                      size_t k = begin;
                      for (; k + kRun <= end; k += kRun)
                      {
                          if (runOf (m + k, ~uint64_t (0)))
                              continue;
                          if (runOf (m + k, 0))
                              std::memset (p + k, 0, kRun);
                          else
                              fadeSixteen (p + k, m + k, exceptions);
                      }
                      for (; k < end; ++k)
                          p[k] = static_cast<uint8_t> (p[k] * share[m[k]]);
                  });
}

SxImageAlphaByte* greyOf (const SxImageRgbaBytes& picture)
{
    auto* plane = new SxImageAlphaByte (picture.width, picture.height);
    if (plane->pixelCount() == 0 || picture.pixels == nullptr)
        return plane;
    forEachIndex (picture.width, picture.height,
                  [&] (size_t begin, size_t end)
                  {
                      for (size_t k = begin; k < end; ++k)
                      {
                          const SxPackedColor c = picture.pixels[k];
                          plane->pixels[k] =
                              static_cast<uint8_t> ((sxRed (c) + sxGreen (c) + sxBlue (c)) / 3);
                      }
                  });
    return plane;
}
} // namespace chalk
