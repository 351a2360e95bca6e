// The layer panel and its rows: the rows follow the stack through every change the panel makes,
// the layer limit, duplicates, one undo snapshot per action, the rows' controls and the reorder
// drag.
#include "LayerPanelSupport.h"

#include "panels/SelectSourceWizard.h"
#include "support/WaitUntil.h"
#include "ui/SxComboBox.h"
#include "ui/SxSliderBase.h"

using sxtest::FlagLayer;
using sxtest::LayerFlags;
using sxtest::LayerPanelFixture;

namespace
{
// The first child of the row with that name.
template <typename T>
T* childNamed (juce::Component& row, const juce::String& name)
{
    // Only direct children are searched. The first child with the name decides: if it is of
    // another type the result is null, even if a later child of that name would fit.
    for (auto* c : row.getChildren())
        if (c->getName() == name)
            return dynamic_cast<T*> (c);
    return nullptr;
}
} // namespace

using LayerPanel = LayerPanelFixture;

TEST_F (LayerPanel, RowsFollowTheStackThroughAddDuplicateRemoveAndRebuild)
{
    addStackLayer ({}, "a");
    addStackLayer ({}, "b");
    panel.updateComponent();
    ASSERT_TRUE (rowsFollowStack());

    struct Step
    {
        const char* what;
        std::function<void()> run;
    };
    // Each step works on the rows the step before it left, so the order matters: the fixed indices
    // further down need rows made earlier, and index 3 needs at least four.
    const std::vector<Step> steps{
        {"add above the selection", [&] { panel.addLayerItem (new FlagLayer(), -1); }},
        {"add on top", [&] { panel.addLayerItem (new FlagLayer(), 0); }},
        {"select the bottom row", [&] { panel.selectLayerItem (panel.layerItems.front(), false, false); }},
        {"duplicate it", [&] { panel.duplicateSelected(); }},
        {"remove the selection", [&] { panel.removeSelected(); }},
        {"select two and duplicate", [&]
         {
             // With false as its second argument the call replaces the selection; with true it
             // adds the row to it.
             panel.selectLayerItem (panel.layerItems[0], false, false);
             panel.selectLayerItem (panel.layerItems[2], true, false);
             panel.duplicateSelected();
         }},
        {"select two and remove", [&]
         {
             panel.selectLayerItem (panel.layerItems[1], false, false);
             panel.selectLayerItem (panel.layerItems[3], true, false);
             panel.removeSelected();
         }},
        {"rebuild", [&] { panel.updateComponent(); }},
    };
    for (const auto& step : steps)
    {
        step.run();
        // Checking after each step, with its name in the message, shows which change first set
        // rows and stack apart.
        EXPECT_TRUE (rowsFollowStack()) << step.what;
    }
}

TEST_F (LayerPanel, AddingAboveASelectedSubLayerKeepsRowsAndStackTogether)
{
    auto* parent = addStackLayer();
    addStackLayer();
    panel.updateComponent();
    auto* sub = new sxtest::TestSubLayer();
    panel.layerItems[0]->addSubLayerItem (sub, -1);
    // A sub-layer has no stack index of its own, so "above the selection" has to be worked out
    // from the layer that carries it.
    manager.selectLayer (sub, true);
    panel.addLayerItem (new FlagLayer(), -1);
    EXPECT_TRUE (rowsFollowStack());
    // The parent stays directly above the photo. The count is the photo, the two layers and the
    // new one; the sub-layer is not counted.
    EXPECT_EQ (manager.findLayer (parent), 1);
    EXPECT_EQ (manager.getLayerCount(), 4);
}

