// Parameters of the chalkboard effect: defaults, randomize (draw order and ranges), reset, and
// the ownership of the placed objects.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"

#include <gtest/gtest.h>

namespace
{
// The pack is a member so that it exists before a test body builds an effect, whose constructor
// already picks a smudge name from it.
struct ParametersTest : ::testing::Test
{
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
};

// Returns a new picture that the caller must take over; the tests hand it straight to an
// SxImageRef.
SxImageRgbaBytes* flatPhoto (int w, int h, SxPackedColor c)
{
    auto* photo = new SxImageRgbaBytes (w, h);
    photo->fill (c);
    return photo;
}
} // namespace

// The values are taken strictly in order, so a draw added, dropped or moved in randomize shifts
// every later expectation, and the sequence must change with it.
TEST_F (ParametersTest, RandomizeDrawsEachParameterInTurn)
{
    // One value per draw, in the order the effect takes them.
    ScopedEffectRandom random (sequence ({
        0.6f,  // smudge: index trunc (0.6 x 2) = 1
        0.1f,  // border red
        0.5f,  // border green
        0.99f, // border blue
        0.7f,  // 0.7 x 3 >= 2: the border shows at 0.75
        0.4f,  // first radius, overwritten
        0.0f,  // inset 0.15
        0.5f,  // width 0.275
        0.5f,  // not above 0.75: the radius takes a further draw
        0.2f,  // radius 0.03
        0.5f,  // board strength 0.3
        0.3f,  // board colour 1
        0.0f,  // smudge strength 0.15
    }));
    // The constructor makes the draws itself, which is why the random source has to be installed
    // first.
    ChalkboardEffect effect;
    EXPECT_EQ (effect.smudgeFileName, "haze-2");
    // Channels are truncated, not rounded: 0.1 x 255 = 25.5 gives 25, 0.5 gives 127 and 0.99 gives
    // 252. Alpha takes no draw.
    EXPECT_EQ (effect.borderColor, sxPackColor (25, 127, 252, 255));
    EXPECT_FLOAT_EQ (effect.borderColorStrength, 0.75f);
    EXPECT_FLOAT_EQ (effect.borderInset, 0.15f);
    // 0.15 + 0.5 x 0.25, from the range 0.15 to 0.4.
    EXPECT_FLOAT_EQ (effect.borderWidth, 0.275f);
    EXPECT_FLOAT_EQ (effect.borderRadius, 0.2f * 0.15f);
    EXPECT_FLOAT_EQ (effect.chalkboardColorStrength, 0.3f);
    // Index trunc (0.3 x 4) = 1 of the four board colours.
    EXPECT_EQ (effect.chalkboardColor, sxPackColor (60, 175, 66, 255));
    EXPECT_FLOAT_EQ (effect.smudgeStrength, 0.15f);
    // The fixed defaults that randomize leaves alone.
    EXPECT_EQ (effect.brushChipColour, sxPackColor (255, 102, 102, 255));
    EXPECT_EQ (effect.brushPaintColour, sxPackColor (255, 102, 102, 255));
    EXPECT_FLOAT_EQ (ChalkboardEffect::paintBrushSize, 100.0f);
    EXPECT_FLOAT_EQ (ChalkboardEffect::eraseBrushStrength, 0.5f);
    // Drawing parameters places no object; one appears once a photo is set.
    EXPECT_TRUE (effect.getItems().empty());
}

// The seed is fixed, so the counts at the end come out the same on every run.
TEST_F (ParametersTest, RandomizeStaysWithinItsRanges)
{
    juce::Random generator (1234);
    ScopedEffectRandom random ([&] { return generator.nextFloat(); });
    // The four board colours randomize chooses from; a colour added there must be added here too.
    const SxPackedColor table[] = {sxPackColor (115, 140, 125, 255), sxPackColor (60, 175, 66, 255),
                                   sxPackColor (42, 97, 43, 255), sxPackColor (37, 107, 88, 255)};
    ChalkboardEffect effect;
    int borders = 0, roundCorners = 0;
    for (int i = 0; i < 300; ++i)
    {
        effect.randomize();
        EXPECT_TRUE (effect.borderColorStrength == 0.0f || effect.borderColorStrength == 0.75f);
        borders += effect.borderColorStrength > 0.0f;
        EXPECT_TRUE (effect.borderRadius == 0.0f ||
                     (effect.borderRadius >= 0.0f && effect.borderRadius < 0.15f));
        // A radius of 0 means square corners, so only positive values count as round.
        roundCorners += effect.borderRadius > 0.0f;
        EXPECT_TRUE (effect.borderInset >= 0.15f && effect.borderInset < 0.3f) << effect.borderInset;
        EXPECT_TRUE (effect.borderWidth >= 0.15f && effect.borderWidth < 0.4f) << effect.borderWidth;
        EXPECT_TRUE (effect.chalkboardColorStrength >= 0.15f && effect.chalkboardColorStrength < 0.45f);
        EXPECT_TRUE (effect.smudgeStrength >= 0.15f && effect.smudgeStrength < 0.3f);
        // The upper ends above are exclusive because nextFloat stays below 1.
        EXPECT_NE (std::find (std::begin (table), std::end (table), effect.chalkboardColor),
                   std::end (table));
        EXPECT_TRUE (effect.smudgeFileName == "haze-1" || effect.smudgeFileName == "haze-2");
        EXPECT_EQ (sxAlpha (effect.borderColor), 255);
    }
    // About one draw in three shows a border, three in four get round corners.
    EXPECT_GT (borders, 60);
    // Of 300 draws about 100 should show a border and about 225 have round corners; the limits
    // leave wide room around both.
    EXPECT_LT (borders, 140);
    EXPECT_GT (roundCorners, 180);
}

