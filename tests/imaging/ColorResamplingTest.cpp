/*
 * Checks the colour image's sampling, scaled drawing and resizing against references written
 * straight from the definitions. referenceSample and referenceBox work out one pixel at a time in
 * single precision, and the tests compare packed pixels for equality, so a channel that is off by
 * one fails. The checks build on one another: sample() is held to the reference, bilinear drawing
 * to sample(), and resize to drawScaled. Bounds are inclusive throughout, so {0, 0, 29, 19} means
 * 30 x 20 pixels.
 */
#include "imaging/SxImageRgbaBytes.h"

#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>

namespace
{
std::unique_ptr<SxImageRgbaBytes> randomImage (int w, int h, unsigned seed)
{
    auto im = std::make_unique<SxImageRgbaBytes> (w, h);
    std::mt19937 rng (seed);
    // The raw generator output fills the whole packed pixel, alpha included, so the four channels
    // carry independent values and a mixed-up channel shows. The standard fixes the sequence
    // mt19937 gives for a seed, so a failure can be repeated.
    for (size_t i = 0; i < im->pixelCount(); ++i)
        im->pixels[i] = static_cast<SxPackedColor> (rng());
    return im;
}

std::vector<SxPackedColor> pixelsOf (const SxImageRgbaBytes& im)
{
    // A copy, not a view: it keeps its values when the image is resized afterwards, which the
    // resizing test relies on.
    return {im.pixels, im.pixels + im.pixelCount()};
}

// A 2 x 1 image: red 0 then red 255 (other channels 0, alpha 255).
SxImageRgbaBytes redStep()
{
    SxImageRgbaBytes im (2, 1);
    im.pixels[0] = sxPackColor (0, 0, 0, 255);
    im.pixels[1] = sxPackColor (255, 0, 0, 255);
    return im;
}

// sample() from its definition, channel by channel in single precision.
SxPackedColor referenceSample (const SxImageRgbaBytes& im, SxColourSampling mode, float x, float y)
{
    // The image must have at least one pixel here, since std::clamp needs its lower bound not
    // above its upper one. That is why the empty image is checked against a plain 0 and not
    // against this function.
    x = std::clamp (x, 0.0f, static_cast<float> (im.width - 1));
    y = std::clamp (y, 0.0f, static_cast<float> (im.height - 1));
    // After the clamping the position is not negative, so the cast rounds down. On the last column
    // tx is 0, and the neighbour beyond it has no weight.
    const int X = static_cast<int> (x), Y = static_cast<int> (y);
    const float tx = x - static_cast<float> (X), ty = y - static_cast<float> (Y);
    // Neighbours outside the image repeat the edge pixel, so the four-tap modes need no special
    // case at the borders.
    auto c = [&] (int px, int py, int ch)
    {
        return static_cast<float> (
            (im.getPixel (std::clamp (px, 0, im.width - 1), std::clamp (py, 0, im.height - 1)) >> (8 * ch)) &
            0xff);
    };
    // The cubic weight by distance: 1 at 0 and 0 at 1 and 2, so a whole position gives back its
    // own pixel. Half way between two pixels the four weights are -0.0625, 0.5625, 0.5625 and
    // -0.0625, which add up to 1.
    auto keys = [] (float t)
    {
        t = std::fabs (t);
        return t < 1.0f ? 1.5f * t * t * t - 2.5f * t * t + 1.0f
                        : -0.5f * t * t * t + 2.5f * t * t - 4.0f * t + 2.0f;
    };
    auto blend = [] (float p0, float p1, float p2, float p3, float h)
    {
        // L starts exactly at p1: at h = 0 it is the mean of p0 and p2 plus the whole distance
        // from that mean to p1. The distance fades with h cubed, leaving the straight line through
        // p0 and p2.
        const float L = (p1 - (p0 + p2) * 0.5f) * (1.0f - h * h * h) + (p0 + (p2 - p0) * (h + 1.0f) * 0.5f);
        // The mirror image of L: it follows the line through p1 and p3 and reaches p2 exactly at h
        // = 1.
        const float R = (p2 - (p1 + p3) * 0.5f) * (1.0f - (1.0f - h) * (1.0f - h) * (1.0f - h)) +
                        (p1 + (p3 - p1) * h * 0.5f);
        // A smooth step from 0 to 1 that hands over from L to R, so the result is p1 at h = 0 and
        // p2 at h = 1.
        const float S = h * h * (3.0f - 2.0f * h);
        return L * (1.0f - S) + R * S;
    };
    SxPackedColor out = 0;
    for (int ch = 0; ch < 4; ++ch)
    {
        int v = 0;
        if (mode == SxColourSampling::bilinear)
        {
            const int X1 = std::min (X + 1, im.width - 1), Y1 = std::min (Y + 1, im.height - 1);
            // Each pass is cut to a whole number before the next, which the expected values depend
            // on. With 0 and 1 above 1 and 2, sampled at the centre, top is 0 and bottom is 1, and
            // their mean 0.5 becomes 0; without the cut in between the result would be 1.
            const int top =
                std::clamp (static_cast<int> (c (X, Y, ch) * (1.0f - tx) + c (X1, Y, ch) * tx), 0, 255);
            const int bottom =
                std::clamp (static_cast<int> (c (X, Y1, ch) * (1.0f - tx) + c (X1, Y1, ch) * tx), 0, 255);
            v = std::clamp (
                static_cast<int> (static_cast<float> (top) * (1.0f - ty) + static_cast<float> (bottom) * ty),
                0, 255);
        }
        else
        {
            // The row results stay fractional and may fall below 0 or above 255; only the final
            // total is rounded and clamped. Clamping per row would change the pixels near strong
            // edges.
            float rows[4];
            for (int j = 0; j < 4; ++j)
            {
                const float p0 = c (X - 1, Y - 1 + j, ch), p1 = c (X, Y - 1 + j, ch),
                            p2 = c (X + 1, Y - 1 + j, ch), p3 = c (X + 2, Y - 1 + j, ch);
                rows[j] = mode == SxColourSampling::bicubic
                              ? p0 * keys (tx + 1.0f) + p1 * keys (tx) + p2 * keys (1.0f - tx) +
                                    p3 * keys (2.0f - tx)
                              : blend (p0, p1, p2, p3, tx);
            }
            const float total = mode == SxColourSampling::bicubic
                                    ? rows[0] * keys (ty + 1.0f) + rows[1] * keys (ty) +
                                          rows[2] * keys (1.0f - ty) + rows[3] * keys (2.0f - ty)
                                    : blend (rows[0], rows[1], rows[2], rows[3], ty);
            v = std::clamp (static_cast<int> (total + 0.5f), 0, 255);
        }
        out |= static_cast<SxPackedColor> (v) << (8 * ch);
    }
    return out;
}

// The box mean of one destination pixel from its definition (single-precision sums per channel;
// pixels at negative positions count as 0).
SxPackedColor referenceBox (const SxImageRgbaBytes& s, const SxBounds& sa, const SxBounds& da, int x, int y,
                            bool& untouched)
{
    // The bounds are inclusive, hence the + 1 on both sides. Source 0 to 15 into destination 0 to
    // 1 gives 16 / 2 = 8 source columns per destination column.
    const float kx = static_cast<float> (static_cast<int> (sa.right - sa.left + 1)) /
                     static_cast<float> (static_cast<int> (da.right - da.left + 1));
    const float ky = static_cast<float> (static_cast<int> (sa.bottom - sa.top + 1)) /
                     static_cast<float> (static_cast<int> (da.bottom - da.top + 1));
    const float yb = sa.top + (static_cast<float> (y) - da.top) * ky,
                ya = sa.top + (static_cast<float> (y + 1) - da.top) * ky;
    // A span is at least one row long when its end does not lie past its start, and it is cut at
    // the bottom of the source but not at the top.
    const float last = std::min (ya > yb ? ya : yb + 1.0f, static_cast<float> (s.height));
    const int first = static_cast<int> (yb);
    // A row whose span holds no source row is not written at all, so the caller must expect the
    // destination's earlier value there. An empty column span differs: count stays 0 and the pixel
    // becomes transparent black.
    untouched = last <= static_cast<float> (first);
    const float xb = sa.left + (static_cast<float> (x) - da.left) * kx,
                xa = sa.left + (static_cast<float> (x + 1) - da.left) * kx;
    const float stop = std::min (xa > xb ? xa : xb + 1.0f, static_cast<float> (s.width));
    const int start = static_cast<int> (xb);
    float sum[4] = {};
    int count = 0;
    // A pixel that the span only partly covers counts in full. At a scale of 1.5 the spans 0 to
    // 1.5 and 1.5 to 3 both take in column 1.
    for (int r = first; static_cast<float> (r) < last; ++r)
        for (int c = start; static_cast<float> (c) < stop; ++c)
        {
            const SxPackedColor p = s.getPixel (c, r);
            for (int ch = 0; ch < 4; ++ch)
                sum[ch] += static_cast<float> ((p >> (8 * ch)) & 0xff);
            // Positions left of or above the source add nothing to the sums but still count, so
            // they darken the mean and lower its alpha.
            ++count;
        }
    SxPackedColor out = 0;
    // The sum is multiplied by the reciprocal and then truncated. Dividing directly can round
    // differently in single precision and move a channel by one, so the form of this expression
    // matters.
    for (int ch = 0; ch < 4 && count > 0; ++ch)
        out |= static_cast<SxPackedColor> (static_cast<int> (sum[ch] * (1.0f / static_cast<float> (count))))
               << (8 * ch);
    return out;
}
} // namespace

