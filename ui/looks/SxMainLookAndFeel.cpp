/*
 * Draws buttons, pop-up menus, the menu bar, tooltips and alert boxes for the program's general
 * look, plus the labels of a variant for disabled text. The menu methods choose colours, mostly
 * from the colour table, and hand the item, arrow and caption drawing to the shared sx::looks
 * helpers. A tooltip passes through three methods that must agree: one measures the laid-out text,
 * one places a box of that size by the pointer, and one lays the text out again to paint it. Alert
 * boxes are painted by a free function, so that a look outside this class can use it too. No
 * drawing state is kept between calls.
 */
#include "ui/looks/SxMainLookAndFeel.h"

#include "platform/AlertSound.h"
#include "ui/FocusDrawing.h"
#include "ui/KitHost.h"
#include "ui/looks/MenuDrawing.h"
#include "ui/looks/SxDialogLookAndFeel.h"
#include "ui/looks/SxKitPalette.h"

SxMainLookAndFeel::~SxMainLookAndFeel() = default;

void SxMainLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool isMouseOverButton,
                                              bool isButtonDown)
{
    // Both tests are needed: sxDrawsAsReturnButton is also true for ordinary buttons that have the
    // focus or are registered for Return, and those must keep the background colour passed in.
    const bool chosenAnswer = sxIsQuestionAnswer (button) && sxDrawsAsReturnButton (button);
    juce::LookAndFeel_V2::drawButtonBackground (
        g, button, chosenAnswer ? juce::Colour (sx::palette::alertButtonBlue) : backgroundColour, isMouseOverButton,
        isButtonDown);
    // Drawn after the background, which would otherwise cover the ring. The false argument asks
    // about the button itself, not about a child that has the focus.
    if (button.hasKeyboardFocus (false))
        sxDrawFocusRing (g, button.getLocalBounds().toFloat(), 4.0f);
}

void SxMainLookAndFeel::playAlertSound()
{
    if (sxAlertSoundAllowed())
        sx::platform::playAlertSound();
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);
    // The line colour has alpha 0x2b (43 of 255, about 17 %), so blending it over the background
    // gives a slight tint that follows whatever background colour is set. Rows 0, 3, 6 and so on
    // are painted.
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
    // Just the three colours are filled in; the other fields keep their defaults. An item's own
    // textColour travels separately, so the helper receives both.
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
    // Colours are looked up through the menu bar, so one set on that component takes precedence
    // over this look's table.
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
    // For a width of 200 the bar runs from -4 to 204, which puts the outline's left and right
    // edges outside the component, leaving the top and bottom lines to be seen.
    const juce::Rectangle<float> bar (-4.0f, 0.0f, static_cast<float> (width) + 8.0f,
                                      static_cast<float> (height));
    // Stops before a degenerate gradient and outline are built. The added 8 pixels keep the width
    // above the limit of 0.44, so in practice it is a height of 0 that returns here.
    if (bar.getWidth() <= stroke * 1.1f || bar.getHeight() <= stroke * 1.1f)
        return;
    juce::ColourGradient gradient (base, 0.0f, bar.getY(), base.overlaidWith (juce::Colour (0x070000ff)),
                                   0.0f, bar.getBottom(), false);
    // Two stops almost on top of each other make a sharp crease instead of a smooth blend: in a
    // bar 20 pixels high the light tint peaks at y = 10 and has given way to the faint blue one by
    // y = 10.2.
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
    // Tested first, so that a disabled bar shows no highlight even under the mouse. Each branch
    // leaves its text colour set in g before the shared caption drawing runs.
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
    // This layout is used for its size alone; drawTooltip makes its own with the palette's text
    // colour. Text 100.6 wide gives 108.6, truncated to 108.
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
    // The tip goes to the side of the pointer that faces the middle of the parent area. With a
    // parent of 1000 x 800 at the origin, the pointer at (900, 100) and a tip of 120 x 30, x is
    // 900 - 132 = 768 and y is 100 + 6 = 106. The final constraint moves a tip that still crosses
    // an edge back inside, and shrinks one larger than the parent.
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
    // The left offset of 4 is half of the 8 that getTooltipSize adds, so a change to one needs the
    // same change to the other, or the text sits off centre or is cut off.
    sx::looks::layoutTooltipText (text, juce::Colour (sx::palette::tooltipText))
        .draw (g,
               juce::Rectangle<float> (4.0f, 3.0f, static_cast<float> (width), static_cast<float> (height)));
}

