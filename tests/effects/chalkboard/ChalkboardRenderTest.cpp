// The effect's render: the board (tint, smudge, border), the placed-object stage on one and more
// threads, area renders, and the photo turned into chalk end to end.
#include "SyntheticPack.h"
#include "effects/chalkboard/BoardStage.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/kernels/MaskOps.h"
#include "imaging/kernels/ParallelFor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr SxPackedColor grey63 = sxPackColor (63, 63, 63, 255);

struct BoardTest : ::testing::Test
{
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    ChalkboardEffect effect;
    SxImageRgbaBytes input{200, 150};
    LayerRenderContext context;

    BoardTest()
    {
        context.input = &input;
        // A plain board: opaque colour at strength 0, no smudge, no border.
        effect.chalkboardColor = sxPackColor (33, 140, 33, 255);
        effect.chalkboardColorStrength = 0.0f;
        effect.smudgeFileName = {};
        effect.borderColor = sxPackColor (255, 255, 255, 255);
        effect.borderColorStrength = 0.0f;
        effect.borderInset = 0.25f;
        effect.borderWidth = 0.2f; // 7 pixels at scale 1
        effect.borderRadius = 0.0f;
    }

    const SxImageRgbaBytes& render()
    {
        effect.invalidate (true);
        auto* out = effect.applyEffect (context);
        EXPECT_NE (out, nullptr);
        return *out;
    }
};

bool uniform (const SxImageRgbaBytes& image, SxPackedColor c)
{
    return std::all_of (image.pixels, image.pixels + image.pixelCount(),
                        [c] (SxPackedColor p) { return p == c; });
}
} // namespace

TEST_F (BoardTest, BoardColour)
{
    EXPECT_TRUE (uniform (render(), grey63));
    effect.chalkboardColorStrength = 1.0f;
    EXPECT_TRUE (uniform (render(), sxPackColor (16, 69, 16, 255)));
    // The board takes the colour's alpha.
    effect.chalkboardColor = sxPackColor (33, 140, 33, 0);
    effect.chalkboardColorStrength = 0.0f;
    EXPECT_TRUE (uniform (render(), sxPackColor (63, 63, 63, 0)));
}

TEST_F (BoardTest, SmudgeStrength)
{
    struct Case
    {
        const char* smudge;
        float strength;
        SxPackedColor expected;
    };
    const Case cases[] = {
        // strength 0 still lays white at alpha trunc (0.1 x 255) = 25 where the smudge is 255
        {"haze-1", 0.0f, sxPackColor (81, 81, 81, 255)},
        // alpha trunc (0.6 x 255) = 153
        {"haze-1", 1.0f, sxPackColor (178, 178, 178, 255)},
        // a smudge of 0 leaves the board clean
        {"haze-2", 1.0f, grey63},
    };
    for (const auto& c : cases)
    {
        effect.smudgeFileName = c.smudge;
        effect.smudgeImage.reset();
        effect.smudgeStrength = c.strength;
        EXPECT_TRUE (uniform (render(), c.expected)) << c.smudge << " " << c.strength;
    }
}

// A full-resolution board (its smudge resized a band of rows at a time as it is painted) is the
// preview's board (its smudge resized whole and kept), with a smudge of many values, on one thread
// and on all, with a border drawn through bands of its outline and one drawn through a whole mask.
TEST_F (BoardTest, FullResolutionBoardEqualsThePreviewBoard)
{
    juce::Random random (9);
    auto grain = std::make_unique<SxImageRgbaBytes> (61, 47);
    for (size_t k = 0; k < grain->pixelCount(); ++k)
        grain->pixels[k] = sxPackColor (random.nextInt (256), random.nextInt (256), random.nextInt (256), 255);
    pack->add (chalk::smudgesGroup, "grain.jpg", std::move (grain));
    effect.smudgeFileName = "grain";
    effect.smudgeStrength = 0.6f;
    effect.borderColorStrength = 0.75f;
    struct Case
    {
        float inset, width, radius;
        bool banded;
    };
    // The last border is one rectangle as thick as the board, which is not drawn in bands.
    for (const Case c : {Case{0.25f, 0.2f, 0.1f, true}, Case{0.0f, 5.0f, 0.0f, false}})
    {
        effect.borderInset = c.inset;
        effect.borderWidth = c.width;
        effect.borderRadius = c.radius;
        ASSERT_EQ (chalk::BorderOutline (input.width, input.height, c.inset, c.width, c.radius, context.renderScale)
                       .exact(),
                   c.banded);
        for (int threads : {1, 0})
        {
            sx::setParallelThreadLimit (threads);
            context.hiRes = false;
            const auto& previewBoard = render();
            const std::vector<SxPackedColor> preview (previewBoard.pixels,
                                                      previewBoard.pixels + previewBoard.pixelCount());
            effect.freeBuffers();
            context.hiRes = true;
            const auto& fullBoard = render();
            const std::vector<SxPackedColor> full (fullBoard.pixels, fullBoard.pixels + fullBoard.pixelCount());
            effect.freeBuffers();
            sx::setParallelThreadLimit (0);
            EXPECT_EQ (full, preview) << "border width " << c.width << ", threads " << threads;
            EXPECT_GT (std::set<SxPackedColor> (preview.begin(), preview.end()).size(), 10u);
        }
    }
}

