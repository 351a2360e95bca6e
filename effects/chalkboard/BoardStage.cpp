#include "effects/chalkboard/BoardStage.h"

#include "effects/chalkboard/ChalkItemPass.h"
#include "imaging/kernels/ChalkPixels.h"
#include "imaging/kernels/MaskOps.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/TintPixel.h"

#include <algorithm>
#include <array>

namespace chalk
{
const float* overReciprocals()
{
    static const std::array<float, 511> table = []
    {
        std::array<float, 511> t{};
        for (int n = 1; n < 511; ++n)
            t[static_cast<size_t> (n)] = static_cast<float> (1.0 / n);
        return t;
    }();
    return table.data();
}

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
    const auto i = static_cast<float> (sx::truncToInt (inset * 60.0f * scale));
    const int shorter = std::min (sx::truncToInt (static_cast<float> (mask.width) * 0.45f),
                                  sx::truncToInt (static_cast<float> (mask.height) * 0.45f));
    auto draw = [&] (SxImageAlphaByte& target)
    {
        target.drawRect (
            SxBounds (i, i, static_cast<float> (mask.width - 2), static_cast<float> (mask.height - 2)), 0,
            255, static_cast<float> (shorter) * radius, width * 35.0f * scale);
    };
    uint8_t* q = mask.pixels;
    const size_t count = mask.pixelCount();
    // Screened onto zeros the outline stays as drawn: draw it in place.
    if (std::all_of (q, q + count, [] (uint8_t v) { return v == 0; }))
    {
        draw (mask);
        return;
    }
    SxImageAlphaByte outline (mask.width, mask.height);
    draw (outline);
    const uint8_t* t = outline.pixels;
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
    const float* reciprocals = overReciprocals();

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
                                 out[x] = over (r, g, b, a, out[x], reciprocals);
                             }
                         }
                     });
}

SxImageAlphaByte* makeSmudgeMask (const SxImageRgbaBytes& smudge, int width, int height)
{
    auto* grey = greyOf (smudge);
    resizeGrayImage (*grey, width, height, 4);
    return grey;
}

void paintBoard (SxImageRgbaBytes& board, SxPackedColor fill, const SxImageAlphaByte* smudgeMask,
                 float strength)
{
    if (board.pixels == nullptr || board.width <= 0 || board.height <= 0)
        return;
    std::array<SxPackedColor, 256> smudged{};
    smudged.fill (fill);
    const bool smudge = smudgeMask != nullptr && smudgeMask->pixels != nullptr &&
                        smudgeMask->width == board.width && smudgeMask->height == board.height;
    if (smudge)
    {
        SxImageRgbaBytes results (256, 1);
        results.fill (fill);
        SxImageAlphaByte values (256, 1);
        for (int v = 0; v < 256; ++v)
            values.pixels[v] = static_cast<uint8_t> (v);
        results.fillThroughMask (sxPackColor (255, 255, 255, scaleToByte (255, strength * 0.5f + 0.1f)),
                                 values);
        std::copy (results.pixels, results.pixels + 256, smudged.begin());
    }
    const size_t w = static_cast<size_t> (board.width);
    sx::parallelFor (0, board.height, 32,
                     [&] (int y0, int y1)
                     {
                         SxPackedColor* out = board.pixels + static_cast<size_t> (y0) * w;
                         const size_t count = static_cast<size_t> (y1 - y0) * w;
                         if (!smudge)
                         {
                             std::fill (out, out + count, fill);
                             return;
                         }
                         const uint8_t* m = smudgeMask->pixels + static_cast<size_t> (y0) * w;
                         for (size_t k = 0; k < count; ++k)
                             out[k] = smudged[m[k]];
                     });
}
} // namespace chalk
