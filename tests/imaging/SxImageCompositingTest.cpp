/*
 * Checks the passes that blend an RGBA image with another image, a mask or a flat colour. The
 * worked cases go through runCases on 1 x 1 images, while the area tests use images a few pixels
 * wide to show which pixels a pass may touch. The last two tests run whole images of varied data,
 * comparing one thread with eight and then the passes with formulas applied pixel by pixel. Those
 * two change the thread and SIMD limits, settings held outside the images, and set them again when
 * their work is done.
 */
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/PixelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
// Takes alpha first, while sxPackColor takes it last; swapping the two orders would still compile,
// since all the arguments are ints.
constexpr SxPackedColor packedPx (int a, int r, int g, int b)
{
    return sxPackColor (r, g, b, a);
}

// One row of a case table. An operation uses only the inputs it needs, so the flatten cases leave
// source and mask at 0 and carry the pixel under test in before.
struct PixelCase
{
    const char* name;
    SxPackedColor source; // source pixel, or the colour for fills
    int mask;             // mask byte (ignored where no mask is used)
    SxPackedColor before; // destination before
    SxPackedColor after;  // destination after
};

// Runs op on a 1 x 1 destination for each case.
template <typename Op> void runCases (const std::vector<PixelCase>& cases, Op&& op)
{
    for (const auto& c : cases)
    {
        // Fresh images for each case, so no result leaks into the next one.
        SxImageRgbaBytes dest (1, 1), source (1, 1);
        SxImageAlphaByte mask (1, 1);
        dest.pixels[0] = c.before;
        source.pixels[0] = c.source;
        mask.pixels[0] = static_cast<uint8_t> (c.mask);
        op (dest, source, mask, c);
        // The whole word is compared, so the colour bytes must match even where alpha is 0. The
        // channels are printed because a packed number is hard to read in a failure.
        EXPECT_EQ (dest.pixels[0], c.after)
            << c.name << ": got a" << sxAlpha (dest.pixels[0]) << " r" << sxRed (dest.pixels[0]) << " g"
            << sxGreen (dest.pixels[0]) << " b" << sxBlue (dest.pixels[0]);
    }
}
} // namespace

// In the mixed case the exact alpha is 100 + 200 - 100 * 200 / 255 = 221.6, expected as 222. Green
// is then (150 * 100 + 20 * 121.6) / 221.6 = 78.7, expected as 78: colours drop their fraction
// here.
TEST (SxImageCompositing, CompositeOverPixels)
{
    runCases (
        {{"transparent source", packedPx (0, 9, 9, 9), 0, packedPx (77, 1, 2, 3), packedPx (77, 1, 2, 3)},
         {"opaque source", packedPx (255, 10, 20, 30), 0, packedPx (77, 1, 2, 3), packedPx (255, 10, 20, 30)},
         {"half over transparent", packedPx (128, 200, 0, 0), 0, 0, packedPx (128, 200, 0, 0)},
         {"half over opaque black", packedPx (128, 200, 0, 0), 0, packedPx (255, 0, 0, 0),
          packedPx (255, 100, 0, 0)},
         {"mixed", packedPx (100, 50, 150, 250), 0, packedPx (200, 10, 20, 30), packedPx (222, 28, 78, 129)}},
        [] (auto& dest, auto& source, auto&, auto&) { dest.compositeOver (source); });
}

// The weight is source alpha times mask over 255. 100 * 2 / 255 is below one and leaves the
// destination as it was. In the mixed case 200 * 128 / 255 gives weight 100, and the exact alpha
// 100 + 100 - 39.2 = 160.8 is expected as 160. compositeOver takes 221.6 to 222, so expected
// values cannot be carried from one pass to the other.
TEST (SxImageCompositing, CompositeThroughMaskPixels)
{
    runCases (
        {{"mask 0", packedPx (255, 200, 0, 0), 0, packedPx (255, 0, 0, 0), packedPx (255, 0, 0, 0)},
         {"weight below one", packedPx (100, 200, 0, 0), 2, packedPx (255, 0, 0, 0), packedPx (255, 0, 0, 0)},
         {"weight one over black", packedPx (255, 200, 0, 0), 1, packedPx (255, 0, 0, 0),
          packedPx (255, 1, 0, 0)},
         {"weight one over transparent", packedPx (255, 200, 0, 0), 1, 0, packedPx (1, 200, 0, 0)},
         {"full weight", packedPx (255, 200, 7, 0), 255, packedPx (255, 0, 0, 9), packedPx (255, 200, 7, 0)},
         {"mixed", packedPx (200, 250, 0, 0), 128, packedPx (100, 50, 0, 0), packedPx (160, 174, 0, 0)}},
        [] (auto& dest, auto& source, auto& mask, auto&) { dest.compositeThroughMask (source, mask); });
}

