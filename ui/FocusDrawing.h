#pragma once
// The keyboard focus drawn in the kit's dialogs, panels and questions.
//
// A button or control that holds the keyboard focus shows a ring round it (sxDrawFocusRing), apart
// from how a default button is filled. Return presses the button that has the focus; so a
// dialog's default button is drawn as the default only while no other button of its window has the
// focus (sxAnotherButtonHasFocus), and repaints as the focus moves (SxRepaintsOnFocusChange).
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

// Whether a button other than this one, in the same window, has the keyboard focus.
bool sxAnotherButtonHasFocus (const juce::Component& button);

// The ring round a focused control: area is the control's outline, corner its rounding.
void sxDrawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float corner);

// Repaints the component whenever the keyboard focus moves anywhere (a member of the component).
class SxRepaintsOnFocusChange : private juce::FocusChangeListener
{
public:
    explicit SxRepaintsOnFocusChange (juce::Component& owner);
    ~SxRepaintsOnFocusChange() override;
    SxRepaintsOnFocusChange (const SxRepaintsOnFocusChange&) = delete;
    SxRepaintsOnFocusChange& operator= (const SxRepaintsOnFocusChange&) = delete;

private:
    void globalFocusChanged (juce::Component*) override;
    juce::Component& component;
};
