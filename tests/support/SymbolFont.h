#pragma once
// A small TrueType font of the kind symbol and math fonts are for text: it has a glyph only for the
// Greek small alpha (a filled square), and every other character, Latin letters among them, comes
// out as its missing-glyph shape (a hollow box). Written byte by byte, so the tests need no font
// package; the framework finds it in a folder it scans (juce::Typeface::scanFolderForFonts, or the
// "fonts" folder of $XDG_DATA_HOME for a launched program).
#include <juce_core/juce_core.h>

namespace sxtest
{
// The family name the font carries; it sorts before the DejaVu families.
inline constexpr const char* symbolFontFamily = "Alpha Symbols Test";

// Writes the font to file (a .ttf); false when it cannot be written.
bool writeSymbolFont (const juce::File& file);

// Real math and symbol fonts (Debian's fonts-lyx) that put their symbols on the Latin letters' code
// points, so each has "a glyph for every letter" of an English text; cmmi10 also puts a Greek
// letter on the space. Fontconfig lists them; the test programs, whose framework sees only the
// DejaVu folder (JUCE_FONT_PATH), scan lyxFontFolder before the fonts are first listed.
inline constexpr const char* lyxFontFolder = "/usr/share/fonts/truetype/lyx";
inline constexpr const char* lyxSymbolFamilies[] = {"cmsy10", "cmex10", "stmary10", "cmmi10"};
} // namespace sxtest
