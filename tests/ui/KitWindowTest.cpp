// The kit's widgets and overlays under real mouse events delivered through a window's peer: the
// top-bar button's reports, check-box clicks, the start-up tips overlay, the document-active
// slide-in and the alert sound of beeping and silent panels.
#include "WindowTestSupport.h"
#include "platform/AlertSound.h"
#include "ui/KitArtwork.h"
#include "ui/SxCheckbox.h"
#include "ui/SxMainMenuButton.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxSlideInComponent.h"
#include "ui/SxWizardController.h"
#include "ui/looks/SxMainLookAndFeel.h"

namespace
{
// Runs widgets inside a real window, with an event target spread out behind them to count the
// presses that get through. The members' order matters: the window and host are destroyed before
// the look they draw with, and JUCE's set-up goes last.
struct KitWindow : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    SxMainLookAndFeel look;
    std::unique_ptr<sxtest::TestKitHost> host;
    std::unique_ptr<sxtest::TestWindow> window;
    sxtest::EventTarget target; // the rest of the main component

    void SetUp() override
    {
        // Skipping here leaves out the test body, but GoogleTest still calls TearDown, which is
        // why that method checks the host for null.
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        host = std::make_unique<sxtest::TestKitHost>();
        window = std::make_unique<sxtest::TestWindow> (600, 400);
        window->content.addAndMakeVisible (host->root);
        host->root.setBounds (0, 0, 600, 400);
        // Added first and as large as the root, so whatever a test adds later lies above it. A
        // press counted here is one that nothing above has taken.
        host->root.addAndMakeVisible (target);
        target.setBounds (0, 0, 600, 400);
    }

    void TearDown() override
    {
        if (host != nullptr)
        {
            // Gives each child except the target to closeModalPanel, so a panel that a test left
            // open is ended through the host before the rest is deleted.
            for (auto* c : host->root.getChildren())
                if (c != &target)
                    host->closeModalPanel (c);
            // The target is a member of the fixture and not a heap object, so it has to leave the
            // root before deleteAllChildren would delete it.
            host->root.removeChildComponent (&target);
            host->root.deleteAllChildren();
        }
        // The window goes before the host whose root it shows. The default look is reset once the
        // components are gone, and before the look itself dies with the fixture.
        window.reset();
        host.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // The counter runs on from test to test, so only the difference across the action says
    // anything.
    int soundsDuring (const std::function<void()>& action)
    {
        const int before = sx::platform::alertSoundCount();
        action();
        return sx::platform::alertSoundCount() - before;
    }
};
} // namespace

TEST_F (KitWindow, TopBarButtonReportsPressReleaseAndTheExitAfterAPress)
{
    // Made with new and never deleted here: the root's children are deleted in TearDown.
    auto* button =
        new SxMainMenuButton ("originalButton", sxKitArtwork (sx::kitart::checkboxChecked), "Compare");
    host->root.addAndMakeVisible (button);
    button->setTopLeftPosition (100, 100);
    button->reportsPressAndRelease = true;
    auto& reports = host->changedControls;
    // The button is 51 x 30 at (100, 100), so the first point is inside it and the second well
    // outside. The root fills the window's content from (0, 0), so both use the same coordinates.
    const juce::Point<float> on (120.0f, 115.0f), off (300.0f, 300.0f);

    window->moveTo (on);
    window->press (on);
    // Hovering adds no report of its own, so moving onto the button and pressing gives exactly
    // one. The later counts go 2 for the release, 4 after a second press and release, and 5 for
    // the exit.
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_TRUE (button->isDown());
    EXPECT_TRUE (button->pressed);
    window->release (on);
    EXPECT_EQ (reports.size(), 2u);
    EXPECT_FALSE (button->isDown());
    // The flag outlasts isDown(): after a release the button is up but still marked as pressed,
    // and only leaving it clears the mark.
    EXPECT_TRUE (button->pressed); // until the exit
    window->press (on);
    window->release (on);
    EXPECT_EQ (reports.size(), 4u);
    window->moveTo (off);
    EXPECT_EQ (reports.size(), 5u);
    EXPECT_FALSE (button->pressed);
    for (auto* c : reports)
        EXPECT_EQ (c, button);

    // A disabled button reports neither the click nor the exit after it, so the count stays at 5.
    button->setEnabled (false);
    window->click (on);
    window->moveTo (off);
    EXPECT_EQ (reports.size(), 5u);
}

