// The effect's placed objects of every kind through its stored forms: a file (property-list text),
// an undo snapshot and a new photo. The stacking order, the bubble's text and default font, the
// pictures and the photo object's identity (by class name, never matching a bubble) all survive.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "imaging/SxPropertySet.h"

#include <gtest/gtest.h>

namespace
{
SxImageRgbaBytes* flat (int w, int h, SxPackedColor colour)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    picture->fill (colour);
    return picture;
}

struct RoundTripTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    SxImageRef<SxImageRgbaBytes> working{flat (160, 120, sxPackColor (90, 90, 90, 255))};
    PhotoCallback photos;
    ChalkboardEffect effect;

    RoundTripTest()
    {
        photos.working = working.get();
        effect.setCallback (&photos);
        effect.setSourceImage (working.get(), false); // the photo object

        auto* bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Back In A Bit";
        bubble->currentFont = 0;
        bubble->currentSelectedEditorStyle = 1;
        bubble->center = {40.0f, 30.0f};
        bubble->scale = {80.0f, 20.0f};
        bubble->refresh();
        effect.addItem (bubble);

        auto* art = new SxChalkboardFunItem();
        art->picture.reset (flat (10, 8, sxPackColor (250, 20, 20, 255)));
        art->center = {100.0f, 60.0f};
        art->scale = {30.0f, 24.0f};
        art->refresh();
        effect.addItem (art);

        // An image object that stores its own picture (not the photo object).
        auto* image = new SxChalkboardImageItem();
        image->picture.reset (flat (12, 9, sxPackColor (20, 20, 250, 255)));
        image->savePlacementImageToPreset = true;
        image->center = {120.0f, 90.0f};
        image->scale = {24.0f, 18.0f};
        image->refresh();
        effect.addItem (image);
    }

    static juce::StringArray classesOf (ChalkboardEffect& e)
    {
        juce::StringArray names;
        for (auto* item : e.getItems())
            names.add (item->getClassName());
        return names;
    }
};

const juce::StringArray expectedOrder = {"ChalkboardImageItem", "ChalkboardBubbleItem", "ChalkboardFunItem",
                                         "ChalkboardImageItem"};
} // namespace

TEST_F (RoundTripTest, EveryStoredFormKeepsTheObjectsAndTheirOrder)
{
    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    for (const bool snapshot : {false, true})
    {
        const LayerSettingsOptions options = snapshot ? undo : LayerSettingsOptions();
        SxPropertySet set;
        effect.saveSettings (set, options);
        ChalkboardEffect loaded;
        loaded.setCallback (&photos);
        loaded.loadSettings (set, options);
        ASSERT_EQ (classesOf (loaded), expectedOrder) << (snapshot ? "undo" : "file");

        const auto& items = loaded.getItems();
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_FLOAT_EQ (items[i]->center.x, effect.getItems()[i]->center.x) << i;

        // The bubble: its text, its line style and the default font come back; it is not the
        // photo object, so it does not take the photo (its picture comes from its text).
        const auto* bubble = dynamic_cast<const SxChalkboardBubbleItem*> (items[1]);
        ASSERT_NE (bubble, nullptr);
        EXPECT_EQ (bubble->textEditorString, "Back In A Bit");
        EXPECT_EQ (bubble->currentSelectedEditorStyle, 1);
        EXPECT_EQ (bubble->currentFont, 0) << "the default font survives";
        EXPECT_FALSE (bubble->picture);
        EXPECT_FALSE (bubble->savePlacementImageToPreset);
        EXPECT_TRUE (bubble->maskDirty);

        // The photo object shows the photo; the other image object its own picture.
        const auto* photo = dynamic_cast<const SxChalkboardImageItem*> (items[0]);
        auto* image = dynamic_cast<SxChalkboardImageItem*> (items[3]);
        ASSERT_TRUE (photo->picture && image->pictureWithPixels());
        EXPECT_EQ (photo->picture->getPixel (5, 5), sxPackColor (90, 90, 90, 255));
        EXPECT_EQ (image->picture->width, 12);
        EXPECT_GT (sxBlue (image->picture->getPixel (5, 5)), 200);

        // An undo snapshot holds the very pictures; a file holds encoded copies.
        const auto* art = dynamic_cast<const SxChalkboardFunItem*> (items[2]);
        const auto* artBefore = dynamic_cast<const SxChalkboardFunItem*> (effect.getItems()[2]);
        EXPECT_EQ (art->picture.get() == artBefore->picture.get(), snapshot);
    }
}

TEST_F (RoundTripTest, ANewPhotoKeepingTheObjectsReachesOnlyThePhotoObject)
{
    SxImageRef<SxImageRgbaBytes> next (flat (320, 240, sxPackColor (10, 200, 10, 255)));
    photos.working = next.get();
    auto* bubble = dynamic_cast<SxChalkboardBubbleItem*> (effect.getItems()[1]);
    bubble->renderMask (1.0f);
    const SxImageAlphaByte* textMask = bubble->chalkMask.get();
    const SxImageRgbaBytes* stored = effect.getItems()[3]->picture.get();

    effect.setSourceImage (next.get(), true);
    ASSERT_EQ (classesOf (effect), expectedOrder);
    EXPECT_EQ (effect.getItems()[0]->picture->getPixel (5, 5), sxPackColor (10, 200, 10, 255));
    EXPECT_FALSE (bubble->picture) << "a bubble is not given the photo";
    EXPECT_EQ (bubble->chalkMask.get(), textMask);
    EXPECT_EQ (effect.getItems()[3]->picture.get(), stored);
    // Everything was refitted to the new size (twice as large).
    EXPECT_FLOAT_EQ (bubble->center.x, 80.0f);
    EXPECT_FLOAT_EQ (bubble->scale.x, 160.0f);
}

TEST_F (RoundTripTest, TheBoardPassRendersABubbleFromItsText)
{
    LayerRenderContext context;
    context.input = working.get();
    context.renderScale = 160.0f / 1024.0f;
    ASSERT_NE (effect.applyEffect (context), nullptr);
    const auto* bubble = dynamic_cast<const SxChalkboardBubbleItem*> (effect.getItems()[1]);
    const SxImageRef<SxImageRgbaBytes> text (bubble->makeTextPicture());
    EXPECT_EQ (text->width, 2500);
    EXPECT_EQ (text->height, 625);
    EXPECT_FALSE (bubble->picture) << "the masks are made, the text picture is let go";
    EXPECT_FALSE (bubble->maskDirty);
    ASSERT_TRUE (bubble->chalkMask);
    EXPECT_EQ (bubble->chalkMask->width, static_cast<int> (80.0f * 3.0f / context.renderScale + 10.0f));
}
