// The placed-object pass at pixel level: exact chalk, paint, erase and edge values on flat masks
// and textures, the pixels it leaves alone, and masks of unequal sizes.
#include "effects/chalkboard/ChalkItemPass.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/SimdSupport.h"
#include "model/SxPlacement.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace
{
constexpr SxPackedColor board = sxPackColor (63, 63, 63, 255);

SxImageAlphaByte flatPlane (int w, int h, int v)
{
    SxImageAlphaByte p (w, h);
    std::fill (p.pixels, p.pixels + p.pixelCount(), static_cast<uint8_t> (v));
    return p;
}

struct ItemPassTest : ::testing::Test
{
    SxImageRgbaBytes canvas{40, 30};
    SxPlacement placement;
    SxImageAlphaByte chalkMask = flatPlane (40, 30, 255);
    ChalkItemView view;

    ItemPassTest()
    {
        canvas.fill (board);
        // The object covers the canvas exactly.
        placement.center = {20.0f, 15.0f};
        placement.scale = {40.0f, 30.0f};
        placement.update();
        view.placement = &placement;
        view.chalkMask = &chalkMask;
        view.chalkColor = sxPackColor (255, 255, 255, 255);
        view.chalkColorStrength = 1.0f; // f = 0.9: a full mask gives alpha 229
        view.texture = &untexturedChalk();
        view.edgeTexture = &untexturedChalk();
    }

    void render (bool hiRes = false)
    {
        renderChalkItem (canvas, view, SxBounds(), SxBounds (0, 0, 39, 29), hiRes);
    }
};
} // namespace

TEST_F (ItemPassTest, ExactValues)
{
    SxImageRgbaBytes opaquePaint (10, 10);
    opaquePaint.fill (sxPackColor (10, 200, 30, 255));
    SxImageRgbaBytes halfPaint (10, 10);
    halfPaint.fill (sxPackColor (0, 0, 0, 128));
    const SxImageAlphaByte halfErase = flatPlane (10, 10, 128);
    const SxImageAlphaByte fullErase = flatPlane (10, 10, 255);
    const SxImageAlphaByte noMask = flatPlane (40, 30, 0);

    struct Case
    {
        const char* what;
        const SxImageRgbaBytes* paint;
        const SxImageAlphaByte* erase;
        bool edgeOnly;
        SxPackedColor expected;
    };
    const Case cases[] = {
        // alpha 229 of white over grey 63: trunc ((255 x 229 + 63 x 26) / 255) = 235
        {"chalk", nullptr, nullptr, false, sxPackColor (235, 235, 235, 255)},
        // an opaque paint colour replaces the chalk colour
        {"opaque paint", &opaquePaint, nullptr, false, sxPackColor (15, 186, 33, 255)},
        // paint of alpha 128 mixes: S = product (127, 255) = 127, (127 x 255 + 128 x 0) / 255 = 127
        {"half paint", &halfPaint, nullptr, false, sxPackColor (120, 120, 120, 255)},
        // keep 127: a = trunc (product (255, 127) x 0.9) = 114
        {"half erased", nullptr, &halfErase, false, sxPackColor (148, 148, 148, 255)},
        {"fully erased", nullptr, &fullErase, false, board},
        // edge layer alone (chalk mask 0)
        {"edge", nullptr, nullptr, true, sxPackColor (235, 235, 235, 255)},
    };
    const SxImageAlphaByte edge = flatPlane (40, 30, 255);
    for (const auto& c : cases)
    {
        for (bool hiRes : {false, true})
        {
            canvas.fill (board);
            setPaintAndErase (view, c.paint, c.erase);
            view.chalkMask = c.edgeOnly ? &noMask : &chalkMask;
            view.edgeMask = c.edgeOnly ? &edge : nullptr;
            render (hiRes);
            EXPECT_EQ (canvas.getPixel (0, 0), c.expected) << c.what << " hiRes " << hiRes;
            EXPECT_EQ (canvas.getPixel (39, 29), c.expected) << c.what << " hiRes " << hiRes;
        }
    }
}

TEST_F (ItemPassTest, DrawsOnlyInsideTheObjectAndTheRows)
{
    placement.center = {10.0f, 10.0f};
    placement.scale = {10.0f, 10.0f};
    placement.update();
    renderChalkItem (canvas, view, SxBounds(), SxBounds (0, 0, 39, 7), false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const bool inside = x >= 5 && x < 15 && y >= 5 && y <= 7;
            ASSERT_EQ (canvas.getPixel (x, y) != board, inside) << x << ", " << y;
        }
}

