#pragma once
// Segment bars: a row of joined buttons of which exactly one is selected.
//
// SegmentController: the segments share the bar's width (the last one takes what the integer
// division leaves), and follow it when the bar is resized: a bar built before its parent had a
// width gets its segments once it has one. The client names the bar, adds it to its parent, sizes
// it, sets callback, adds the segments and calls buildButtons once; segment 0 is then selected
// silently. A click on
// another segment selects it and tells callback (segmentSelected with the index and the bar);
// setSelectedSegment selects silently. setEnabled only switches click handling: the bar keeps its
// look (a disabled parent dims it).
//
// SxScrollingSegmentController: fixed-width segments in a horizontal scroller, centred when they
// fit, with left and right arrow buttons that scroll to either end when they do not (decided each
// time the bar is resized).
//
// Bars own everything they build (buttons, captions, row, scroller, arrows, decorations) and the
// components their client adds to them. Message thread only.
#include "model/SegmentControllerCallback.h"
#include "ui/SxScroller.h"
#include "ui/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SegmentController : public juce::Component, public juce::Button::Listener
{
public:
    // style 1: the segments share the whole width; any other: the width less 10 pixels.
    explicit SegmentController (juce::uint8 style);
    ~SegmentController() override;

    // Appends count segments captioned title, or their one-based numbers when title is empty.
    void addSegments (const juce::String& title, int count);
    // Creates the row and one button per segment for the current size, then selects segment 0. A
    // second call starts afresh.
    void buildButtons();
    // Shows a segment as selected without telling anybody; an index outside the segments selects
    // the last one.
    void setSelectedSegment (int index);
    // Switches click handling only (hides the framework's setEnabled).
    void setEnabled (bool shouldHandleClicks);
    int getSelectedSegment() const;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    juce::Component* buttonRow = nullptr;
    juce::uint8 style;
    std::vector<SxSegmentButton*> buttons;
    std::vector<juce::String> titles;
    std::vector<juce::String> tooltips; // per segment; while empty every button gets defaultTooltip
    SegmentControllerCallback* callback = nullptr;
    SxSegmentButton* selectedButton = nullptr;
    juce::String defaultTooltip;
    int fontHeight = 12;
    bool clicksEnabled = true;

private:
    void removeButtons();
    // Places the buttons and their captions for the bar's current size.
    void layoutButtons();
};

class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback
{
public:
    // style nonzero: after building, the scroller is as wide as the segments and centred.
    explicit SxScrollingSegmentController (juce::uint8 style);
    ~SxScrollingSegmentController() override;

    void addSegment (const juce::String& title);
    // Builds the scroller, decorations, arrows and buttons for the current height and selects
    // segment 0. A second call starts afresh.
    void buildComponents();
    // Shows a segment as selected without telling anybody; an index outside the segments is ignored.
    void setSelectedSegment (int index);
    void setEnabled (bool shouldHandleClicks);
    int getSelectedSegment() const;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void scrollerVisibleAreaChanged (SxScroller*, const juce::Rectangle<int>&) override {}

    juce::uint8 style;
    int segmentWidth = 50;
    juce::Array<SxSegmentButton*> buttons;
    juce::StringArray titles;
    SegmentControllerCallback* callback = nullptr;
    SxSegmentButton* selectedButton = nullptr;
    juce::Component* content = nullptr;
    juce::Component* container = nullptr;
    SxScroller* scroller = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    bool clicksEnabled = true;

private:
    void removeComponents();
};

// Moves the selection mark from the selected button to target (nothing when target is selected).
void sxSelectSegmentButton (SxSegmentButton*& selectedButton, SxSegmentButton* target);