TEST_F (BoardTest, BorderInsetWidthAndStrength)
{
    // No border at strength 0, whatever its other values.
    EXPECT_TRUE (uniform (render(), grey63));

    // Strength 0.75 on a flat texture of 255: alpha 191 of white over grey 63 gives 206.
    effect.borderColorStrength = 0.75f;
    const SxPackedColor chalk = sxPackColor (206, 206, 206, 255);
    struct Case
    {
        float scale;
        int inset, line;
    };
    for (const Case c : {Case{1.0f, 15, 7}, Case{2.0f, 30, 14}})
    {
        context.renderScale = c.scale;
        const auto& out = render();
        const int y = 75, w = out.width;
        for (int x = 0; x < w; ++x)
        {
            const bool border =
                (x >= c.inset && x < c.inset + c.line) || (x >= w - c.inset - c.line && x < w - c.inset);
            ASSERT_EQ (out.getPixel (x, y), border ? chalk : grey63) << "scale " << c.scale << " x " << x;
        }
        // Top edge, in the middle column.
        EXPECT_EQ (out.getPixel (100, c.inset - 1), grey63);
        EXPECT_EQ (out.getPixel (100, c.inset), chalk);
    }
}

TEST_F (BoardTest, BorderTexturesComeFromTheFirstTexture)
{
    SyntheticPack dim;
    dim.addFlat (chalk::texturesGroup, "dim.png", 64, 64, 128);
    effect.borderColorStrength = 0.75f;
    // a = trunc (product (255, 128) x 0.75) = 96
    EXPECT_EQ (render().getPixel (16, 75), sxPackColor (135, 135, 135, 255));

    // Without any texture the border is drawn untextured rather than failing.
    SyntheticPack none;
    effect.remapToSize (&input, &input); // empties the texture cache
    EXPECT_EQ (render().getPixel (16, 75), sxPackColor (206, 206, 206, 255));
}

namespace
{
// A canvas-sized clip-art object with noisy masks and textures, rotated, so that every sampling
// path matters.
struct ItemsTest : BoardTest
{
    SyntheticPack noisy;

    ItemsTest()
    {
        juce::Random r (99);
        auto noise = [&r] (int w, int h)
        {
            auto picture = std::make_unique<SxImageRgbaBytes> (w, h);
            for (size_t k = 0; k < picture->pixelCount(); ++k)
            {
                const int v = r.nextInt (256);
                picture->pixels[k] = sxPackColor (v, v, v, 255);
            }
            return picture;
        };
        noisy.add (chalk::texturesGroup, "grain.png", noise (90, 70));
        noisy.add (chalk::texturesGroup, "tooth.png", noise (50, 80));
        effect.borderColorStrength = 0.75f;

        for (int i = 0; i < 2; ++i)
        {
            auto* item = new SxChalkboardFunItem();
            item->center = {90.0f + 30.0f * static_cast<float> (i), 70.0f};
            item->scale = {150.0f, 110.0f};
            item->orientation = 0.3 + i;
            item->shadingTextureFileName = i == 0 ? "tooth" : "missing";
            item->chalkColor = sxPackColor (250, 200, 120, 255);
            item->chalkColorStrength = 0.6f;
            item->maskDirty = false;
            auto mask = [&] (int w, int h)
            {
                auto* plane = new SxImageAlphaByte (w, h);
                for (size_t k = 0; k < plane->pixelCount(); ++k)
                    plane->pixels[k] = static_cast<uint8_t> (r.nextInt (256));
                return plane;
            };
            item->chalkMask.reset (mask (77, 61));
            item->edgeMask.reset (mask (77, 61));
            item->chalkEraseImage.reset (mask (30, 30));
            item->colorBrushImage.reset (noise (20, 20).release());
            item->colorBrushImage->setPixel (sxPackColor (1, 2, 3, 77), 5, 5);
            effect.addItem (item);
        }
    }