TEST (ColorResampling, SampleClampsAndInterpolatesByMode)
{
    const auto im = randomImage (5, 4, 1);
    using enum SxColourSampling;
    for (SxColourSampling mode : {nearest, bilinear, bicubic, smoothCubic})
    {
        // Positions outside the image clamp to the nearest edge pixel in the four modes.
        EXPECT_EQ (im->sample (mode, -5.0f, -5.0f), im->getPixel (0, 0)) << int (mode);
        EXPECT_EQ (im->sample (mode, 8.0f, 0.0f), im->getPixel (4, 0)) << int (mode);
        EXPECT_EQ (im->sample (mode, 2.0f, 3.0f), im->getPixel (2, 3)) << int (mode); // whole positions
    }
    std::mt19937 rng (5);
    // The ranges reach past the edges of the 5 x 4 image on all sides, so the clamping is tried
    // together with fractional positions.
    std::uniform_real_distribution<float> px (-1.0f, 6.0f), py (-1.0f, 5.0f);
    for (int i = 0; i < 400; ++i)
    {
        const float x = px (rng), y = py (rng);
        // nearest is left out because referenceSample has no branch for it and would treat it as
        // smoothCubic.
        for (SxColourSampling mode : {bilinear, bicubic, smoothCubic})
            ASSERT_EQ (im->sample (mode, x, y), referenceSample (*im, mode, x, y))
                << int (mode) << " at " << x << "," << y;
    }
    const auto step = redStep();
    EXPECT_EQ (sxRed (step.sample (bilinear, 0.5f, 0.0f)), 127); // truncated
    EXPECT_EQ (sxRed (step.sample (bicubic, 0.5f, 0.0f)), 128);  // 0.5 added
    // Both cubic modes come to 127.5 before rounding: the two halves of the smooth one are 79.6875
    // and 175.3125, mixed equally.
    EXPECT_EQ (sxRed (step.sample (smoothCubic, 0.5f, 0.0f)), 128);
    EXPECT_EQ (sxAlpha (step.sample (bicubic, 0.5f, 0.0f)), 255);
    SxImageRgbaBytes empty;
    EXPECT_EQ (empty.sample (bilinear, 0.0f, 0.0f), 0u);
}

