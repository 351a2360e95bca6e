#pragma once
// Drawing shared by the kit's looks: pop-up menu entries and scroll arrows, menu-bar item text,
// the tooltip text layout and the speech-bubble outline. All coordinates are local to the area
// the framework hands the look.
#include <juce_gui_basics/juce_gui_basics.h>

namespace sx::looks
{
// How a pop-up entry is coloured.
struct PopupItemColours
{
    juce::Colour text;            // an entry that is not highlighted
    juce::Colour highlightFill;   // behind a highlighted entry
    juce::Colour highlightedText; // a highlighted entry
    int highlightInset = 1;       // the highlight leaves this many pixels free all round
    bool itemColourUsed = true;   // an entry's own colour replaces `text`
};

// A pop-up entry of the main look and the main-window look. Separator: two lines across the
// middle, dark over light, and nothing else. Otherwise: the highlight, opacity 0.3 when inactive,
// the look's pop-up font limited to the entry height / 1.3, the icon (or the look's tick when
// ticked) in a square-ish area on the left, the text fitted after a left border of 5/4 of the
// height, the shortcut text right-justified in a smaller font, and a sub-menu arrow on the right.
void drawPopupItem (juce::LookAndFeel& look, juce::Graphics& g, const juce::Rectangle<int>& area,
                    bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                    const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon,
                    const juce::Colour* itemColour, const PopupItemColours& colours);

// The scroll arrow's triangle: corners (w/2 -/+ 0.3 h, y1) and (w/2, y2), y1 = 0.6 h and
// y2 = 0.3 h for the up arrow, swapped for the down arrow.
juce::Path popupScrollArrow (int width, int height, bool isScrollUpArrow);

// A band fading from `background` (at half height) to transparent (at the arrow's edge), then the
// triangle in `arrow`.
void drawPopupScrollArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow,
                           juce::Colour background, juce::Colour arrow);

// A menu-bar item's text in the current colour: the look's menu-bar font, fitted into the whole
// item, centred, one line, squeezed down to 0.7 at most.
void drawMenuBarItemText (juce::LookAndFeel& look, juce::Graphics& g, int width, int height, int itemIndex,
                          const juce::String& itemText, juce::MenuBarComponent& menuBar);

// The tooltip text: 13-point bold default typeface, justified left, balanced lines of at most
// 300 points.
juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

// A speech bubble: the framework's bubble path round the body shrunk by 0.5, reaching to the tip,
// corner size 5, arrow base min(15, 0.2 x body width, 0.2 x body height).
juce::Path speechBubble (juce::Point<float> tip, juce::Rectangle<float> body);

// Fills a speech bubble in `fill` and strokes it in white at alpha 0.8, 2 pixels wide.
void drawSpeechBubble (juce::Graphics& g, juce::Point<float> tip, juce::Rectangle<float> body,
                       juce::Colour fill);
} // namespace sx::looks
