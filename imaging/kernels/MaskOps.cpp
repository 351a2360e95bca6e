#include "imaging/kernels/MaskOps.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/ParallelPieces.h"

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

void fadeValues (SxImageAlphaByte& plane, const SxImageAlphaByte& mask)
{
    std::array<double, 256> share{};
    for (int m = 0; m < 256; ++m)
        share[static_cast<size_t> (m)] = m / 255.0;
    if (plane.pixels == nullptr || plane.width <= 0)
        return;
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
                          {
                              std::memset (p + k, 0, kRun);
                              continue;
                          }
                          for (size_t i = k; i < k + kRun; ++i)
                              p[i] = static_cast<uint8_t> (p[i] * share[m[i]]);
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
