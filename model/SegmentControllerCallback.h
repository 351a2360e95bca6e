#pragma once
// The owner of a segment bar: told of the segment the user chose.
namespace juce
{
class Component;
}

class SegmentControllerCallback
{
public:
    // sender: the bar that was clicked (a SegmentController or an SxScrollingSegmentController).
    virtual void segmentSelected (int index, juce::Component* sender)
    {
        (void)index;
        (void)sender;
    }

protected:
    ~SegmentControllerCallback() = default;
};