    std::vector<SxPackedColor> pixelsOf (const SxImageRgbaBytes& image)
    {
        return {image.pixels, image.pixels + image.pixelCount()};
    }
};
} // namespace

TEST_F (ItemsTest, SameBytesOnOneAndMoreThreads)
{
    for (bool hiRes : {false, true})
    {
        context.hiRes = hiRes;
        effect.setItemRenderThreads (1);
        sx::setParallelThreadLimit (1);
        const auto single = pixelsOf (render());
        sx::setParallelThreadLimit (0);
        for (int threads : {2, 3, 8})
        {
            effect.setItemRenderThreads (threads);
            EXPECT_EQ (pixelsOf (render()), single) << threads << " threads, hiRes " << hiRes;
        }
        EXPECT_FALSE (uniform (render(), grey63));
    }
}

TEST_F (ItemsTest, AnAreaRenderEqualsTheFullRenderInsideTheArea)
{
    const auto full = pixelsOf (render());
    const auto boardOnly = pixelsOf (*effect.boardImage);
    ASSERT_NE (full, boardOnly);

    // A board painted anew covers the whole cache, so the objects are drawn over all of it, whatever
    // the area asked for: nothing outside it is left as bare board.
    const SxBounds area (37.0f, 21.0f, 160.0f, 101.0f);
    context.area = area;
    EXPECT_EQ (pixelsOf (render()), full);

    // A clean layer re-renders only the area: the board goes back over it first, so drawing the
    // same area twice changes nothing, and a change of an object shows inside the area only.
    EXPECT_EQ (pixelsOf (*effect.applyEffect (context)), full);
    for (auto* item : effect.getItems())
        static_cast<SxChalkboardFunItem*> (item)->chalkColor = sxPackColor (20, 90, 240, 255);
    const auto partial = pixelsOf (*effect.applyEffect (context));
    context.area = SxBounds::empty();
    const auto changed = pixelsOf (render());
    ASSERT_NE (changed, full);
    for (int y = 0; y < input.height; ++y)
        for (int x = 0; x < input.width; ++x)
        {
            const size_t k = static_cast<size_t> (y * input.width + x);
            const bool inside = x >= 37 && x <= 160 && y >= 21 && y <= 101;
            ASSERT_EQ (partial[k], inside ? changed[k] : full[k]) << x << ", " << y;
        }
}

TEST_F (ItemsTest, RemapThereAndBackRestoresThePlacements)
{
    SxImageRgbaBytes large (600, 450);
    const SxPoint center = effect.getItems()[0]->center, scale = effect.getItems()[0]->scale;
    effect.remapToSize (&input, &large);
    EXPECT_FLOAT_EQ (effect.getItems()[0]->center.x, center.x * 3.0f);
    EXPECT_FLOAT_EQ (effect.getItems()[0]->scale.y, scale.y * 3.0f);
    EXPECT_TRUE (dynamic_cast<SxChalkboardFunItem*> (effect.getItems()[0])->maskDirty);
    effect.remapBack (&input, &large);
    EXPECT_FLOAT_EQ (effect.getItems()[0]->center.x, center.x);
    EXPECT_FLOAT_EQ (effect.getItems()[0]->scale.y, scale.y);
}


TEST (BoardStage, PaintedBoardEqualsTheFillThroughTheSmudge)
{
    juce::Random random (3);
    SxImageAlphaByte mask (53, 41);
    for (size_t k = 0; k < mask.pixelCount(); ++k)
        mask.pixels[k] = static_cast<uint8_t> (random.nextInt (256));
    for (const SxPackedColor fill : {sxPackColor (63, 63, 63, 255), sxPackColor (16, 69, 16, 90), 0u})
        for (const float strength : {0.0f, 0.3f, 1.0f})
        {
            SxImageRgbaBytes reference (53, 41);
            reference.fill (fill);
            reference.fillThroughMask (
                sxPackColor (255, 255, 255, static_cast<int> ((strength * 0.5f + 0.1f) * 255.0f)), mask);
            SxImageRgbaBytes painted (53, 41);
            chalk::paintBoard (painted, fill, &mask, strength);
            ASSERT_TRUE (std::equal (painted.pixels, painted.pixels + painted.pixelCount(), reference.pixels))
                << fill << " " << strength;
        }
}