TEST_F (LayerPanel, TheLimitOfTenDisablesAddAndHoldsForEveryDuplicate)
{
    addStackLayer ({}, "first");
    panel.updateComponent();
    // The loop starts with one row and adds eight, which stops one short of the limit with the
    // button still enabled.
    while (panel.rowCount() < 9)
        panel.addLayerItem (new FlagLayer(), -1);
    EXPECT_TRUE (panel.getAddLayerButton()->isEnabled());

    // Two selected with nine rows: only one copy fits.
    panel.selectLayerItem (panel.layerItems[0], false, false);
    panel.selectLayerItem (panel.layerItems[1], true, false);
    // The count is taken here so that the checks below measure the duplicates alone, whatever the
    // additions above have pushed.
    const int undoBefore = frame.undoPushes;
    panel.duplicateSelected();
    // Two copies would make eleven rows. The panel makes the one that fits instead of refusing
    // both, and still pushes a single snapshot.
    EXPECT_EQ (panel.rowCount(), 10);
    EXPECT_EQ (frame.undoPushes, undoBefore + 1);
    EXPECT_FALSE (panel.getAddLayerButton()->isEnabled());
    EXPECT_TRUE (rowsFollowStack());

    // At the limit a single duplicate is refused and pushes nothing.
    panel.selectLayerItem (panel.layerItems[0], false, false);
    panel.duplicateSelected();
    EXPECT_EQ (panel.rowCount(), 10);
    EXPECT_EQ (frame.undoPushes, undoBefore + 1);

    // Going from ten rows to nine must enable the button again, not only make room for another
    // layer.
    panel.removeSelected();
    EXPECT_EQ (panel.rowCount(), 9);
    EXPECT_TRUE (panel.getAddLayerButton()->isEnabled());
}

TEST_F (LayerPanel, ADuplicateLandsDirectlyAboveItsSourceNamedCopyAndSelected)
{
    addStackLayer ({}, "under");
    addStackLayer ({}, "source");
    addStackLayer ({}, "over");
    panel.updateComponent();
    panel.selectLayerItem (panel.layerItems[1], false, false);
    panel.duplicateSelected();
    EXPECT_EQ (stackNames(), (std::vector<juce::String>{"under", "source", "source copy", "over"}));
    EXPECT_TRUE (rowsFollowStack());
    // Row i shows stack layer i + 1, so the copy at stack index 3 is in row 2.
    EXPECT_TRUE (panel.layerItems[2]->layer.isSelected());
    // The three layers went to the manager directly and the panel was only rebuilt, so the
    // duplicate accounts for the one snapshot.
    EXPECT_EQ (frame.undoPushes, 1);

    // An unnamed layer's copy takes its type name.
    auto* plain = new FlagLayer();
    panel.addLayerItem (plain, 0);
    // There is no selection call before this: the layer just added on top is the selected one, so
    // its copy becomes the last name in the stack.
    panel.duplicateSelected();
    EXPECT_EQ (stackNames().back(), "Layer copy");
}

TEST_F (LayerPanel, EveryActionPushesOneUndoSnapshotAndNothingPushesNone)
{
    addStackLayer();
    addStackLayer();
    addStackLayer ({true}); // pinned
    panel.updateComponent();

    // A null row clears the selection, so the removal below has nothing to work on.
    panel.selectLayerItem (nullptr, false, false);
    panel.removeSelected();
    EXPECT_EQ (frame.undoPushes, 0) << "nothing selected, nothing removed";

    panel.selectLayerItem (panel.layerItems[2], false, false);
    panel.removeSelected();
    EXPECT_EQ (frame.undoPushes, 0) << "a pinned layer is never removed";

    panel.selectLayerItem (panel.layerItems[0], false, false);
    panel.selectLayerItem (panel.layerItems[1], true, false);
    panel.duplicateSelected();
    EXPECT_EQ (frame.undoPushes, 1) << "two copies, one step";

    // The selection has a gap at row 2, so the removal is also tried on rows that are not next to
    // each other.
    panel.selectLayerItem (panel.layerItems[0], false, false);
    panel.selectLayerItem (panel.layerItems[1], true, false);
    panel.selectLayerItem (panel.layerItems[3], true, false);
    panel.removeSelected();
    EXPECT_EQ (frame.undoPushes, 2) << "three removed, one step";
    EXPECT_TRUE (rowsFollowStack());
}

