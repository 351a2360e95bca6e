#pragma once
// ActivityIndicator: a spinner of white rays on transparency that turns by 22.5 degrees every
// 50 ms (one turn in 800 ms) while it runs, or shows the same rays without the fade when still.
// Drawn stretched to its bounds; it turns through its component transform, about the centre of its
// bounds. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class ActivityIndicator : public juce::Component, public juce::Timer
{
public:
    ActivityIndicator();
    ~ActivityIndicator() override;

    // From step 0, a tick every 50 ms.
    void start();
    // Stops turning; the last rotation stays.
    void stop();
    // True: the still picture, and ticks change nothing.
    void setStill (bool shouldBeStill) { still = shouldBeStill; }

    void timerCallback() override;
    void paint (juce::Graphics&) override;

    static constexpr int tickMs = 50;
    static constexpr float stepAngle = 0.39269909f; // pi / 8

    juce::Image spinnerImage; // 130 x 130, the rays fading around the circle
    juce::Image stillImage;   // 130 x 130, the rays without the fade
    int step = 0;             // 0 to 15
    bool still = false;
};