TEST_F (ParametersTest, RandomizeWithoutSmudgesLeavesTheNameEmpty)
{
    // Built after the fixture's pack and before the effect, so the constructor finds this one,
    // which has no smudge to choose.
    SyntheticPack empty;
    ChalkboardEffect effect;
    EXPECT_TRUE (effect.smudgeFileName.isEmpty());
}

TEST_F (ParametersTest, ResetRestoresTheDefaultsAndDeletesTheObjects)
{
    ChalkboardEffect effect;
    SxImageRef<SxImageRgbaBytes> photo (flatPhoto (40, 30, sxPackColor (10, 20, 30, 255)));
    effect.setSourceImage (photo.get(), false);
    ASSERT_EQ (effect.getItems().size(), 1u);
    // A second reference to the object's picture keeps it alive after the object is gone, so its
    // count can still be read.
    SxImageRef<SxImageRgbaBytes> picture;
    picture.share (effect.getItems()[0]->picture.get());
    // One reference is the object's and one is this test's. The photo's own holder would make
    // three if the object shared the photo itself.
    ASSERT_EQ (picture->getRefCount(), 2);

    // Every draw 0.9: no round corners (0.9 > 0.75) and the last table colour.
    ScopedEffectRandom random (sequence ({0.9f}));
    // Reset draws the parameters anew as well as deleting the objects; the fixed source is
    // installed only now, so it feeds this call alone.
    effect.reset();
    EXPECT_TRUE (effect.getItems().empty());
    EXPECT_EQ (picture->getRefCount(), 1) << "the object was deleted and released its picture";
    // 0.9 x 3 = 2.7 reaches 2, so the border shows.
    EXPECT_FLOAT_EQ (effect.borderColorStrength, 0.75f);
    EXPECT_FLOAT_EQ (effect.borderRadius, 0.0f);
    EXPECT_EQ (effect.chalkboardColor, sxPackColor (37, 107, 88, 255));
}

// Guards against objects being kept in state common to all instances: a reset of one effect must
// not empty another.
TEST_F (ParametersTest, AnotherInstanceLeavesTheObjectsOfTheFirstAlone)
{
    ChalkboardEffect document;
    SxImageRef<SxImageRgbaBytes> photo (flatPhoto (40, 30, sxPackColor (10, 20, 30, 255)));
    document.setSourceImage (photo.get(), false);
    ChalkboardEffect second;
    // The caller owns the instance returned, hence the unique_ptr.
    std::unique_ptr<Layer> third (second.createInstance());
    third->reset();
    EXPECT_EQ (document.getItems().size(), 1u);
    EXPECT_EQ (document.getTypeName(), "Slatecraft");
    EXPECT_EQ (third->getClassName(), "ChalkboardEffect");
}

TEST (LerpColour, MovesEveryByteTowardsTheColour)
{
    SxPackedColor c = sxPackColor (102, 204, 51, 255);
    lerpColour (c, sxPackColor (255, 255, 255, 255), 0.2f);
    // Each channel moves a fifth of the way and is truncated: 102 + 153 x 0.2 = 132.6 gives 132,
    // and 51 + 204 x 0.2 = 91.8 gives 91.
    EXPECT_EQ (c, sxPackColor (132, 214, 91, 255));
    SxPackedColor t = sxPackColor (0, 100, 200, 0);
    lerpColour (t, sxPackColor (255, 0, 100, 255), 1.0f);
    // At 1 the target is reached exactly, falling channels and alpha included.
    EXPECT_EQ (t, sxPackColor (255, 0, 100, 255));
}
