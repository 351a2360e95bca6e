#pragma once
// The fit of a picture into a square box, as the working image and the full-resolution render
// size it. Integer arithmetic in 64 bits, so no size a decoder accepts can overflow.
#include <cstdint>

struct PictureSize
{
    int width = 0;
    int height = 0;
    bool operator== (const PictureSize&) const = default;
};

// The fit of a w x h picture into a box of side s: with W = w - 1 and H = h - 1, b = H * s / W
// (integer division); the fit is (W * s / H, s) when b > s, else (s, b); the result is the fit
// plus 1 on each side, so pictures are enlarged as well as reduced. A picture 1 pixel wide or
// high (or without pixels) keeps its size.
PictureSize fitPictureIntoBox (int w, int h, int s);

// The size the full-resolution render uses for a w x h photo: the fit into the 3000 box when that
// is larger than the photo on either side (so a photo whose longer side is at most 3000 pixels is
// enlarged to 3001 on that side), else the photo's own size.
PictureSize hiResRenderSize (int w, int h);
