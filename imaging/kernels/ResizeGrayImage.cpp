#include "imaging/kernels/ResizeGrayImage.h"

#include "imaging/Resampling.h"
#include "imaging/SxImageAlphaByte.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Whether drawGrayImageRegion writes every pixel of its destination in this mode.
bool drawsEveryPixel (SxResampling mode)
{
    switch (mode)
    {
    case SxResampling::nearest:
    case SxResampling::bilinear:
    case SxResampling::bicubic:
    case SxResampling::boxAverage:
    case SxResampling::bySize:
        return true;
    default:
        return false;
    }
}
} // namespace

void resizedGrayRows (const SxImageAlphaByte& image, int width, int height, SxResampling mode, int y0, int y1,
                      uint8_t* rows)
{
    y0 = std::max (y0, 0);
    y1 = std::min (y1, height);
    if (rows == nullptr || width <= 0 || y1 <= y0)
        return;
    const auto w = static_cast<size_t> (width);
    if (mode == SxResampling::bySize)
        mode = image.width > width ? SxResampling::bilinear
                                   : (image.width < width ? SxResampling::boxAverage : SxResampling::bySize);
    // The drawing modes draw every new pixel from a source with pixels; otherwise the new pixels
    // start at 0.
    const bool drawsAll = drawsEveryPixel (mode) && image.pixelCount() > 0 && image.pixels != nullptr;
    if (!drawsAll)
        std::fill (rows, rows + static_cast<size_t> (y1 - y0) * w, uint8_t (0));
    if (mode == SxResampling::clear || image.pixels == nullptr)
        return;
    // As drawGrayImageRegion maps the whole image onto the whole new one: equal sizes are copied.
    if (image.width == width && image.height == height)
    {
        std::memcpy (rows, image.getRow (y0), static_cast<size_t> (y1 - y0) * w);
        return;
    }
    const float source[4] = {0.0f, 0.0f, static_cast<float> (image.width), static_cast<float> (image.height)};
    const float target[4] = {0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height)};
    sx::drawGrayRegionRows8 ({image.pixels, image.width, image.height, image.width}, width, height, source,
                             target, mode, y0, y1, rows, width);
}

void resizeGrayImage (SxImageAlphaByte& image, int width, int height, SxResampling mode)
{
    SxImageAlphaByte resized (width > 0 ? width : 0, height > 0 ? height : 0, sxUncleared);
    resizedGrayRows (image, width, height, mode, 0, height, resized.pixels);
    std::swap (image.pixels, resized.pixels);
    std::swap (image.width, resized.width);
    std::swap (image.height, resized.height);
}