TEST (ColorResampling, DrawScaledCopiesEqualSizesAndMapsTheRest)
{
    const auto src = randomImage (30, 20, 2);
    using enum SxResampling;
    // With areas of equal size the pixels are copied whatever the mode, and this holds even for
    // clear.
    for (SxResampling mode : {nearest, bilinear, boxAverage, bySize, clear})
    {
        SxImageRgbaBytes dst (30, 20);
        dst.drawScaled (*src, {0, 0, 29, 19}, {0, 0, 29, 19}, mode);
        EXPECT_EQ (pixelsOf (dst), pixelsOf (*src)) << int (mode);
    }

    // Nearest with a source area starting left of the image: transparent black where the source
    // position is negative.
    SxImageRgbaBytes dst (20, 10);
    // A non-zero fill makes sure that the zeros expected below were written by the drawing and
    // were not there before.
    dst.fill (0x12345678u);
    dst.drawScaled (*src, {-10, 0, 29, 19}, {0, 0, 19, 9}, nearest);
    for (int x = 0; x < 20; ++x)
    {
        // The area is 40 columns for 20 pixels, so the step is 2: x = 4 maps to -2 and gives 0, x
        // = 5 maps to column 0. Downwards the step is 20 / 10 = 2, so row 3 reads source row 6.
        const int sx = static_cast<int> (static_cast<float> (x) * 2.0f - 10.0f);
        EXPECT_EQ (dst.getPixel (x, 3), sx < 0 ? 0u : src->getPixel (sx, 6)) << x;
    }

    // Bilinear, and bicubic drawn as bilinear: each pixel is the source's bilinear sample at the
    // mapped position.
    for (SxResampling mode : {bilinear, bicubic})
    {
        SxImageRgbaBytes up (45, 31);
        up.drawScaled (*src, {0, 0, 29, 19}, {0, 0, 44, 30}, mode);
        // The scale is the ratio of the pixel counts, 30 / 45, not of the last indices, 29 / 44.
        const float kx = 30.0f / 45.0f, ky = 20.0f / 31.0f;
        for (int y = 0; y < 31; y += 5)
            for (int x = 0; x < 45; x += 3)
                ASSERT_EQ (up.getPixel (x, y),
                           src->sample (SxColourSampling::bilinear, static_cast<float> (x) * kx,
                                        static_cast<float> (y) * ky))
                    << int (mode);
    }

    // clear is no drawing mode: nothing is drawn.
    SxImageRgbaBytes none (12, 12);
    none.drawScaled (*src, {0, 0, 29, 19}, {0, 0, 11, 11}, clear);
    EXPECT_EQ (pixelsOf (none), std::vector<SxPackedColor> (144, 0u));
}

