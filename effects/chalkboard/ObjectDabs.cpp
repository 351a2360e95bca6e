/*
 * Stamps brush dabs into an object's erase mask or paint layer. Both go through forEachDabPixel,
 * which maps the dab's square back to the unit square to find candidate layer pixels, then maps
 * each candidate forward to the board to read its dab value. The rule for a single pixel is kept
 * apart in erasedValue and paintedPixel, which touch no image. dabReachesLayer runs the same walk
 * with a visitor that only notes a hit, so it agrees with what a stamp would visit.
 */
#include "effects/chalkboard/ObjectDabs.h"

#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/KernelMath.h"
#include "model/SxTransform.h"

#include <algorithm>
#include <cmath>

namespace
{
// The layer pixels a dab reaches, walked as forEachDabPixel's contract in ObjectDabs.h describes.
template <typename Visit>
void forEachDabPixel (const SxTransform& placement, const SxImageAlphaByte& dab, const SxPoint& point,
                      int width, int height, Visit&& visit)
{
    const int dw = dab.width, dh = dab.height;
    if (dab.pixels == nullptr || dw <= 0 || dh <= 0 || width <= 0 || height <= 0)
        return;
    const float halfW = static_cast<float> (dw) * 0.5f, halfH = static_cast<float> (dh) * 0.5f;
    const float xs[2] = {point.x - halfW, point.x + halfW};
    const float ys[2] = {point.y - halfH, point.y + halfH};

    // Under a rotation any corner of the square can become an extreme, so all four are mapped. The
    // resulting box may hold pixels outside the dab; the loop below tests each one.
    float minU = INFINITY, minV = INFINITY, maxU = -INFINITY, maxV = -INFINITY;
    for (float x : xs)
        for (float y : ys)
        {
            float u = x, v = y;
            placement.unmapPoint (u, v);
            if (!std::isfinite (u) || !std::isfinite (v))
                return;
            minU = std::min (minU, u);
            maxU = std::max (maxU, u);
            minV = std::min (minV, v);
            maxV = std::max (maxV, v);
        }

    const auto fw = static_cast<float> (width), fh = static_cast<float> (height);
    // A dab wholly beside the layer is clamped to an edge rather than to an empty range: with
    // width 100, u from 1.2 to 1.4 gives column 99 alone. The offset test in the loop then decides
    // about those pixels.
    const int i0 = sx::clampInt (sx::truncToInt (minU * fw), 0, width - 1);
    const int i1 = sx::clampInt (sx::truncToInt (maxU * fw), 0, width - 1);
    const int j0 = sx::clampInt (sx::truncToInt (minV * fh), 0, height - 1);
    const int j1 = sx::clampInt (sx::truncToInt (maxV * fh), 0, height - 1);
    // The corner is truncated once for the whole dab. With point.x = 50.7 and dw = 9 it is 46.2,
    // so 46, and a layer pixel mapped to x = 49.9 reads dab column 3.
    const int originX = sx::truncToInt (xs[0]), originY = sx::truncToInt (ys[0]);

    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
        {
            float x = static_cast<float> (i) / fw, y = static_cast<float> (j) / fh;
            placement.mapPoint (x, y);
            const int dx = sx::truncToInt (x - static_cast<float> (originX));
            const int dy = sx::truncToInt (y - static_cast<float> (originY));
            if (dx < 0 || dy < 0 || dx >= dw || dy >= dh)
                continue;
            const int d = dab.get (dx, dy);
            if (d != 0)
                visit (i, j, d);
        }
}
} // namespace

uint8_t erasedValue (uint8_t v, int d, int strength, bool restore)
{
    // Restoring ignores strength and stops at 0.
    if (restore)
        return static_cast<uint8_t> (std::max (0, v - d));
    // The shifts divide by 255 with rounding, so 255 x 255 gives exactly 255. For d = 128 and
    // strength = 128, x = 16384 and c = 64; a value of 100 then rises by 155 x 64 / 255 = 38 to
    // 138.
    const int x = d * strength;
    const int c = (x + ((x + 128) >> 8) + 128) >> 8;
    return static_cast<uint8_t> (v + (255 - v) * c / 255);
}

SxPackedColor paintedPixel (SxPackedColor old, SxPackedColor colour, int d, bool unpaint)
{
    const int oldAlpha = sxAlpha (old);
    if (unpaint)
        return sxPackColor (sxRed (old), sxGreen (old), sxBlue (old), std::max (0, oldAlpha - d));

    const int x = d * sxAlpha (colour);
    int c = x + ((x + 128) >> 8);
    // Here the coverage would round to 0: d = 1 with alpha 127 stops, with alpha 128 it goes on as
    // 1. Leaving early also keeps c + b above 0 for the division below, even over a fully
    // transparent pixel.
    if (c <= 127)
        return old;
    c = (c + 128) >> 8;
    if (c == 255)
        return colour;
    // b is the old alpha's share left uncovered. With old alpha 100 and c = 64, b = 75 and the new
    // alpha is 139. Channels are not premultiplied, so the weighted sum is divided by c + b: paint
    // 200 over 50 gives (64 x 200 + 75 x 50) / 139 = 119.
    int b = oldAlpha * (255 - c);
    b = (b + ((b + 128) >> 8) + 128) >> 8;
    const auto k = static_cast<float> (1.0 / static_cast<double> (c + b));
    auto mix = [&] (int paint, int previous)
    { return sx::clampToByte (sx::truncToInt (static_cast<float> (c * paint + b * previous) * k)); };
    return sxPackColor (mix (sxRed (colour), sxRed (old)), mix (sxGreen (colour), sxGreen (old)),
                        mix (sxBlue (colour), sxBlue (old)), std::min (255, c + b));
}

bool dabReachesLayer (const SxTransform& placement, const SxImageAlphaByte& dab, const SxPoint& point,
                      int width, int height)
{
    bool reached = false;
    forEachDabPixel (placement, dab, point, width, height, [&reached] (int, int, int) { reached = true; });
    return reached;
}

void eraseObjectDab (SxImageAlphaByte& eraseMask, const SxTransform& placement, const SxImageAlphaByte& dab,
                     const SxPoint& point, int strength, bool restore)
{
    if (eraseMask.pixels == nullptr)
        return;
    // Keeps the coverage in erasedValue within 0..255, so that its result cannot wrap the byte.
    strength = sx::clampInt (strength, 0, 255);
    forEachDabPixel (placement, dab, point, eraseMask.width, eraseMask.height,
                     [&] (int i, int j, int d)
                     { eraseMask.set (i, j, erasedValue (eraseMask.get (i, j), d, strength, restore)); });
}

void paintObjectDab (SxImageRgbaBytes& layer, const SxTransform& placement, const SxImageAlphaByte& dab,
                     const SxPoint& point, SxPackedColor colour, bool unpaint)
{
    if (layer.pixels == nullptr)
        return;
    forEachDabPixel (placement, dab, point, layer.width, layer.height,
                     [&] (int i, int j, int d)
                     { layer.setPixel (paintedPixel (layer.getPixel (i, j), colour, d, unpaint), i, j); });
}
