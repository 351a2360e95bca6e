#pragma once
// Reading numbers from an image's property set (juce::Image::getProperties) without undefined
// conversions: values of any type are read as double; out-of-range values are clamped and NaN
// reads as 0.
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace sx
{
inline double propertyAsDouble (const juce::NamedValueSet& properties, const juce::Identifier& key,
                                double defaultValue)
{
    const auto* value = properties.getVarPointer (key);
    const double d = value != nullptr ? static_cast<double> (*value) : defaultValue;
    return std::isnan (d) ? 0.0 : d;
}

// The integer part (toward zero), clamped to the int32 range.
inline int propertyAsInt (const juce::NamedValueSet& properties, const juce::Identifier& key,
                          int defaultValue)
{
    const double d = propertyAsDouble (properties, key, defaultValue);
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    return static_cast<int> (std::trunc (juce::jlimit (lo, hi, d)));
}
} // namespace sx
