/*
 * Makes two rescaled versions of a photo: a white-backed picture of a fixed larger side, and an
 * enlarged one for photos below the high-resolution size. The size functions compute in whole
 * numbers and keep the proportions up to truncation; the makers below them allocate and draw.
 */
#include "effects/chalkboard/SourcePictures.h"

#include "imaging/ResamplingModes.h"
#include "imaging/SxImageRgbaBytes.h"

#include <cstdint>

namespace chalk
{
namespace
{
// (a x box / b) in 64-bit integers, as an int.
int scaled (int a, int box, int b)
{
    // The product is formed before dividing and can exceed an int: 1000000 x 3000 is 3 billion. b
    // must not be 0, which both callers check first.
    return static_cast<int> (static_cast<int64_t> (a) * box / b);
}
} // namespace

PixelSize sourcePictureSize (int width, int height)
{
    constexpr int box = largestSourcePictureSide - 1;
    int w = width, h = height;
    if (width > 0 && height > 0)
    {
        // The width is fitted first; a taller photo overflows the box and is fitted by height
        // instead. The 1 added at the end keeps a very thin side from becoming 0.
        h = scaled (height, box, width);
        w = box;
        if (h >= box + 1)
        {
            w = scaled (width, box, height);
            h = box;
        }
    }
    return {w + 1, h + 1};
}

PixelSize hiResSourceSize (int width, int height)
{
    const int w1 = width - 1, h1 = height - 1;
    if (w1 <= 0 || h1 <= 0)
        return {width, height};
    // Here the sizes less one are scaled: 1001 x 501 gives h = 500 x 3000 / 1000 = 1500, so 3001 x
    // 1501.
    int h = scaled (h1, 3000, w1);
    int w = 3000;
    if (h >= 3001)
    {
        w = scaled (w1, 3000, h1);
        h = 3000;
    }
    return {w + 1, h + 1};
}
} // namespace chalk

SxImageRgbaBytes* makeSourcePicture (const SxImageRgbaBytes* photo)
{
    if (photo == nullptr || photo->pixels == nullptr || photo->width <= 0 || photo->height <= 0)
        return nullptr;
    const auto size = chalk::sourcePictureSize (photo->width, photo->height);
    auto* picture = new SxImageRgbaBytes (size.width, size.height);
    picture->drawScaled (*photo, imageBounds (photo->width, photo->height),
                         imageBounds (size.width, size.height), SxResampling::bySize);
    // The scaled pixels are set aside, since the white fill overwrites them before they are
    // composited back.
    auto* copy = picture->clone();
    picture->fill (sxPackColor (255, 255, 255, 255));
    picture->compositeOver (*copy);
    copy->release();
    return picture;
}

SxImageRgbaBytes* fitHiResSource (SxImageRgbaBytes* photo)
{
    if (photo == nullptr)
        return nullptr;
    const auto size = chalk::hiResSourceSize (photo->width, photo->height);
    // Photos are never reduced here. The result may be the photo itself or a new image, so the
    // caller must compare pointers before releasing either.
    if (size.width <= photo->width && size.height <= photo->height)
        return photo;
    auto* fitted = new SxImageRgbaBytes (size.width, size.height);
    fitted->drawScaled (*photo, imageBounds (photo->width, photo->height),
                        imageBounds (size.width, size.height), SxResampling::bilinear);
    return fitted;
}
