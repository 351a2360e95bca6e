#include "ui/looks/SxMainLookAndFeel.h"

#include "platform/AlertSound.h"
#include "ui/KitHost.h"
#include "ui/looks/MenuDrawing.h"
#include "ui/looks/SxKitPalette.h"

SxMainLookAndFeel::~SxMainLookAndFeel() = default;

void SxMainLookAndFeel::playAlertSound()
{
    if (sxAlertSoundAllowed())
        sx::platform::playAlertSound();
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));
    for (int y = 0; y < height; y += 3)
        g.fillRect (0, y, width, 1);
}

void SxMainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text,
                                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                           const juce::Colour* textColour)
{
    sx::looks::PopupItemColours colours;
    colours.text = findColour (juce::PopupMenu::textColourId);
    colours.highlightFill = findColour (juce::PopupMenu::highlightedBackgroundColourId);
    colours.highlightedText = findColour (juce::PopupMenu::highlightedTextColourId);
    sx::looks::drawPopupItem (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                              text, shortcutKeyText, icon, textColour, colours);
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                  bool isScrollUpArrow)
{
    sx::looks::drawPopupScrollArrow (g, width, height, isScrollUpArrow,
                                     findColour (juce::PopupMenu::backgroundColourId),
                                     findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
}

void SxMainLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                               juce::MenuBarComponent& menuBar)
{
    const auto base =
        menuBar.findColour (juce::PopupMenu::backgroundColourId).withMultipliedSaturation (0.9f);
    if (!menuBar.isEnabled())
    {
        g.fillAll (base);
        return;
    }
    // A plain rectangle reaching 4 pixels past both sides: a vertical gradient with a light band at
    // half height, outlined thinly in translucent black.
    const float stroke = 0.4f;
    const juce::Rectangle<float> bar (-4.0f, 0.0f, static_cast<float> (width) + 8.0f,
                                      static_cast<float> (height));
    if (bar.getWidth() <= stroke * 1.1f || bar.getHeight() <= stroke * 1.1f)
        return;
    juce::ColourGradient gradient (base, 0.0f, bar.getY(), base.overlaidWith (juce::Colour (0x070000ff)),
                                   0.0f, bar.getBottom(), false);
    gradient.addColour (0.5, base.overlaidWith (juce::Colour (0x33ffffff)));
    gradient.addColour (0.51, base.overlaidWith (juce::Colour (0x110000ff)));
    g.setGradientFill (gradient);
    g.fillRect (bar);
    juce::Path outline;
    outline.addRectangle (bar);
    g.setColour (juce::Colour (0x80000000));
    g.strokePath (outline, juce::PathStrokeType (stroke));
}

void SxMainLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                         const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                         bool, juce::MenuBarComponent& menuBar)
{
    if (!menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (menuBar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (menuBar.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId));
    }
    sx::looks::drawMenuBarItemText (*this, g, width, height, itemIndex, itemText, menuBar);
}

void SxMainLookAndFeel::getTooltipSize (const juce::String& tipText, int& width, int& height)
{
    const auto layout = sx::looks::layoutTooltipText (tipText, juce::Colours::white);
    width = static_cast<int> (layout.getWidth() + 8.0f);
    height = static_cast<int> (layout.getHeight() + 8.0f);
}

juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                          juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    int w = 0, h = 0;
    getTooltipSize (tipText, w, h);
    return juce::Rectangle<int> (
               screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
               screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (sx::palette::tooltipBody));
    g.setColour (juce::Colour (sx::palette::tooltipFrame));
    g.drawRect (0, 0, width, height, 1);
    sx::looks::layoutTooltipText (text, juce::Colour (sx::palette::tooltipText))
        .draw (g,
               juce::Rectangle<float> (4.0f, 3.0f, static_cast<float> (width), static_cast<float> (height)));
}

void SxNoDisableButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (!label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (font);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        g.drawFittedText (
            label.getText(), textArea, label.getJustificationType(),
            juce::jmax (1, static_cast<int> (static_cast<float> (label.getHeight()) / font.getHeight())),
            label.getMinimumHorizontalScale());
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }
    g.drawRect (label.getLocalBounds());
}

SxNoDisableButton* getNoDisableLookAndFeel()
{
    static auto* instance = new SxNoDisableButton(); // lives until the process ends
    return instance;
}
