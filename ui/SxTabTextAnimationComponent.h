#pragma once
// The short-lived title bubble of a tab click: a rounded bubble holding the page's title, placed
// just above the clicked tab (inside the main component), faded in over 300 ms, shown for a
// second, faded out over 300 ms. The object is never added to a parent: the bubble itself is a
// child of the main component. The creator drops its pointer after fadeIn: the object deletes
// itself (and takes its bubble out of the main component) 50 ms after the fade-out ends.
//
// Timers (multi-timer ids): 101 starts the fade-out, 103 ends the object.
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxTabTextAnimationComponent : public SxComponent, public juce::MultiTimer
{
public:
    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    void timerCallback (int timerId) override;
    virtual void setText (const juce::String& text);
    virtual void fadeIn (int milliseconds);
    virtual void fadeOut (int milliseconds);
    // Places the bubble over the target (bottom edge 4 pixels above the target's top moved by
    // verticalOffset), inside the main component.
    virtual void placeNear (juce::Component* target, int verticalOffset);

    SxImageComponent* getBubble() const { return bubble.getComponent(); }
    SxLabel* getMessageLabel() const { return messageLabel; }

    static constexpr int fadeOutTimer = 101;
    static constexpr int endTimer = 103;

    bool fadingOut = false;
    int displayTime = 1000;

private:
    juce::Component::SafePointer<SxImageComponent> bubble; // a child of the main component
    SxLabel* messageLabel = nullptr;                       // a child of the bubble
    juce::ComponentAnimator fadeAnimator;
};

// The bubble itself: the bubble picture 150 x 20 with the title label (its one child) centred.
SxImageComponent* sxCreateTabTitleBubble (const juce::String& text);

// Where the bubble of a given width goes above a target rectangle (both in the main component):
// centred on the target, pushed left so that it ends inside the main component's width, never
// left of 0; its bottom edge verticalOffset + 4 pixels above the target's top.
juce::Point<int> sxTabBubblePosition (juce::Rectangle<int> target, int bubbleWidth, int bubbleHeight,
                                      int mainWidth, int verticalOffset);
