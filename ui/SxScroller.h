#pragma once
// SxScroller: the kit's scroll view. A framework viewport that the user can also scroll by dragging
// its content (past an 8-pixel dead zone), that keeps gliding after a flick and slows down, and
// that its owner can scroll to a position with an eased animation (400 ms, sine out). It tells
// its SxScrollerCallback whenever the visible area changes and draws thin white scroll-bar thumbs
// with no track.
//
// The drag handlers see the events of the viewed component and its children because the owner
// registers the scroller as their mouse listener (nested children included). A gesture that a
// live slider takes is left to the slider.
//
// Timers (multi-timer ids, 30 ms, restarted from each step): 1000 eased scroll, 100 gliding. Both
// read the kit clock (ui/SxKitClock.h); drags read the events' times.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class SxScroller;

class SxScrollerCallback
{
public:
    virtual void scrollerVisibleAreaChanged (SxScroller* scroller,
                                             const juce::Rectangle<int>& newVisibleArea) = 0;

protected:
    ~SxScrollerCallback() = default;
};

// Thumb only: the V2 scroll-bar colours (transparent background, white thumb), invisible end
// buttons that still take their room, and no default thickness (a scroller whose owner sets none
// shows no bars).
class SxScrollerLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                        bool isVertical, int thumbStart, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getMinimumScrollbarThumbSize (juce::ScrollBar& bar) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar& bar) override;
};

// The thumb of a scroll bar drawn at (x, y, width, height): its rectangle and corner size.
struct SxScrollThumb
{
    juce::Rectangle<float> area;
    float cornerSize = 0.0f;
};
SxScrollThumb sxScrollThumb (int x, int y, int width, int height, bool isVertical, int thumbStart,
                             int thumbSize);

class SxScroller : public juce::Viewport, public juce::MultiTimer
{
public:
    explicit SxScroller (const juce::String& componentName);
    ~SxScroller() override;

    // Starts an eased scroll of the view to target; a kept axis reuses the start and change stored
    // by an earlier call. False (and nothing started) when the view is already there.
    bool scrollToAnimated (juce::Point<int> target, bool keepX, bool keepY);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void timerCallback (int timerID) override;

    static constexpr int easedScrollTimer = 1000;
    static constexpr int glideTimer = 100;
    static constexpr int stepMs = 30;
    static constexpr int dragDeadZone = 8;

    // Set by the owner directly after construction.
    SxScrollerCallback* callback = nullptr;
    bool horizontal = true;        // drags and glides move the view along x; false: along y
    bool dragScrollEnabled = true; // false: the mouse handlers do nothing

    // State of the latest gesture and of the running motion.
    bool dragged = false;                       // the latest drag event moved the view
    float speed = 0.0f;                         // pixels per ms: of the latest drag, then of the glide
    juce::int64 lastEventTime = 0;              // ms, of the latest press or drag
    int direction = 1;                          // sign of the latest drag distance
    std::optional<juce::Point<int>> pressPoint; // relative to the scroller
    float animStartX = 0.0f, animDeltaX = 0.0f, animStartY = 0.0f, animDeltaY = 0.0f;
    int animStartTime = 0; // kit clock at the first step of the eased scroll; 0 before it
    int animElapsed = 0;
    int animDuration = 0;

private:
    // Where the viewed component would sit for a view position (each axis clamped to its range).
    juce::Point<int> contentPositionFor (juce::Point<int> viewPosition) const;
    void easedScrollStep();
    void glideStep();

    std::unique_ptr<SxScrollerLookAndFeel> look;
};
