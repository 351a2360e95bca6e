/*
 * Checks the edge-outline builders mainly by rebuilding their results from the separate median,
 * Sobel, gain, contrast and blur stages and comparing the planes byte for byte. The expected side
 * uses literal parameter values, so a changed constant in a builder shows up as a mismatch. Images
 * are cloned before a call wherever the original is needed again, because the chalk builder writes
 * its median into the source and the image-item builder replaces its input. The remaining tests
 * cover the working-size calculation, the dark mask, stretched targets and input that must change
 * nothing.
 */
#include "imaging/kernels/ChalkEdges.h"

#include "PlaneTestSupport.h"
#include "imaging/Resampling.h"
#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ContrastCurve.h"
#include "imaging/kernels/EdgeDetection.h"
#include "imaging/kernels/MedianFilter.h"
#include "imaging/kernels/PlaneBlurs.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace sxtest;

namespace
{
SxBounds whole (const SxImageAlphaByte& p)
{
    // Bounds name the last pixel, not one past it: a 500 x 250 plane gives right 499 and bottom
    // 249.
    return {0.0f, 0.0f, float (p.width - 1), float (p.height - 1)};
}

void gainStage (SxImageAlphaByte& p, float g)
{
    // The product is rounded down and held at 255 before the cast, since converting a larger float
    // to uint8_t is undefined. With gain 2.5, 101 gives 252 (from 252.5) and 103 gives 255 (from
    // 257.5).
    for (size_t i = 0; i < p.pixelCount(); ++i)
        p.pixels[i] = static_cast<uint8_t> (std::min (255.0f, std::floor (p.pixels[i] * g)));
}

// The chalk outline stages one by one, with the parameters written out as numbers.
Plane chalkStages (const SxImageAlphaByte& src, int medianRadius, float gain5, float contrast,
                   float blurRadius)
{
    Plane median = std::make_unique<SxImageAlphaByte> (src.width, src.height);
    medianFilterPlane (src, *median, medianRadius);
    Plane t = std::make_unique<SxImageAlphaByte> (src.width, src.height);
    sobelEdgesPlane (*median, *t);
    gainStage (*t, gain5);
    contrastCurvePlane (*t, *t, 0.0f, contrast);
    // The blur reads its input from this second image while it writes t, so no output pixel is fed
    // back into the blur.
    const SxImageAlphaByte e (*t);
    blurPlaneSmooth (e, *t, blurRadius);
    return t;
}
} // namespace

