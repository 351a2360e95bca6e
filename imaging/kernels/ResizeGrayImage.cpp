#include "imaging/kernels/ResizeGrayImage.h"

#include "imaging/Resampling.h"
#include "imaging/SxImageAlphaByte.h"

#include <utility>

void resizeGrayImage (SxImageAlphaByte& image, int width, int height, int mode)
{
    SxImageAlphaByte resized (width > 0 ? width : 0, height > 0 ? height : 0);
    if (mode != 50 && resized.pixels != nullptr && image.pixels != nullptr)
    {
        if (mode == 4)
            mode = image.width > width ? 1 : (image.width < width ? 3 : 4);
        SxBounds source (0.0f, 0.0f, static_cast<float> (image.width), static_cast<float> (image.height));
        SxBounds target (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height));
        drawGrayImageRegion (resized, image, source, target, mode);
    }
    std::swap (image.pixels, resized.pixels);
    std::swap (image.width, resized.width);
    std::swap (image.height, resized.height);
}