// Colours are used without the fading that V2 applies to a disabled label. While the label is
// being edited its text is left out, because the editor on top shows it.
void SxNoDisableButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    if (!label.isBeingEdited())
    {
        const auto font = getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId));
        g.setFont (font);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // Allows as many whole lines as the label's height holds, and at least one: a height of 40
        // with a 15-point font gives 2. Text that is too long is squeezed down to the label's
        // minimum horizontal scale.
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

// buttonsTop counts from the alert's top edge, so it matches alertBounds when those are local
// bounds. With a height of 150 and buttons at 110, room is min(102, 136) - 14 = 88 and the side is
// capped at 56; with a height of 90 and buttons at 52 it is min(44, 76) - 14 = 30. Buttons nearer
// the top than 22 would make room negative, and the clamp turns that into an empty square.
juce::Rectangle<int> alertIconArea (juce::Rectangle<int> alertBounds, int buttonsTop)
{
    constexpr int inset = 14, largest = 56, aboveButtons = 8;
    const int room = juce::jmin (buttonsTop - aboveButtons, alertBounds.getHeight() - inset) - inset;
    const int side = juce::jlimit (0, largest, room);
    return {alertBounds.getX() + inset, alertBounds.getY() + inset, side, side};
}

void SxMainLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    drawAlertBoxIconInside (g, alert, textArea, textLayout);
}

void drawAlertBoxIconInside (juce::Graphics& g, juce::AlertWindow& alert,
                             const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    // The window's layout keeps this much room left of the text for the icon.
    constexpr int iconSpace = 80;
    // Stays 0 for an alert without an icon, whose text then keeps the whole text area.
    int iconSpaceUsed = 0;
    const auto type = alert.getAlertType();
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        // Finds the top of the highest visible button, so several rows of buttons are respected.
        // Hidden buttons and children of other kinds, such as text boxes, do not limit the icon.
        int buttonsTop = alert.getHeight();
        for (auto* child : alert.getChildren())
            if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
                buttonsTop = juce::jmin (buttonsTop, child->getY());
        const auto area = alertIconArea (alert.getLocalBounds(), buttonsTop).toFloat();

        juce::Path icon;
        // ARGB with a low alpha, between 0x40 and 0x60 below, so the alert's background tints the
        // icon.
        juce::uint32 colour = 0;
        char character = 0;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(),
                              area.getBottom());
            // Rounding comes before the sign is added to the path; afterwards it would round the
            // character's corners as well.
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            // Whatever is neither a warning nor information is drawn as a question.
            colour = type == juce::MessageBoxIconType::InfoIcon ? 0x605555ffu : 0x40b69900u;
            character = type == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (area);
        }
        // The sign is cut out of the shape; in a triangle it sits in the wider lower part.
        const auto signArea = type == juce::MessageBoxIconType::WarningIcon
                                  ? area.withTrimmedTop (area.getHeight() * 0.3f).reduced (area.getWidth() * 0.2f, 0)
                                  : area;
        juce::GlyphArrangement sign;
        sign.addFittedText (juce::Font (signArea.getHeight() * 0.8f, juce::Font::bold),
                            juce::String::charToString (static_cast<juce::juce_wchar> (character)), signArea.getX(),
                            signArea.getY(), signArea.getWidth(), signArea.getHeight(), juce::Justification::centred,
                            1);
        sign.createPath (icon);
        // The character's outline was appended to the same path as the shape. Under the even-odd
        // rule the area inside both counts as outside, which makes the hole; with non-zero winding
        // the sign could fill in and vanish.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);
        // The full 80 pixels are taken however small the icon turned out, so the text starts at
        // the same place in every alert that has an icon.
        iconSpaceUsed = iconSpace;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textArea.withTrimmedLeft (iconSpaceUsed).toFloat());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}
