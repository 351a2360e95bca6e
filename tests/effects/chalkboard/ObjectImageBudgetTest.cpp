// The budget of the placed objects' working images: a board whose images exceed it holds no more
// than the budget once a render is over, and draws the same bytes as the same board with no
// budget, whatever was let go and made again (masks, pictures decoded or drawn again) through
// strokes, flips, copies, turns, undo snapshots and storing.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "imaging/SxRemakeablePicture.h"
#include "imaging/StoredPictureText.h"

#include <limits>

namespace
{
constexpr size_t noBudget = std::numeric_limits<size_t>::max();

size_t maskBytesOf (ChalkboardEffect& effect)
{
    size_t bytes = 0;
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            for (const SxImageAlphaByte* mask : {chalkItem->chalkMask.get(), chalkItem->edgeMask.get()})
                if (mask != nullptr)
                    bytes += mask->pixelCount();
    return bytes;
}

// What the budget counts: every object's masks and the pixels of its picture that can be made again.
size_t workingBytesOf (ChalkboardEffect& effect)
{
    size_t bytes = 0;
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            bytes += chalkItem->workingImageBytes();
    return bytes;
}

struct BudgetRenders : BoardRenders
{
    // Twelve clip-art objects of 120 x 90 board pixels in a grid, turned this way and that: their
    // masks (931 x 701 each at this board's render scale) take 15.7 MB together.
    void placeGrid (ChalkboardEffect& effect)
    {
        effect.deleteAllItems();
        for (int i = 0; i < 12; ++i)
        {
            auto* item = new SxChalkboardFunItem();
            item->picture.reset (drawingPicture (60 + 7 * i, 45 + 5 * i));
            item->delegate = &board;
            item->scale = {120.0f, 90.0f};
            item->center = {50.0f + 95.0f * static_cast<float> (i % 4),
                            45.0f + 100.0f * static_cast<float> (i / 4)};
            item->orientation = 0.1 * (i % 5) - 0.2;
            item->chalkColor = sxPackColor (250, 200 + i, 160, 255);
            item->chalkColorStrength = 0.3f + 0.04f * static_cast<float> (i);
            item->shadingTextureFileName = i % 2 == 0 ? "tooth" : "grain";
            item->textureOffset = {13.0f * static_cast<float> (i), 7.0f};
            item->textureRotation = 0.785398f;
            effect.addItem (item);
            item->refresh();
        }
    }

    // Paints across the middle row and rubs chalk off the bottom one, a dab at a time.
    static void strokeAcross (ChalkboardEffect& effect)
    {
        DiscBrush brush (25, 255);
        for (float x = 20.0f; x < 390.0f; x += 12.0f)
            for (auto* item : effect.getItems())
                if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
                {
                    chalkItem->paintStroke ({x, 150.0f}, brush, sxPackColor (90, 200, 255, 255), false);
                    chalkItem->eraseStroke ({x, 240.0f}, brush, 255, false);
                }
    }

    static SxChalkboardFunItem& object (ChalkboardEffect& effect, size_t i)
    {
        return dynamic_cast<SxChalkboardFunItem&> (*effect.getItems()[i]);
    }
};
} // namespace

