#pragma once
// The text picture of a text bubble: its text in opaque white on a transparent 2500-pixel-wide
// framework image, 1250 pixels high for a paragraph or 625 for a single line, inside a margin of
// 125 pixels left and right and 5 % of the height above and below.
#include <juce_graphics/juce_graphics.h>

#include <vector>

class SxImageAlphaByte;

namespace bubble
{
inline constexpr int pictureWidth = 2500;
inline constexpr int paragraphHeight = 1250;
inline constexpr int singleLineHeight = 625;
inline constexpr float startHeight = 550.0f;

// Framework justification flags of an alignment mode: 0 left (1), 1 centred both ways (36),
// 2 right (2); anything else centred horizontally at the top (12).
int justificationFlags (int alignmentMode);

// The font height a single line is drawn at in a picture pictureHeight high: from 550, while the
// line (its bounding box, whitespace included) is higher than 0.9 x pictureHeight or wider than
// 2250, the next height is trunc(height x min(2250 / w, 0.9 x pictureHeight / h, 0.95)); the loop
// stops at the height tried last when the next one would be 7 or less. Each height tried is
// appended to tried when given.
float fitSingleLineHeight (const juce::Font& font, const juce::String& text, int pictureHeight,
                           std::vector<float>* tried = nullptr);

// Renders the picture, pictureWidth x pictureHeight (ARGB, premultiplied as the framework keeps
// it). A single line is drawn at its fitted height into one line of the text area (the framework
// squeezes what still does not fit); a paragraph is laid out at height 550 in at most 8 lines.
// Threads: one picture is laid out and drawn at a time (the framework's typefaces load their
// glyphs on first use, unguarded), so bubbles built side by side wait for each other here only.
juce::Image renderText (const juce::String& text, const juce::Font& font, int alignmentMode, bool singleLine,
                        int pictureHeight);
// The grey of that picture (greyOfFrameworkImage), a new plane the caller owns; the picture itself
// is drawn into one kept for each height.
SxImageAlphaByte* renderTextGrey (const juce::String& text, const juce::Font& font, int alignmentMode,
                                  bool singleLine, int pictureHeight);
} // namespace bubble