TEST_F (LayerPanel, ARowShowsOnlyTheControlsItsLayerDeclares)
{
    addStackLayer ({false, false, false, false});
    addStackLayer ({true, true, true, true});
    panel.updateComponent();
    // References to rows hold only until the panel is rebuilt, so both are taken after
    // updateComponent().
    auto& plain = *panel.layerItems[0];
    EXPECT_EQ (plain.getItemHeight(), 41);
    EXPECT_EQ (plain.opacitySlider, nullptr);
    EXPECT_EQ (plain.sourceImageButton, nullptr);
    EXPECT_EQ (childNamed<SxComboBox> (plain, "paintComboBox"), nullptr);
    EXPECT_NE (plain.visibilityCheckbox, nullptr);

    auto& full = *panel.layerItems[1];
    // A row with all four flags is 20 pixels higher than one without any. The drag tests below
    // take their row pitch from this height.
    EXPECT_EQ (full.getItemHeight(), 61);
    EXPECT_NE (full.opacitySlider, nullptr);
    EXPECT_NE (full.sourceImageButton, nullptr);
    EXPECT_NE (childNamed<SxComboBox> (full, "paintComboBox"), nullptr);
}

TEST_F (LayerPanel, TheBlendChooserShowsTheStoredModeAndStoresTheChoice)
{
    auto* layer = addStackLayer();
    // The mode is stored before the panel is built, so the text checked below shows that a new row
    // reads it from the layer.
    layer->setMode (4);
    panel.updateComponent();
    auto* chooser = childNamed<SxComboBox> (*panel.layerItems[0], "paintComboBox");
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->getText(), "Lighten");
    // The number of entries serves as the id of the last one. The synchronous notification stores
    // the choice in the layer before the call returns, so no message loop is needed.
    chooser->setSelectedId (chooser->getNumItems(), juce::sendNotificationSync);
    EXPECT_EQ (chooser->getText(), "Linear Light");
    EXPECT_EQ (layer->getCompositeMode(), 11);
}

TEST_F (LayerPanel, AnOpacityChangeRendersAndIsOneUndoStep)
{
    auto* layer = addStackLayer();
    panel.updateComponent();
    auto* slider = panel.layerItems[0]->opacitySlider;
    ASSERT_NE (slider, nullptr);
    EXPECT_EQ (slider->getTextFromValue (0.4), "40%");
    // Building the panel may already have asked for renders, so only the difference is checked.
    const int rendersBefore = frame.renderRequests;
    // The dirty mark is taken off first, so that finding it set below must come from the slider.
    layer->invalidate (false);
    slider->setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (layer->getOpacity(), 0.4f);
    EXPECT_TRUE (layer->isDirty());
    EXPECT_EQ (frame.renderRequests, rendersBefore + 1);
    EXPECT_EQ (frame.undoPushes, 1);
}

TEST_F (LayerPanel, VisibilityTogglesRenderQuietlyWhenNothingAboveChangesAndSubLayersStayOut)
{
    auto* layer = addStackLayer();
    panel.updateComponent();
    auto& row = *panel.layerItems[0];
    auto* sub = new sxtest::TestSubLayer();
    auto* subRow = row.addSubLayerItem (sub, -1);
    layer->invalidate (false);

    // The handler is called as the checkbox would call it. The layer starts visible, so one call
    // hides it.
    row.controlChanged (row.visibilityCheckbox);
    EXPECT_FALSE (layer->isVisible());
    EXPECT_TRUE (frame.quiet);
    EXPECT_EQ (frame.undoPushes, 1);

    // The counts after the first toggle are the base for the second: hiding a sub-layer reports to
    // the sub-layer once, but asks for no render and pushes no snapshot.
    const int renders = frame.renderRequests;
    subRow->controlChanged (subRow->visibilityCheckbox);
    EXPECT_FALSE (sub->isVisible());
    EXPECT_EQ (sub->visibilityReports, 1);
    EXPECT_EQ (frame.renderRequests, renders);
    EXPECT_EQ (frame.undoPushes, 1);
}