TEST_F (BudgetRenders, MasksBeyondTheBudgetAreMadeForTheRenderAndLetGo)
{
    // The board is drawn by steps, each step's render compared between no budget and budgets of
    // 4 MB (a few objects keep theirs) and of 15 MB (all but one do). (The boards drawn as before
    // are drawn with none kept.)
    std::vector<uint64_t> drawn;
    for (size_t budget : {noBudget, size_t (4) << 20, size_t (15) << 20})
    {
        SCOPED_TRACE (budget);
        ChalkboardEffect effect;
        setUpEffect (effect);
        effect.setObjectImageBudget (budget);
        placeGrid (effect);
        std::vector<uint64_t> steps;
        auto step = [&] (uint64_t hash)
        {
            steps.push_back (hash);
            if (budget != noBudget)
            {
                EXPECT_LE (maskBytesOf (effect), budget) << "after step " << steps.size();
            }
        };
        step (renderPreview (effect));
        // The completion pass, and a stroke's area.
        step (renderArea (effect, SxBounds()));
        strokeAcross (effect);
        step (renderArea (effect, SxBounds (10.0f, 120.0f, 399.0f, 270.0f)));
        // Flips mirror the masks where they are held and the masks made again where they are not.
        object (effect, 1).flip (true);
        object (effect, 6).flip (false);
        object (effect, 6).flip (true);
        step (renderPreview (effect));
        step (renderFullResolution (effect));
        step (renderPreview (effect));
        if (drawn.empty())
            drawn = steps;
        else
            EXPECT_EQ (steps, drawn);
    }
    ASSERT_EQ (drawn.size(), 6u);
    EXPECT_NE (drawn[0], drawn[2]) << "the strokes show";
    EXPECT_NE (drawn[2], drawn[3]) << "the flips show";
}

TEST_F (BudgetRenders, PicturesLetGoAreMadeAgainForWhatNeedsThem)
{
    // A stored board: clip art and an image object that store their pictures, a single-line text
    // bubble and the photo object, as a project holds them.
    SxPropertySet stored;
    {
        ChalkboardEffect maker;
        setUpEffect (maker);
        addObject (maker, {Kind::photo, false, false, false});
        auto* art = new SxChalkboardFunItem();
        art->picture.reset (drawingPicture (150, 110));
        art->scale = {110.0f, 80.0f};
        art->center = {280.0f, 90.0f};
        maker.addItem (art);
        auto* image = new SxChalkboardImageItem();
        image->picture.reset (drawingPicture (90, 120));
        image->savePlacementImageToPreset = true;
        image->scale = {90.0f, 120.0f};
        image->center = {320.0f, 210.0f};
        image->orientation = 0.3;
        maker.addItem (image);
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Went Shopping";
        bubble->currentFont = findInstalledFont ("DejaVu Serif");
        bubble->currentSelectedEditorStyle = 1;
        bubble->scale = {200.0f, 50.0f};
        bubble->center = {150.0f, 250.0f};
        maker.addItem (bubble);
        for (auto* item : maker.getItems())
            item->refresh();
        maker.saveSettings (stored, {});
    }

    struct Drawn
    {
        std::vector<uint64_t> steps;
        juce::StringArray pictures; // the stored pictures, as the board stores them
    };
    std::vector<Drawn> drawn;
    for (size_t budget : {noBudget, size_t (1)})
    {
        SCOPED_TRACE (budget);
        ChalkboardEffect effect;
        setUpEffect (effect);
        effect.setObjectImageBudget (budget);
        effect.loadSettings (stored, {});
        ASSERT_EQ (effect.getItems().size(), 4u);
        for (auto* item : effect.getItems())
            item->delegate = &board;
        auto& art = object (effect, 1);
        auto& image = object (effect, 2);
        auto& bubble = object (effect, 3);
        ASSERT_TRUE (dynamic_cast<SxRemakeablePicture*> (art.picture.get()));
        ASSERT_TRUE (dynamic_cast<SxRemakeablePicture*> (image.picture.get()));
        SxPropertySet snapshot;
        LayerSettingsOptions undo;
        undo.undoSnapshot = true;
        effect.saveSettings (snapshot, undo);

        Drawn d;
        d.steps.push_back (renderPreview (effect));
        if (budget != noBudget)
        {
            EXPECT_EQ (workingBytesOf (effect), 0u) << "nothing is held between renders";
            EXPECT_FALSE (dynamic_cast<SxRemakeablePicture&> (*art.picture).hasPixels());
        }
        // A picture let go is stored as the bytes it was read from.
        SxPropertySet unchanged;
        effect.saveSettings (unchanged, {});
        for (const char* key : {"FunItemPreset_1", "FunItemPreset_2"})
            EXPECT_EQ (unchanged.getValue (key), stored.getValue (key)) << key;

        // Flips (the pictures mirrored where they are let go), a duplicate, a turn, a stroke.
        art.flip (true);
        image.flip (false);
        auto* twin = new SxChalkboardFunItem();
        twin->copyFrom (art);
        twin->center = {90.0f, 70.0f};
        twin->textureOffset = {5.0f, 9.0f}; // a copy draws its own
        twin->textureRotation = -0.785398f;
        effect.addItem (twin);
        twin->refresh();
        bubble.rotateRight();
        DiscBrush brush (41, 255);
        for (auto* item : effect.getItems())
            dynamic_cast<SxChalkboardFunItem&> (*item).paintStroke ({290.0f, 150.0f}, brush,
                                                                    sxPackColor (250, 40, 40, 255), false);
        d.steps.push_back (renderPreview (effect));
        d.steps.push_back (renderFullResolution (effect));
        d.steps.push_back (renderPreview (effect));
        SxPropertySet changed;
        effect.saveSettings (changed, {});
        for (int i = 1; i < 5; ++i)
        {
            SxPropertySet item;
            item.restoreFromXml (*changed.getXmlValue ("FunItemPreset_" + juce::String (i)));
            d.pictures.add (item.getValue ("placementImage"));
        }

        // Undo back to the board as it was read.
        effect.loadSettings (snapshot, undo);
        for (auto* item : effect.getItems())
            item->delegate = &board;
        d.steps.push_back (renderPreview (effect));
        EXPECT_EQ (d.steps.back(), d.steps.front()) << "undo draws the board as it was";
        if (budget != noBudget)
        {
            EXPECT_EQ (workingBytesOf (effect), 0u);
        }
        drawn.push_back (d);
    }
    ASSERT_EQ (drawn.size(), 2u);
    EXPECT_EQ (drawn[1].steps, drawn[0].steps);
    EXPECT_EQ (drawn[1].pictures, drawn[0].pictures);
    EXPECT_NE (drawn[0].steps[0], drawn[0].steps[1]);
}

