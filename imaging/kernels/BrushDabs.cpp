/*
 * Blends one brush mask into a byte plane, or subtracts it. The image functions compare the clip's
 * size with the target's, describe the images as raw planes and pass them to the plane functions,
 * which each hand their own per-pixel formula to one shared walker. The walker does the
 * positioning and the cutting to the target, so a formula sees just the old target byte and the
 * combined mask and clip coverage.
 */
#include "imaging/kernels/BrushDabs.h"

#include "imaging/PixelMath.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ClampTrunc.h"

#include <algorithm>

namespace
{
// Walks the covered target pixels row by row, left to right, calling apply (target byte, clip
// byte, mask byte) for those whose mask and clip bytes are not 0.
template <typename Apply>
void forEachDabPixel (DabPlane target, const uint8_t* clip, DabMask mask, SxDabPoint point, Apply apply)
{
    if (target.pixels == nullptr || mask.pixels == nullptr || target.width < 1 || target.height < 1 ||
        mask.width < 1 || mask.height < 1)
        return;
    const float fx = point.x - static_cast<float> (mask.width) * 0.5f;
    const float fy = point.y - static_cast<float> (mask.height) * 0.5f;
    // Outside these ranges (or not a number) no pixel of the dab can land inside the target, and
    // inside them the conversions to int cannot overflow.
    if (!(fx > -static_cast<float> (mask.width) - 1.0f && fx < static_cast<float> (target.width)))
        return;
    if (!(fy > -static_cast<float> (mask.height) - 1.0f && fy < static_cast<float> (target.height)))
        return;
    // The casts truncate toward zero, so fx = -0.5 and fx = 0.5 both give left = 0. The 64-bit
    // type keeps target.width - left from overflowing when left is far below 0.
    const int64_t left = static_cast<int> (fx), top = static_cast<int> (fy);

    // With a mask 5 wide, point.x = 1 and a target 10 wide, fx = -1.5 and left = -1, so mask
    // columns 1..4 land on target columns 0..3. If nothing overlaps, i0 >= i1 and the loop does
    // not run.
    const int64_t i0 = std::max<int64_t> (0, -left), i1 = std::min<int64_t> (mask.width, target.width - left);
    const int64_t j0 = std::max<int64_t> (0, -top), j1 = std::min<int64_t> (mask.height, target.height - top);
    for (int64_t j = j0; j < j1; ++j)
    {
        const ptrdiff_t rowOffset = static_cast<ptrdiff_t> (top + j) * target.stride;
        uint8_t* out = target.pixels + rowOffset + left;
        // The clip is read with the target's row offset, which is why it must share the target's
        // size and stride.
        const uint8_t* clipRow = clip != nullptr ? clip + rowOffset + left : nullptr;
        const uint8_t* maskRow = mask.pixels + static_cast<ptrdiff_t> (j) * mask.stride;
        for (int64_t i = i0; i < i1; ++i)
        {
            const int l = maskRow[i];
            const int k = clipRow != nullptr ? clipRow[i] : 255;
            if (l == 0 || k == 0)
                continue;
            // Two half-strength bytes combine by product: k = l = 128 gives round255 (16384) = 64.
            out[i] = apply (out[i], round255 (k * l));
        }
    }
}

DabPlane planeOf (SxImageAlphaByte& image)
{
    return {image.pixels, image.width, image.height, image.width};
}

DabMask maskOf (const SxImageAlphaByte* image)
{
    // The null pixels make the walker return before it touches the target.
    if (image == nullptr)
        return {nullptr, 0, 0, 0};
    return {image->pixels, image->width, image->height, image->width};
}

bool clipFits (const SxImageAlphaByte& target, const SxImageAlphaByte* clip)
{
    return clip == nullptr || (clip->width == target.width && clip->height == target.height);
}
} // namespace

void stampDab (DabMask mask, const uint8_t* clip, DabPlane target, SxDabPoint point, uint8_t value)
{
    const float level = static_cast<float> (value);
    forEachDabPixel (target, clip, mask, point,
                     [level, weight = point.weight] (int m, int a)
                     {
                         // With value 200, weight 0.5, a = 255 and m = 100: v = 200, w = 100, and
                         // the result is 100 + 100 * 155 / 255 = 160. As w is at most 255, the sum
                         // cannot pass 255.
                         const uint8_t v = sx::clampTruncToByte (static_cast<float> (a) / 255.0f * level);
                         const int w = sx::clampTruncToByte (static_cast<float> (v) * weight);
                         return static_cast<uint8_t> (m + (w * (255 - m)) / 255);
                     });
}

void eraseDab (DabMask mask, const uint8_t* clip, DabPlane target, SxDabPoint point, float amount)
{
    // The amount taken off does not depend on m: a = 128 with amount 1 and weight 0.5 takes 64, so
    // 200 becomes 136 and 40 becomes 0.
    forEachDabPixel (
        target, clip, mask, point,
        [amount, weight = point.weight] (int m, int a)
        { return sx::clampTruncToByte (static_cast<float> (m) - static_cast<float> (a) * amount * weight); });
}

void stampMaskDab (const SxImageAlphaByte* mask, const SxImageAlphaByte* clip, SxImageAlphaByte& target,
                   SxDabPoint point, uint8_t value)
{
    if (!clipFits (target, clip))
        return;
    stampDab (maskOf (mask), clip != nullptr ? clip->pixels : nullptr, planeOf (target), point, value);
}

void eraseMaskDab (const SxImageAlphaByte* mask, const SxImageAlphaByte* clip, SxImageAlphaByte& target,
                   SxDabPoint point, float amount)
{
    // This must come before eraseDab, which gets the clip as a bare pointer and cannot check its
    // size.
    if (!clipFits (target, clip))
        return;
    eraseDab (maskOf (mask), clip != nullptr ? clip->pixels : nullptr, planeOf (target), point, amount);
}
