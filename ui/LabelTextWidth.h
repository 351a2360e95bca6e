#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

// The width of a label's whole text on one line in its font, truncated, plus its left border inset.
inline int sxLabelTextWidth (const juce::Label& label)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (label.getFont(), label.getText(), 0.0f, 0.0f);
    return static_cast<int> (glyphs.getBoundingBox (0, -1, true).getWidth()) +
           label.getBorderSize().getLeft();
}
