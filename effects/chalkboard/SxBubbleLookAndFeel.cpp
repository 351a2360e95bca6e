/*
 * Lends the stock V2 menu code a font for the length of one row's drawing: drawPopupMenuItem fills
 * itemFont, V2 fetches it through getPopupMenuFont, and the member is then emptied. Measuring and
 * drawing share the isMarked test, which depends on the current bubbleText.
 */
#include "effects/chalkboard/SxBubbleLookAndFeel.h"

#include "effects/chalkboard/InstalledFonts.h"

juce::Font SxBubbleLookAndFeel::getItemFont (const juce::String& text, int areaHeight)
{
    // A font that cannot write its own name (a symbol font) would make it unreadable.
    const int named = findInstalledFont (text);
    // Font number 0 selects the default, so an unmatched name ends there too.
    juce::Font font = installedFontOrDefault (named > 0 && fontShowsText (named, text) ? named : 0);
    // A row 26 high allows a font height of 20; a smaller font is not enlarged.
    const float maxHeight = static_cast<float> (areaHeight) / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight (maxHeight);
    return font;
}

void SxBubbleLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             bool isSeparator, bool isActive, bool isHighlighted,
                                             bool isTicked, bool hasSubMenu, const juce::String& text,
                                             const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                             const juce::Colour* textColour)
{
    // The V2 item asks getPopupMenuFont for its font (and reduces it to the row itself).
    if (!isSeparator && isMarked (text))
    {
        itemFont = getItemFont ({}, area.getHeight());
        const auto grey = juce::Colours::grey;
        juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked,
                                                 hasSubMenu, text + "  " + lacksGlyphsNote, shortcutKeyText,
                                                 icon, &grey);
    }
    else
    {
        itemFont = getItemFont (text, area.getHeight());
        juce::LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked,
                                                 hasSubMenu, text, shortcutKeyText, icon, textColour);
    }
    // Left set, this font would also be used when V2 next measures rows.
    itemFont.reset();
}

juce::Font SxBubbleLookAndFeel::getPopupMenuFont()
{
    return itemFont ? *itemFont : juce::LookAndFeel_V2::getPopupMenuFont();
}

bool SxBubbleLookAndFeel::isMarked (const juce::String& itemText) const
{
    // The test here is the bubble's text, not the font's own name as in getItemFont, so a font
    // able to write its name can still be marked. A name matching no installed font is not.
    const int font = findInstalledFont (itemText);
    return font > 0 && !fontShowsText (font, bubbleText);
}

void SxBubbleLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                     int standardMenuItemHeight, int& idealWidth,
                                                     int& idealHeight)
{
    // The suffix must stay identical to the one drawPopupMenuItem appends, or the row's width
    // would not fit the note.
    juce::LookAndFeel_V2::getIdealPopupMenuItemSize (
        !isSeparator && isMarked (text) ? text + "  " + lacksGlyphsNote : text, isSeparator,
        standardMenuItemHeight, idealWidth, idealHeight);
}
