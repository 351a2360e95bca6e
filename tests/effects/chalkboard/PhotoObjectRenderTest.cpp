// A photo turned into a chalk drawing end to end, headless: the photo object made from a new
// photo, its masks, the board, the preview and the full-resolution render.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/kernels/ChalkEdges.h"
#include "imaging/kernels/LocalToneMap.h"
#include "imaging/kernels/MaskOps.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/PlaneBlurs.h"
#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/UnsharpMaskPlane.h"

#include <gtest/gtest.h>

namespace
{
// Light grey with a dark disc in the middle.
SxImageRgbaBytes* discPhoto (int w, int h)
{
    // The caller takes ownership of the raw pointer; the fixture puts it straight into an
    // SxImageRef.
    auto* photo = new SxImageRgbaBytes (w, h);
    // The radius is a quarter of the shorter side: 150 for 900 x 600 and 75 for 450 x 300. The
    // distance bands in the render tests are chosen around these numbers, so they must change
    // together.
    const float r = static_cast<float> (std::min (w, h)) / 4.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = static_cast<float> (x - w / 2), dy = static_cast<float> (y - h / 2);
            // Two flat greys with a hard step between them leave the disc's rim as the only edge
            // in the photo.
            const int g = dx * dx + dy * dy < r * r ? 40 : 220;
            photo->setPixel (sxPackColor (g, g, g, 255), x, y);
        }
    return photo;
}

// Mean red of the pixels within (or beyond) a distance band of the centre.
double meanRed (const SxImageRgbaBytes& image, float from, float to)
{
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const float dx = static_cast<float> (x - image.width / 2),
                        dy = static_cast<float> (y - image.height / 2);
            const float d = std::sqrt (dx * dx + dy * dy);
            // The band is half open: a pixel exactly at from counts, one exactly at to does not,
            // so adjoining bands share no pixel.
            if (d >= from && d < to)
            {
                sum += sxRed (image.getPixel (x, y));
                ++count;
            }
        }
    // A band without pixels gives 0 instead of dividing by zero. The caller has to choose bands
    // that lie on the image for the mean to say anything.
    return count > 0 ? sum / count : 0.0;
}

// An effect holding one new photo, ready to render at working size. Members are destroyed in
// reverse order, so the effect goes before the callback whose address it was given and before the
// images.
struct PhotoObjectTest : ::testing::Test
{
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    // Fixed values for the effect's random draws, set up before the effect is constructed, so that
    // each test starts from the same sequence.
    ScopedEffectRandom random{sequence ({0.4f, 0.3f, 0.6f, 0.2f, 0.5f, 0.1f, 0.7f, 0.3f})};
    SxImageRef<SxImageRgbaBytes> original{discPhoto (900, 600)};
    // The same picture at half the size: the disc is centred at (225, 150) with radius 75.
    SxImageRef<SxImageRgbaBytes> working{discPhoto (450, 300)};
    PhotoCallback photos;
    ChalkboardEffect effect;
    LayerRenderContext context;

    PhotoObjectTest()
    {
        // The callback gets both photos, and the effect its callback, before setSourceImage runs,
        // because the photo object's picture comes from the full-size photo and not from the
        // working one.
        photos.working = working.get();
        photos.original = original.get();
        effect.setCallback (&photos);
        effect.borderColorStrength = 0.0f;
        effect.smudgeFileName = {};
        effect.setSourceImage (working.get(), false);
        context.input = working.get();
        // The input's width over 1024, about 0.44 here; the full-resolution test uses the same
        // rule with 3001 and gets about 2.93.
        context.renderScale = 450.0f / 1024.0f;
    }
};
} // namespace

// Looks at the object as the fixture's set-up left it, with no render in between.
TEST_F (PhotoObjectTest, ANewPhotoBecomesOnePhotoObject)
{
    ASSERT_EQ (effect.getItems().size(), 1u);
    const auto* photo = dynamic_cast<const SxChalkboardImageItem*> (effect.getItems()[0]);
    ASSERT_NE (photo, nullptr);
    // Centre and scale are in pixels of the working photo: half of 450 x 300 and the whole of it,
    // so the object covers the board exactly.
    EXPECT_EQ (photo->center, SxPoint (225.0f, 150.0f));
    EXPECT_EQ (photo->scale, SxPoint (450.0f, 300.0f));
    EXPECT_FALSE (photo->savePlacementImageToPreset);
    EXPECT_TRUE (photo->showsFitButton && photo->showsDuplicateButton && !photo->showsEditMenuButton);
    EXPECT_TRUE (photo->isSelected);
    ASSERT_TRUE (photo->picture);
    // Made from the full-size photo: 900 x 600 fits into 1501 x 1001.
    EXPECT_EQ (photo->picture->width, 1501);
    // At 1501 wide the 3:2 photo is 1501 x 600 / 900 = 1000.67 high, which becomes 1001.
    EXPECT_EQ (photo->picture->height, 1001);
    EXPECT_EQ (photo->edgeStyle, 0);
    EXPECT_EQ (photo->shadingStyle, 0);
}