TEST_F (KitWindow, ClickingACheckboxTogglesItAndTellsItsOwner)
{
    auto* box = new SxCheckbox ("showToolTips", "Show tool tips", host.get());
    host->root.addAndMakeVisible (box);
    box->setTopLeftPosition (50, 50);
    window->click ({60.0f, 60.0f});
    EXPECT_TRUE (box->isChecked());
    window->click ({150.0f, 60.0f}); // on the caption: the picture button covers the whole box
    EXPECT_FALSE (box->isChecked());
    // One report for each click, and none of the presses fell through to the target behind the
    // box.
    EXPECT_EQ (host->changedControls, (std::vector<juce::Component*>{box, box}));
    EXPECT_EQ (target.downs, 0);
}

TEST_F (KitWindow, TheTipsOverlayTakesEveryPressSilentlyAndTheFirstOneOnItEndsIt)
{
    juce::Image picture (juce::Image::ARGB, 400, 300, true);
    // The overlay deletes itself when it ends, so it is held by a SafePointer, which then turns
    // null instead of dangling.
    juce::Component::SafePointer<SxWizardController> tips (SxWizardController::show (picture, "tips", true));
    ASSERT_NE (tips, nullptr);
    const int sounds = soundsDuring ([&] { window->click ({300.0f, 200.0f}); });
    EXPECT_EQ (tips, nullptr); // a press on the picture (or anywhere on the veil) ends it
    EXPECT_EQ (sounds, 0);
    EXPECT_EQ (target.downs, 0);
    // The same point again: now the press arrives at the target, which shows that the veil is
    // really gone and that the click that ended it was not passed on.
    window->click ({300.0f, 200.0f});
    EXPECT_EQ (target.downs, 1);
}

TEST_F (KitWindow, APressOutsideTheNamingDialogBeeps)
{
    struct Owner : SxNamingDialogCallback
    {
        void nameEntered (const juce::String&, SxNamingDialog*) override {}
    } owner;
    // Creating the dialog is enough to put it up; the test never adds it to the root. Unlike the
    // tips overlay, it answers an outside press with a sound and stays open.
    juce::Component::SafePointer<SxNamingDialog> dialog (
        new SxNamingDialog ("PresetSaveDialog", &owner, "Save"));
    EXPECT_EQ (soundsDuring ([&] { window->click ({300.0f, 300.0f}); }), 1);
    EXPECT_EQ (target.downs, 0);
    EXPECT_NE (dialog, nullptr); // it ends only through its own buttons
}

TEST_F (KitWindow, TheDocumentActiveSlideInLeavesTheCanvasUsable)
{
    // Counts the two endings separately, because the owner must hear of exactly one: a dismissal
    // must not also arrive as a close.
    struct Client : SxSlideInComponentCallback
    {
        void slideInClosed (SxSlideInComponent*) override { ++closed; }
        void slideInDismissed (SxSlideInComponent*) override { ++dismissed; }
        int closed = 0, dismissed = 0;
    } client;
    sxtest::TestCanvas canvas;
    sxtest::EventTarget onCanvas;
    juce::Component sidePanel;
    host->root.addAndMakeVisible (canvas);
    host->root.addAndMakeVisible (sidePanel);
    // The canvas and the side panel divide the 600 pixels as 344 + 256. The component on the
    // canvas covers only rows 300 to 399, so a click at y 100 meets the bare canvas and one at y
    // 350 meets that component.
    canvas.setBounds (0, 0, 344, 400);
    canvas.addAndMakeVisible (onCanvas);
    onCanvas.setBounds (0, 300, 344, 100);
    sidePanel.setBounds (344, 0, 256, 400);
    // The host has to know its canvas and side panel before the slide-in is created and opened,
    // since the slide-in treats presses on the canvas differently.
    host->canvas = &canvas;
    host->effectControlComponent = &sidePanel;

    juce::Component::SafePointer<SxSlideInComponent> slideIn (
        new SxSlideInComponentDocumentActive ("s", &client));
    slideIn->open ("Source", nullptr, "Apply", false);
    window->click ({100.0f, 100.0f}); // on the canvas itself
    EXPECT_FALSE (slideIn->isTimerRunning (SxSlideInComponent::dismissedTimer));
    window->click ({100.0f, 350.0f}); // on a component inside the canvas: blocked, and dismisses
    EXPECT_EQ (onCanvas.downs, 0);
    EXPECT_TRUE (slideIn->isTimerRunning (SxSlideInComponent::dismissedTimer));
    // Fired by hand to avoid waiting: the blocked press only starts this timer, and its callback
    // is what deletes the slide-in and tells the client.
    slideIn->timerCallback (SxSlideInComponent::dismissedTimer);
    EXPECT_EQ (slideIn, nullptr);
    EXPECT_EQ (client.dismissed, 1);
    EXPECT_EQ (client.closed, 0);
    // Both are locals, so they must be off the root before TearDown, which deletes whatever the
    // root still holds.
    host->root.removeChildComponent (&canvas);
    host->root.removeChildComponent (&sidePanel);
}
