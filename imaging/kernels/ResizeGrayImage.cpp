#include "imaging/kernels/ResizeGrayImage.h"

#include "imaging/Resampling.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxImageAlphaByte.h"

#include <utility>

void resizeGrayImage (SxImageAlphaByte& image, int width, int height, int mode)
{
    if (mode == kResampleBySize)
        mode = image.width > width ? kResampleBilinear
                                   : (image.width < width ? kResampleBoxAverage : kResampleBySize);
    // Modes up to kResampleBySize draw every new pixel from a source with pixels, so the new image
    // need not be cleared first for them.
    const bool drawsAll = mode >= kResampleNearest && mode <= kResampleBySize && image.pixelCount() > 0 &&
                          image.pixels != nullptr;
    SxImageAlphaByte resized = drawsAll ? SxImageAlphaByte (width > 0 ? width : 0, height > 0 ? height : 0, sxUncleared)
                                        : SxImageAlphaByte (width > 0 ? width : 0, height > 0 ? height : 0);
    if (mode != kResampleClear && resized.pixels != nullptr && image.pixels != nullptr)
    {
        SxBounds source (0.0f, 0.0f, static_cast<float> (image.width), static_cast<float> (image.height));
        SxBounds target (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
        drawGrayImageRegion (image, resized, source, target, mode);
    }
    std::swap (image.pixels, resized.pixels);
    std::swap (image.width, resized.width);
    std::swap (image.height, resized.height);
}