namespace
{
// The board's fill and border colours, and a border texture of random values.
const SxPackedColor boardColour = sxPackColor (40, 70, 40, 255), borderColour = sxPackColor (250, 240, 200, 255);

std::unique_ptr<SxImageAlphaByte> randomTexture (juce::Random& random)
{
    auto texture = std::make_unique<SxImageAlphaByte> (37, 29);
    for (size_t k = 0; k < texture->pixelCount(); ++k)
        texture->pixels[k] = static_cast<uint8_t> (random.nextInt (256));
    return texture;
}
} // namespace

// The board painted in one pass over bands of rows, on one thread and on all, equals the board
// painted whole and the border drawn through the outline's mask, with and without a smudge, for
// boards of one band, of many and of many plus a part.
TEST (BoardStage, OnePassBoardEqualsTheBoardThenTheBorder)
{
    juce::Random random (5);
    const auto texture = randomTexture (random);
    struct Case
    {
        int w, h;
        float radius;
    };
    for (const Case c : {Case{53, 20, 0.2f}, Case{300, 256, 0.1f}, Case{211, 333, 0.0f}})
    {
        SxImageAlphaByte smudge (c.w, c.h);
        for (size_t k = 0; k < smudge.pixelCount(); ++k)
            smudge.pixels[k] = static_cast<uint8_t> (random.nextInt (256));
        const chalk::BorderOutline outline (c.w, c.h, 0.1f, 0.3f, c.radius, 1.3f);
        ASSERT_TRUE (outline.exact());
        SxImageAlphaByte outlineMask (c.w, c.h);
        chalk::addBorderOutline (outlineMask, 0.1f, 0.3f, c.radius, 1.3f);
        const SxImageAlphaByte* const smudges[] = {nullptr, &smudge};
        for (const SxImageAlphaByte* smudged : smudges)
        {
            SxImageRgbaBytes reference (c.w, c.h);
            chalk::paintBoard (reference, boardColour, smudged, 0.4f);
            chalk::drawBorder (reference, outlineMask, texture.get(), borderColour, 0.75f);
            const chalk::BoardPaint paint (boardColour, smudged, 0.4f, c.w, c.h);
            for (int threads : {1, 0})
            {
                sx::setParallelThreadLimit (threads);
                SxImageRgbaBytes board (c.w, c.h, sxUncleared);
                chalk::paintBoardWithBorder (board, paint, &outline, texture.get(), borderColour, 0.75f);
                sx::setParallelThreadLimit (0);
                ASSERT_TRUE (std::equal (board.pixels, board.pixels + board.pixelCount(), reference.pixels))
                    << c.w << " x " << c.h << (smudged != nullptr ? ", smudged" : "") << ", threads " << threads;
            }
        }
    }
}

