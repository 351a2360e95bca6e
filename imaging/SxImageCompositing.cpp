// Straight-alpha compositing operations of the colour image.
#include "imaging/PixelArea.h"
#include "imaging/PixelMath.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelPieces.h"
#include "imaging/kernels/PixelLanes.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"

#include <algorithm>

namespace
{
// The pixels of an optional area (null: the whole image), limited to every image involved.
PixelArea areaOver (const SxBounds* area, int width, int height, int otherWidth, int otherHeight)
{
    const int w = std::min (width, otherWidth);
    const int h = std::min (height, otherHeight);
    return pixelAreaOf (area != nullptr ? *area : imageBounds (width, height), w, h);
}

// Calls fn (y, x0, count) for every row of the area, count pixels from column x0. Each pixel depends
// only on itself, so pieces of rows (about 64K pixels or more) go to the worker pool and the
// result is the same at any thread count.
template <typename Fn> void forEachRow (const PixelArea& a, Fn&& fn)
{
    if (a.isEmpty())
        return;
    const int rowPixels = a.x1 - a.x0;
    sx::parallelPieces (a.y0, a.y1, std::max (1, 65536 / rowPixels),
                        [&] (int firstRow, int endRow)
                        {
                            for (int y = firstRow; y < endRow; ++y)
                                fn (y, a.x0, rowPixels);
                        });
}

// Calls fn (destination pixel, x, y) once for every pixel of the area, rows as forEachRow.
template <typename Fn> void forEachPixel (SxImageRgbaBytes& image, const PixelArea& a, Fn&& fn)
{
    forEachRow (a,
                [&] (int y, int x0, int count)
                {
                    SxPackedColor* row = image.pixels + static_cast<size_t> (y) * static_cast<size_t> (image.width);
                    for (int x = x0; x < x0 + count; ++x)
                        fn (row[x], x, y);
                });
}

// The row operations, eight pixels at a time (PixelLanes.h), built for the baseline and for AVX2,
// in a namespace of their own that names the lanes' operations it uses: in a unity build neither
// leaks into nor is shadowed by the helpers of the sources compiled with this one.
namespace rows
{
using sx::lanes::Floats;
using sx::lanes::forLanes;
using sx::lanes::loadBytes;
using sx::lanes::loadSome;
using sx::lanes::over;
using sx::lanes::Pixels;
using sx::lanes::splat;
using sx::lanes::storeSome;
using sx::lanes::toFloats;
using sx::lanes::truncated;

// Straight-alpha over of n source pixels onto d.
[[gnu::always_inline]] inline void overRowBody (const SxPackedColor* s, SxPackedColor* d, int n)
{
    forLanes (n, [&] (int i, int c) __attribute__ ((always_inline))
              { storeSome (d + i, over (loadSome (s + i, c), loadSome (d + i, c)), c); });
}

// The colour rgb (alpha byte 0) over d at alpha trunc (m * k) for the mask values m.
[[gnu::always_inline]] inline void fillRowBody (const uint8_t* m, uint32_t rgb, float k, SxPackedColor* d,
                                                int n)
{
    forLanes (n,
              [&] (int i, int c) __attribute__ ((always_inline))
              {
                  const Pixels f = truncated (toFloats (loadBytes (m + i, c)) * k);
                  storeSome (d + i, over (splat (rgb) | f, loadSome (d + i, c)), c);
              });
}

// Alpha of d times the alpha of o / 255, truncated (single precision).
[[gnu::always_inline]] inline void multiplyAlphaRowBody (const SxPackedColor* o, SxPackedColor* d, int n)
{
    forLanes (n,
              [&] (int i, int c) __attribute__ ((always_inline))
              {
                  const Pixels p = loadSome (d + i, c);
                  const Floats q = toFloats (loadSome (o + i, c) & 0xffu) / 255.0f;
                  storeSome (d + i, (p & 0xffffff00u) | truncated (toFloats (p & 0xffu) * q), c);
              });
}

// Each pixel over the background (the background takes the destination's place).
[[gnu::always_inline]] inline void flattenRowBody (SxPackedColor* p, SxPackedColor background, int n)
{
    forLanes (n, [&] (int i, int c) __attribute__ ((always_inline))
              { storeSome (p + i, over (loadSome (p + i, c), splat (background)), c); });
}

using sx::useAvx2;
SX_BOTH_BUILDS (overRow, (const SxPackedColor* s, SxPackedColor* d, int n), (s, d, n))
SX_BOTH_BUILDS (fillRow, (const uint8_t* m, uint32_t rgb, float k, SxPackedColor* d, int n), (m, rgb, k, d, n))
SX_BOTH_BUILDS (multiplyAlphaRow, (const SxPackedColor* o, SxPackedColor* d, int n), (o, d, n))
SX_BOTH_BUILDS (flattenRow, (SxPackedColor* p, SxPackedColor background, int n), (p, background, n))
} // namespace rows
using rows::fillRow;
using rows::flattenRow;
using rows::multiplyAlphaRow;
using rows::overRow;

size_t at (int x, int y, int width)
{
    return static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width);
}

