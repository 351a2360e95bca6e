#pragma once
// SxSliderBase: the kit's slider. It writes every change straight into a bound model value (a
// float, or an 8-bit value clamped to 0..255), under the model owner's lock when it has one
// (sxLockBoundModel), before the framework tells the slider's listeners, so owners find the model
// already written. updateFromModel re-reads the bound value without
// telling anybody. Values of small ranges (below 3) read as whole percentages.
// Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// The text of a slider value: times 100 when the range is below 3, then the nearest whole number
// (halves to the even neighbour) followed by the suffix. Never decimals.
juce::String sxSliderValueText (double value, double range, const juce::String& suffix);

// The value of a typed text: leading blanks, the suffix at the end and leading plus signs go;
// the leading run of "0123456789.,-" is read as a number (0 when none); divided by 100 when the
// range is below 3.
double sxSliderTextValue (const juce::String& text, double range, const juce::String& suffix);

// The 8-bit value a slider value stores: cut toward zero, then clamped to 0..255 (NaN gives 0).
std::uint8_t sxSliderByteValue (double value);

class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase (const juce::String& name);
    ~SxSliderBase() override;

    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    // Sets the shared slider look again, then enables or disables the slider (the look draws the
    // disabled track).
    virtual void setEnabledKeepingLook (bool shouldBeEnabled);
    // Shows the bound value(s) without notification; the 8-bit value wins when both are bound.
    void updateFromModel();

    juce::LookAndFeel* look = nullptr; // the shared slider look; not owned
    float* boundFloat = nullptr;
    std::uint8_t* boundByte = nullptr;
};
