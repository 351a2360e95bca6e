// A preset chosen over a board of placed objects is applied once read and drawn by the render that
// follows; until that render has shown it, the canvas shows the board before it. An object the
// person adds meanwhile (a press has stopped the render) joins the board shown and is counted
// there, and the preset gives way; once the preset has been shown, or the work changed after it,
// the object joins the preset's board.
#include "FrameFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "helpers/ClipArtBoard.h"
#include "imaging/PresetContainer.h"

namespace
{
SxImageRgbaBytes* greyPicture (int w, int h)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    picture->fill (sxPackColor (200, 200, 200, 255));
    return picture;
}

// A main component that notes alerts instead of showing them, and whose next preview render, once
// asked, is held before its thread starts: the render is under way until the person's input stops
// it.
class HeldRenderProbe : public GenericAppComponent
{
public:
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }
    bool startRenderThread (juce::Thread& thread) override
    {
        if (std::exchange (holdNextRender, false))
            return true;
        return GenericAppComponent::startRenderThread (thread);
    }

    juce::StringArray alerts;
    bool holdNextRender = false;
};

class PresetGivesWay : public sxtest::FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new HeldRenderProbe(); }
    HeldRenderProbe& probe() { return static_cast<HeldRenderProbe&> (*main); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        board = new ChalkboardEffect();
        loadPhoto (600, 450, 600, 450, board);
        board->setCallback (main.get());
        main->pushUndoState();
        SxPropertySet noObjects;
        board->saveSettings (noObjects, {});
        // The board shown: four small objects, quick to draw again.
        fourObjects = sxtest::boardOfSmallClipArt (4, noObjects);
        const auto folder = main->getPresetFolder();
        ASSERT_TRUE (folder.createDirectory().wasOk());
        for (const int n : {3, 500})
        {
            juce::FileOutputStream out (presetOf (n));
            ASSERT_TRUE (sx::writePresetContainer (out, sxtest::boardOfSmallClipArt (n, noObjects), {}));
        }
    }

    juce::File presetOf (int objects) const
    {
        return main->getPresetFolder().getChildFile (juce::String (objects) + " Objects.pre");
    }

    bool idle()
    {
        return pumpUntil (
            [this]
            { return !main->isReadingPreset() && !main->isBusy() && !main->isPreviewRenderUnderway(); });
    }

    // The board of four as the work, drawn; then the preset of that many objects chosen and
    // applied, its render held (or drawn, when shown).
    void choosePresetOverTheBoardOfFour (int objects, bool shown)
    {
        board->loadSettings (fourObjects, {});
        main->pushUndoState();
        main->rerender();
        ASSERT_TRUE (idle());
        probe().alerts.clear();
        probe().holdNextRender = !shown;
        main->presetSelected (presetOf (objects).getFullPathName());
        ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingPreset(); }));
        ASSERT_EQ (board->getItems().size(), static_cast<size_t> (objects)) << "the preset was not applied";
        if (shown)
            ASSERT_TRUE (idle());
        else
            ASSERT_TRUE (main->isPreviewRenderUnderway());
        // The person's press on the button stops the render, as input does.
        main->giveWayToInput();
    }

    ChalkboardEffect* board = nullptr;
    SxPropertySet fourObjects;
};
} // namespace

TEST_F (PresetGivesWay, AnObjectAddedBeforeThePresetIsShownJoinsTheBoardShown)
{
    const struct
    {
        const char* way;
        std::function<void (ChalkboardEffect&)> add;
    } ways[] = {
        {"a text bubble", [] (ChalkboardEffect& e) { e.addBubbleItem(); }},
        {"clip art", [] (ChalkboardEffect& e) { e.addLibraryItem (greyPicture (60, 40), "star"); }},
        {"an image", [] (ChalkboardEffect& e) { e.addImageItem (greyPicture (80, 60)); }},
    };
    for (const auto& w : ways)
    {
        SCOPED_TRACE (w.way);
        ASSERT_NO_FATAL_FAILURE (choosePresetOverTheBoardOfFour (500, false));
        w.add (*board);
        EXPECT_EQ (probe().alerts.joinIntoString ("\n"), "") << "counted on the preset's objects";
        ASSERT_TRUE (idle());
        EXPECT_EQ (board->getItems().size(), 5u) << "the board shown and the object";
        main->undo();
        ASSERT_TRUE (idle());
        EXPECT_EQ (board->getItems().size(), 4u) << "the step before the object is the board of four";
    }
}