TEST_F (ItemPassTest, MasksOfOtherSizesAreSampledInsideThemselves)
{
    // An edge mask smaller than the chalk mask, a paint layer of one pixel: nothing is read
    // outside them and every pixel is drawn.
    const SxImageAlphaByte smallEdge = flatPlane (3, 2, 255);
    SxImageRgbaBytes tinyPaint (1, 1);
    tinyPaint.fill (sxPackColor (255, 0, 0, 255));
    view.edgeMask = &smallEdge;
    setPaintAndErase (view, &tinyPaint, nullptr);
    render (true);
    render (false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (sxGreen (canvas.getPixel (x, y)), sxBlue (canvas.getPixel (x, y)));
    EXPECT_GT (sxRed (canvas.getPixel (20, 15)), 200);
}

TEST_F (ItemPassTest, EmptyLayersAreLeftOut)
{
    SxImageRgbaBytes clearPaint (5, 5);
    const SxImageAlphaByte clearErase = flatPlane (5, 5, 0);
    setPaintAndErase (view, &clearPaint, &clearErase);
    EXPECT_EQ (view.paint, nullptr);
    EXPECT_EQ (view.erase, nullptr);
    clearPaint.setPixel (sxPackColor (1, 2, 3, 1), 4, 4);
    setPaintAndErase (view, &clearPaint, &clearErase);
    EXPECT_EQ (view.paint, &clearPaint);
}

namespace
{
SxImageAlphaByte noisePlane (int w, int h, unsigned seed)
{
    SxImageAlphaByte p (w, h);
    std::mt19937 rng (seed);
    for (size_t i = 0; i < p.pixelCount(); ++i)
        p.pixels[i] = static_cast<uint8_t> (rng() % 4 == 0 ? 0 : rng() & 255); // with runs of zeros
    return p;
}

// Noise with bands of zeros wider than eight pixels, across the rows and down the columns.
SxImageAlphaByte bandedPlane (int w, int h, unsigned seed)
{
    SxImageAlphaByte p = noisePlane (w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x % 23 < 12 || y % 13 < 4)
                p.set (x, y, 0);
    return p;
}
} // namespace

// Eight pixels at a time (affine, no paint or erasure) against the pixel-by-pixel path, which an
// erase mask of zeros selects without changing a pixel: rotated, sheared and upright objects (an
// upright one reads its masks from rows mixed once for several canvas rows), masks and textures of
// other sizes and of the object's own size (read a group of columns at a time), masks with bands
// of zeros (whose groups draw nothing), texture positions on both sides of 0 and past 2^22, white
// and coloured chalk (each channel put on in its own place), both samplers and every vector level.
TEST_F (ItemPassTest, EightPixelsAtATimeEqualPixelByPixel)
{
    SxImageRgbaBytes start (97, 61);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            start.setPixel (sxPackColor (x * 2, y * 4, 90, (x * 7 + y * 3) % 256), x, y);
    const SxImageAlphaByte mask = noisePlane (53, 37, 1), edge = noisePlane (29, 17, 2);
    const SxImageAlphaByte ownSizeMask = bandedPlane (70, 45, 5), ownSizeEdge = bandedPlane (70, 45, 6);
    struct Masks
    {
        const SxImageAlphaByte* chalk;
        const SxImageAlphaByte* edge;
    };
    const SxImageAlphaByte texture = noisePlane (23, 19, 3), edgeTexture = noisePlane (7, 5, 4);
    const SxImageAlphaByte zeros = flatPlane (9, 9, 0);
    view.texture = &texture;
    view.edgeTexture = &edgeTexture;
    view.chalkColorStrength = 0.6f;
    const SxPoint offsets[] = {{3.5f, -2.25f}, {-40.0f, -75.5f}, {-5.0e6f, 4.5e6f}};
    const SxPackedColor colours[] = {sxPackColor (255, 255, 255, 255), sxPackColor (200, 90, 30, 255)};
    struct Pose
    {
        double orientation;
        float shear;
    };
    for (const Masks masks :
         {Masks{&mask, &edge}, Masks{&ownSizeMask, &ownSizeEdge}, Masks{&ownSizeMask, nullptr}})
        for (const Pose pose : {Pose{0.4, 0.2f}, Pose{0.0, 0.0f}})
            for (const auto level : {sx::SimdLevel::baseline, sx::SimdLevel::widest})
                for (const auto& offset : offsets)
                    for (bool hiRes : {false, true})
                        for (const SxPackedColor colour : colours)
                        {
                            placement.center = {50.0f, 30.0f};
                            placement.scale = {70.0f, 45.0f};
                            placement.orientation = pose.orientation;
                            placement.shear = pose.shear;
                            placement.update();
                            // Rounding leaves a rotated quad a trace of perspective; without it the mapping
                            // is affine.
                            placement.perspU = placement.perspV = 0.0f;
                            sx::setSimdLevelLimit (level);
                            view.chalkColor = colour;
                            view.chalkMask = masks.chalk;
                            view.edgeMask = masks.edge;
                            view.textureOffset = offset;
                            view.textureRotation = 0.7f;
                            auto draw = [&] (const SxImageAlphaByte* erase)
                            {
                                SxImageRgbaBytes out (start);
                                view.erase = erase;
                                renderChalkItem (out, view, SxBounds(), SxBounds (0, 0, 96, 60), hiRes);
                                return std::vector<SxPackedColor> (out.pixels, out.pixels + out.pixelCount());
                            };
                            const auto lanes = draw (nullptr);
                            EXPECT_EQ (lanes, draw (&zeros)) << "orientation " << pose.orientation
                                                             << " offset " << offset.x << " hiRes " << hiRes;
                            EXPECT_NE (lanes, std::vector<SxPackedColor> (start.pixels,
                                                                          start.pixels + start.pixelCount()));
                        }
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
}

#include "imaging/kernels/ChalkPixels.h"

#include <cmath>
#include <cstring>

TEST (ChalkPixels, WrapCoordinateEqualsTheFloatingPointRemainder)
{
    auto reference = [] (float v, float size)
    {
        float r = std::fmod (v, size);
        while (r < 0.0f)
            r += size;
        return r;
    };
    auto same = [] (float a, float b) { return a == b || (std::isnan (a) && std::isnan (b)); };
    juce::Random random (5);
    for (const float size : {1.0f, 7.0f, 64.0f, 419.0f, 2458.0f, 6000.0f})
    {
        const float inverse = 1.0f / size;
        std::vector<float> values = {0.0f,        -0.0f,        size,    -size,    size - 0.001f,
                                     3.0f * size, -3.0f * size, 1.0e-9f, -1.0e-9f, 4194303.5f,
                                     -4194303.5f, 4194304.0f,   1.0e20f, -1.0e20f};
        // Whole multiples of the size and their neighbours, where a rounded quotient goes wrong.
        for (int k = -3000; k <= 3000; k += 7)
        {
            const float m = static_cast<float> (k) * size;
            values.push_back (m);
            values.push_back (std::nextafter (m, 1.0e30f));
            values.push_back (std::nextafter (m, -1.0e30f));
        }
        for (int i = 0; i < 20000; ++i)
            values.push_back ((random.nextFloat() - 0.5f) * 20000.0f * size / 64.0f);
        for (const float v : values)
            ASSERT_TRUE (same (chalk::wrapCoordinate (v, size, inverse), reference (v, size)))
                << v << " mod " << size << ": " << chalk::wrapCoordinate (v, size, inverse) << " vs "
                << reference (v, size);
    }
}

#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"
#include "imaging/kernels/ParallelForSeams.h"

#include <new>

namespace
{
// A square board of side pixels covered by one white object.
struct CoveredBoard
{
    explicit CoveredBoard (int side) : canvas (side, side), mask (flatPlane (64, 64, 255))
    {
        canvas.fill (board);
        placement.center = {side / 2.0f, side / 2.0f};
        placement.scale = {static_cast<float> (side), static_cast<float> (side)};
        placement.update();
        ChalkItemView view;
        view.placement = &placement;
        view.chalkMask = &mask;
        view.chalkColor = sxPackColor (255, 255, 255, 255);
        view.chalkColorStrength = 1.0f;
        items.push_back (view);
    }

    SxImageRgbaBytes canvas;
    SxPlacement placement;
    const SxImageAlphaByte mask;
    std::vector<ChalkItemView> items;
};
} // namespace

TEST (ChalkboardFunItemRenderThread, IsNeverLeftRunning)
{
    // A band large enough to take a while; finishing with no time to wait still returns only
    // once the thread has ended, and the rows it drew are complete.
    CoveredBoard covered (1500);
    LayerRenderContext context;
    for (int run = 0; run < 3; ++run)
    {
        ChalkboardFunItemRenderThread thread (covered.canvas, covered.items, context,
                                              SxBounds (0, 0, 1499, 1499), false);
        thread.startThread();
        thread.finish (0);
        EXPECT_FALSE (thread.isThreadRunning());
        EXPECT_EQ (covered.canvas.getPixel (1499, 1499), sxPackColor (235, 235, 235, 255));
        covered.canvas.fill (board);
    }
}

// A band whose drawing fails on its thread (here the worker pool's queue cannot take its pieces)
// hands the failure to the thread that finishes it, for the pass to tell, rather than leaving its
// rows undrawn without a word.
TEST (ChalkboardFunItemRenderThread, HandsAFailureOnToTheThreadThatFinishesIt)
{
    CoveredBoard covered (300);
    sx::remakeWorkerPoolForTests ({2, {}, [] { throw std::bad_alloc(); }});
    {
        ChalkboardFunItemRenderThread thread (covered.canvas, covered.items, LayerRenderContext(),
                                              SxBounds (0, 0, 299, 299), true);
        thread.startThread();
        thread.finish (-1);
        EXPECT_THROW (thread.passOnFailure(), std::bad_alloc);
    }
    sx::remakeWorkerPoolForTests ({});
}
