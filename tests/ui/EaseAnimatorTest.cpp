// The animator with a hand-driven clock: each tick advances the clock and calls the timer step.
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxKitClock.h"

#include <gtest/gtest.h>

namespace
{
// Drives the animator without waiting for real time: a test starts an animation, moves the kit
// clock by hand and calls the timer step itself, so positions and alphas at a given moment can be
// computed exactly. The item sits in a parent of known size and is put back to a known place by
// tests that run several passes. Each step works from the time elapsed on that clock, so a real
// timer message that slips in while messages are dispatched finds no time gone by.
struct Animator : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sx::SxScopedKitClock clock{5000};
    juce::Component parent;
    juce::Component item;
    EaseComponentAnimator animator;

    Animator()
    {
        parent.setSize (400, 300);
        parent.addAndMakeVisible (item);
        item.setBounds (0, 0, 100, 50);
    }

    void tick (juce::uint32 ms)
    {
        clock.advance (ms);
        animator.timerCallback();
    }
};

using juce::Rectangle;
} // namespace

TEST_F (Animator, MovesAlongTheCurveAndEndsAtTheFirstTickAtOrPastTheDuration)
{
    const Rectangle<int> destination (200, 100, 100, 50);
    animator.animateComponent (&item, destination, 1.0f, 300, false, kEaseQuadraticIn, 1.0, 1.0);
    EXPECT_TRUE (animator.isTimerRunning());
    EXPECT_EQ (animator.getTimerInterval(), 10);

    // Half of 300 ms is 0.5 of the time and 0.5 * 0.5 = 0.25 of the way: x = 200 / 4 = 50, y = 100
    // / 4 = 25.
    tick (150); // quadratic in at half time: a quarter of the way
    EXPECT_EQ (item.getBounds(), Rectangle<int> (50, 25, 100, 50));
    // At 299 of 300 ms the item is just short of the end; the 1 ms after it lands exactly on the
    // duration, which already counts as finished.
    tick (149);
    EXPECT_TRUE (animator.isAnimating (&item));
    EXPECT_NE (item.getBounds(), destination);
    tick (1);
    EXPECT_FALSE (animator.isAnimating (&item));
    EXPECT_EQ (item.getBounds(), destination);
    EXPECT_FALSE (animator.isTimerRunning());
}

TEST_F (Animator, EdgesAreTruncatedAndRoundedUp)
{
    // Sine out at 10 of 300 ms from (0, 0, 100, 50) to (7, 3, 101, 51): every edge moves a fraction.
    animator.animateComponent (&item, {7, 3, 101, 51}, 1.0f, 300, false, kEaseSineOut, 1.0, 1.0);
    tick (10); // sin(pi / 60) = 0.052: left 0.37, top 0.16, right 100.42, bottom 50.21
    // Left and top are cut down to 0, right and bottom go up to 101 and 51, so the whole-pixel
    // bounds enclose the fractional ones.
    EXPECT_EQ (item.getBounds(), Rectangle<int> (0, 0, 101, 51));
}

TEST_F (Animator, AnimatingAgainRetargetsTheSameTaskFromWhereTheComponentIs)
{
    animator.animateComponent (&item, {200, 0, 100, 50}, 1.0f, 100, false, kEaseQuadraticIn, 1.0, 1.0);
    tick (50);
    const auto halfway = item.getBounds();
    EXPECT_EQ (halfway.getX(), 50);
    int created = 0;
    // Counts change messages; it is a local object, so it has to be removed from the animator
    // before the test ends.
    struct Counter : juce::ChangeListener
    {
        int* n;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++*n; }
    } counter;
    counter.n = &created;
    animator.addChangeListener (&counter);

    animator.animateComponent (&item, {0, 0, 100, 50}, 1.0f, 100, false, kEaseQuadraticIn, 1.0, 1.0);
    // Change messages arrive through the message loop; without running it the count would be 0
    // even if one had been sent.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (created, 0); // no new task, so no change message
    // The 100 ms count from the second call, not the first, and the move starts at x = 50, where
    // the item was.
    tick (100);
    EXPECT_EQ (item.getBounds(), Rectangle<int> (0, 0, 100, 50));
    animator.removeChangeListener (&counter);
}

TEST_F (Animator, NothingToDoEndsAtTheNextTickAndShortDurationsTakeOneMillisecond)
{
    // Bounds and alpha already match the target, so the task is over at a tick with no time
    // elapsed instead of lasting 500 ms.
    animator.animateComponent (&item, item.getBounds(), 1.0f, 500, false, kEaseSineIn, 1.0, 1.0);
    tick (0);
    EXPECT_FALSE (animator.isAnimating (&item));

    for (int duration : {0, 1})
    {
        SCOPED_TRACE (duration);
        // The pass before left the item at x = 30, the destination; without this reset the second
        // pass would have nothing to move.
        item.setBounds (0, 0, 100, 50);
        animator.animateComponent (&item, {30, 0, 100, 50}, 1.0f, duration, false, kEaseBackIn, 1.0, 1.0);
        tick (10);
        EXPECT_FALSE (animator.isAnimating (&item));
        EXPECT_EQ (item.getX(), 30);
    }
}

