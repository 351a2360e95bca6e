#pragma once
// Packed colours (SxPackedColor: blue << 24 | green << 16 | red << 8 | alpha) and framework colours.
#include "imaging/SxPackedColor.h"

#include <juce_graphics/juce_graphics.h>

// The framework colour of a packed word.
inline juce::Colour sxUnpackColour (SxPackedColor word)
{
    return juce::Colour (static_cast<juce::uint8> (sxRed (word)), static_cast<juce::uint8> (sxGreen (word)),
                         static_cast<juce::uint8> (sxBlue (word)), static_cast<juce::uint8> (sxAlpha (word)));
}

// The packed word of a framework colour; its alpha byte is the colour's own, or 255 without alpha.
inline SxPackedColor sxPackColour (juce::Colour colour, bool withAlpha)
{
    return sxPackColor (colour.getRed(), colour.getGreen(), colour.getBlue(),
                        withAlpha ? colour.getAlpha() : 255);
}