int clampTrunc (double v)
{
    return v <= 0.0 ? 0 : (v >= 255.0 ? 255 : static_cast<int> (v));
}
} // namespace

void SxImageRgbaBytes::compositeOver (const SxImageRgbaBytes& source, const SxBounds* area)
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;
    forEachRow (areaOver (area, width, height, source.width, source.height),
                [&] (int y, int x0, int count)
                { overRow (source.pixels + at (x0, y, source.width), pixels + at (x0, y, width), count); });
}

void SxImageRgbaBytes::compositeThroughMask (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                             const SxBounds* area)
{
    if (pixels == nullptr || source.pixels == nullptr || mask.pixels == nullptr)
        return;
    const auto span = areaOver (area, std::min (width, source.width), std::min (height, source.height),
                                mask.width, mask.height);
    forEachPixel (*this, span,
                  [&] (SxPackedColor& d, int x, int y)
                  {
                      const SxPackedColor s = source.pixels[at (x, y, source.width)];
                      const int p = sxAlpha (s) * mask.pixels[at (x, y, mask.width)];
                      if (p < 255)
                          return;
                      const int f = p / 255;
                      const int da = sxAlpha (d);
                      const double a = da + static_cast<double> ((255 - da) * f) / 255.0;
                      const double w = a - f;
                      const double inv = 1.0 / a;
                      auto channel = [&] (int dc, int sc)
                      { return clampTrunc ((dc * w + sc * f) * inv + 0.5); };
                      d = sxPackColor (channel (sxRed (d), sxRed (s)), channel (sxGreen (d), sxGreen (s)),
                                       channel (sxBlue (d), sxBlue (s)), clampTrunc (a));
                  });
}

void SxImageRgbaBytes::fillThroughMask (SxPackedColor word, const SxImageAlphaByte& mask,
                                        const SxBounds* area)
{
    if (pixels == nullptr || mask.pixels == nullptr)
        return;
    const float k = static_cast<float> (sxAlpha (word)) / 255.0f;
    forEachRow (areaOver (area, width, height, mask.width, mask.height),
                [&] (int y, int x0, int count)
                {
                    fillRow (mask.pixels + at (x0, y, mask.width), word & 0xffffff00u, k,
                             pixels + at (x0, y, width), count);
                });
}

void SxImageRgbaBytes::multiplyAlpha (const SxImageRgbaBytes& other, const SxBounds* area)
{
    if (pixels == nullptr || other.pixels == nullptr || width <= 0 || height <= 0)
        return;
    SxBounds clipped = area != nullptr ? *area : imageBounds (width, height);
    clipRectToBounds (clipped, imageBounds (width, height));
    const auto span = pixelAreaOf (clipped, std::min (width, other.width), std::min (height, other.height));
    forEachRow (span,
                [&] (int y, int x0, int count)
                { multiplyAlphaRow (other.pixels + at (x0, y, other.width), pixels + at (x0, y, width), count); });
}

void SxImageRgbaBytes::flattenOnto (SxPackedColor background)
{
    if (pixels == nullptr)
        return;
    forEachRow (pixelAreaOf (imageBounds (width, height), width, height),
                [&] (int y, int x0, int count) { flattenRow (pixels + at (x0, y, width), background, count); });
}