TEST (ColorResampling, BoxMatchesDefinitionForAnyThreadCount)
{
    const auto src = randomImage (97, 61, 3);
    struct Case
    {
        int dw, dh;
        SxBounds sa, da;
    };
    // The third case draws into an area that overhangs the 20 x 20 destination on the left and
    // right and leaves rows free above and below it.
    const Case cases[] = {{24, 15, {0, 0, 96, 60}, {0, 0, 23, 14}},
                          {31, 29, {-9, -5, 96, 70}, {0, 0, 30, 28}},
                          {20, 20, {10, 10, 60, 40}, {-3, 2, 25, 17}},
                          {1, 1, {0, 0, 96, 60}, {0, 0, 0, 0}},
                          {40, 1, {0, 0, 96, 60}, {0, 0, 39, 0}},
                          // Source areas reaching far past the right and bottom edges: the spans of
                          // the last columns and rows start beyond the source and hold no pixel.
                          {2, 1, {0, 0, 400, 0}, {0, 0, 1, 0}},
                          {12, 9, {50, 40, 300, 200}, {0, 0, 11, 8}},
                          {7, 5, {-300, -200, 120, 90}, {0, 0, 6, 4}}};
    for (const auto& c : cases)
    {
        std::vector<SxPackedColor> results[2];
        for (int threads : {1, 0})
        {
            sx::setParallelThreadLimit (threads);
            SxImageRgbaBytes dst (c.dw, c.dh);
            dst.fill (0xdeadbeefu);
            dst.drawScaled (*src, c.sa, c.da, SxResampling::boxAverage);
            // The run limited to one thread goes to index 0 and the run with limit 0 to index 1.
            results[threads == 0] = pixelsOf (dst);
        }
        sx::setParallelThreadLimit (0);
        // Compares the complete images, so it also covers the pixels outside the destination area,
        // which the loop below skips.
        EXPECT_EQ (results[0], results[1]);
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
            {
                if (x < c.da.left || x > c.da.right || y < c.da.top || y > c.da.bottom)
                    continue;
                bool untouched = false;
                const SxPackedColor expected = referenceBox (*src, c.sa, c.da, x, y, untouched);
                ASSERT_EQ (results[1][static_cast<size_t> (y * c.dw + x)], untouched ? 0xdeadbeefu : expected)
                    << c.dw << "x" << c.dh << " at " << x << "," << y;
            }
    }
}