// A board whose smudge is resized a band of rows at a time from the smudge's grey equals the board
// painted through the whole resized smudge mask, with and without the border's outline, on one
// thread and on all, for a smudge that grows (box average), shrinks (bilinear), keeps its size
// (copied) and keeps its width; rows painted without a scratch band are the same.
TEST (BoardStage, BoardThroughTheSmudgeResizedInBandsEqualsTheWholeMask)
{
    juce::Random random (7);
    const auto texture = randomTexture (random);
    struct Case
    {
        int smudgeW, smudgeH, w, h;
    };
    for (const Case c : {Case{64, 48, 300, 233}, Case{301, 260, 211, 97}, Case{211, 97, 211, 97},
                         Case{211, 40, 211, 97}})
    {
        SxImageRgbaBytes smudge (c.smudgeW, c.smudgeH);
        for (size_t k = 0; k < smudge.pixelCount(); ++k)
            smudge.pixels[k] = sxPackColor (random.nextInt (256), random.nextInt (256), random.nextInt (256), 255);
        const std::unique_ptr<SxImageAlphaByte> mask (chalk::makeSmudgeMask (smudge, c.w, c.h));
        const std::unique_ptr<SxImageAlphaByte> grey (chalk::greyOf (smudge));
        const chalk::BorderOutline outline (c.w, c.h, 0.1f, 0.3f, 0.2f, 1.3f);
        ASSERT_TRUE (outline.exact());
        SxImageAlphaByte outlineMask (c.w, c.h);
        chalk::addBorderOutline (outlineMask, 0.1f, 0.3f, 0.2f, 1.3f);
        const chalk::BoardPaint whole (boardColour, mask.get(), 0.4f, c.w, c.h);
        const auto banded = chalk::BoardPaint::resizingSmudge (boardColour, grey.get(), 0.4f, c.w, c.h);
        ASSERT_TRUE (banded.resizesSmudge());
        for (const chalk::BorderOutline* withOutline : {static_cast<const chalk::BorderOutline*> (nullptr), &outline})
        {
            SxImageRgbaBytes reference (c.w, c.h);
            chalk::paintBoard (reference, boardColour, mask.get(), 0.4f);
            if (withOutline != nullptr)
                chalk::drawBorder (reference, outlineMask, texture.get(), borderColour, 0.75f);
            ASSERT_FALSE (uniform (reference, reference.pixels[0]));
            for (int threads : {1, 0})
            {
                sx::setParallelThreadLimit (threads);
                SxImageRgbaBytes board (c.w, c.h, sxUncleared);
                chalk::paintBoardWithBorder (board, banded, withOutline, texture.get(), borderColour, 0.75f);
                sx::setParallelThreadLimit (0);
                ASSERT_TRUE (std::equal (board.pixels, board.pixels + board.pixelCount(), reference.pixels))
                    << c.smudgeW << " x " << c.smudgeH << " onto " << c.w << " x " << c.h
                    << (withOutline != nullptr ? ", outline" : "") << ", threads " << threads;
            }
        }
        SxImageRgbaBytes reference (c.w, c.h), rows (c.w, c.h, sxUncleared);
        whole.paintRows (reference, 0, c.h);
        banded.paintRows (rows, 0, 5);
        banded.paintRows (rows, 5, c.h);
        EXPECT_TRUE (std::equal (rows.pixels, rows.pixels + rows.pixelCount(), reference.pixels))
            << c.smudgeW << " x " << c.smudgeH << " onto " << c.w << " x " << c.h;
    }
    // Without a smudge's grey the board is the plain boardColour.
    const auto plain = chalk::BoardPaint::resizingSmudge (boardColour, nullptr, 0.4f, 20, 10);
    EXPECT_FALSE (plain.resizesSmudge());
    SxImageRgbaBytes board (20, 10, sxUncleared);
    plain.paintRows (board, 0, 10);
    EXPECT_TRUE (uniform (board, boardColour));
}

// The border outline drawn a band of rows at a time, on any split, equals the whole outline drawn
// at once onto an empty mask, for rounded and square corners, thin and thick lines and insets that
// put the line outside the mask.
TEST (BoardStage, BorderOutlineBandsEqualTheWholeOutline)
{
    struct Case
    {
        int w, h;
        float inset, width, radius, scale;
    };
    const Case cases[] = {{200, 150, 0.25f, 0.2f, 0.0f, 1.0f},  {200, 150, 0.25f, 0.2f, 0.1f, 1.0f},
                          {53, 41, 0.1f, 0.37f, 0.25f, 0.7f},   {1201, 901, 0.22f, 0.31f, 0.13f, 1.17f},
                          {901, 1201, 0.3f, 0.4f, 0.0f, 1.17f}, {64, 48, -0.05f, 0.3f, 0.2f, 1.0f},
                          {40, 30, 0.0f, 0.05f, 0.0f, 1.0f},    {300, 20, 0.05f, 0.15f, 0.3f, 1.3f}};
    for (const auto& c : cases)
    {
        SxImageAlphaByte whole (c.w, c.h);
        chalk::addBorderOutline (whole, c.inset, c.width, c.radius, c.scale);
        const chalk::BorderOutline outline (c.w, c.h, c.inset, c.width, c.radius, c.scale);
        ASSERT_TRUE (outline.exact());
        ASSERT_TRUE (std::any_of (whole.pixels, whole.pixels + whole.pixelCount(), [] (uint8_t v) { return v != 0; }));
        for (int band : {1, 7, 16, c.h})
        {
            std::vector<uint8_t> rows (static_cast<size_t> (c.w * c.h), 99);
            for (int y0 = 0; y0 < c.h; y0 += band)
                outline.drawRows (rows.data() + y0 * c.w, y0, std::min (c.h, y0 + band));
            ASSERT_TRUE (std::equal (rows.begin(), rows.end(), whole.pixels))
                << c.w << " x " << c.h << ", radius " << c.radius << ", bands of " << band;
        }
    }
    // A line as thick as the whole rectangle is one rectangle, which is not drawn in bands.
    EXPECT_FALSE (chalk::BorderOutline (40, 30, 0.0f, 1.0f, 0.0f, 1.0f).exact());
}
