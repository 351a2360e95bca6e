/*
 * Computes a brush's footprint and hands it to the dab kernels. The stamp and erase functions at
 * the end ask the brush for a mask, which is built on first use, and pass it on with the target
 * and clip. A mask of another size is resampled from the full-size one and kept, so a stroke at a
 * steady scale pays for it once.
 */
#include "tools/SxBrush.h"

#include "imaging/Resampling.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ClampTrunc.h"
#include "imaging/kernels/KernelMath.h"

#include <algorithm>
#include <cmath>

SxBrush::SxBrush (float brushSize, float brushSoftness, float brushOpacity)
    : size (brushSize), softness (brushSoftness), opacity (brushOpacity)
{
}

SxBrush::~SxBrush()
{
    // The three never share an image: when the full-size mask already fits, getMaskAtScale returns
    // it without storing it in scaledMask. Null members are fine to delete.
    delete mask;
    delete scaledMask;
    delete shape;
}

void SxBrush::rebuildMask()
{
    // Cleared at once, so that a failed allocation below does not leave a pointer to a deleted
    // image.
    delete mask;
    mask = nullptr;

    // A shape without pixels cannot modulate anything; it is treated as absent.
    const SxImageAlphaByte* const shapeImage =
        shape != nullptr && shape->width > 0 && shape->height > 0 && shape->pixels != nullptr ? shape
                                                                                              : nullptr;
    // Rounds a fractional size up, so 5.2 gives 6 pixels while 5.0 stays 5. A size of 0 still
    // gives one pixel.
    const int w = std::max (sx::truncToInt (size + 0.99f), 1);
    // With a shape, the height follows its proportions: a 200 by 100 shape at width 10 gives 5
    // rows. The product is taken in 64 bits so that it cannot overflow, and a very flat shape
    // still gets one row.
    int h = w;
    if (shapeImage != nullptr)
        h = static_cast<int> (
            std::clamp<int64_t> (int64_t (w) * shapeImage->height / shapeImage->width, 1, INT32_MAX));
    mask = new SxImageAlphaByte (w, h);

    const float cx = static_cast<float> (w) * 0.5f, cy = static_cast<float> (h) * 0.5f;
    // The disc keeps this radius even when a shape makes the mask taller or flatter than it is
    // wide. For size 10 and softness 0.5, r is 5 and inner is 2.5.
    const float r = 0.5f * size;
    const float inner = r - softness * r;
    float fx = 0.0f, fy = 0.0f;
    if (shapeImage != nullptr)
    {
        // Maps the last mask column to the last shape column: 5 columns over a shape of 9 give a
        // factor of 2, so column 4 reads column 8. With a single column the small divisor avoids
        // dividing by zero, and column 0 is read.
        fx = static_cast<float> (shapeImage->width - 1) / (w > 1 ? static_cast<float> (w - 1) : 0.0001f);
        fy = static_cast<float> (shapeImage->height - 1) / (h > 1 ? static_cast<float> (h - 1) : 0.0001f);
    }

    for (int i = 0; i < h; ++i)
    {
        uint8_t* row = mask->getRow (i);
        const float dy = static_cast<float> (i) - cy;
        for (int j = 0; j < w; ++j)
        {
            const float dx = static_cast<float> (j) - cx;
            const float d = std::sqrt (dx * dx + dy * dy);
            float weight = 0.0f;
            if (d < inner)
                weight = opacity;
            else if (d < r)
            {
                // With softness 0, inner equals r and this branch is not reached, so the division
                // is by more than zero. For r 5, inner 2.5 and d 3.75, t is 0.5 and the weight is
                // half the opacity.
                const float t = (r - d) * (1.0f / (r - inner));
                weight = (3.0f - 2.0f * t) * (t * t) * opacity;
            }
            if (shapeImage == nullptr)
                row[j] = sx::clampTruncToByte (weight * 255.0f);
            else
            {
                // The limit guards against float rounding that would step past the last column.
                const int sx = std::min (sx::truncToInt (static_cast<float> (j) * fx), shapeImage->width - 1);
                const int sy =
                    std::min (sx::truncToInt (static_cast<float> (i) * fy), shapeImage->height - 1);
                row[j] = sx::clampTruncToByte (static_cast<float> (shapeImage->get (sx, sy)) * weight);
            }
        }
    }
}

SxImageAlphaByte* SxBrush::getMaskAtScale (float scale)
{
    if (mask == nullptr)
        rebuildMask();
    const int w = std::max (sx::truncToInt (static_cast<float> (mask->width) * scale), 1);
    const int h = std::max (sx::truncToInt (static_cast<float> (mask->height) * scale), 1);
    // Compares sizes, not scales: a 20 pixel mask at scale 1.02 still comes to 20 and is returned
    // as it is.
    if (mask->width == w && mask->height == h)
        return mask;
    // A match is judged by size alone, which relies on the mask not having changed since the
    // scaled one was made.
    if (scaledMask != nullptr && scaledMask->width == w && scaledMask->height == h)
        return scaledMask;

    delete scaledMask;
    scaledMask = nullptr;
    auto* scaled = new SxImageAlphaByte (w, h);
    SxBounds from = imageBounds (mask->width, mask->height);
    SxBounds to (0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1));
    drawGrayImageRegion (*mask, *scaled, from, to, SxResampling::bilinear);
    scaledMask = scaled;
    return scaledMask;
}

uint8_t SxBrush::getScaledMaskValue (float x, float y)
{
    if (scaledMask == nullptr)
        return 0;
    // Truncation goes toward zero, so -0.4 counts as column 0, while -1.0 is outside.
    const int col = sx::truncToInt (x), row = sx::truncToInt (y);
    if (col < 0 || row < 0 || col >= scaledMask->width || row >= scaledMask->height)
        return 0;
    return scaledMask->get (col, row);
}

void stampBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* clip, SxDabPoint point, uint8_t value,
                    SxBrush& brush, float scale)
{
    stampMaskDab (brush.getMaskAtScale (scale), clip, target, point, value);
}

// At scale 1 the size always matches, so this uses the full-size mask and leaves the cached scaled
// one in place.
void eraseBrushDab (SxImageAlphaByte& target, const SxImageAlphaByte* clip, SxDabPoint point, SxBrush& brush,
                    float amount)
{
    eraseMaskDab (brush.getMaskAtScale (1.0f), clip, target, point, amount);
}
