#pragma once
// SxLabel: a framework label that can measure its own text (slider and segment controls size their
// labels with it).
#include "ui/PointerRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxLabel : public SxPointerRules<juce::Label>
{
public:
    // The component name, then the text (without notification).
    SxLabel (const juce::String& componentName, const juce::String& text);

    // The width of the whole text laid out on one line in the label's font, truncated, plus the
    // label's left border inset (5 by default).
    virtual int getTextWidth();
};
