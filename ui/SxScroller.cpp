/*
 * Moves a viewport in three ways that share its view position: a drag follows the pointer, a glide
 * carries on after a flick, and an eased scroll runs to a position the owner gives. mouseDrag()
 * records speed and direction, mouseUp() decides whether they start a glide, and each timer step
 * stops its timer, moves the view and restarts the timer while motion remains. A press stops both
 * timed motions, and an eased scroll stops a glide. The look-and-feel class draws the bars, with
 * sxScrollThumb() giving the thumb's shape.
 */
#include "ui/SxScroller.h"

#include "ui/EaseValue.h"
#include "ui/PointerRules.h"
#include "ui/SxKitClock.h"

#include <cmath>

//==============================================================================
void SxScrollerLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool,
                                                 bool)
{
}

SxScrollThumb sxScrollThumb (int x, int y, int width, int height, bool isVertical, int thumbStart,
                             int thumbSize)
{
    // A bar thicker than 15 pixels gets one more pixel of margin. A vertical bar 16 wide has t =
    // 2, so its thumb is 12 wide with a corner size of 6; one 15 wide has t = 1 and a thumb 13
    // wide.
    const int slotIndent = juce::jmin (width, height) > 15 ? 1 : 0;
    const auto t = static_cast<float> (slotIndent + 1);
    SxScrollThumb thumb;
    if (thumbSize <= 0)
        return thumb;
    if (isVertical)
    {
        thumb.area = {static_cast<float> (x) + t, static_cast<float> (thumbStart) + t,
                      static_cast<float> (width) - 2.0f * t, static_cast<float> (thumbSize) - 2.0f * t};
        thumb.cornerSize = (static_cast<float> (width) - 2.0f * t) / 2.0f;
    }
    else
    {
        thumb.area = {static_cast<float> (thumbStart) + t, static_cast<float> (y) + t,
                      static_cast<float> (thumbSize) - 2.0f * t, static_cast<float> (height) - 2.0f * t};
        thumb.cornerSize = (static_cast<float> (height) - 2.0f * t) / 2.0f;
    }
    return thumb;
}

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                           int height, bool isVertical, int thumbStart, int thumbSize, bool,
                                           bool)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    juce::Path thumbPath;
    const auto thumb = sxScrollThumb (x, y, width, height, isVertical, thumbStart, thumbSize);
    if (thumbSize > 0)
        thumbPath.addRoundedRectangle (thumb.area, thumb.cornerSize);

    g.setColour (bar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumbPath);

    // A faint shade over the far half of the thumb.
    {
        juce::Graphics::ScopedSaveState state (g);
        const juce::Colour shade (0x10000000), clear (0x00000000);
        if (isVertical)
        {
            // For a bar 10 wide at x = 0 the clip starts at 5, the shade is even up to 6 and then
            // fades out by 10. The saved state drops this clip before the thumb's outline is
            // drawn.
            g.reduceClipRegion (x + width / 2, y, width, height);
            g.setGradientFill (
                juce::ColourGradient (shade, static_cast<float> (x) + 0.6f * static_cast<float> (width), 0.0f,
                                      clear, static_cast<float> (x + width), 0.0f, false));
        }
        else
        {
            g.reduceClipRegion (x, y + height / 2, width, height);
            g.setGradientFill (juce::ColourGradient (
                shade, 0.0f, static_cast<float> (y) + 0.6f * static_cast<float> (height), clear, 0.0f,
                static_cast<float> (y + height), false));
        }
        g.fillPath (thumbPath);
    }

    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (thumbPath, juce::PathStrokeType (0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& bar)
{
    return 2 * juce::jmin (bar.getWidth(), bar.getHeight());
}

int SxScrollerLookAndFeel::getDefaultScrollbarWidth()
{
    return 0;
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& bar)
{
    return 2 + (bar.isVertical() ? bar.getWidth() : bar.getHeight());
}

//==============================================================================
SxScroller::SxScroller (const juce::String& componentName) : look (std::make_unique<SxScrollerLookAndFeel>())
{
    setName (componentName);
    // Dragging is ours; the viewport's own drag scrolling stays off.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    setLookAndFeel (look.get());
}

SxScroller::~SxScroller()
{
    // Taking the content down changes the visible area; the owner (usually a parent being deleted,
    // whose own part is already gone) must not hear of it.
    callback = nullptr;
    stopTimer (easedScrollTimer);
    stopTimer (glideTimer);
    // The content's children are deleted even when the content itself belongs to someone else, so
    // they must be created with new and have no other owner.
    if (auto* content = getViewedComponent())
        content->deleteAllChildren();
    setViewedComponent (nullptr); // deletes the viewed component when the scroller owns it
    // The look is a member and is destroyed after this body has run, so the component must let go
    // of it first.
    setLookAndFeel (nullptr);
}

juce::Point<int> SxScroller::contentPositionFor (juce::Point<int> viewPosition) const
{
    auto* content = getViewedComponent();
    if (content == nullptr)
        return {};
    // With a view 200 wide and content 500 wide, position 400 gives max(-300, -400) = -300, the
    // far end. Content narrower than the view gives 0.
    return {
        juce::jmax (juce::jmin (0, getViewWidth() - content->getWidth()), juce::jmin (0, -viewPosition.x)),
        juce::jmax (juce::jmin (0, getViewHeight() - content->getHeight()), juce::jmin (0, -viewPosition.y))};
}

bool SxScroller::scrollToAnimated (juce::Point<int> target, bool keepX, bool keepY)
{
    stopTimer (glideTimer);
    const auto view = getViewPosition();
    if (!keepX)
    {
        animStartX = static_cast<float> (view.x);
        animDeltaX = static_cast<float> (target.x - view.x);
    }
    if (!keepY)
    {
        animStartY = static_cast<float> (view.y);
        animDeltaY = static_cast<float> (target.y - view.y);
    }

    const juce::Point<int> end (static_cast<int> (static_cast<float> (view.x) + animDeltaX),
                                static_cast<int> (static_cast<float> (view.y) + animDeltaY));
    // Comparing clamped positions catches a target beyond the range: with the view already at the
    // far end, asking for more returns false.
    if (contentPositionFor (view) == contentPositionFor (end))
        return false;

    // Zero makes the first step take its own time as the start, so the wait for that step is not
    // counted in the 400 ms.
    animStartTime = 0;
    animElapsed = 0;
    animDuration = 400;
    startTimer (easedScrollTimer, stepMs);
    return true;
}

void SxScroller::easedScrollStep()
{
    stopTimer (easedScrollTimer);
    const auto now = static_cast<int> (sx::kitMilliseconds());
    if (animStartTime == 0)
        animStartTime = now;
    // The cap makes the last step land on the end of the curve: one that comes after 410 ms counts
    // as 400 and ends the run.
    animElapsed = juce::jmin (now - animStartTime, animDuration);

    const auto t = static_cast<float> (animElapsed);
    const auto d = static_cast<float> (animDuration);
    const float x = animDeltaX == 0.0f ? animStartX : easeValue (kEaseSineOut, t, animStartX, animDeltaX, d);
    const float y = animDeltaY == 0.0f ? animStartY : easeValue (kEaseSineOut, t, animStartY, animDeltaY, d);
    setViewPosition (static_cast<int> (x), static_cast<int> (y));
    repaint();

    if (animElapsed < animDuration)
        startTimer (easedScrollTimer, stepMs);
}

void SxScroller::glideStep()
{
    stopTimer (glideTimer);
    // Speed drops by 7 percent a step but by at least 0.005, so it reaches zero instead of
    // shrinking for ever. From 1.0 it falls to 0.93, and this step then covers 27.9 pixels before
    // truncation.
    const double decrease = juce::jmax (static_cast<double> (speed) * 0.07, 0.005);
    speed = juce::jmax (0.0f, static_cast<float> (static_cast<double> (speed) - decrease));

    float step = speed * static_cast<float> (stepMs);
    if (direction < 0)
        step = -step;
    const auto view = getViewPosition();
    if (horizontal)
        setViewPosition (static_cast<int> (static_cast<float> (view.x) + step), view.y);
    else
        setViewPosition (view.x, static_cast<int> (static_cast<float> (view.y) + step));

    if (speed > 0.0f)
        startTimer (glideTimer, stepMs);
}

void SxScroller::timerCallback (int timerID)
{
    if (timerID == easedScrollTimer)
        easedScrollStep();
    else if (timerID == glideTimer)
        glideStep();
    else
        stopTimer (timerID);
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    if (!dragScrollEnabled || sxMouseTakenBySlider (e))
        return;
    stopTimer (glideTimer);
    stopTimer (easedScrollTimer);
    setViewPosition (getViewPosition());
    dragged = false;
    // Measured against the scroller because the content itself moves under the pointer during a
    // drag.
    pressPoint = e.getEventRelativeTo (this).getPosition();
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragScrollEnabled || sxMouseTakenBySlider (e))
        return;
    // Cleared on each drag event, so a release can start a glide only when the last event moved
    // the view.
    dragged = false;
    if (!pressPoint.has_value())
        return;

    const auto p = e.getEventRelativeTo (this).getPosition();
    const int dx = pressPoint->x - p.x;
    const int dy = pressPoint->y - p.y;
    const int d = horizontal ? dx : dy;

    direction = d < 0 ? -1 : 1;
    const auto time = e.eventTime.toMilliseconds();
    auto interval = time - lastEventTime;
    // Two events can carry the same millisecond; 1 avoids a division by zero.
    if (interval == 0)
        interval = 1;
    lastEventTime = time;
    speed = std::abs (static_cast<float> (d) / static_cast<float> (interval));

    const auto offset = e.getOffsetFromDragStart();
    const auto view = getViewPosition();
    if (horizontal && std::abs (offset.x) > dragDeadZone)
    {
        setViewPosition (view.x + dx, view.y);
        // The next event measures from here. Inside the dead zone the press point stays put, so
        // the first move covers the whole distance: pressed at 100 and now at 91, the view moves
        // by 9.
        pressPoint->x = p.x;
        dragged = true;
    }
    else if (!horizontal && std::abs (offset.y) > dragDeadZone)
    {
        setViewPosition (view.x, view.y + dy);
        pressPoint->y = p.y;
        dragged = true;
    }

    // Once the view follows the pointer the child under it must not take the release as a click.
    if (e.eventComponent != this && dragged)
        setInterceptsMouseClicks (false, false);
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (!dragScrollEnabled || sxMouseTakenBySlider (e))
        return;
    // Undoes the switch made in mouseDrag(), so that the children get clicks again.
    if (e.eventComponent != this)
        setInterceptsMouseClicks (true, true);
    if (dragged)
    {
        pressPoint = e.getEventRelativeTo (this).getPosition();
        // Speed is in pixels per ms, so a release at 70 pixels a second or slower leaves the view
        // where it is.
        if (speed > 0.07f)
            startTimer (glideTimer, stepMs);
    }
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    // There is no callback until the owner sets one, and none once destruction has begun.
    if (callback != nullptr)
        callback->scrollerVisibleAreaChanged (this, newVisibleArea);
}
