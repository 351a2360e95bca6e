#pragma once
// SxSliderLookAndFeel: the kit's linear sliders: a thin track, turquoise left of the knob and grey
// right of it, and a round grey knob picture drawn at half size. Bar styles draw a flat fill. One
// process-wide instance (getSliderLookAndFeel) serves every kit slider, the colour selector and the
// layer opacity slider. The V2 look with its standard colour table, plus white colour-selector
// labels. Its text box is an SxSliderLabelComp. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class SxSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxSliderLookAndFeel();
    ~SxSliderLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    // The track, 2 pixels high across the middle (r = the thumb radius - 2 reaches past both ends):
    // the active colour from x - r/2 to x + width + r/2, the inactive colour from the knob + r/2 on.
    // A vertical slider draws one active bar r wide.
    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    // The knob picture at half size, centred on the knob position; half opacity when disabled.
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    // A new SxSliderLabelComp (11-point plain, centred) in the slider's text-box colours.
    juce::Label* createSliderTextBox (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
};

// A slider's text box that ignores the mouse wheel, so a turn over it does not move the slider.
class SxSliderLabelComp : public juce::Label
{
public:
    SxSliderLabelComp() : juce::Label ({}, {}) {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};

// The process-wide slider look, made on the first call.
SxSliderLookAndFeel* getSliderLookAndFeel();
