/*
 * Converts between slider values, their text and the bound model values. A user's change passes
 * through valueChanged into the model, and updateFromModel brings model values back without
 * notification, so a refresh does not write to the model again. The text functions take the
 * range's width to decide whether a value reads as a percentage.
 */
#include "ui/SxSliderBase.h"

#include "ui/SxComponent.h"
#include "ui/looks/SxSliderLookAndFeel.h"

#include <cmath>
#include <limits>

juce::String sxSliderValueText (double value, double range, const juce::String& suffix)
{
    if (range < 3.0)
        value *= 100.0;
    // With a range of 1, 0.125 becomes 12.5 and reads as 12, while 0.375 becomes 37.5 and reads as
    // 38.
    const double rounded = std::nearbyint (value); // the default rounding mode: halves to even
    constexpr double limit = 9.0e18;
    // Casting a value outside the 64-bit range is undefined, hence the clamp just inside it;
    // infinity and NaN give 0.
    const auto whole =
        std::isfinite (rounded) ? static_cast<juce::int64> (juce::jlimit (-limit, limit, rounded)) : 0;
    return juce::String (whole) + suffix;
}

double sxSliderTextValue (const juce::String& text, double range, const juce::String& suffix)
{
    auto t = text.trimStart();
    if (suffix.isNotEmpty() && t.endsWith (suffix))
        t = t.dropLastCharacters (suffix.length());
    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();
    // With the suffix "%" and a range of 1, " +45%" is cut down to "45" and gives 0.45.
    const auto number = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();
    return range < 3.0 ? number / 100.0 : number;
}

std::uint8_t sxSliderByteValue (double value)
{
    // NaN would pass through jlimit unchanged, and casting it is undefined. Otherwise 200.9 gives
    // 200, -3 gives 0 and 300 gives 255.
    if (std::isnan (value))
        return 0;
    const double whole = std::trunc (value);
    return static_cast<std::uint8_t> (juce::jlimit (0.0, 255.0, whole));
}

//==============================================================================
SxSliderBase::SxSliderBase (const juce::String& name) : look (getSliderLookAndFeel())
{
    setName (name);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setLookAndFeel (look);
    setScrollWheelEnabled (false);
}

SxSliderBase::~SxSliderBase()
{
    setLookAndFeel (nullptr);
}

void SxSliderBase::valueChanged()
{
    {
        // The inner block releases the guard before the base class call, so the lock covers only
        // the writes.
        auto guard = sxLockBoundModel (*this);
        if (boundFloat != nullptr)
            *boundFloat = static_cast<float> (getValue());
        if (boundByte != nullptr)
            *boundByte = sxSliderByteValue (getValue());
    }
    juce::Slider::valueChanged();
}

double SxSliderBase::getValueFromText (const juce::String& text)
{
    return sxSliderTextValue (text, getMaximum() - getMinimum(), getTextValueSuffix());
}

juce::String SxSliderBase::getTextFromValue (double value)
{
    return sxSliderValueText (value, getMaximum() - getMinimum(), getTextValueSuffix());
}

void SxSliderBase::setEnabledKeepingLook (bool shouldBeEnabled)
{
    setLookAndFeel (look);
    setEnabled (shouldBeEnabled);
}

void SxSliderBase::updateFromModel()
{
    if (boundFloat != nullptr)
        setValue (*boundFloat, juce::dontSendNotification);
    if (boundByte != nullptr)
        setValue (*boundByte, juce::dontSendNotification);
}
