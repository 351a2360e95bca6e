// The image object: its five settings (defaults, random draws, stored keys, copies), masks of the
// picture's size whatever the render scale, and the in-place resize of 8-bit images.
#include "ObjectFixtures.h"
#include "effects/chalkboard/EffectRandom.h"
#include "imaging/Resampling.h"
#include "imaging/ResamplingModes.h"
#include "imaging/kernels/ResizeGrayImage.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/SxPropertySet.h"

// The scripted numbers stand in for the random source, one per draw in calling order. A draw
// added, dropped or moved in the item shifts each later number onto another setting, so these
// lists must change together with the order of draws.
TEST (ImageObject, RandomDraws)
{
    auto pack = SyntheticPack::standard();
    // Constructor: the chalk object's three draws, then detail, accuracy and shade.
    {
        // The first three numbers go to the chalk object. Detail then gets 0, the low end of its
        // range, and accuracy and shade get 0.999, just short of the excluded upper end: shade is
        // 0.25 + 0.999 * 0.5 = 0.7495, hence the tolerance of 1e-3.
        const ScopedEffectRandom draws (sequence ({0.0f, 0.0f, 0.0f, 0.0f, 0.999f, 0.999f}));
        SxChalkboardImageItem item;
        EXPECT_FLOAT_EQ (item.outlineDetail, 0.25f);
        EXPECT_NEAR (item.outlineAccuracy, 0.6f, 1e-3);
        EXPECT_NEAR (item.shadeStrength, 0.75f, 1e-3) << "the constructor draws shade from [0.25, 0.75)";
        EXPECT_EQ (item.edgeStyle, 0);
        EXPECT_EQ (item.shadingStyle, 0);
        EXPECT_TRUE (item.showsEditMenuButton);
    }

    // randomize: texture and strength, then detail, accuracy, shade (all [0.25, 0.6)), edge
    // style trunc(3r) and Reverse shading when 3r >= 2.
    struct Case
    {
        float edgeDraw, shadingDraw;
        int edgeStyle, shadingStyle;
    };
    // The draws sit on both sides of the thresholds: 3 * 0.34 = 1.02 gives edge style 1 and 3 *
    // 0.9999 = 2.9997 still gives 2, while for shading 3 * 0.66 = 1.98 stays at 0 and 3 * 0.67 =
    // 2.01 turns to 1.
    const Case cases[] = {{0.0f, 0.0f, 0, 0}, {0.34f, 0.66f, 1, 0}, {0.9999f, 0.67f, 2, 1}};
    for (const auto& c : cases)
    {
        // Built before the scripted draws are installed, so that the constructor's own draws do
        // not use up numbers meant for randomize.
        SxChalkboardImageItem item;
        const ScopedEffectRandom draws (
            sequence ({0.0f, 0.0f, 0.0f, 0.5f, 0.999f, c.edgeDraw, c.shadingDraw}));
        item.randomize();
        EXPECT_FLOAT_EQ (item.outlineDetail, 0.25f);
        // The fourth number, 0.5, lands in the middle of the range: 0.25 + 0.5 * 0.35 = 0.425.
        EXPECT_FLOAT_EQ (item.outlineAccuracy, 0.425f);
        EXPECT_NEAR (item.shadeStrength, 0.6f, 1e-3) << "randomize draws shade from [0.25, 0.6)";
        EXPECT_EQ (item.edgeStyle, c.edgeStyle) << c.edgeDraw;
        EXPECT_EQ (item.shadingStyle, c.shadingStyle) << c.shadingDraw;
        EXPECT_TRUE (item.maskDirty);
    }
}

