#pragma once
// The installed fonts as the text bubbles see them: one process-wide list in the framework's
// order, filled once by juce::Font::findFonts the first time it is asked for; it never changes
// afterwards, so the render threads may read it while the message thread does.
//
// Bubbles number the fonts from 1; 0, or any number outside 1..count, means the framework's
// default font.
#include <juce_graphics/juce_graphics.h>

#include <vector>

// The list (filled on the first call). Safe to call from any thread.
const std::vector<juce::Font>& installedFonts();

// Installed font number oneBased (1..count), else the framework's default font.
juce::Font installedFontOrDefault (int oneBased);

// The number (1-based) of the first installed font whose typeface name equals name ignoring
// case; 0 when none does.
int findInstalledFont (const juce::String& name);

// The name stored for the framework's default font (its placeholder typeface name); reading it
// back gives the default font again.
juce::String defaultFontStoredName();