TEST_F (Animator, ADeletedComponentEndsItsTaskWithoutBeingTouched)
{
    auto* doomed = new juce::Component();
    parent.addAndMakeVisible (doomed);
    doomed->setBounds (0, 0, 10, 10);
    animator.animateComponent (doomed, {100, 100, 10, 10}, 0.5f, 300, false, kEaseSineOut, 1.0, 1.0);
    // A second task that has to survive, to show that dropping the deleted component's task leaves
    // the others running.
    animator.animateComponent (&item, {100, 0, 100, 50}, 1.0f, 300, false, kEaseSineOut, 1.0, 1.0);
    tick (50);
    delete doomed;
    // This step comes after the delete: the animator has to notice that the component is gone
    // before it sets any bounds or alpha.
    tick (10);
    EXPECT_FALSE (animator.isAnimating (doomed));
    EXPECT_TRUE (animator.isAnimating (&item));
}

TEST_F (Animator, CancellingJumpsToTheEndOrStaysWhereTheLastTickLeftIt)
{
    for (bool moveToFinal : {true, false})
    {
        SCOPED_TRACE (moveToFinal);
        // Both passes start from the same bounds and full alpha, as the pass before changed them.
        item.setBounds (0, 0, 100, 50);
        item.setAlpha (1.0f);
        animator.animateComponent (&item, {200, 0, 100, 50}, 0.0f, 300, false, kEaseQuadraticIn, 1.0, 1.0);
        tick (150);
        const auto mid = item.getBounds();
        const float midAlpha = item.getAlpha();
        animator.cancelAllAnimations (moveToFinal);
        EXPECT_FALSE (animator.isAnimating (&item));
        // At half time the item is a quarter of the way, at x = 50; cancelling either jumps to x =
        // 200 and alpha 0 or leaves both as they were.
        EXPECT_EQ (item.getBounds(), moveToFinal ? Rectangle<int> (200, 0, 100, 50) : mid);
        EXPECT_EQ (item.getAlpha(), moveToFinal ? 0.0f : midAlpha);
        tick (10); // the timer stops at the first tick that finds no task
        EXPECT_FALSE (animator.isTimerRunning());
    }
}

TEST_F (Animator, FadesChangeAlphaAndLeaveSettledComponentsAlone)
{
    item.setVisible (false);
    // The item is already hidden, so there is nothing to fade and no task is made.
    animator.fadeOut (&item, 200);
    EXPECT_FALSE (item.isVisible());
    EXPECT_FALSE (animator.isAnimating (&item));

    animator.fadeIn (&item, 200);
    EXPECT_TRUE (item.isVisible());
    // A fade in from hidden sets alpha to 0 as it shows the item, so it does not flash up opaque
    // before the first tick.
    EXPECT_EQ (item.getAlpha(), 0.0f);
    tick (100);
    // At half time sine in gives 1 - cos(pi / 4) = 0.293. A JUCE component stores its alpha in 8
    // bits, hence the tolerance of one step of 255.
    EXPECT_NEAR (item.getAlpha(), 1.0f - std::cos (juce::MathConstants<float>::pi / 4.0f),
                 1.0f / 255.0f); // sine in

    tick (100);
    EXPECT_EQ (item.getAlpha(), 1.0f);

    animator.fadeIn (&item, 200); // visible and opaque: nothing
    EXPECT_FALSE (animator.isAnimating (&item));
}

TEST_F (Animator, AnimatingClearsTheLayoutExpressionsPositioner)
{
    SxComponent child ("child");
    parent.addAndMakeVisible (child);
    // The right edge follows the parent's width, so the child is 400 wide now and would be laid
    // out again whenever the parent changes size.
    child.setBounds ("0, 0, left + parent.width, top + 40");
    ASSERT_NE (child.getPositioner(), nullptr);
    animator.animateComponent (&child, {0, 100, 400, 40}, 1.0f, 100, false, kEaseSineIn, 1.0, 1.0);
    EXPECT_EQ (child.getPositioner(), nullptr);
    tick (100);
    // With the positioner still there, this resize would pull the child back to the top and make
    // it 500 wide, undoing the animation's result.
    parent.setSize (500, 300);
    EXPECT_EQ (child.getBounds(), Rectangle<int> (0, 100, 400, 40));
    parent.removeChildComponent (&child);
}

TEST_F (Animator, LinkedVariantKeepsTheBottomOnTheLinkedComponentsTop)
{
    EaseComponentAnimatorLinkedBottomToTopComponent linkedAnimator;
    juce::Component below;
    parent.addAndMakeVisible (below);
    below.setBounds (0, 200, 100, 50);
    item.setBounds (0, 0, 100, 200);

    linkedAnimator.animateComponent (&item, {0, 100, 100, 100}, 1.0f, 150, false, kEaseSineIn, 1.0, 1.0, &below);
    // tick() steps the fixture's own animator, so this test moves the clock and calls the linked
    // animator by hand.
    clock.advance (50);
    linkedAnimator.timerCallback();
    EXPECT_EQ (item.getBottom(), 200);
    EXPECT_GT (item.getY(), 0);

    // Moved in mid-animation: the bottom has to follow the linked component's present top, not the
    // 200 it had at the start.
    below.setTopLeftPosition (0, 260);
    clock.advance (50);
    linkedAnimator.timerCallback();
    EXPECT_EQ (item.getBottom(), 260);

    clock.advance (50);
    linkedAnimator.timerCallback();
    EXPECT_FALSE (linkedAnimator.isAnimating (&item));
    // The top comes from the destination, the bottom from the linked component: the height is 260
    // - 100 = 160, not the 100 that was asked for.
    EXPECT_EQ (item.getBounds(), Rectangle<int> (0, 100, 100, 160));
}
