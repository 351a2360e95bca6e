#pragma once
// Packed colours (SxPackedColor: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31) to and from
// the framework's colours. Exact both ways.
#include "imaging/SxPackedColor.h"

#include <juce_graphics/juce_graphics.h>

inline juce::Colour sxColourFromPacked (SxPackedColor c)
{
    return juce::Colour (static_cast<juce::uint8> (sxRed (c)), static_cast<juce::uint8> (sxGreen (c)),
                         static_cast<juce::uint8> (sxBlue (c)), static_cast<juce::uint8> (sxAlpha (c)));
}

inline SxPackedColor sxPackedFromColour (juce::Colour c)
{
    return sxPackColor (c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
}
