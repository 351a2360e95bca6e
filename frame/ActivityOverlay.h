#pragma once
// The busy overlay the frame shows over the canvas: the kit's SxActivityContainer once the kit
// provides it; until then a plain translucent box with the status line and a turning arc that
// offers the same four operations.
#if __has_include("ui/SxActivityContainer.h")
#include "ui/SxActivityContainer.h"
#else
#include <juce_gui_basics/juce_gui_basics.h>

class SxActivityContainer : public juce::Component, private juce::Timer
{
public:
    SxActivityContainer();
    ~SxActivityContainer() override;

    void setTitle (const juce::String& text);
    juce::String getTitle() const { return title; }
    void startActivity();
    void stopActivity();
    // True shows a still indicator that does not turn.
    void setIndicatorValue (bool still);
    bool isAnimating() const { return isTimerRunning(); }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::String title;
    int step = 0;
    bool still = false;
};
#endif
