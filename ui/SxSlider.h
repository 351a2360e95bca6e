#pragma once
// The kit's slider controls, built around SxSliderBase (range 0 to 1 in steps of 0.01, no text
// box, a value bubble while dragging, changes sent when the mouse is released, no mouse wheel).
//
// - SxSlider: the bare slider; its bubble shows inside the popup parent (the main component when
//   none is given).
// - SxLabelSlider: a caption above the slider, or beside it when compact.
// - SxLabelThreeSliders: three captioned sliders side by side; the second and third show their
//   bubble inside the popup parent exactly as given (on the desktop when none is given).
//
// A change reaches the owner twice: the slider writes the bound value, then the framework tells
// the listeners the owner registered with addListener. updateComponent re-reads the bound values
// without telling anybody. Every control deletes its children. Message thread only.
#include "ui/SxComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxSliderBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxSlider : public SxComponent, public juce::Slider::Listener
{
public:
    SxSlider (const juce::String& name, juce::Component* popupParent);

    void updateComponent() override;
    // Adds a listener to the slider(s) (the framework ignores null and duplicates).
    virtual void addListener (juce::Slider::Listener* listener);
    virtual void setSliderEnabled (bool shouldBeEnabled);
    // Binds the slider to a float of the owner's model; the slider moves at the next updateComponent.
    void bindValue (float* value);

    void sliderValueChanged (juce::Slider*) override {}

    SxSliderBase* slider = nullptr; // a child
};

// The settings every kit slider gets: range, starting value, no text box, the value bubble inside
// the popup parent (on the desktop for null), changes on release only.
void sxConfigureKitSlider (SxSliderBase& slider, juce::Component* popupParent);

// A caption of the slider controls: 12-point text in 250, 250, 250, justified left, not taking
// clicks, added to the parent.
juce::Label* sxAddSliderCaption (juce::Component& parent, juce::Label* label);

class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& name, juce::Component* popupParent, const juce::String& caption,
                   bool compact);

    SxLabel* captionLabel = nullptr;
    bool compact;
};

class SxLabelThreeSliders : public SxSlider
{
public:
    SxLabelThreeSliders (const juce::String& name, juce::Component* popupParent,
                         const juce::String& firstCaption, const juce::String& secondCaption,
                         const juce::String& thirdCaption);

    void updateComponent() override;
    void addListener (juce::Slider::Listener* owner) override;
    void setSliderEnabled (bool shouldBeEnabled) override;
    void bindSecondValue (float* value);
    void bindThirdValue (float* value);

    SxSliderBase* secondSlider = nullptr;
    SxSliderBase* thirdSlider = nullptr;
    juce::Label* firstLabel = nullptr;
    juce::Label* secondLabel = nullptr;
    juce::Label* thirdLabel = nullptr;
};