TEST_F (BudgetRenders, ABoardHoldsNoMoreThanTheBudgetOnceItIsOpened)
{
    // Masks first: what a render leaves held is what the budget allows, pictures let go before
    // masks; within the budget nothing is let go.
    SxPropertySet stored;
    {
        ChalkboardEffect maker;
        setUpEffect (maker);
        placeGrid (maker);
        maker.saveSettings (stored, {});
    }
    for (size_t budget : {size_t (6) << 20, noBudget})
    {
        ChalkboardEffect effect;
        setUpEffect (effect);
        effect.setObjectImageBudget (budget);
        effect.loadSettings (stored, {});
        for (auto* item : effect.getItems())
            item->delegate = &board;
        EXPECT_LE (workingBytesOf (effect), budget) << "pictures read are kept within the budget";
        renderPreview (effect);
        ObjectImageBudget counted (effect.getItems(), budget);
        EXPECT_EQ (counted.held(), workingBytesOf (effect));
        if (budget == noBudget)
        {
            for (auto* item : effect.getItems())
                EXPECT_TRUE (dynamic_cast<SxChalkboardFunItem&> (*item).chalkMask != nullptr);
            continue;
        }
        EXPECT_LE (counted.held(), budget);
        EXPECT_GT (maskBytesOf (effect), budget / 2) << "the masks that fit are kept";
        // The objects first in the list keep theirs from one render to the next.
        EXPECT_TRUE (object (effect, 0).chalkMask != nullptr);
        EXPECT_FALSE (object (effect, 11).chalkMask != nullptr);
        const auto* first = object (effect, 0).chalkMask.get();
        renderPreview (effect);
        EXPECT_EQ (object (effect, 0).chalkMask.get(), first) << "kept, not made again";
        EXPECT_LE (workingBytesOf (effect), budget);
    }
}
