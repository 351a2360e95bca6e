#pragma once
// SxBubbleLookAndFeel: the look of the text bubble's font box. Its pop-up menu is the framework's
// standard V2 menu (background, scroll arrows, highlight, ticks, shortcuts), except that each item's
// text is drawn in the font it names, so the menu previews the fonts. A font that cannot write the
// bubble's text (fontShowsText: a symbol or math font) is marked instead: its name in the default
// font, grey, followed by lacksGlyphsNote.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class SxBubbleLookAndFeel : public juce::LookAndFeel_V2
{
public:
    // The font an item is drawn in: the first installed font whose typeface name equals text
    // ignoring case, when it can write text (fontShowsText), else the framework's default font;
    // reduced to areaHeight / 1.3 when taller.
    static juce::Font getItemFont (const juce::String& text, int areaHeight);

    // The V2 item, drawn in the item's own font.
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    // The item's font while an item is drawn; the V2 menu font otherwise (item sizes).
    juce::Font getPopupMenuFont() override;
    // The V2 size, with room for the note of a marked font.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    static constexpr const char* lacksGlyphsNote = "(cannot write this text)";
    // The bubble's text, against which the fonts are checked.
    juce::String bubbleText;

private:
    // Whether the item names an installed font that cannot write the bubble's text.
    bool isMarked (const juce::String& itemText) const;

    std::optional<juce::Font> itemFont;
};