TEST_F (LayerPanel, SubRowsStackTheLastSubLayerOnTop)
{
    addStackLayer ({false, false, false, false});
    panel.updateComponent();
    auto& row = *panel.layerItems[0];
    // A row without sub-layers has one place for a drop, index 0.
    EXPECT_EQ (row.findSubLayerDropIndex (&row), 0);
    for (int k = 0; k < 3; ++k)
        row.addSubLayerItem (new sxtest::TestSubLayer(), -1);
    // This jumps the rows to the end of their animations; without it the positions read below
    // could be those of rows still moving.
    row.animator.cancelAllAnimations (true);
    // Each of the three sub-rows takes 26 pixels, 78 in all, below the plain row's 41. Their tops
    // are 26 apart, at 1, 27 and 53, with the one added last at 1.
    EXPECT_EQ (row.getTotalHeight(), 41 + 78);
    EXPECT_EQ (row.subLayerItems[2]->getY(), 1);
    EXPECT_EQ (row.subLayerItems[1]->getY(), 27);
    EXPECT_EQ (row.subLayerItems[0]->getY(), 53);
}

//--------------------------------------------------------------------------------------------------
// The reorder drag

class LayerDrag : public LayerPanelFixture
{
protected:
    void SetUp() override
    {
        // The pinned layer is added first, which puts it directly above the photo, in row 0; "a"
        // to "d" follow in rows 1 to 4.
        pinned = addStackLayer ({true}, "pinned");
        for (const char* name : {"a", "b", "c", "d"})
            addStackLayer ({}, name);
        panel.updateComponent();
    }

    // Presses the row, arms the drag and moves the pointer by dy in steps of 7 pixels (events in
    // row-container coordinates, as the pointer moves over the rows), checking the stack against
    // the rows after every event; then releases.
    void dragRow (LayerItem& row, int dy)
    {
        auto& container = *panel.getRowContainer();
        // The grab point lies inside the row. Adding the row's position gives the same point in
        // the container, which stays still while the rows move.
        const juce::Point<float> inRow (40.0f, 20.0f);
        const auto press = inRow + row.getPosition().toFloat();
        panel.mouseDown (pointer (row, inRow, inRow, false));
        // The timer that arms the drag is fired by hand instead of holding the button down until
        // it runs out.
        panel.timerCallback (LayerController::kArmTimer);
        // The added one keeps each move within 7 pixels and gives at least one event. For three
        // rows up, dy is -186, and 186 / 7 + 1 gives 27 steps.
        const int steps = std::abs (dy) / 7 + 1;
        for (int k = 1; k <= steps; ++k)
        {
            // Multiplying before dividing keeps the rounding from adding up: of 27 steps over -186
            // the first is at -6, the second at -13 and the last exactly at -186.
            const auto at = press.translated (0.0f, static_cast<float> (dy * k / steps));
            panel.mouseDrag (pointer (container, at, press, true));
            EXPECT_TRUE (rowsFollowStack()) << "after drag event " << k;
        }
        panel.mouseUp (pointer (container, press.translated (0.0f, static_cast<float> (dy)), press, true));
    }

    static constexpr int pitch = 62; // rows with every control are 61 high, one pixel apart
    FlagLayer* pinned = nullptr;
};

