/*
 * Paints pop-up menu entries, scroll arrows, menu-bar text and speech bubbles, and lays out
 * tooltip text, for the look classes that call it. The functions keep no state: colours and sizes
 * come in as arguments, and fonts and the tick shape are asked of the look passed in. Shapes are
 * built apart from their painting, so a caller can take popupScrollArrow alone and fill it in its
 * own colour.
 */
#include "ui/looks/MenuDrawing.h"

#include "ui/looks/SxKitPalette.h"

namespace sx::looks
{
void drawPopupItem (juce::LookAndFeel& look, juce::Graphics& g, const juce::Rectangle<int>& area,
                    bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                    const juce::String& text, const juce::String& shortcutKeyText, const juce::Drawable* icon,
                    const juce::Colour* itemColour, const PopupItemColours& colours)
{
    // Restores the origin, colour, opacity and font on every way out, the separator's early return
    // included, so the caller's context is left as it was.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (area.getPosition());
    const int w = area.getWidth(), h = area.getHeight();
    const float halfH = 0.5f * static_cast<float> (h);

    if (isSeparator)
    {
        g.setColour (juce::Colour (0x33000000));
        g.drawLine (5.5f, halfH, static_cast<float> (w) - 5.5f, halfH);
        g.setColour (juce::Colour (0x66ffffff));
        g.drawLine (5.5f, halfH + 1.0f, static_cast<float> (w) - 5.5f, halfH + 1.0f);
        return;
    }

    auto textColour = colours.text;
    if (itemColour != nullptr && colours.itemColourUsed)
        textColour = *itemColour;
    // The highlight's text colour wins over an entry's own colour, which would otherwise have to
    // be readable on the highlight fill too.
    if (isHighlighted)
    {
        g.setColour (colours.highlightFill);
        g.fillRect (juce::Rectangle<int> (w, h).reduced (colours.highlightInset));
        g.setColour (colours.highlightedText);
    }
    else
    {
        g.setColour (textColour);
    }
    // Must follow the setColour calls above, since setting a colour again would undo the opacity.
    // The text, tick and arrow below all inherit it.
    if (!isActive)
        g.setOpacity (0.3f);

    auto font = look.getPopupMenuFont();
    // An entry 13 pixels high limits the font to a height of 10; a smaller font stays as it is.
    if (font.getHeight() > static_cast<float> (h) / 1.3f)
        font.setHeight (static_cast<float> (h) / 1.3f);
    g.setFont (font);

    // Whole-number arithmetic: a height of 22 gives 110 / 4 = 27.
    const int leftBorder = (h * 5) / 4;
    // An entry that has an icon and is also ticked shows the icon alone.
    if (icon != nullptr)
    {
        auto inner = juce::Rectangle<int> (w, h).reduced (1);
        // The strip never gets wider than the entry. At a height of 22 the inner height is 20, the
        // strip 25 wide, and the icon gets 19 x 14.
        auto strip = inner.removeFromLeft (juce::jmin (inner.getWidth(), (inner.getHeight() * 5) / 4));
        icon->drawWithin (g, strip.reduced (3).toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const float ascent = font.getAscent();
        const auto tick = look.getTickShape (1.0f);
        const juce::Rectangle<float> tickArea (2.0f, halfH - ascent / 2.0f,
                                               static_cast<float> (leftBorder - 4), ascent);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
    }

    g.drawFittedText (text, leftBorder, 0, w - leftBorder - 4, h, juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        // Starts from the font already limited above, so the shortcut shrinks along with the text:
        // 10 gives 7.5.
        auto small = font;
        small.setHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, leftBorder, 0, w - leftBorder - 8, h, juce::Justification::centredRight,
                    true);
    }

    if (hasSubMenu)
    {
        const float arrowH = 0.6f * look.getPopupMenuFont().getAscent();
        // The arrow starts 0.6 heights from the right edge: x = 88 in an entry 100 wide and 20
        // high.
        const float x = static_cast<float> (w) - 0.6f * static_cast<float> (h);
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }
}

juce::Path popupScrollArrow (int width, int height, bool isScrollUpArrow)
{
    const float hw = static_cast<float> (width) * 0.5f;
    const float arrowW = static_cast<float> (height) * 0.3f;
    const float y1 = static_cast<float> (height) * (isScrollUpArrow ? 0.6f : 0.3f);
    const float y2 = static_cast<float> (height) * (isScrollUpArrow ? 0.3f : 0.6f);
    juce::Path p;
    // For an up arrow in 100 x 20 the base runs from 44 to 56 at y = 12 and the tip is at (50, 6).
    p.addTriangle (hw - arrowW, y1, hw + arrowW, y1, hw, y2);
    return p;
}

void drawPopupScrollArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow,
                           juce::Colour background, juce::Colour arrow)
{
    // The up arrow's band fades downwards and the down arrow's upwards. The half on the other side
    // of the middle stays solid, as a gradient keeps its end colour beyond its first point.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, static_cast<float> (height) * 0.5f,
                                             background.withAlpha (0.0f), 0.0f,
                                             isScrollUpArrow ? static_cast<float> (height) : 0.0f, false));
    g.fillRect (1, 1, width - 2, height - 2);
    g.setColour (arrow);
    g.fillPath (popupScrollArrow (width, height, isScrollUpArrow));
}

void drawMenuBarItemText (juce::LookAndFeel& look, juce::Graphics& g, int width, int height, int itemIndex,
                          const juce::String& itemText, juce::MenuBarComponent& menuBar)
{
    g.setFont (look.getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}

juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}

juce::Path speechBubble (juce::Point<float> tip, juce::Rectangle<float> body)
{
    juce::Path p;
    // The framework draws the arrow towards a tip inside the area it is given, so the body is
    // united with a 1 x 1 square at the tip. A body of 60 x 30 gets an arrow base of min (15, 12,
    // 6) = 6.
    p.addBubble (body.reduced (0.5f), body.getUnion ({tip.x, tip.y, 1.0f, 1.0f}), tip, 5.0f,
                 juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));
    return p;
}

void drawSpeechBubble (juce::Graphics& g, juce::Point<float> tip, juce::Rectangle<float> body,
                       juce::Colour fill)
{
    const auto outline = speechBubble (tip, body);
    g.setColour (fill);
    g.fillPath (outline);
    g.setColour (juce::Colour (sx::palette::bubbleOutline));
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}
} // namespace sx::looks
