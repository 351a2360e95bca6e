#pragma once
// The style browser's pictures, drawn in code at double size (shown at half size). Each is drawn
// once per process and then served from the framework's image cache under a fixed key.
#include <juce_graphics/juce_graphics.h>

namespace presetart
{
enum class Look
{
    plain,   // one category: grey strip with top and bottom lines
    appBand, // two or more categories: no top line
    host7    // white strip
};

juce::Image thumbnailShadow();           // 220 x 220, black with a soft alpha edge
juce::Image deleteIcon();                // 46 x 46, a white cross on a grey disc
juce::Image redHeart();                  // 46 x 46, filled red
juce::Image outlineHeart();              // 46 x 46, white outline
juce::Image layerBadge();                // 46 x 46, two overlapping blue squares
juce::Image stripBackground (Look look); // 214 x 56
// Effect tab pictures, 214 x 56: selected picks the turquoise down picture, last adds the right
// divider.
juce::Image effectTab (Look look, bool selected, bool last);
juce::Image appTab (bool selected, bool last); // 202 x 60
juce::Image chevron (bool up, bool white);     // 82 x 60
enum class Symbol
{
    plus,
    minus,
    die
};
juce::Image discButton (Symbol symbol, bool light); // 88 x 88
juce::Image scrollArrow (bool left, bool pressed);  // 60 x 60
} // namespace presetart