TEST_F (LayerDrag, ASingleRowFollowsThePointerUpAndDownWithOneUndoStep)
{
    // Row 1 ("a") sits just above the pinned row; drag it to the top and back down.
    dragRow (*panel.layerItems[1], -3 * pitch);
    EXPECT_EQ (stackNames(), (std::vector<juce::String>{"pinned", "b", "c", "d", "a"}));
    EXPECT_TRUE (rowsFollowStack());
    // The stack has already changed, but the snapshot waits for the commit timer, so nothing is
    // pushed yet. Firing the timer by hand pushes it without a wait.
    EXPECT_TRUE (panel.isTimerRunning (LayerController::kCommitTimer));
    EXPECT_EQ (frame.undoPushes, 0);
    panel.timerCallback (LayerController::kCommitTimer);
    EXPECT_EQ (frame.undoPushes, 1);

    // After the first drag "a" is in row 4; two pitches down take it past "d" and "c".
    dragRow (*panel.layerItems[4], 2 * pitch);
    EXPECT_EQ (stackNames(), (std::vector<juce::String>{"pinned", "b", "a", "c", "d"}));
    panel.timerCallback (LayerController::kCommitTimer);
    EXPECT_EQ (frame.undoPushes, 2);
}

TEST_F (LayerDrag, APinnedRowIsNeverPickedUpAndGoesBackToIndexOne)
{
    dragRow (*panel.layerItems[0], -2 * pitch);
    EXPECT_EQ (stackNames(), (std::vector<juce::String>{"pinned", "a", "b", "c", "d"}));
    // A drag that was refused must not leave a commit waiting, or it would push a snapshot for no
    // change.
    EXPECT_FALSE (panel.isTimerRunning (LayerController::kCommitTimer));

    // A block of three selected rows dropped below the pinned layer: the pinned layer comes back.
    panel.selectLayerItem (panel.layerItems[2], false, false);
    panel.selectLayerItem (panel.layerItems[3], true, false);
    panel.selectLayerItem (panel.layerItems[4], true, false);
    // The press is on one of the selected rows and moves all three. Six pitches, 372 pixels, go
    // well past "a" and the pinned row, yet the pinned layer ends at the bottom and "b", "c", "d"
    // keep their order.
    dragRow (*panel.layerItems[4], 6 * pitch);
    EXPECT_EQ (manager.getFirstEffectLayer(), pinned);
    EXPECT_TRUE (rowsFollowStack());
    EXPECT_EQ (stackNames(), (std::vector<juce::String>{"pinned", "b", "c", "d", "a"}));
    panel.timerCallback (LayerController::kCommitTimer);
    EXPECT_EQ (frame.undoPushes, 1);
}

TEST_F (LayerDrag, ARebuildDuringTheDragEndsItWithoutTouchingTheOldRows)
{
    // This row is used only up to the rebuild, which replaces the rows. The container stays and
    // takes the later events.
    auto& row = *panel.layerItems[2];
    auto& container = *panel.getRowContainer();
    const juce::Point<float> inRow (40.0f, 20.0f);
    const auto press = inRow + row.getPosition().toFloat();
    panel.mouseDown (pointer (row, inRow, inRow, false));
    panel.timerCallback (LayerController::kArmTimer);
    panel.mouseDrag (pointer (container, press.translated (0, -20), press, true));
    // This makes sure that a drag is really under way; otherwise the checks after the rebuild
    // would prove nothing.
    ASSERT_NE (panel.dragShadow, nullptr);
    panel.updateComponent(); // for instance an undo by keyboard
    EXPECT_EQ (panel.dragItem, nullptr);
    EXPECT_EQ (panel.dragShadow, nullptr);
    // The pointer is still down after the rebuild, so a move and a release still arrive. With no
    // drag item left, they must neither change the stack nor start the commit timer.
    panel.mouseDrag (pointer (container, press.translated (0, -80), press, true));
    panel.mouseUp (pointer (container, press.translated (0, -80), press, true));
    EXPECT_TRUE (rowsFollowStack());
    EXPECT_FALSE (panel.isTimerRunning (LayerController::kCommitTimer));
}

//--------------------------------------------------------------------------------------------------
// The source wizard's fit

