#pragma once
// SxLabelSegmentController: a caption and a segment bar bound to an int of its owner's model (the
// selected index). A user's choice is written through the bound pointer, then told to
// changeCallback; updateComponent shows the bound index without telling anybody. The caption lies
// above the bar, or beside it with layout 1. Message thread only.
#include "ui/SegmentController.h"
#include "ui/SxComponent.h"
#include "ui/SxLabel.h"

class SxLabelSegmentController : public SxComponent, public SegmentControllerCallback
{
public:
    // compact: a bar 22 pixels high instead of 27.
    SxLabelSegmentController (const juce::String& componentName, const juce::String& caption, int* boundValue,
                              juce::uint8 layout, bool compact);

    void setSize (int newWidth, int newHeight) override;
    void updateComponent() override;
    void segmentSelected (int index, juce::Component* sender) override;

    // The inner bar's segments (title, or their numbers for an empty title), tooltip and building.
    void addSegment (const juce::String& title, int count);
    void setSegmentTooltip (const juce::String& text);
    void rebuildSegments();

    SegmentController* segmentBar = nullptr;            // a child
    SxControlChangedCallback* changeCallback = nullptr; // not owned
    juce::uint8 layout;
    int* boundValue = nullptr; // not owned
    int currentIndex = 0;
    SxLabel* captionLabel = nullptr; // a child
};