TEST_F (PhotoObjectTest, ThePhotoRendersInChalk)
{
    const SxImageRgbaBytes* out = effect.applyEffect (context);
    ASSERT_NE (out, nullptr);
    ASSERT_EQ (out->width, 450);
    // Looked at after the render, which is what builds the masks and clears maskDirty.
    const auto* photo = dynamic_cast<const SxChalkboardImageItem*> (effect.getItems()[0]);
    ASSERT_TRUE (photo->chalkMask && photo->edgeMask);
    EXPECT_EQ (photo->chalkMask->width, 1501) << "image objects build their masks at their picture's size";
    EXPECT_FALSE (photo->maskDirty);

    // Every pixel opaque; the disc's rim is drawn in chalk, brighter than the flat areas on
    // either side of it.
    for (size_t k = 0; k < out->pixelCount(); ++k)
        ASSERT_EQ (sxAlpha (out->pixels[k]), 255);
    // The disc's radius is 75 here. The rim band straddles it by 3 pixels each way, and the other
    // two keep 25 and 35 pixels away from it. The upper limit of 1000 takes in everything, as the
    // corners are only about 270 from the centre.
    const double inside = meanRed (*out, 0.0f, 50.0f);
    const double rim = meanRed (*out, 72.0f, 78.0f);
    const double outside = meanRed (*out, 110.0f, 1000.0f);
    EXPECT_LT (inside + 10.0, rim) << inside << " " << rim << " " << outside;
    EXPECT_LT (outside + 10.0, rim) << inside << " " << rim << " " << outside;
}