TEST (SourceWizardFit, FitsThePictureIntoTheWorkingImageCentred)
{
    struct Case
    {
        // W and H are the working image, w and h the picture. The expected scales are sizes in
        // pixels, not factors: 500 by 1000 in 1200 by 600 becomes 300 by 600, centred at (600,
        // 300). The last two cases are not enlarged, and their centre is half their own size, so 1
        // by 300 lies in the top left corner around (0.5, 150).
        int W, H, w, h;
        float scaleX, scaleY, centreX, centreY;
    };
    const Case cases[] = {
        {1200, 600, 1000, 500, 1200.0f, 599.0f, 600.0f, 299.5f}, // wide: the width fills
        {1200, 600, 500, 1000, 300.0f, 600.0f, 600.0f, 300.0f},  // tall: the height fills
        {1200, 600, 1, 300, 1.0f, 300.0f, 0.5f, 150.0f},         // one pixel wide: its own size
        {1200, 600, 300, 1, 300.0f, 1.0f, 150.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        const auto fit = fitSourcePicture (c.W, c.H, c.w, c.h);
        EXPECT_FLOAT_EQ (fit.scaleX, c.scaleX) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (fit.scaleY, c.scaleY) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (fit.centreX, c.centreX) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (fit.centreY, c.centreY) << c.w << " x " << c.h;
    }
}

// "Reset Layers?" throws the layers' settings away: only its Reset button (a click, or Alt+R)
// resets; Return, Tab then Return and Escape keep the layers. Keys go in through the question's
// peer, to the focused component, as the window system delivers them.
TEST_F (LayerPanel, OnlyResetItselfResetsTheLayers)
{
    // Keyboard focus and a window peer need a real window, so the test is skipped where there is
    // no display.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    struct ResettingFrame : sxtest::CountingFrame
    {
        // Only calls that ask for a reset are counted; a call with false leaves the number alone.
        void setupLayersForNewImage (bool reset) override { resets += reset ? 1 : 0; }
        int resets = 0;
    } resettingFrame;
    // The panel outlives this local frame, which is why the fixture's frame is put back at the
    // end.
    panel.delegate = &resettingFrame;
    panel.addToDesktop (0);
    panel.setVisible (true);
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), tab (juce::KeyPress::tabKey),
        escapeKey (juce::KeyPress::escapeKey), altR ('r', juce::ModifierKeys::altModifier, 0);
    // Inside this test the name hides the fixture's row factory, which stays registered and goes
    // on making the rows.
    const struct
    {
        const char* name;
        std::vector<juce::KeyPress> keys;
        int resets;
    } rows[] = {
        {"Return", {returnKey}, 0},
        {"Tab, Return", {tab, returnKey}, 0},
        {"Escape", {escapeKey}, 0},
        {"Alt+R", {altR}, 1},
    };
    // The result is null while nothing is modal or when the modal component is of another kind, so
    // it can be polled before the question is up.
    const auto question = [] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        resettingFrame.resets = 0;
        panel.layerMenuChosen (1);
        // The question opens without blocking. Keys go to the focused component, so one sent
        // before the window or a button in it has the focus could be lost.
        ASSERT_TRUE (sxtest::waitUntil ([&] { return question() != nullptr && question()->hasKeyboardFocus (true); }));
        // This pointer turns null when the window is deleted, so the wait below can watch for that
        // without touching a deleted window.
        juce::Component::SafePointer<juce::AlertWindow> alert (question());
        EXPECT_EQ (alert->getName(), "Reset Layers?");
        // The window is used again for each key, so a key that answers the question has to come
        // last in its row.
        for (const auto& key : row.keys)
            alert->getPeer()->handleKeyPress (key);
        // The window is deleted once its answer was given.
        ASSERT_TRUE (sxtest::waitUntil ([&] { return alert == nullptr; })) << "not answered";
        // This is read after the window has gone, so a count of 0 means that the answer was given
        // and kept the layers, not that it is still to come.
        EXPECT_EQ (resettingFrame.resets, row.resets);
    }
    panel.delegate = &frame;
}