// The rule is that of the board shown, whatever the preset holds; a preset shown, or changed after
// it was applied, is the work, and the object joins it.
TEST_F (PresetGivesWay, AnObjectJoinsThePresetOnceItIsShownOrChanged)
{
    const juce::String tooMany ("Too Many Objects: Cannot add this as it will exceed the maximum of 500 "
                                "objects on a board.");
    const struct
    {
        const char* name;
        int presetObjects;
        bool shown;
        std::function<void (GenericAppComponent&, ChalkboardEffect&)> meanwhile;
        size_t objects; // on the board once the object was asked for
        juce::String alert;
    } rows[] = {
        {"a small preset not yet shown", 3, false, nullptr, 5, {}},
        {"a small preset shown", 3, true, nullptr, 4, {}},
        {"a full preset changed after it was applied", 500, false,
         [] (GenericAppComponent& m, ChalkboardEffect& b)
         {
             b.chalkboardColorStrength = 0.25f;
             m.pushUndoState();
         },
         500, tooMany},
        {"a full preset undone and redone", 500, false,
         [] (GenericAppComponent& m, ChalkboardEffect&)
         {
             m.undo();
             m.redo();
         },
         500, tooMany},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (choosePresetOverTheBoardOfFour (row.presetObjects, row.shown));
        if (row.meanwhile != nullptr)
        {
            row.meanwhile (*main, *board);
            main->giveWayToInput();
        }
        board->addBubbleItem();
        EXPECT_EQ (probe().alerts.joinIntoString ("\n"), row.alert);
        EXPECT_EQ (board->getItems().size(), row.objects);
        // A board of 500 is not drawn here: the test has what it asked.
        main->dropPreviewRender();
        ASSERT_TRUE (idle());
    }
}

// Presets chosen one after the other, none shown yet (each choice stops the render of the one
// before): an object added then joins the board shown, not the first preset nor the last, and undo
// then walks what the person saw, also when more presets were chosen than the undo ring holds
// steps (the board shown and the steps before it pushed out of it). However many were chosen, the
// last is the one that counts once shown.
TEST_F (PresetGivesWay, AnObjectAddedAfterPresetsChosenInARowJoinsTheBoardShown)
{
    for (const auto& order : {std::vector<int>{500, 3}, std::vector<int>{3, 500},
                              std::vector<int>{500, 3, 500}, std::vector<int>{3, 500, 3, 500, 3, 500}})
    {
        SCOPED_TRACE (juce::String (order.size()) + " presets, the first of " + juce::String (order.front()));
        ASSERT_NO_FATAL_FAILURE (choosePresetOverTheBoardOfFour (order.front(), false));
        for (size_t i = 1; i < order.size(); ++i)
        {
            probe().holdNextRender = true;
            main->presetSelected (presetOf (order[i]).getFullPathName());
            ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingPreset(); }));
            ASSERT_EQ (board->getItems().size(), static_cast<size_t> (order[i])) << "the preset was not applied";
            main->giveWayToInput();
        }
        board->addBubbleItem();
        EXPECT_EQ (probe().alerts.joinIntoString ("\n"), "") << "counted on a preset's objects";
        ASSERT_TRUE (idle());
        EXPECT_EQ (board->getItems().size(), 5u) << "the board shown and the object";
        main->undo();
        ASSERT_TRUE (idle());
        EXPECT_EQ (board->getItems().size(), 4u) << "the step before the object is the board shown";
        main->redo();
        ASSERT_TRUE (idle());
        EXPECT_EQ (board->getItems().size(), 5u);
    }

    // Chosen in a row and the last one shown: it is the work.
    ASSERT_NO_FATAL_FAILURE (choosePresetOverTheBoardOfFour (500, false));
    main->presetSelected (presetOf (3).getFullPathName());
    ASSERT_TRUE (idle());
    board->addBubbleItem();
    ASSERT_TRUE (idle());
    EXPECT_EQ (board->getItems().size(), 4u) << "the last preset shown and the object";
}
