// The call-out box: its placement (with and without the vertical-only limit), the single
// dismissal by Escape, release outside or hiding, the quitting case and the canvas pass-through.
#include "KitTestSupport.h"
#include "WindowTestSupport.h"
#include "ui/SxCallOutBox.h"

#include <gtest/gtest.h>

namespace
{
// Counts the notices and remembers the sender. With deleteOnCall it also deletes the sender from
// inside the notice, after which last may be compared but not dereferenced.
struct CountingListener : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override
    {
        ++calls;
        last = c;
        if (deleteOnCall)
            delete c;
    }
    int calls = 0;
    juce::Component* last = nullptr;
    bool deleteOnCall = false;
};

// The box is handed the content by reference, so the content is a member here and outlives every
// box that a test creates.
struct CallOutBox : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CanvasKitHost host;
    juce::Component content;
    CountingListener listener;

    CallOutBox()
    {
        host.root.setSize (800, 600);
        host.mainWindow = &host.root;
        content.setSize (100, 50);
    }

    // A box shown the way its users show it.
    SxCallOutBox* open (juce::Rectangle<int> target = {380, 100, 40, 20}, bool verticalOnly = false)
    {
        // The caller owns the returned box. Most tests put it in a unique_ptr; where the listener
        // deletes it, a SafePointer only watches.
        auto* box = new SxCallOutBox (content, target, &host.root, verticalOnly);
        box->dismissListener = &listener;
        host.showModalPanel (box, false);
        return box;
    }
};
} // namespace

// Calls the placement function on its own, with no box, host or window, so it needs no fixture.
TEST (CallOutPlacement, VerticalOnlyKeepsTheBoxBelowOrAboveTheTarget)
{
    const juce::Rectangle<int> area (0, 0, 800, 600);
    struct Case
    {
        const char* name;
        juce::Rectangle<int> target;
        bool verticalOnly;
        int side; // 0 below, 1 right, 2 left, 3 above
    };
    // Below is chosen if the box fits there with its 20-pixel border over the target. For the
    // target ending at 500 the box runs from 480 to 570 and fits in 600; for the one ending at 590
    // it would reach 660, so it goes above.
    const Case cases[] = {
        {"room below", {380, 100, 40, 20}, false, 0},
        {"tall target at the left edge", {0, 100, 10, 400}, false, 1},
        {"the same, vertical only", {0, 100, 10, 400}, true, 0},
        {"tall target down to the bottom, vertical only", {380, 300, 10, 290}, true, 3},
        {"no room below", {380, 560, 40, 20}, false, 3},
        {"no room below, vertical only", {380, 560, 40, 20}, true, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto p = sxPlaceCallOut ({100, 50}, 20, 16.0f, c.target, area, c.verticalOnly);
        EXPECT_EQ (p.side, c.side);
        // The content plus the border on both sides: 100 + 2 * 20 wide and 50 + 2 * 20 high.
        EXPECT_EQ (p.bounds.getWidth(), 140);
        EXPECT_EQ (p.bounds.getHeight(), 90);
        EXPECT_TRUE (area.contains (p.bounds)) << p.bounds.toString();
        if (c.side == 0)
        {
            // The arrow touches the middle of the target's lower edge: (400, 120) in the first
            // case.
            EXPECT_EQ (p.arrowPoint,
                       juce::Point<float> ((float)c.target.getCentreX(), (float)c.target.getBottom()));
            // The box's bounds may overlap the target by its border of 20, but the content inside
            // that border must not.
            EXPECT_GE (p.bounds.getY(), c.target.getBottom() - 20);
        }
        if (c.side == 3)
        {
            EXPECT_LE (p.bounds.getBottom(), c.target.getY() + 20);
        }
    }
}

TEST_F (CallOutBox, IsPlacedByItsOwnRuleAndAgainWhenTheContentGrows)
{
    // A tall target at the left edge is the case where the two rules differ: without the vertical
    // limit the box would go to the right of it.
    auto box = std::unique_ptr<SxCallOutBox> (open ({0, 100, 10, 400}, true));
    EXPECT_EQ (box->getParentComponent(), &host.root);
    EXPECT_EQ (box->getBounds(), sxPlaceCallOut ({100, 50}, box->getBorderSize(), 16.0f, {0, 100, 10, 400},
                                                 {0, 0, 800, 600}, true)
                                     .bounds);
    EXPECT_EQ (content.getParentComponent(), box.get());
    EXPECT_EQ (content.getPosition(), juce::Point<int> (box->getBorderSize(), box->getBorderSize()));

    // Only the content is resized; the box must notice this, grow with it and place itself again
    // by the same target and rule.
    content.setSize (200, 80);
    EXPECT_EQ (box->getWidth(), 200 + 2 * box->getBorderSize());
    EXPECT_EQ (box->getBounds(), sxPlaceCallOut ({200, 80}, box->getBorderSize(), 16.0f, {0, 100, 10, 400},
                                                 {0, 0, 800, 600}, true)
                                     .bounds);
    // Nothing dismissed the box in this test, so its modal state is ended by hand before the
    // unique_ptr deletes it.
    host.closeModalPanel (box.get());
}

TEST_F (CallOutBox, EscapeDismissesOnceAndEndsTheModalPanel)
{
    std::unique_ptr<SxCallOutBox> box (open());
    EXPECT_TRUE (box->isCurrentlyModal (false));
    // The alert sound is off while the box is up and comes on again once it is dismissed.
    EXPECT_FALSE (host.isAlertSoundEnabled);

    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (box->dismissed);
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (box->isCurrentlyModal (false));
    EXPECT_TRUE (host.isAlertSoundEnabled);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.last, box.get());

    // A repeated Escape is still consumed, and a late release outside is accepted too, but neither
    // tells the listener again.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    box->inputReleasedWhenModal();
    EXPECT_EQ (listener.calls, 1);
    // A key other than Escape is not consumed, so it stays available to others.
    EXPECT_FALSE (box->keyPressed (juce::KeyPress ('a')));
}

