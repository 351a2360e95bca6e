// Drag scrolling of a layout panel and the snapshot shown by a fade-out, on a real window.
#include "WindowTestSupport.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxKitClock.h"
#include "ui/SxLayoutComponent.h"

namespace
{
// The window is created in SetUp rather than as a plain member, because making it needs a display
// and takes the pointer lock shared by the test processes.
struct WidgetsWindow : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<sxtest::TestWindow> window;

    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so no window is made and the test body does not run.
        // TearDown still runs and resets an empty pointer, which does nothing.
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        window = std::make_unique<sxtest::TestWindow> (300, 200);
    }
    void TearDown() override { window.reset(); }

    // A panel of ten 40-pixel buttons filling the window; counts the clicks of each.
    SxLayoutComponent* addPanel (juce::uint8 scrollable, std::vector<int>& clicks)
    {
        auto* panel = new SxLayoutComponent (1, scrollable);
        window->content.addAndMakeVisible (panel);
        panel->setBounds (0, 0, 300, 200);
        // The counters must exist before a button can index them. The buttons keep a reference to
        // the caller's vector, so it has to outlive the panel.
        clicks.assign (10, 0);
        for (int i = 0; i < 10; ++i)
        {
            auto* button = new juce::TextButton ("button" + juce::String (i));
            button->setSize (100, 40);
            button->onClick = [&clicks, i] { ++clicks[static_cast<size_t> (i)]; };
            panel->addItem (button, false);
        }
        panel->layoutItems();
        return panel;
    }

    // Moves in equal steps and ends exactly at toY: from 175 to 75 in 20 steps is 5 pixels a step.
    // The first move has the button up, so the press that follows is seen as a fresh one at the
    // starting point.
    void dragVertically (float x, float fromY, float toY, int steps)
    {
        window->moveTo ({x, fromY});
        window->press ({x, fromY});
        for (int i = 1; i <= steps; ++i)
            window->mouse ({x, fromY + (toY - fromY) * static_cast<float> (i) / static_cast<float> (steps)},
                           true);
        window->release ({x, toY});
    }
};
} // namespace

TEST_F (WidgetsWindow, DraggingTheColumnScrollsItAndTheButtonUnderThePointerIsNotClicked)
{
    // Declared before the panel, so it is destroyed after the buttons that refer to it.
    std::vector<int> clicks;
    // JUCE parents do not own their children, so the test holds the panel. It is deleted at the
    // end of the body, while the window still exists.
    std::unique_ptr<SxLayoutComponent> panel (addPanel (1, clicks));
    dragVertically (150.0f, 175.0f, 75.0f, 20);          // from the fourth button (y 160 to 200) up
    EXPECT_GT (panel->scroller->getViewPositionY(), 50); // the button stays under the pointer...
    EXPECT_EQ (clicks[3], 0);                            // ...but takes no click
    // Ends any glide that the release started, so no timer of the scroller is left to move the
    // view.
    panel->scroller->stopTimer (SxScroller::glideTimer);
}

TEST_F (WidgetsWindow, ASmallDragLeavesTheViewAndTheButtonGetsItsClick)
{
    std::vector<int> clicks;
    std::unique_ptr<SxLayoutComponent> panel (addPanel (1, clicks));
    // Two steps of 4 pixels, to 121 and then 117, both still inside the third button, so press and
    // release land on the same one.
    dragVertically (150.0f, 125.0f, 117.0f, 2); // 8 pixels, on the third button (y 110 to 150)
    EXPECT_EQ (panel->scroller->getViewPositionY(), 0);
    EXPECT_EQ (clicks[2], 1);
}

TEST_F (WidgetsWindow, ANonScrollablePanelIgnoresDrags)
{
    std::vector<int> clicks;
    // A first argument of 0 is the one difference in the panel from the tests above. The drag
    // covers the same 100 pixels, in steps of 20, yet the view must stay at 0.
    std::unique_ptr<SxLayoutComponent> panel (addPanel (0, clicks));
    dragVertically (150.0f, 175.0f, 75.0f, 5);
    EXPECT_EQ (panel->scroller->getViewPositionY(), 0);
}

TEST_F (WidgetsWindow, FadeOutHidesTheComponentAtOnceAndFadesASnapshotInItsPlace)
{
    // The kit's clock is set by hand and timerCallback is called directly, so the fade's progress
    // does not depend on how fast the test runs.
    sx::SxScopedKitClock clock{5000};
    EaseComponentAnimator animator;
    juce::Component parent;
    window->content.addAndMakeVisible (parent);
    parent.setBounds (0, 0, 300, 200);
    juce::Component item;
    parent.addAndMakeVisible (item);
    item.setBounds (20, 20, 100, 50);

    animator.fadeOut (&item, 100);
    EXPECT_FALSE (item.isVisible());
    ASSERT_EQ (parent.getNumChildComponents(), 2);
    // The snapshot is whichever child is not the item, so the test does not depend on their order.
    auto* proxy =
        parent.getChildComponent (0) == &item ? parent.getChildComponent (1) : parent.getChildComponent (0);
    EXPECT_TRUE (proxy->isVisible());
    EXPECT_EQ (proxy->getBounds(), item.getBounds());
    // Both start as true, so a false can only come from the snapshot. It must not catch clicks
    // while it fades.
    bool selfClicks = true, childClicks = true;
    proxy->getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);

    clock.advance (50);
    animator.timerCallback();
    // At 50 of 100 milliseconds only a value strictly between the ends is required, which leaves
    // the easing curve free.
    EXPECT_GT (proxy->getAlpha(), 0.0f);
    EXPECT_LT (proxy->getAlpha(), 1.0f);

    clock.advance (50);
    animator.timerCallback();
    EXPECT_EQ (parent.getNumChildComponents(), 1); // the snapshot is gone
    EXPECT_FALSE (item.isVisible());
    // The item ends transparent as well as hidden, so setVisible alone would not make it seen
    // again.
    EXPECT_EQ (item.getAlpha(), 0.0f);
    // The parent is a local of this test, while the window's content lives on until TearDown.
    window->content.removeChildComponent (&parent);
}
