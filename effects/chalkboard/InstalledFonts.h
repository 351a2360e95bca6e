#pragma once
// The installed fonts as the text bubbles see them: one process-wide list in the framework's
// order, filled once by juce::Font::findFonts the first time it is asked for; it never changes
// afterwards, so the render threads may read it while the message thread does.
//
// Bubbles number the fonts from 1; 0, or any number outside 1..count, means the framework's
// default font.
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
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

// Whether the font (installed font oneBased, else the default font) writes text: its space is
// blank, it draws every character of text that should show (all but spaces and control
// characters) with a glyph of its own, and fontconfig says it writes the text's language
// (sx::familyWritesLanguageOf). A symbol or math font without letters draws them as its
// missing-glyph shape (a box, or nothing at all); one that puts its symbols on the letters' code
// points writes no language: neither writes the text. Glyph answers are kept per font and
// character. Safe to call from any thread.
bool fontShowsText (int oneBased, const juce::String& text);

// A font that writes text, drawn with random (in [0, 1)) uniformly among the fonts first..last
// (0 the default font, then the installed fonts by number) that show it (fontShowsText); nothing
// when none of them does. Each font that shows the text has the same chance, however many fonts
// that cannot write it lie before it.
std::optional<int> drawFontShowingText (float random, int first, int last, const juce::String& text);

// The draw behind drawFontShowingText: random (in [0, 1)) picks uniformly among the numbers
// 0..count - 1 that accepted takes; nothing when it takes none.
std::optional<int> drawAccepted (float random, int count, const std::function<bool (int)>& accepted);
