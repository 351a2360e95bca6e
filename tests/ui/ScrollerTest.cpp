// The scroller's drag scrolling, gliding and eased scrolling, driven by synthesised mouse events
// and a hand-driven clock, and the geometry of its scroll-bar thumb.
#include "ui/SxKitClock.h"
#include "ui/SxScroller.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Puts 1000 by 1000 content in a 100 by 100 scroller, so the view can move from 0 to 900 on either
// axis. The tests call the mouse and timer methods themselves and run no message loop, so a glide
// moves only when step is called.
struct Scroller : ::testing::Test, SxScrollerCallback
{
    juce::ScopedJuceInitialiser_GUI gui;
    sx::SxScopedKitClock clock{5000};
    SxScroller scroller{"scroller"};
    // Raw pointers because the scroller takes them over: it is told to delete the content, and it
    // deletes the content's children too, as the ownership test below checks.
    juce::Component* content = new juce::Component();
    juce::Component* child = new juce::Component();
    juce::Point<float> downAt;
    juce::int64 downTime = 0;
    // Declared after the scroller and so destroyed before it: the scroller must not report an area
    // while it is being deleted.
    std::vector<juce::Rectangle<int>> reportedAreas;

    Scroller()
    {
        scroller.setSize (100, 100);
        content->setSize (1000, 1000);
        child->setBounds (0, 0, 1000, 1000);
        content->addAndMakeVisible (child);
        scroller.setViewedComponent (content, true);
        scroller.horizontal = false;
    }

    void scrollerVisibleAreaChanged (SxScroller* s, const juce::Rectangle<int>& area) override
    {
        EXPECT_EQ (s, &scroller);
        reportedAreas.push_back (area);
    }

    // An event on a component, at a point given in the scroller's coordinates.
    juce::MouseEvent event (juce::Point<float> at, juce::int64 timeMs, juce::Component* on)
    {
        // Both points are converted anew for each event, because the child moves under the pointer
        // as the view scrolls. With the view at y 12, the scroller's point (50, 48) is (50, 60) on
        // the child.
        return juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), on->getLocalPoint (&scroller, at),
            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, on, on, juce::Time (timeMs),
            on->getLocalPoint (&scroller, downAt), juce::Time (downTime), 1, false);
    }
    void press (juce::Point<float> at, juce::int64 timeMs, juce::Component* on = nullptr)
    {
        // Stored before the event is built, since event reads both for the mouse-down position and
        // time.
        downAt = at;
        downTime = timeMs;
        scroller.mouseDown (event (at, timeMs, on != nullptr ? on : child));
    }
    void drag (juce::Point<float> at, juce::int64 timeMs, juce::Component* on = nullptr)
    {
        scroller.mouseDrag (event (at, timeMs, on != nullptr ? on : child));
    }
    void release (juce::Point<float> at, juce::int64 timeMs, juce::Component* on = nullptr)
    {
        scroller.mouseUp (event (at, timeMs, on != nullptr ? on : child));
    }
    void step (int timerId)
    {
        clock.advance (SxScroller::stepMs);
        scroller.timerCallback (timerId);
    }
    int viewY() const { return scroller.getViewPositionY(); }
};
} // namespace

// The glide starts at the speed of the last drag, 12 pixels / 4 ms = 3 pixels per ms. Each step
// first takes 7 percent off the speed, then moves the view by the new speed times 30 ms.
TEST_F (Scroller, AFlickGlidesOnAndSlowsDownBySevenPercentAStep)
{
    press ({50, 60}, 1000);
    drag ({50, 48}, 1004); // 12 pixels in 4 ms
    EXPECT_EQ (viewY(), 12);
    EXPECT_FLOAT_EQ (scroller.speed, 3.0f);
    release ({50, 48}, 1004);
    ASSERT_TRUE (scroller.isTimerRunning (SxScroller::glideTimer));
    EXPECT_EQ (scroller.getTimerInterval (SxScroller::glideTimer), 30);

    step (SxScroller::glideTimer); // speed 2.79: 83.7 pixels
    EXPECT_EQ (viewY(), 95);
    step (SxScroller::glideTimer); // speed 2.5947: 77.84 pixels
    // The position loses its fraction at each step: 12 + 83.7 gives 95, then 95 + 77.84 gives 172.
    // Carrying the fraction along would give 173.
    EXPECT_EQ (viewY(), 172);
    step (SxScroller::glideTimer);
    EXPECT_EQ (viewY(), 244);

    int steps = 0;
    while (scroller.isTimerRunning (SxScroller::glideTimer) && steps < 1000)
    {
        const float before = scroller.speed;
        step (SxScroller::glideTimer);
        // The loss is 7 percent, but at least 0.005 and at most what is left. Below about 0.0714
        // the fixed loss is the larger: 0.05 goes to 0.045, not 0.0465. That is what brings the
        // speed to exactly 0 and lets the timer stop.
        EXPECT_NEAR (before - scroller.speed, juce::jmin (before, juce::jmax (before * 0.07f, 0.005f)),
                     1e-6f);
        ++steps;
    }
    EXPECT_LT (steps, 1000);
    EXPECT_EQ (scroller.speed, 0.0f);
    EXPECT_EQ (viewY(), 900); // stopped at the end of the content
}

