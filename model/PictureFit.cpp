/*
 * Sizes pictures by integer arithmetic; the render size is decided by comparing the box fit with
 * the photo.
 */
#include "model/PictureFit.h"

PictureSize fitPictureIntoBox (int w, int h, int s)
{
    if (w <= 1 || h <= 1 || s <= 0)
        return {w, h};
    const int64_t wm = w - 1, hm = h - 1, side = s;
    const int64_t b = hm * side / wm;
    if (b > side)
        return {static_cast<int> (wm * side / hm + 1), s + 1};
    // A 4001 x 3001 picture with side 1000 has b = 3000 * 1000 / 4000 = 750 and becomes 1001 x
    // 751.
    return {s + 1, static_cast<int> (b + 1)};
}

PictureSize hiResRenderSize (int w, int h)
{
    const PictureSize fitted = fitPictureIntoBox (w, h, 3000);
    if (fitted.width > w || fitted.height > h)
        return fitted;
    return {w, h};
}