// The masks against the kernels run one after another on separate planes, for both shading
// styles, on one thread with the baseline vector path and on every core with the widest.
TEST_F (PhotoObjectTest, TheMasksAreTheKernelStepsInTurnOnEveryPath)
{
    // An edge style's fade that is neither 0 nor 255 over most of the object: a ramp.
    auto ramp = std::make_unique<SxImageRgbaBytes> (64, 64);
    // The columns run from 0 to 252 in steps of 4, so wrong rounding or a fade applied at the
    // wrong step shows up in the comparison.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp->setPixel (sxPackColor (x * 4, x * 4, x * 4, 255), x, y);
    // Edge style 2 reads this mask, so it has to be in the pack before the masks are built.
    pack->add (chalk::edgesGroup, "edge-01b.png", std::move (ramp));
    auto* photo = dynamic_cast<SxChalkboardImageItem*> (effect.getItems()[0]);
    ASSERT_NE (photo, nullptr);
    const struct
    {
        // The plain object first, then one style changed at a time, so a failure points to the
        // shading or to the fade.
        int shadingStyle, edgeStyle;
    } cases[] = {{0, 0}, {1, 0}, {0, 2}};
    for (const auto& c : cases)
    {
        const int style = c.shadingStyle;
        photo->shadingStyle = style;
        photo->edgeStyle = c.edgeStyle;
        const SxImageRgbaBytes& picture = *photo->picture;
        const int w = picture.width, h = picture.height;
        // Sizes given for a 1024-pixel picture grow with the longer side: t is 1501 / 1024 =
        // 1.466, so the 10 below becomes 14.66 and the blur's 1.5 becomes 2.2.
        const float t = static_cast<float> (std::max (w, h)) / 1024.0f;
        // The bounds end on the last pixel, not one past it: 1500 and 1000 for this picture.
        const SxBounds whole (0.0f, 0.0f, static_cast<float> (w - 1), static_cast<float> (h - 1));
        SxImageAlphaByte shade (w, h), outline (w, h);
        buildChalkMask (shade, picture, whole, whole);
        // The outline is taken from the untouched greys, so this must come before shade is
        // inverted and tone mapped in place.
        unsharpMaskPlane (shade, outline, static_cast<double> (10.0f * t), 0.5);
        // Style 0 is inverted both before and after the tone map, style 1 only after it, so the
        // two shade opposite ends of the greys.
        if (style == 0)
            chalk::invertValues (shade);
        // With a shadeStrength of 0.5 the third argument is (15 + 5) x 1.466 + 1, about 30.3.
        localToneMapPlane (shade, shade, (photo->shadeStrength * 30.0f + 5.0f) * t + 1.0f, 1.0f, 0.15f);
        blurPlane (shade, shade, 1.5f * t);
        chalk::invertValues (shade);
        // A full 255 comes down to about 204 for style 0 and 153 for style 1.
        chalk::scaleValues (shade, style == 0 ? 0.8f : 0.6f);
        const double detail = photo->outlineDetail;
        // Up to a detail of 0.75 the factor is 1, then it falls evenly: 0.9 gives 0.85 and 1 gives
        // 0.75, with no jump at the threshold.
        const double k = detail < 0.75 ? 1.0 : 1.0 - (detail - 0.75);
        // Detail 0 to 1 is mapped to 0.125 to 0.875, and accuracy 0 to 1 to 0.25 to 1 before the
        // factor k.
        buildImageItemEdges (outline, static_cast<float> (detail * 0.75 + 0.125),
                             static_cast<float> ((photo->outlineAccuracy * 0.75 + 0.25) * k), 2000.0f);
        chalk::scaleValues (outline, 0.9f);
        if (c.edgeStyle == 2)
        {
            const auto fade = chalk::edgeFadeMask ("edge-01b", w, h);
            ASSERT_TRUE (fade);
            // The fade comes last, after the scaling, and goes over both planes; with rounding to
            // bytes at each step, another order could give other values.
            chalk::fadeValues (shade, *fade);
            chalk::fadeValues (outline, *fade);
        }

        // The expected planes are built once, outside this loop, so both passes are held to the
        // same bytes and thereby to each other.
        for (bool widest : {false, true})
        {
            sx::setParallelThreadLimit (widest ? 0 : 1);
            sx::setSimdLevelLimit (widest ? sx::SimdLevel::widest : sx::SimdLevel::baseline);
            photo->renderMask (1.0f);
            // The limits outlast this test, so they are lifted before the assertions: a failing
            // ASSERT returns at once and would leave them set for the tests that follow.
            sx::setParallelThreadLimit (0);
            sx::setSimdLevelLimit (sx::SimdLevel::widest);
            ASSERT_TRUE (photo->chalkMask && photo->edgeMask);
            ASSERT_EQ (photo->chalkMask->width, w);
            ASSERT_EQ (photo->chalkMask->height, h);
            // The length comes from a alone, so b must have at least as many pixels.
            const auto same = [] (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
            { return std::equal (a.pixels, a.pixels + a.pixelCount(), b.pixels); };
            EXPECT_TRUE (same (*photo->chalkMask, shade))
                << "style " << style << ", edge " << c.edgeStyle << ", widest " << widest;
            EXPECT_TRUE (same (*photo->edgeMask, outline))
                << "style " << style << ", edge " << c.edgeStyle << ", widest " << widest;
        }
    }
}

TEST_F (PhotoObjectTest, SquareEdgeStyleEmptiesTheMasksWhereTheEdgeMaskIsZero)
{
    // An edge mask that is 0 in its left half.
    auto fade = std::make_unique<SxImageRgbaBytes> (64, 64);
    fade->fill (sxPackColor (255, 255, 255, 255));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            fade->setPixel (sxPackColor (0, 0, 0, 255), x, y);
    pack->add (chalk::edgesGroup, "edge-01b.png", std::move (fade));
    auto* photo = dynamic_cast<SxChalkboardImageItem*> (effect.getItems()[0]);
    photo->edgeStyle = 2;
    photo->renderMask (1.0f);
    // Stretched over 1501 columns, the zero half ends near column 750. The samples stop at 650,
    // clear of the transition where neighbouring values may mix.
    for (int y = 0; y < photo->chalkMask->height; y += 50)
        for (int x = 0; x < 700; x += 50)
        {
            ASSERT_EQ (photo->chalkMask->get (x, y), 0) << x << ", " << y;
            ASSERT_EQ (photo->edgeMask->get (x, y), 0) << x << ", " << y;
        }
}

TEST_F (PhotoObjectTest, FullResolutionRender)
{
    // As the frame does it: the photo fitted for the final render, the objects carried over to
    // its frame and back.
    SxImageRef<SxImageRgbaBytes> hiRes (effect.prepareHiResSource (original.get()));
    ASSERT_EQ (hiRes->width, 3001);
    ASSERT_EQ (hiRes->height, 1999);
    // Copied before the remap, which moves the object itself.
    const SxPoint center = effect.getItems()[0]->center;
    // The object must be in the large frame before the render, or it would still be placed for a
    // 450-pixel board.
    effect.remapToSize (working.get(), hiRes.get());
    EXPECT_NEAR (effect.getItems()[0]->scale.x, 3001.0f, 0.01f);

    LayerRenderContext full;
    full.input = hiRes.get();
    full.hiRes = true;
    full.renderScale = 3001.0f / 1024.0f;
    const SxImageRgbaBytes* out = effect.applyEffect (full);
    ASSERT_NE (out, nullptr);
    EXPECT_EQ (out->width, 3001);
    // The disc's radius is now about 500, as 1999 / 4 = 499.75, in the middle of the band. The
    // corners lie about 1800 from the centre, so 5000 takes in all that is left.
    const double rim = meanRed (*out, 490.0f, 510.0f);
    const double outside = meanRed (*out, 800.0f, 5000.0f);
    EXPECT_LT (outside + 10.0, rim) << rim << " " << outside;

    // Takes the two images in the same order as remapToSize. The tolerances allow for float
    // rounding on the way from 450 to 3001 and back.
    effect.remapBack (working.get(), hiRes.get());
    EXPECT_NEAR (effect.getItems()[0]->center.x, center.x, 1e-3f);
    EXPECT_NEAR (effect.getItems()[0]->scale.x, 450.0f, 1e-3f);
}