TEST_F (Scroller, GlidingFollowsTheDragsDirectionOnTheChosenAxis)
{
    struct Case
    {
        bool horizontal;
        float from, to; // along the axis
        int viewAfterDrag, viewAfterStep;
    };
    const Case cases[] = {
        {false, 60, 40, 320, 320 + 139}, // up: view moves down, speed 5 -> 4.65, 139.5 px
        {false, 40, 60, 280, 140},       // down: view moves up, 140.5 cut toward zero
        {true, 60, 40, 320, 320 + 139},
        {true, 40, 60, 280, 140},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.horizontal << " " << c.from << " -> " << c.to);
        scroller.horizontal = c.horizontal;
        // Starting away from the edges leaves room both ways, and undoes the motion of the case
        // before.
        scroller.setViewPosition (300, 300);
        auto point = [&] (float along)
        { return c.horizontal ? juce::Point<float> (along, 50) : juce::Point<float> (50, along); };
        press (point (c.from), 2000);
        drag (point (c.to), 2004);
        // The release comes 6 ms after the last drag, at the same point, and the glide still
        // starts at the drag's speed.
        release (point (c.to), 2010);
        step (SxScroller::glideTimer);
        const auto view = scroller.getViewPosition();
        EXPECT_EQ (c.horizontal ? view.y : view.x, 300); // the other axis stays
        EXPECT_EQ (c.horizontal ? view.x : view.y, c.viewAfterStep);
        scroller.stopTimer (SxScroller::glideTimer);
    }
}

TEST_F (Scroller, SmallDragsDoNotScrollAndPressesStopTheMotion)
{
    press ({50, 60}, 1000);
    drag ({50, 52}, 1010); // 8 pixels: inside the dead zone
    EXPECT_EQ (viewY(), 0);
    EXPECT_FALSE (scroller.dragged);
    release ({50, 52}, 1020);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));

    // The distance piles up while the pointer is inside the zone.
    press ({50, 60}, 2000);
    drag ({50, 55}, 2010);
    // Neither 5-pixel move would leave the dead zone alone, but their sum of 10 does, and the view
    // then moves by all 10, not just by the last 5.
    drag ({50, 50}, 2020);
    EXPECT_EQ (viewY(), 10);

    // A drag that moved, then a last event that did not: no glide.
    drag ({50, 55}, 2030);
    // This event covers no distance, so the release finds no speed to glide with, however fast the
    // pointer moved before.
    drag ({50, 55}, 2040);
    release ({50, 55}, 2050);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));

    // A press stops a glide and an eased scroll where they are.
    press ({50, 60}, 3000);
    drag ({50, 30}, 3005);
    release ({50, 30}, 3005);
    step (SxScroller::glideTimer);
    ASSERT_TRUE (scroller.scrollToAnimated ({0, 600}, false, false));
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));
    step (SxScroller::easedScrollTimer);
    // Two steps, because the first callback of an eased scroll leaves the view where it is.
    step (SxScroller::easedScrollTimer);
    const int stoppedAt = viewY();
    press ({50, 50}, 4000);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::easedScrollTimer));
    EXPECT_EQ (viewY(), stoppedAt);
}