TEST_F (ObjectTest, ImageObjectStoresAndCopiesItsFiveSettings)
{
    SxChalkboardImageItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    // Halves, quarters and eighths are exact in a float, so the checks after storing can ask for
    // equality. The three values differ, so settings swapped on the way would show.
    item.outlineDetail = 0.5f;
    item.outlineAccuracy = 0.375f;
    item.shadeStrength = 0.25f;
    item.edgeStyle = 2;
    item.shadingStyle = 1;

    SxPropertySet set;
    item.saveToPropertySet (set, {});
    const juce::StringArray keys = keysOf (set);
    const juce::StringArray five = {"outlineDetail", "outlineAccuracy", "shadeStrength", "edgeStyle",
                                    "shadingStyle"};
    // Stops here when there are fewer than five keys, because the loop counts back from the end:
    // with 12 keys it compares numbers 7 to 11. Keys stored ahead of these five are free to
    // change.
    ASSERT_GE (keys.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (keys[keys.size() - 5 + i], five[i]);

    SxChalkboardImageItem loaded;
    place (loaded, {}, {1.0f, 1.0f});
    loaded.loadFromPropertySet (set, {});
    EXPECT_EQ (loaded.outlineDetail, 0.5f);
    EXPECT_EQ (loaded.outlineAccuracy, 0.375f);
    EXPECT_EQ (loaded.shadeStrength, 0.25f);
    EXPECT_EQ (loaded.edgeStyle, 2);
    EXPECT_EQ (loaded.shadingStyle, 1);

    // Missing keys: 0.0, 0.0, 0.0, None and Normal.
    loaded.loadFromPropertySet (SxPropertySet(), {});
    // The object still held 0.5, 0.375 and 0.25 from the load before, so zeros show that a missing
    // key resets its setting instead of leaving the old value.
    EXPECT_EQ (loaded.outlineDetail, 0.0f);
    EXPECT_EQ (loaded.outlineAccuracy, 0.0f);
    EXPECT_EQ (loaded.shadeStrength, 0.0f);
    EXPECT_EQ (loaded.edgeStyle, 0);
    EXPECT_EQ (loaded.shadingStyle, 0);

    std::unique_ptr<SxFunItem> copy (item.clone());
    copy->copyFrom (item);
    // The cast succeeds only if clone made an image object and not one of a base class, whose copy
    // would lose these settings.
    const auto* dup = dynamic_cast<const SxChalkboardImageItem*> (copy.get());
    ASSERT_NE (dup, nullptr);
    EXPECT_EQ (dup->getClassName(), "ChalkboardImageItem");
    EXPECT_EQ (dup->outlineAccuracy, 0.375f);
    EXPECT_EQ (dup->edgeStyle, 2);
    EXPECT_EQ (dup->shadingStyle, 1);
}

TEST (ImageObject, MasksHaveThePicturesSizeAtEveryRenderScale)
{
    for (float scale : {0.5f, 1.0f, 3.0f})
    {
        SxChalkboardImageItem item;
        item.picture.reset (coordinatePicture (120, 90));
        // Far larger than the 120 x 90 picture, so a mask sized from the object or from the render
        // scale could not pass: at scale 0.5 the object would be 500 x 375.
        item.scale = {1000.0f, 750.0f};
        item.renderMask (scale);
        ASSERT_TRUE (item.chalkMask && item.edgeMask) << scale;
        EXPECT_EQ (item.chalkMask->width, 120);
        EXPECT_EQ (item.chalkMask->height, 90);
        EXPECT_EQ (item.edgeMask->width, 120);
        EXPECT_FALSE (item.chalkEraseImage);
        EXPECT_FALSE (item.colorBrushImage);
    }
}

TEST (ResizeGrayImage, ClearingAndEqualSizes)
{
    SxImageAlphaByte plane (6, 4);
    // Values run from 1 to 23 * 9 + 1 = 208, all different and none zero, so a moved pixel shows
    // and the zeros counted after clearing cannot be leftovers.
    for (size_t k = 0; k < plane.pixelCount(); ++k)
        plane.pixels[k] = static_cast<uint8_t> (k * 9 + 1);
    SxImageAlphaByte copy (plane);
    const SxImageAlphaByte* identity = &plane;

    resizeGrayImage (plane, 6, 4, SxResampling::bySize);
    EXPECT_TRUE (std::equal (plane.pixels, plane.pixels + plane.pixelCount(), copy.pixels))
        << "bySize at the same size keeps the pixels";

    resizeGrayImage (plane, 9, 5, SxResampling::clear);
    EXPECT_EQ (&plane, identity);
    EXPECT_EQ (plane.width, 9);
    EXPECT_EQ (plane.height, 5);
    EXPECT_EQ (std::count (plane.pixels, plane.pixels + plane.pixelCount(), 0), 45) << "clear clears";

    // A flat plane stays flat in both directions of bySize.
    std::fill (plane.pixels, plane.pixels + plane.pixelCount(), uint8_t (77));
    // The second size starts from the result of the first: 9 x 5 grows to 30 x 20, which then
    // shrinks to 3 x 2. Weights that did not add up to one would move the value away from 77.
    for (auto size : {std::pair (30, 20), std::pair (3, 2)})
    {
        resizeGrayImage (plane, size.first, size.second, SxResampling::bySize);
        ASSERT_EQ (plane.width, size.first);
        EXPECT_EQ (std::count (plane.pixels, plane.pixels + plane.pixelCount(), 77),
                   static_cast<long> (plane.pixelCount()))
            << size.first;
    }
}

// The resized image is not cleared before it is drawn, so every pixel must be drawn: the result
// equals the same drawing onto planes that start at 0 and at 255.
TEST (ResizeGrayImage, DrawsEveryPixelInEveryMode)
{
    SxImageAlphaByte source (37, 23);
    // Modulo 251 a pixel differs from its right neighbour by 37 and from the one below by 37 * 37
    // % 251 = 114, so sampling from a wrong row or column changes the result.
    for (size_t k = 0; k < source.pixelCount(); ++k)
        source.pixels[k] = static_cast<uint8_t> ((k * 37) % 251);
    using enum SxResampling;
    for (SxResampling mode : {nearest, bilinear, bicubic, boxAverage, bySize})
        for (auto size : {std::pair (80, 61), std::pair (17, 9), std::pair (37, 50), std::pair (1, 1)})
        {
            SxImageAlphaByte resized (source);
            resizeGrayImage (resized, size.first, size.second, mode);
            // A pixel the drawing skips keeps 0 in one plane and 255 in the other, so it cannot
            // match the resized image both times.
            for (uint8_t start : {uint8_t (0), uint8_t (255)})
            {
                SxImageAlphaByte drawn (size.first, size.second);
                std::fill (drawn.pixels, drawn.pixels + drawn.pixelCount(), start);
                // bySize is resolved by width alone: from 37 wide, 17 and 1 draw as bilinear and
                // 80 as boxAverage. At 37 x 50 the width is unchanged, so bySize itself is passed
                // on although the height grows.
                const SxResampling drawMode = mode != bySize              ? mode
                                              : size.first < source.width ? bilinear
                                              : size.first > source.width ? boxAverage
                                                                          : bySize;
                SxBounds from (0.0f, 0.0f, 37.0f, 23.0f);
                SxBounds to (0.0f, 0.0f, static_cast<float> (size.first), static_cast<float> (size.second));
                drawGrayImageRegion (source, drawn, from, to, drawMode);
                EXPECT_TRUE (std::equal (drawn.pixels, drawn.pixels + drawn.pixelCount(), resized.pixels))
                    << "mode " << int (mode) << " to " << size.first << "x" << size.second << " from "
                    << int (start);
            }
        }
}