TEST_F (CallOutBox, AListenerMayDeleteTheBoxWhenToldOfTheDismissal)
{
    listener.deleteOnCall = true;
    // The listener owns the box's end here, so the test must not hold it in a unique_ptr as well.
    // Telling the listener has to be the last thing a dismissal does with the box, because the box
    // may be gone when the call returns.
    juce::Component::SafePointer<SxCallOutBox> box (open());
    box->inputReleasedWhenModal();
    EXPECT_EQ (box, nullptr);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (CallOutBox, WhileQuittingADismissalOnlyMarksTheBox)
{
    std::unique_ptr<SxCallOutBox> box (open());
    host.quitRequested = true;
    box->dismiss();
    // The mark is set, but hiding, ending the modal state and telling the listener are all left
    // out while the application is quitting.
    EXPECT_TRUE (box->dismissed);
    EXPECT_TRUE (box->isVisible());
    EXPECT_TRUE (box->isCurrentlyModal (false));
    EXPECT_EQ (listener.calls, 0);
    host.quitRequested = false;
    // The box is still modal because the dismissal did nothing else, so the test has to close the
    // panel itself.
    host.closeModalPanel (box.get());
}

TEST_F (CallOutBox, LetsPointerEventsThroughToTheCanvasOnlyWhenAsked)
{
    std::unique_ptr<SxCallOutBox> box (open());
    juce::Component elsewhere;
    // The canvas is blocked like other components until the flag is set.
    EXPECT_FALSE (box->canModalEventBeSentToComponent (&host.pictureCanvas));
    box->passEventsToCanvas = true;
    EXPECT_TRUE (box->canModalEventBeSentToComponent (&host.pictureCanvas));
    EXPECT_FALSE (box->canModalEventBeSentToComponent (&elsewhere));
    // A null target is refused even with the flag on.
    EXPECT_FALSE (box->canModalEventBeSentToComponent (nullptr));
    host.closeModalPanel (box.get());
}

TEST_F (CallOutBox, PaintsTheBubbleInTheKitGreyAtItsOwnOpacity)
{
    std::unique_ptr<SxCallOutBox> box (open());
    content.setVisible (false); // only the bubble
    const auto centre = box->getLocalBounds().getCentre();
    for (const float alpha : {1.0f, 0.5f})
    {
        box->backgroundAlpha = alpha;
        // Painting straight into a cleared image with an alpha channel, not onto a background,
        // lets the box's own opacity be read back from the pixels.
        juce::Image image (juce::Image::ARGB, box->getWidth(), box->getHeight(), true);
        {
            juce::Graphics g (image);
            box->paint (g);
        }
        const auto pixel = image.getPixelAt (centre.x, centre.y);
        // At half opacity 58 is stored as about 29, which scales back to just under 58, so the
        // result may be one off.
        EXPECT_NEAR (pixel.getRed(), 58, alpha < 1.0f ? 1 : 0); // premultiplied rounding at half opacity
        EXPECT_NEAR (pixel.getFloatAlpha(), alpha, 0.01f);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // outside the outline
    }
    host.closeModalPanel (box.get());
}

//==============================================================================
namespace
{
// Uses a real window and pointer events, which the tests above replace with direct calls, so it
// needs a display. The counting look and feel records the beeps that a blocked press would cause.
struct CallOutBoxWindow : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CountingLookAndFeel look;
    std::unique_ptr<sxtest::TestKitHost> host;
    std::unique_ptr<sxtest::TestWindow> window;
    sxtest::EventTarget target;
    juce::Component content;
    CountingListener listener;

    void SetUp() override
    {
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        host = std::make_unique<sxtest::TestKitHost>();
        window = std::make_unique<sxtest::TestWindow> (400, 300);
        host->mainWindow = &window->content;
        // The target fills the window, so a pointer event that gets past the box is counted there.
        target.setBounds (0, 0, 400, 300);
        window->content.addAndMakeVisible (target);
        content.setSize (80, 40);
    }

    // This also runs after a skipped SetUp, when both pointers are null and resetting them does
    // nothing. The default look and feel is cleared last, while the member it points to still
    // exists.
    void TearDown() override
    {
        window.reset();
        host.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    std::unique_ptr<SxCallOutBox> open()
    {
        auto box = std::make_unique<SxCallOutBox> (content, juce::Rectangle<int> (20, 20, 30, 20),
                                                   &window->content, true);
        box->dismissListener = &listener;
        host->showModalPanel (box.get(), false);
        return box;
    }
};
} // namespace

TEST_F (CallOutBoxWindow, APressOutsideLeavesItOpenAndTheReleaseDismissesItQuietly)
{
    auto box = open();
    const juce::Point<float> outside (350.0f, 250.0f);
    window->moveTo (outside);
    window->press (outside);
    EXPECT_TRUE (box->isVisible());
    EXPECT_EQ (listener.calls, 0);
    // A press outside a modal component normally sounds an alert; here it must be silent.
    EXPECT_EQ (look.audible, 0);

    window->release (outside);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_FALSE (box->isVisible());
    // Neither the press nor the release that dismissed the box may also act on what lies beneath
    // it.
    EXPECT_EQ (target.downs + target.ups, 0);

    window->click (outside); // a second release reaches the target, not the dismissed box
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (target.ups, 1);
}

TEST_F (CallOutBoxWindow, HidingItsParentDismissesIt)
{
    auto box = open();
    // The box is not hidden itself; it must react to no longer showing because its parent was
    // hidden.
    window->content.setVisible (false);
    EXPECT_EQ (listener.calls, 1);
    EXPECT_TRUE (box->dismissed);
    EXPECT_FALSE (box->isCurrentlyModal (false));
}

TEST_F (CallOutBoxWindow, TakingItOutOfItsWindowDismissesItAfterwards)
{
    listener.deleteOnCall = true;
    // Ownership passes to the listener, which deletes the box when it is told.
    auto* box = open().release();
    juce::Component::SafePointer<SxCallOutBox> watch (box);
    window->content.removeChildComponent (box);
    EXPECT_EQ (listener.calls, 0); // not from inside the framework's hierarchy notice
    // The dismissal arrives later through the message queue, so messages have to run until the
    // listener has been called and the box is gone.
    EXPECT_TRUE (sxtest::waitUntil ([&] { return listener.calls > 0 && watch == nullptr; }));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (watch, nullptr);
}