// The view follows 300 * sin (quarter turn * t / 400 ms), cut to whole pixels, with t counted from
// the first callback. The second step is at 30 ms: 300 * sin (0.1178) = 35.26, so 35. The
// fifteenth is at 420 ms, past the end, and lands on 300 itself.
TEST_F (Scroller, EasedScrollFollowsSineOutAndEndsExactlyOnTarget)
{
    // The target is clamped to 0..900 and then compared with the current view; if they are equal,
    // the call returns false and starts no timer.
    EXPECT_FALSE (scroller.scrollToAnimated ({0, 0}, false, false));     // already there
    EXPECT_FALSE (scroller.scrollToAnimated ({-50, -20}, false, false)); // clamps to where it is
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::easedScrollTimer));

    ASSERT_TRUE (scroller.scrollToAnimated ({0, 300}, false, false));
    EXPECT_EQ (scroller.getTimerInterval (SxScroller::easedScrollTimer), 30);
    const int expected[] = {0, 35, 70, 103, 136, 166, 194, 220, 242, 261, 277, 288, 296, 299, 300};
    for (int view : expected)
    {
        ASSERT_TRUE (scroller.isTimerRunning (SxScroller::easedScrollTimer));
        step (SxScroller::easedScrollTimer);
        EXPECT_EQ (viewY(), view);
    }
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::easedScrollTimer));

    scroller.setViewPosition (0, 900);
    EXPECT_FALSE (scroller.scrollToAnimated ({0, 1200}, false, false)); // clamps to the end it is at
}

