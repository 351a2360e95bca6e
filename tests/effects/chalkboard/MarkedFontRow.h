#pragma once
// How the font box draws a font that cannot write the bubble's text: the framework's V2 menu item
// of its name followed by the note, in the default (interface) font, grey.
#include "effects/chalkboard/SxBubbleLookAndFeel.h"

namespace sxtest
{
inline juce::Image markedFontRow (const juce::String& name, int width, int height, bool highlighted)
{
    struct InterfaceFontLook : juce::LookAndFeel_V2
    {
        juce::Font getPopupMenuFont() override { return {}; }
    } look;
    const auto grey = juce::Colours::grey;
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    look.drawPopupMenuItem (g, {0, 0, width, height}, false, true, highlighted, false, false,
                            name + "  " + SxBubbleLookAndFeel::lacksGlyphsNote, {}, nullptr, &grey);
    return image;
}
} // namespace sxtest
