/*
 * Paints the main window's bubbles, pop-up menus and menu bar in flat palette colours. The methods
 * pick the colours and the sx::looks helpers draw bubble, items, arrows and captions. Most colours
 * are constants that setColour cannot change; the scroll arrows and the captions of a disabled
 * menu bar still come from the colour table.
 */
#include "ui/looks/SxMainWindowLookAndFeel.h"

#include "ui/looks/MenuDrawing.h"
#include "ui/looks/SxKitPalette.h"

namespace pal = sx::palette;

SxMainWindowLookAndFeel::~SxMainWindowLookAndFeel() = default;

// The bubble component is ignored, so colours set on it have no effect here.
void SxMainWindowLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&,
                                          const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    sx::looks::drawSpeechBubble (g, tip, body, juce::Colour (pal::speechBubble));
}

// The size is not needed, as fillAll covers the whole clip region.
void SxMainWindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (pal::windowPopupBody));
}

void SxMainWindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted,
                                                 bool isTicked, bool hasSubMenu, const juce::String& text,
                                                 const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Normal and highlighted text share one colour, so the fill is what marks the highlighted
    // item. The last two fields are set here, whereas the main look leaves them at their defaults.
    sx::looks::PopupItemColours colours;
    colours.text = juce::Colour (pal::windowMenuText);
    colours.highlightFill = juce::Colour (pal::windowPopupHighlight);
    colours.highlightedText = juce::Colour (pal::windowMenuText);
    colours.highlightInset = 0;
    colours.itemColourUsed = false;
    sx::looks::drawPopupItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                              text, shortcutKeyText, icon, textColour, colours);
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                        bool isScrollUpArrow)
{
    // These two colours come from the table while drawPopupMenuBackground fills with
    // windowPopupBody, so a new menu colour has to be set in both places for the arrows to match
    // the body.
    sx::looks::drawPopupScrollArrow (g, width, height, isScrollUpArrow,
                                     findColour (juce::PopupMenu::backgroundColourId),
                                     findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
}

// Enabled and disabled bars get the same fill; the difference shows in drawMenuBarItem's text
// colour.
void SxMainWindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool,
                                                     juce::MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (pal::menuBar));
}

void SxMainWindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                               const juce::String& itemText, bool isMouseOverItem,
                                               bool isMenuOpen, bool, juce::MenuBarComponent& menuBar)
{
    if (!menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }
    else
    {
        // The hot fill must come before the text colour is set, because g holds one current colour
        // and the caption would otherwise be left with the fill's.
        if (isMenuOpen || isMouseOverItem)
        {
            g.setColour (juce::Colour (pal::menuBarItemHot));
            g.fillRect (0, 0, width, height);
        }
        g.setColour (juce::Colour (pal::windowMenuText));
    }
    sx::looks::drawMenuBarItemText (*this, g, width, height, itemIndex, itemText, menuBar);
}
