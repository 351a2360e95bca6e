#pragma once
// SxBubbleLookAndFeel: the look of the text bubble's font box. Its pop-up menu is the framework's
// standard V2 menu (background, scroll arrows, highlight, ticks, shortcuts), except that each item's
// text is drawn in the font it names, so the menu previews the fonts.
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class SxBubbleLookAndFeel : public juce::LookAndFeel_V2
{
public:
    // The font an item is drawn in: the first installed font whose typeface name equals text
    // ignoring case, else the framework's default font; reduced to areaHeight / 1.3 when taller.
    static juce::Font getItemFont (const juce::String& text, int areaHeight);

    // The V2 item, drawn in the item's own font.
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    // The item's font while an item is drawn; the V2 menu font otherwise (item sizes).
    juce::Font getPopupMenuFont() override;

private:
    std::optional<juce::Font> itemFont;
};
