/*
 * Sets up a label without notifying listeners and measures its text from laid-out glyphs: 40.7
 * wide plus a left border of 5 gives 45.
 */
#include "ui/SxLabel.h"

SxLabel::SxLabel (const juce::String& componentName, const juce::String& text)
    : SxPointerRules<juce::Label> ({}, {})
{
    setName (componentName);
    setText (text, juce::dontSendNotification);
}

int SxLabel::getTextWidth()
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    return static_cast<int> (glyphs.getBoundingBox (0, -1, true).getWidth()) + getBorderSize().getLeft();
}
