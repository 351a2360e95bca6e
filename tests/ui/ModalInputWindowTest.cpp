// Releases and drops outside modal panels, alert sounds and click-through of alpha-0 pages, with
// real mouse events and drops delivered through a window's peer.
#include "WindowTestSupport.h"
#include "ui/SxComponent.h"

namespace
{
// Puts an event target across the window's content so tests can see which presses, releases and
// drops get past a panel. The counting look records alert sounds, and the recorder collects what
// panels report.
struct ModalInputWindow : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CountingLookAndFeel look;
    std::unique_ptr<sxtest::TestKitHost> host;
    std::unique_ptr<sxtest::TestWindow> window;
    sxtest::EventTarget target;
    sxtest::ReleaseRecorder recorder;
    // Beyond the 200 x 150 panels but within the 400 x 300 target, so whatever is not blocked here
    // reaches the target.
    const juce::Point<float> outside{300.0f, 200.0f};

    void SetUp() override
    {
        // Skipping leaves SetUp at once with host and window still null. TearDown runs all the
        // same; resetting null pointers there does nothing.
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        host = std::make_unique<sxtest::TestKitHost>();
        window = std::make_unique<sxtest::TestWindow>();
        target.setBounds (0, 0, 400, 300);
        window->content.addAndMakeVisible (target);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse. The default look is cleared last, after the window that may use
        // it is gone, and before the look member itself is destroyed.
        window.reset();
        host.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // A panel over the top-left quarter of the window, reporting to the recorder.
    void place (SxComponent& panel)
    {
        panel.modelInputCallback = &recorder;
        // Added after the target and therefore in front of it.
        window->content.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 200, 150);
    }

    // A silent overlay over the top-left quarter of the window.
    juce::Component::SafePointer<SxComponent> openOverlay()
    {
        // Allocated without an owner because the overlay deletes itself when it closes. The
        // returned SafePointer then turns null, which is how tests detect it. A test that leaves
        // the overlay open must delete it.
        auto* overlay = new SxInputCloseComponent ("overlay");
        place (*overlay);
        return overlay;
    }
};
} // namespace

TEST_F (ModalInputWindow, ClickOutsideASilentOverlayClosesItQuietlyAndReachesNothing)
{
    auto overlay = openOverlay();

    window->moveTo (outside);
    window->press (outside);
    EXPECT_EQ (target.downs, 0);
    EXPECT_EQ (look.requests, 1); // the framework asks for the sound...
    EXPECT_EQ (look.audible, 0);  // ...and the flag keeps it quiet
    // The press alone does not close the overlay; the release below does.
    EXPECT_NE (overlay, nullptr);

    window->release (outside);
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (target.ups, 0);
    // Closing must also put the host's sound flag back and leave no component modal.
    EXPECT_TRUE (host->isAlertSoundEnabled);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // A second click at the same place now arrives in full, so the block ended with the overlay.
    window->click (outside);
    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.ups, 1);
    EXPECT_EQ (look.requests, 1);
}

TEST_F (ModalInputWindow, ClickInsideTheOverlayLeavesItOpen)
{
    auto overlay = openOverlay();
    window->click ({50.0f, 50.0f});
    EXPECT_NE (overlay, nullptr);
    EXPECT_TRUE (recorder.reports.empty());
    EXPECT_EQ (look.requests, 0);
    // Nothing has closed the overlay, so the test ends its modal state first and then deletes it.
    host->closeModalPanel (overlay.getComponent());
    delete overlay.getComponent();
}

TEST_F (ModalInputWindow, PressOutsideABeepingPanelBeepsAndSoundsComeBackWhenItCloses)
{
    SxComponent dialog ("dialog");
    place (dialog);
    // With true the panel keeps alert sounds on, in contrast to the silent overlay.
    host->showModalPanel (&dialog, true);

    window->moveTo (outside);
    window->press (outside);
    EXPECT_EQ (look.audible, 1);
    window->release (outside);
    EXPECT_EQ (recorder.reports.size(), 1u); // reported, but a dialog ends only through its controls
    EXPECT_TRUE (dialog.isCurrentlyModal (false));
    EXPECT_EQ (target.ups, 0);

    host->closeModalPanel (&dialog);
    // Played directly through the default look. The audible count goes from 1 to 2, so sounds are
    // still enabled after the panel has closed.
    juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
    EXPECT_EQ (look.audible, 2);
    window->content.removeChildComponent (&dialog);
}

TEST_F (ModalInputWindow, ADropWhileTheOverlayIsOpenClosesItAndReachesTheTarget)
{
    auto overlay = openOverlay();
    // One drop does both: it closes the overlay and is then delivered to the target beneath,
    // unlike a click, which is swallowed.
    window->dropFile (outside.toInt());
    EXPECT_EQ (overlay, nullptr);
    EXPECT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (target.drops, 1);
    EXPECT_EQ (look.requests, 0);
}

TEST_F (ModalInputWindow, ADropOnABlockedTargetIsConsumedWhileThePanelStays)
{
    SxComponent dialog ("dialog");
    place (dialog);
    host->showModalPanel (&dialog, true);

    // The dialog stays open after reporting, so the target remains blocked and the drop ends here.
    // Drops ask for no alert sound.
    window->dropFile (outside.toInt());
    EXPECT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (target.drops, 0);
    EXPECT_EQ (look.requests, 0);

    host->closeModalPanel (&dialog);
    window->content.removeChildComponent (&dialog);
}

TEST_F (ModalInputWindow, APressDeliveredBeforeAPanelCameUpKeepsItsRelease)
{
    SxComponent popover ("popover");
    place (popover);

    window->moveTo (outside);
    window->press (outside);
    // Shown between press and release. The target already has the press, so it must get the
    // matching release too, and the panel must not take that release for a click outside.
    host->showModalPanel (&popover, false);
    window->release (outside);
    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.ups, 1);
    EXPECT_TRUE (recorder.reports.empty());

    host->closeModalPanel (&popover);
    window->content.removeChildComponent (&popover);
}

TEST_F (ModalInputWindow, ClicksGoThroughAPageKeptAtAlphaZeroOnTop)
{
    SxComponent hiddenPage ("hiddenPage");
    hiddenPage.setBounds (0, 0, 400, 300);
    // The page remains visible to JUCE and lies in front of the whole target; just its alpha is 0.
    hiddenPage.setAlpha (0.0f);
    window->content.addAndMakeVisible (hiddenPage);

    window->click (outside);
    EXPECT_EQ (target.downs, 1);
    EXPECT_EQ (target.ups, 1);

    // The counter-check: once opaque, the same page takes the click, so the target's count stays
    // at 1.
    hiddenPage.setAlpha (1.0f);
    window->click (outside);
    EXPECT_EQ (target.downs, 1);
    window->content.removeChildComponent (&hiddenPage);
}
