#include "effects/chalkboard/BoardStage.h"

#include "effects/chalkboard/ChalkItemPass.h"
#include "effects/chalkboard/ChalkPixels.h"
#include "effects/chalkboard/ResizeGrayImage.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/TintPixel.h"

#include <algorithm>

namespace chalk
{
SxPackedColor boardFill (SxPackedColor chalkboardColor, float strength)
{
    uint8_t pixel[4] = {static_cast<uint8_t> (sxAlpha (chalkboardColor)), 63, 63, 63};
    tintPixel (pixel, chalkboardColor, strength);
    return sxPackColor (pixel[kSxRedByte], pixel[kSxGreenByte], pixel[kSxBlueByte], pixel[kSxAlphaByte]);
}

void addBorderOutline (SxImageAlphaByte& mask, float inset, float width, float radius, float scale)
{
    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
        return;
    SxImageAlphaByte outline (mask.width, mask.height);
    const auto i = static_cast<float> (sx::truncToInt (inset * 60.0f * scale));
    const int shorter = std::min (sx::truncToInt (static_cast<float> (mask.width) * 0.45f),
                                  sx::truncToInt (static_cast<float> (mask.height) * 0.45f));
    outline.drawRect (
        SxBounds (i, i, static_cast<float> (mask.width - 2), static_cast<float> (mask.height - 2)), 0, 255,
        static_cast<float> (shorter) * radius, width * 35.0f * scale);

    const uint8_t* t = outline.pixels;
    uint8_t* q = mask.pixels;
    const size_t count = mask.pixelCount();
    for (size_t k = 0; k < count; ++k)
        q[k] = static_cast<uint8_t> (q[k] + t[k] * (255 - q[k]) / 255);
}

void drawBorder (SxImageRgbaBytes& board, const SxImageAlphaByte& mask, const SxImageAlphaByte* texture,
                 SxPackedColor borderColor, float strength)
{
    if (board.pixels == nullptr || mask.pixels == nullptr)
        return;
    if (texture == nullptr || texture->pixels == nullptr || texture->width <= 0 || texture->height <= 0)
        texture = &untexturedChalk();
    const int r = chalkChannel (sxRed (borderColor));
    const int g = chalkChannel (sxGreen (borderColor));
    const int b = chalkChannel (sxBlue (borderColor));
    const int w = std::min (board.width, mask.width);
    const int h = std::min (board.height, mask.height);
    const int tw = texture->width, th = texture->height;

    sx::parallelFor (0, h, 32,
                     [&] (int y0, int y1)
                     {
                         for (int y = y0; y < y1; ++y)
                         {
                             const uint8_t* m = mask.getRow (y);
                             const uint8_t* t = texture->getRow (y % th);
                             auto* out = reinterpret_cast<SxPackedColor*> (board.getRow (y));
                             for (int x = 0; x < w; ++x)
                             {
                                 if (m[x] == 0)
                                     continue;
                                 const int a = scaleToByte (product8 (m[x], t[x % tw]), strength);
                                 out[x] = over (r, g, b, a, out[x]);
                             }
                         }
                     });
}

void addSmudge (SxImageRgbaBytes& board, const SxImageRgbaBytes& smudge, float strength)
{
    if (board.pixels == nullptr || smudge.pixels == nullptr || smudge.width <= 0 || smudge.height <= 0)
        return;
    SxImageAlphaByte grey (smudge.width, smudge.height);
    const size_t count = smudge.pixelCount();
    for (size_t k = 0; k < count; ++k)
    {
        const SxPackedColor c = smudge.pixels[k];
        grey.pixels[k] = static_cast<uint8_t> ((sxRed (c) + sxGreen (c) + sxBlue (c)) / 3);
    }
    resizeGrayImage (grey, board.width, board.height, 4);
    const int alpha = scaleToByte (255, strength * 0.5f + 0.1f);
    board.fillThroughMask (sxPackColor (255, 255, 255, alpha), grey);
}
} // namespace chalk
