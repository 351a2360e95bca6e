// Straight-alpha compositing operations of the colour image.
#include "imaging/PixelArea.h"
#include "imaging/PixelMath.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"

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

// Calls fn (destination pixel, x, y) once for every pixel of the area. Each pixel depends only on
// itself, so bands of rows go to the worker pool (about 64K pixels or more a band) and the result
// is the same at any thread count.
template <typename Fn> void forEachPixel (SxImageRgbaBytes& image, const PixelArea& a, Fn&& fn)
{
    const int rowPixels = std::max (1, a.x1 - a.x0);
    sx::parallelFor (a.y0, a.y1, std::max (1, 65536 / rowPixels),
                     [&] (int firstRow, int endRow)
                     {
                         for (int y = firstRow; y < endRow; ++y)
                         {
                             SxPackedColor* row = image.pixels + static_cast<size_t> (y) * static_cast<size_t> (image.width);
                             for (int x = a.x0; x < a.x1; ++x)
                                 fn (row[x], x, y);
                         }
                     });
}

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
    forEachPixel (*this, areaOver (area, width, height, source.width, source.height),
                  [&] (SxPackedColor& d, int x, int y)
                  {
                      const SxPackedColor s = source.pixels[at (x, y, source.width)];
                      const int sa = sxAlpha (s);
                      if (sa == 0)
                          return;
                      d = sa == 255 ? s : sxOverPartial (sa, sxRed (s), sxGreen (s), sxBlue (s), d);
                  });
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
    const SxPackedColor opaque = (word & 0xffffff00u) | 0xffu;
    forEachPixel (
        *this, areaOver (area, width, height, mask.width, mask.height),
        [&] (SxPackedColor& d, int x, int y)
        {
            const int f = static_cast<int> (static_cast<float> (mask.pixels[at (x, y, mask.width)]) * k);
            if (f == 0)
                return;
            d = f == 255 ? opaque : sxOverPartial (f, sxRed (word), sxGreen (word), sxBlue (word), d);
        });
}

void SxImageRgbaBytes::multiplyAlpha (const SxImageRgbaBytes& other, const SxBounds* area)
{
    if (pixels == nullptr || other.pixels == nullptr || width <= 0 || height <= 0)
        return;
    SxBounds clipped = area != nullptr ? *area : imageBounds (width, height);
    clipRectToBounds (clipped, imageBounds (width, height));
    const auto span = pixelAreaOf (clipped, std::min (width, other.width), std::min (height, other.height));
    forEachPixel (*this, span,
                  [&] (SxPackedColor& d, int x, int y)
                  {
                      const float q =
                          static_cast<float> (sxAlpha (other.pixels[at (x, y, other.width)])) / 255.0f;
                      const auto a = static_cast<uint32_t> (static_cast<float> (sxAlpha (d)) * q);
                      d = (d & 0xffffff00u) | a;
                  });
}

void SxImageRgbaBytes::flattenOnto (SxPackedColor background)
{
    if (pixels == nullptr)
        return;
    forEachPixel (*this, pixelAreaOf (imageBounds (width, height), width, height),
                  [&] (SxPackedColor& p, int, int)
                  {
                      const int pa = sxAlpha (p);
                      if (pa == 0)
                          p = background;
                      else if (pa != 255)
                          // The pixel over the background: the background takes the destination's place.
                          p = sxOverPartial (pa, sxRed (p), sxGreen (p), sxBlue (p), background);
                  });
}
