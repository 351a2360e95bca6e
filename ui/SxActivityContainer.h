#pragma once
// SxActivityContainer: the busy overlay: a translucent rounded box with a spinner and a status
// line. The frame shows it for its busy state and inside its modal activity windows. Message
// thread only.
#include "ui/ActivityIndicator.h"
#include "ui/SxComponent.h"

class SxActivityContainer : public SxComponent
{
public:
    // 236 x 169: the background picture at half size, the spinner at (65, 15, 100, 100) and the
    // status line centred at 80 % of the height.
    SxActivityContainer();

    // The status line.
    void setTitle (const juce::String& text);
    juce::String getTitle() const { return label->getText(); }
    void startActivity() { indicator->start(); }
    void stopActivity() { indicator->stop(); }
    // True: the spinner shows its still picture and does not turn.
    void setIndicatorValue (bool still) { indicator->setStill (still); }

    juce::Label* label = nullptr;           // the status line, a child
    ActivityIndicator* indicator = nullptr; // a child
};