TEST (ChalkEdgeWorkingSize, LongerSideBecomesTheSize)
{
    struct Case
    {
        int w, h;
        float size;
        bool ok;
        int ww, wh;
    };
    // The longer side does not always land exactly on the size: 250 x 500 at 2000 gives a height
    // of 1996, while the wide 500 x 250 reaches 2000. An empty side, a size below one pixel or NaN
    // must be refused.
    const Case cases[] = {
        {500, 250, 2000.0f, true, 2000, 1000},   // enlarged
        {4000, 3000, 1500.0f, true, 1500, 1125}, // reduced
        {1000, 1000, 2000.0f, true, 2000, 2000},
        {250, 500, 2000.0f, true, 998, 1996},  // a tall image is fitted by its width's extent
        {1201, 901, 1201.0f, true, 1201, 901}, // size equal to the longer side: scale 1
        {640, 1024, 1024.0f, true, 640, 1024},
        {300, 1, 2000.0f, true, 300, 1}, // a single row keeps f = 1
        {1, 300, 2000.0f, true, 1, 300}, // so does a single column
        {0, 5, 2000.0f, false, 0, 0},
        {5, 0, 2000.0f, false, 0, 0},
        {5, 5, 0.5f, false, 0, 0},
        {5, 5, NAN, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        int ww = 0, wh = 0;
        ASSERT_EQ (chalkEdgeWorkingSize (c.w, c.h, c.size, ww, wh), c.ok)
            << c.w << "x" << c.h << " @" << c.size;
        // The sizes are compared only on success, so the zeros in the refused rows make no claim
        // about what the outputs hold then.
        if (c.ok)
        {
            EXPECT_EQ (ww, c.ww) << c.w << "x" << c.h << " @" << c.size;
            EXPECT_EQ (wh, c.wh) << c.w << "x" << c.h << " @" << c.size;
        }
    }
}

TEST (BuildChalkEdges, EqualsItsStagesAndLeavesTheMedianInTheSource)
{
    // gain 0.5, strength 0.5, scale 1.075: median radius trunc(7.5 * 1.075) = 8, gain 2.5,
    // contrast 0.9, smoothing 1.88125.
    const Plane original = randomPlane (173, 121, 21);
    Plane src = clonePlane (*original);
    SxImageAlphaByte out (173, 121);
    buildChalkEdges (*src, out, 0.5f, 0.5f, 0.0f, 1.075f);

    const Plane expected = chalkStages (*original, 8, 2.5f, 0.9f, 1.75f * 1.075f);
    EXPECT_EQ (bytes (out), bytes (*expected));
    // The source is an output too: after the call it must hold the radius 8 median of the
    // original, not the original pixels.
    SxImageAlphaByte median (173, 121);
    medianFilterPlane (*original, median, 8);
    EXPECT_EQ (bytes (*src), bytes (median));
}

TEST (BuildChalkEdges, GainZeroGivesBlack)
{
    Plane src = randomPlane (64, 48, 3);
    SxImageAlphaByte out (64, 48);
    // A gain of 0 turns each Sobel value into 0, and a mask amount of 0 adds nothing back, so
    // noise must come out black.
    buildChalkEdges (*src, out, 0.0f, 0.3f, 0.0f, 1.0f);
    EXPECT_EQ (bytes (out), bytes (*uniformPlane (64, 48, 0)));
}

TEST (BuildChalkEdges, DarkMaskScreensTheDarkAreasIn)
{
    // Uniformly dark (below 27 * 0.5): the mask is 255 everywhere and so is the outline.
    Plane dark = uniformPlane (40, 30, 12);
    SxImageAlphaByte out (40, 30);
    // A flat plane has no gradient, so the white can only come from the mask: 12 lies below the
    // limit of 13.5.
    buildChalkEdges (*dark, out, 0.7f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ (bytes (out), bytes (*uniformPlane (40, 30, 255)));

    // Left half dark, right half bright: far from the step the outline is white on the left and
    // black on the right; with the mask off both sides are black.
    Plane halves = uniformPlane (60, 20, 200);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            halves->set (x, y, 5);
    // Taken before the first call, which overwrites halves with its median; the run without the
    // mask needs the same untouched input.
    Plane copy = clonePlane (*halves);
    SxImageAlphaByte outline (60, 20);
    buildChalkEdges (*halves, outline, 0.7f, 0.5f, 0.5f, 1.0f);
    // Columns 5 and 55 lie about 25 columns from the step at column 30, out of reach of the edge
    // response and its blur, so they show the mask alone.
    EXPECT_EQ (outline.get (5, 10), 255);
    EXPECT_EQ (outline.get (55, 10), 0);
    buildChalkEdges (*copy, outline, 0.7f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ (outline.get (5, 10), 0);
    EXPECT_EQ (outline.get (55, 10), 0);
}

TEST (BuildChalkEdges, OneImageForSourceAndTargetGetsTheOutline)
{
    const Plane original = randomPlane (50, 40, 8);
    Plane a = clonePlane (*original), b = clonePlane (*original);
    SxImageAlphaByte separate (50, 40);
    buildChalkEdges (*a, separate, 0.6f, 0.4f, 0.0f, 1.0f);
    // With one image in both roles, the outline must be what remains, not the median otherwise
    // left in the source.
    buildChalkEdges (*b, *b, 0.6f, 0.4f, 0.0f, 1.0f);
    EXPECT_EQ (bytes (*b), bytes (separate));
}

TEST (BuildImageItemEdges, WorksAtTheWorkingSizeAndWritesBackAtItsOwn)
{
    // 500 x 250 at size 2000 works on 2000 x 1000 with scale 2000 / 1860; strength 0.75 gives the
    // median strength 1 - 0.6375.
    const Plane original = randomPlane (500, 250, 5);
    const auto result = sameForAnyThreadsAndSimd (
        [&]
        {
            // Cloned inside the lambda because the call replaces its image; each run then starts
            // from the same pixels.
            Plane img = clonePlane (*original);
            buildImageItemEdges (*img, 0.4f, 0.75f, 2000.0f);
            EXPECT_EQ (img->width, 500);
            EXPECT_EQ (img->height, 250);
            return bytes (*img);
        });

    SxImageAlphaByte a (2000, 1000);
    SxBounds from = whole (*original), to = whole (a);
    drawGrayImageRegion (*original, a, from, to, SxResampling::bySize);
    SxImageAlphaByte b (a);
    // Strength 0.75 becomes 1 - 0.6375 = 0.3625 and the scale is about 1.075. The outline goes to
    // b because a receives the median.
    buildChalkEdges (a, b, 0.4f, 1.0f - 0.85f * 0.75f, 0.0f, 2000.0f / (2000.0f * 0.93f));
    SxImageAlphaByte expected (500, 250);
    SxBounds edgeArea = whole (b), back = whole (expected);
    drawGrayImageRegion (b, expected, edgeArea, back, SxResampling::bySize);
    EXPECT_EQ (result, bytes (expected));
}

TEST (BuildFunItemEdges, AtItsOwnSizeIsSobelGainAndBlur)
{
    const Plane original = randomPlane (90, 60, 13);
    SxImageAlphaByte separate (90, 60);
    // Size 90 equals the longer side, so no resampling takes part. Unlike the chalk outline there
    // is no median or contrast stage: the gain is 5 * 0.85 = 4.25 and the blur about 1.61.
    buildFunItemEdges (*original, separate, 0.85f, 90.0f);

    Plane expected = std::make_unique<SxImageAlphaByte> (90, 60);
    sobelEdgesPlane (*original, *expected);
    gainStage (*expected, 5.0f * 0.85f);
    const SxImageAlphaByte e (*expected);
    blurPlane (e, *expected, 90.0f / (90.0f * 0.93f) * 1.5f);
    EXPECT_EQ (bytes (separate), bytes (*expected));

    Plane inPlace = clonePlane (*original);
    buildFunItemEdges (*inPlace, *inPlace, 0.85f, 90.0f);
    EXPECT_EQ (bytes (*inPlace), bytes (separate));
}

TEST (BuildFunItemEdges, ResultIsStretchedOverTheTarget)
{
    // A bright square on black: its outline, drawn over a target twice the size, still rings the
    // square and leaves the far corners black.
    Plane src = uniformPlane (40, 40, 0);
    for (int y = 15; y < 25; ++y)
        for (int x = 15; x < 25; ++x)
            src->set (x, y, 255);
    SxImageAlphaByte target (80, 80);
    buildFunItemEdges (*src, target, 0.85f, 40.0f);
    // The square's columns 15 to 24 land on roughly 30 to 49 of the doubled target, so (29, 40)
    // sits on its left edge at mid-height, where the ring must be bright.
    EXPECT_GT (target.get (29, 40), 100);
    EXPECT_EQ (target.get (2, 2), 0);
    EXPECT_EQ (target.get (77, 77), 0);
}

// Empty images and unusable sizes pass through unchanged (no division by a zero width or height).
TEST (ChalkEdgePipelines, EmptyImagesAndBadSizesChangeNothing)
{
    for (const auto& dims : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}})
    {
        SxImageAlphaByte empty (dims.first, dims.second);
        buildImageItemEdges (empty, 0.5f, 0.5f, 2000.0f);
        EXPECT_EQ (empty.width, dims.first);
        EXPECT_EQ (empty.height, dims.second);
        Plane target = uniformPlane (6, 6, 33);
        buildFunItemEdges (empty, *target, 0.85f, 2000.0f);
        // Here the size suits the 6 x 6 source, so the empty target is the only reason to do
        // nothing.
        buildFunItemEdges (*target, empty, 0.85f, 6.0f);
        SxImageAlphaByte emptyTarget (dims.first, dims.second);
        buildChalkEdges (empty, emptyTarget, 0.5f, 0.5f, 0.5f, 1.0f);
        EXPECT_EQ (bytes (*target), bytes (*uniformPlane (6, 6, 33)));
    }
    Plane img = randomPlane (20, 10, 2);
    const auto before = bytes (*img);
    buildImageItemEdges (*img, 0.5f, 0.5f, 0.0f);
    buildImageItemEdges (*img, 0.5f, 0.5f, NAN);
    EXPECT_EQ (bytes (*img), before);
    SxImageAlphaByte smaller (19, 10);
    // The target is one column narrower than the source. The call must give up before the median
    // stage, or img would no longer hold its original bytes.
    buildChalkEdges (*img, smaller, 0.5f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ (bytes (*img), before);
}