TEST (SxImageCompositing, FillThroughMaskPixels)
{
    runCases ({{"opaque colour, full mask", packedPx (255, 10, 20, 30), 255, packedPx (255, 0, 0, 0),
                packedPx (255, 10, 20, 30)},
               {"mask 0", packedPx (255, 10, 20, 30), 0, packedPx (40, 1, 2, 3), packedPx (40, 1, 2, 3)},
               {"half colour over transparent", packedPx (128, 200, 0, 0), 255, 0, packedPx (128, 200, 0, 0)},
               {"half colour over black", packedPx (128, 200, 0, 0), 255, packedPx (255, 0, 0, 0),
                packedPx (255, 100, 0, 0)},
               {"opaque colour, mask 1", packedPx (255, 200, 0, 0), 1, 0, packedPx (1, 200, 0, 0)}},
              [] (auto& dest, auto&, auto& mask, auto& c) { dest.fillThroughMask (c.source, mask); });

    // A full mask passes every colour alpha through unchanged as the weight.
    for (int alpha = 1; alpha < 255; ++alpha)
    {
        // On a transparent destination the resulting alpha is the weight itself. This catches
        // float rounding: were 255 * (alpha / 255) to land just under a whole number, truncation
        // would lose one step of alpha.
        SxImageRgbaBytes dest (1, 1);
        SxImageAlphaByte mask (1, 1);
        mask.pixels[0] = 255;
        dest.fillThroughMask (packedPx (alpha, 90, 0, 0), mask);
        ASSERT_EQ (sxAlpha (dest.pixels[0]), alpha);
    }
}

// Half red on white keeps 200 * 128 / 255 = 100.4 of its red and gains 127 from the white, giving
// 227; green and blue get the 127 alone.
TEST (SxImageCompositing, FlattenOntoWhite)
{
    runCases ({{"transparent", 0, 0, packedPx (0, 5, 6, 7), packedPx (255, 255, 255, 255)},
               {"opaque", 0, 0, packedPx (255, 5, 6, 7), packedPx (255, 5, 6, 7)},
               {"half red", 0, 0, packedPx (128, 200, 0, 0), packedPx (255, 227, 127, 127)}},
              [] (auto& dest, auto&, auto&, auto&) { dest.flattenOnto (0xFFFFFFFFu); });

    // Onto a half-transparent background: transparent pixels take the background word itself.
    SxImageRgbaBytes image (2, 1);
    image.pixels[1] = packedPx (128, 200, 0, 0);
    // The result need not be opaque: alpha is 128 + 100 - 50.2 = 177.8, expected as 178. Red is
    // 200 * 128 / 177.8, expected as 143, and blue takes the background's share, 71.
    image.flattenOnto (packedPx (100, 0, 0, 255));
    EXPECT_EQ (image.pixels[0], packedPx (100, 0, 0, 255));
    EXPECT_EQ (image.pixels[1], packedPx (178, 143, 0, 71));
}

TEST (SxImageCompositing, MultiplyAlphaKeepsColoursAndClipsACopyOfTheArea)
{
    SxImageRgbaBytes image (3, 1), other (3, 1);
    image.fill (packedPx (200, 1, 2, 3));
    other.fill (packedPx (128, 0, 0, 0));
    // The right edge lies far past the image, so the pass has to clip it. It clips its own copy,
    // and the caller's area must come back with 99 still in it.
    SxBounds area (1, 0, 99, 0);
    image.multiplyAlpha (other, &area);
    EXPECT_EQ (area, SxBounds (1, 0, 99, 0));
    EXPECT_EQ (image.pixels[0], packedPx (200, 1, 2, 3));
    // 200 * 128 / 255 = 100.4, truncated to 100; the colour bytes of both images play no part.
    EXPECT_EQ (image.pixels[1], packedPx (100, 1, 2, 3));
    EXPECT_EQ (image.pixels[2], packedPx (100, 1, 2, 3));
    image.multiplyAlpha (other);
    EXPECT_EQ (image.pixels[0], packedPx (100, 1, 2, 3));
}

TEST (SxImageCompositing, AreasLimitTheWork)
{
    // Rows and columns of an area run from trunc(left/top) up to the float right/bottom; an area
    // whose bottom is above trunc(top) covers nothing; a source is read with its own row length.
    SxImageRgbaBytes source (5, 4);
    source.fill (packedPx (255, 9, 9, 9));
    struct Case
    {
        SxBounds area;
        std::vector<int> changed; // indices into the 3 x 3 destination
    };
    // In the first case columns start at trunc (1.9) = 1 and stop at 1.5, leaving column 1; rows 1
    // and 2 then give indices 1 * 3 + 1 = 4 and 2 * 3 + 1 = 7. In the second, rows would start at
    // 2, already below the bottom edge of 1.5.
    const Case cases[] = {
        {{1.9f, 1.2f, 1.5f, 2.0f}, {4, 7}},
        {{1, 2, 2, 1.5f}, {}},
        {{2, 0, 2, 0}, {2}},
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes dest (3, 3);
        dest.compositeOver (source, &c.area);
        for (int i = 0; i < 9; ++i)
        {
            const bool expected = std::find (c.changed.begin(), c.changed.end(), i) != c.changed.end();
            // The destination starts as zeros and the source is opaque, so a nonzero word means
            // the pass wrote there.
            EXPECT_EQ (dest.pixels[i] != 0, expected) << "pixel " << i;
        }
    }
}