TEST (ColorResampling, BoxSpanStartingPastTheSourceWritesTransparentBlack)
{
    // A 4 x 1 source whose area reaches to x = 15, drawn into 2 x 1: the second column's span
    // starts at 8, beyond the source. It wrote past the per-column sums (heap corruption); such a
    // column now gets transparent black, like a span that covers no source pixel at all.
    SxImageRgbaBytes src (4, 1);
    // The reds are 40, 80, 120 and 160, with a mean of 100. A bilinear draw would give 40 in the
    // first column, so the test also shows that bySize chose the box here.
    for (int x = 0; x < 4; ++x)
        src.pixels[x] = sxPackColor (40 * (x + 1), 10, 20, 255);
    for (SxResampling mode : {SxResampling::boxAverage, SxResampling::bySize})
    {
        SxImageRgbaBytes dst (2, 1);
        dst.fill (0x12345678u);
        dst.drawScaled (src, {0, 0, 15, 0}, {0, 0, 1, 0}, mode);
        EXPECT_EQ (dst.getPixel (0, 0), sxPackColor (100, 10, 20, 255)) << int (mode); // mean of all four
        EXPECT_EQ (dst.getPixel (1, 0), 0u) << int (mode);
    }

    // Random areas around and far beyond the source, against the definition.
    const auto big = randomImage (23, 17, 7);
    std::mt19937 rng (11);
    std::uniform_int_distribution<int> edge (-60, 90), size (0, 120), dsize (1, 30);
    for (int i = 0; i < 300; ++i)
    {
        const float l = static_cast<float> (edge (rng)), t = static_cast<float> (edge (rng));
        // Braces evaluate their parts from left to right, so the random numbers are drawn in a
        // fixed order and a failing area comes back on the next run.
        const SxBounds sa{l, t, l + static_cast<float> (size (rng)), t + static_cast<float> (size (rng))};
        const int dw = dsize (rng), dh = dsize (rng);
        // The area covers the whole destination, so no pixel has to be skipped in the comparison.
        const SxBounds da{0, 0, static_cast<float> (dw - 1), static_cast<float> (dh - 1)};
        if (sa.right - sa.left == da.right && sa.bottom - sa.top == da.bottom)
            continue; // equal sizes copy
        SxImageRgbaBytes dst (dw, dh);
        dst.fill (0xdeadbeefu);
        dst.drawScaled (*big, sa, da, SxResampling::boxAverage);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
            {
                bool untouched = false;
                const SxPackedColor expected = referenceBox (*big, sa, da, x, y, untouched);
                ASSERT_EQ (dst.getPixel (x, y), untouched ? 0xdeadbeefu : expected)
                    << "area " << sa.left << "," << sa.top << "," << sa.right << "," << sa.bottom << " into "
                    << dw << "x" << dh << " at " << x << "," << y;
            }
    }
}

TEST (ColorResampling, ResizeAndResizeToFill)
{
    auto im = randomImage (200, 100, 4);
    const auto original = pixelsOf (*im);
    const juce::String id = im->identifier;

    SxImageRgbaBytes cleared (*im);
    // Here clear does change the size and leaves the new pixels at 0, unlike in drawScaled, where
    // it draws nothing.
    cleared.resize (33, 17, SxResampling::clear);
    EXPECT_EQ (cleared.width, 33);
    EXPECT_EQ (pixelsOf (cleared), std::vector<SxPackedColor> (33 * 17, 0u));

    // By size: box when narrower, bilinear when wider.
    for (int newWidth : {100, 300})
    {
        SxImageRgbaBytes resized (*im);
        resized.resize (newWidth, 80, SxResampling::bySize);
        SxImageRgbaBytes expected (newWidth, 80);
        expected.drawScaled (*im, {0, 0, 199, 99}, {0, 0, static_cast<float> (newWidth - 1), 79},
                             newWidth < 200 ? SxResampling::boxAverage : SxResampling::bilinear);
        EXPECT_EQ (pixelsOf (resized), pixelsOf (expected)) << newWidth;
    }

    // 200 x 100 covering 100 x 100: drawn 200 x 100 with 50 columns cut on each side.
    im->resizeToFill ({0, 0, 99, 99}, SxResampling::boxAverage);
    EXPECT_EQ (im->width, 100);
    EXPECT_EQ (im->height, 100);
    EXPECT_EQ (im->identifier, id);
    // Covering 100 x 100 needs the larger of the scales 0.5 and 1, so the picture is not scaled
    // and the pixels must match exactly: column 0 of the result is column 50 of the original.
    for (int y = 0; y < 100; y += 7)
        for (int x = 0; x < 100; x += 3)
            ASSERT_EQ (im->getPixel (x, y), original[static_cast<size_t> (y * 200 + x + 50)]);

    // An image without pixels has no proportions to keep. It still takes the requested size, 10 x
    // 5, filled with transparent black.
    SxImageRgbaBytes empty;
    empty.resizeToFill ({0, 0, 9, 4}, SxResampling::bilinear);
    EXPECT_EQ (empty.width, 10);
    EXPECT_EQ (pixelsOf (empty), std::vector<SxPackedColor> (50, 0u));
}