// A drag that begins on a slider is left to the slider only if the slider can use it, that is, if
// it is enabled and its range is not empty. Otherwise it scrolls the view.
TEST_F (Scroller, DisabledDragScrollingAndSliderGesturesLeaveTheViewAlone)
{
    scroller.dragScrollEnabled = false;
    press ({50, 90}, 1000);
    drag ({50, 10}, 1010);
    release ({50, 10}, 1011);
    EXPECT_EQ (viewY(), 0);
    EXPECT_FALSE (scroller.isTimerRunning (SxScroller::glideTimer));
    scroller.dragScrollEnabled = true;

    struct Case
    {
        const char* name;
        double min, max;
        bool enabled;
        bool scrolls;
    };
    const Case cases[] = {
        {"live slider", 0.0, 1.0, true, false},
        {"empty range", 0.0, 0.0, true, true},
        {"disabled slider", 0.0, 1.0, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        scroller.setViewPosition (0, 0);
        auto* slider = new juce::Slider();
        content->addAndMakeVisible (slider);
        slider->setBounds (0, 0, 100, 100);
        slider->setRange (c.min, c.max);
        slider->setEnabled (c.enabled);
        press ({50, 90}, 1000, slider);
        drag ({50, 10}, 1010, slider);
        release ({50, 10}, 1011, slider);
        EXPECT_EQ (viewY() > 0, c.scrolls);
        // A case that scrolled leaves a glide running, which would carry on into the next case.
        scroller.stopTimer (SxScroller::glideTimer);
        delete slider;
    }
}

// While a drag scrolls, the scroller turns off clicks for itself and its children, so JUCE's hit
// test finds neither. The release must turn both back on, or the content would no longer react to
// the mouse.
TEST_F (Scroller, AMovingDragOnAChildStopsClicksUntilTheRelease)
{
    bool self = true, children = true;
    press ({50, 60}, 1000);
    drag ({50, 40}, 1010);
    scroller.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    release ({50, 40}, 1020);
    scroller.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_TRUE (children);
}

TEST_F (Scroller, TellsItsCallbackWhenTheVisibleAreaChanges)
{
    scroller.callback = this;
    scroller.setViewPosition (0, 50);
    ASSERT_FALSE (reportedAreas.empty());
    EXPECT_EQ (reportedAreas.back(), juce::Rectangle<int> (0, 50, 100, 100));
}

// A JUCE component does not delete its children when it goes, so the scroller has to delete the
// grandchild as well as the content. The SafePointer turns null once that has happened.
TEST (ScrollerOwnership, DeletingTheScrollerDeletesItsContentAndTellsTheCallbackNothing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Owner : SxScrollerCallback
    {
        void scrollerVisibleAreaChanged (SxScroller*, const juce::Rectangle<int>&) override { ++calls; }
        int calls = 0;
    } owner;
    auto* scroller = new SxScroller ("s");
    scroller->setSize (100, 100);
    auto* content = new juce::Component();
    content->setSize (100, 400);
    juce::Component::SafePointer<juce::Component> grandchild (new juce::Component());
    content->addAndMakeVisible (grandchild.getComponent());
    scroller->setViewedComponent (content, true);
    // Scrolled before the callback is set, so the count starts at 0, and a deletion that reported
    // the view going back to the top would show.
    scroller->setViewPosition (0, 100);
    scroller->callback = &owner;

    delete scroller;
    EXPECT_EQ (owner.calls, 0);
    EXPECT_EQ (grandchild, nullptr);
}

// The inset is 1 pixel a side, or 2 on a bar thicker than 15, and the corner is half the thumb's
// thickness. For the first case: x 90 + 1, y 20 + 1, width 10 - 2, length 60 - 2, corner 8 / 2 =
// 4. The 15-pixel bar still has the 1-pixel inset.
TEST (ScrollerLook, ThumbIsInsetByTheSlotIndentAndFullyRounded)
{
    struct Case
    {
        int x, y, width, height;
        bool vertical;
        juce::Rectangle<float> area;
        float corner;
    };
    const Case cases[] = {
        {90, 0, 10, 200, true, {91, 21, 8, 58}, 4}, // thumb start 20, size 60
        {84, 0, 16, 200, true, {86, 22, 12, 56}, 6},
        {0, 90, 200, 10, false, {21, 91, 58, 8}, 4},
        {0, 84, 200, 16, false, {22, 86, 56, 12}, 6},
        {90, 0, 15, 200, true, {91, 21, 13, 58}, 6.5f}, // 15 is not above 15: no indent
    };
    for (const auto& c : cases)
    {
        const auto thumb = sxScrollThumb (c.x, c.y, c.width, c.height, c.vertical, 20, 60);
        EXPECT_EQ (thumb.area, c.area) << c.width << "x" << c.height;
        EXPECT_EQ (thumb.cornerSize, c.corner) << c.width << "x" << c.height;
    }
    // A thumb of length 0 gives an empty area, not a negative length left over from the inset.
    EXPECT_TRUE (sxScrollThumb (90, 0, 10, 200, true, 20, 0).area.isEmpty());
}

TEST (ScrollerLook, BarsTakeNoDefaultThicknessAndInvisibleButtons)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SxScrollerLookAndFeel look;
    juce::ScrollBar bar (true);
    bar.setBounds (0, 0, 10, 200);
    EXPECT_EQ (look.getDefaultScrollbarWidth(), 0);
    EXPECT_EQ (look.getScrollbarButtonSize (bar), 12);
    EXPECT_EQ (look.getMinimumScrollbarThumbSize (bar), 20);

    // A scroller whose owner sets no thickness shows no bar; 10 shows a 10-pixel one.
    SxScroller scroller ("s");
    scroller.setSize (100, 100);
    scroller.setViewedComponent (new juce::Component(), true);
    // Taller than the scroller, so a vertical bar is needed and only its thickness decides whether
    // it shows.
    scroller.getViewedComponent()->setSize (100, 1000);
    EXPECT_EQ (scroller.getScrollBarThickness(), 0);
    scroller.setScrollBarThickness (10);
    EXPECT_TRUE (scroller.getVerticalScrollBar().isVisible());
    EXPECT_EQ (scroller.getVerticalScrollBar().getWidth(), 10);

    // Drawing paints the white thumb and nothing where the track would be.
    juce::Image image (juce::Image::ARGB, 10, 200, true);
    juce::Graphics g (image);
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white);
    look.drawScrollbar (g, bar, 0, 0, 10, 200, true, 20, 60, false, false);
    // The thumb runs from y 20 to 80, so y 50 is on it and y 150 is beyond it. The image starts
    // out transparent, so alpha 0 means nothing was drawn there.
    EXPECT_EQ (image.getPixelAt (3, 50).getAlpha(), 255);
    EXPECT_GT (image.getPixelAt (3, 50).getBrightness(), 0.9f);
    EXPECT_EQ (image.getPixelAt (3, 150).getAlpha(), 0);
}