TEST (SxImageCompositing, EveryThreadCountGivesTheSameBytes)
{
    constexpr int w = 701, h = 433;
    juce::Random random (7);
    SxImageRgbaBytes top (w, h);
    SxImageAlphaByte mask (w, h);
    for (int i = 0; i < w * h; ++i)
    {
        top.pixels[i] = static_cast<SxPackedColor> (random.nextInt());
        mask.pixels[i] = static_cast<uint8_t> (random.nextInt (256));
    }
    // Both runs read the same top and mask and build base from the index alone, so only the thread
    // limit differs between them. The passes are chained, so a difference in an early one can
    // carry into the bytes compared at the end.
    auto run = [&] (int threads)
    {
        sx::setParallelThreadLimit (threads);
        SxImageRgbaBytes base (w, h);
        for (int i = 0; i < w * h; ++i)
            base.pixels[i] = static_cast<SxPackedColor> (i * 2654435761u);
        base.compositeOver (top);
        base.compositeThroughMask (top, mask);
        base.fillThroughMask (0x8040c080u, mask);
        base.multiplyAlpha (top);
        base.flattenOnto (0xffffffffu);
        sx::setParallelThreadLimit (0);
        return std::vector<SxPackedColor> (base.pixels, base.pixels + w * h);
    };
    EXPECT_EQ (run (1), run (8));
}

// The passes run eight pixels at a time; every pair of alphas (and colours that vary with them),
// at each instruction-set level and on an area whose rows end inside a group of eight, must give
// the bytes of the one-pixel formulas.
TEST (SxImageCompositing, WholePassesMatchThePixelFormulasForEveryAlphaPair)
{
    constexpr int w = 256, h = 256;
    SxImageRgbaBytes top (w, h), base (w, h);
    SxImageAlphaByte mask (w, h);
    juce::Random random (11);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int i = y * w + x;
            // The column is the top alpha and the row is the base alpha, so 256 x 256 pixels hold
            // each pair of alphas once.
            top.pixels[i] = packedPx (x, random.nextInt (256), random.nextInt (256), random.nextInt (256));
            base.pixels[i] = packedPx (y, random.nextInt (256), random.nextInt (256), random.nextInt (256));
            // 7 is odd, so each row holds all 256 mask bytes once, in an order that shifts from
            // row to row.
            mask.pixels[i] = static_cast<uint8_t> ((x * 7 + y * 3) & 255);
        }
    const SxBounds area (3, 1, 250, 254); // 248 columns: each row ends on a short group
    auto inside = [&] (int i) { return i % w >= 3 && i % w <= 250 && i / w >= 1 && i / w <= 254; };
    // The reference blend for one pixel. The alpha to blend with is passed apart from the colour
    // because a fill uses the mask's weight and not the colour's own alpha; sxOverPartial is used
    // for 1 to 254 only.
    auto over = [] (SxPackedColor s, int sa, SxPackedColor d) -> SxPackedColor
    {
        if (sa == 0)
            return d;
        return sa == 255 ? ((s & 0xffffff00u) | 255u) : sxOverPartial (sa, sxRed (s), sxGreen (s), sxBlue (s), d);
    };
    const SxPackedColor fillColour = packedPx (200, 30, 140, 250);
    // Divided once and then multiplied by each mask byte. Another order of the float steps could
    // truncate to a different weight.
    const float k = 200.0f / 255.0f;

    for (auto level : {sx::SimdLevel::baseline, sx::SimdLevel::avx2})
    {
        sx::setSimdLevelLimit (level);
        // Four copies, so each pass starts from the same pixels and base stays untouched for
        // working out the expected values.
        SxImageRgbaBytes composited (base), filled (base), multiplied (base), flattened (base);
        composited.compositeOver (top, &area);
        filled.fillThroughMask (fillColour, mask, &area);
        multiplied.multiplyAlpha (top, &area);
        flattened.flattenOnto (packedPx (90, 1, 2, 3));
        for (int i = 0; i < w * h; ++i)
        {
            const SxPackedColor b = base.pixels[i], t = top.pixels[i];
            const bool in = inside (i);
            const int f = static_cast<int> (static_cast<float> (mask.pixels[i]) * k);
            const auto q = static_cast<float> (sxAlpha (t)) / 255.0f;
            // The first three passes must leave pixels outside the area as they were. flattenOnto
            // gets no area, and there the base pixel is the upper layer over the flat colour.
            const SxPackedColor expected[] = {
                in ? over (t, sxAlpha (t), b) : b,
                in ? over (fillColour, f, b) : b,
                in ? (b & 0xffffff00u) | static_cast<uint32_t> (static_cast<float> (sxAlpha (b)) * q) : b,
                over (b, sxAlpha (b), packedPx (90, 1, 2, 3)),
            };
            const SxPackedColor got[] = {composited.pixels[i], filled.pixels[i], multiplied.pixels[i],
                                         flattened.pixels[i]};
            for (int op = 0; op < 4; ++op)
                ASSERT_EQ (got[op], expected[op]) << "op " << op << " pixel " << i << " level "
                                                  << static_cast<int> (level);
        }
    }
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
}
