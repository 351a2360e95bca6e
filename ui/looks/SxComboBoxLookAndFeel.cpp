/*
 * Draws a flat combo box with its pop-up list, and can show each list entry in the font it names.
 * Colours come from two places: the pop-up's are looked up in this look, while the box's
 * background, text and arrow are asked of the box, and setComboBoxColours fills both. An entry is
 * sized by getIdealPopupMenuItemSize and later painted by drawPopupMenuItem, which share the list
 * font and the 1.3 ratio of entry to font height. The list of installed fonts is shared by all
 * instances in the process.
 */
#include "ui/looks/SxComboBoxLookAndFeel.h"

#include "ui/looks/MenuDrawing.h"
#include "ui/looks/SxKitPalette.h"

namespace pal = sx::palette;

namespace
{
// Every font installed on the system, enumerated once for the process (on the first preview entry
// drawn while the list is empty).
juce::Array<juce::Font>& installedFonts()
{
    // Created on the first call and handed out by reference, so that getPreviewFont can fill it in
    // place. Nothing locks it, which is why it has to stay on the message thread.
    static juce::Array<juce::Font> fonts;
    return fonts;
}
} // namespace

SxComboBoxLookAndFeel::SxComboBoxLookAndFeel (bool preview) : fontPreview (preview) {}

SxComboBoxLookAndFeel::~SxComboBoxLookAndFeel() = default;

void SxComboBoxLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble,
                                        const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    sx::looks::drawSpeechBubble (g, tip, body, bubble.findColour (juce::BubbleComponent::backgroundColourId));
}

void SxComboBoxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font SxComboBoxLookAndFeel::getPreviewFont (const juce::String& family, int entryHeight)
{
    auto& fonts = installedFonts();
    // An empty list stands for "not enumerated yet"; once filled it is not refreshed, so a font
    // installed later does not show up.
    if (fonts.isEmpty())
    {
        juce::Font::findFonts (fonts);
        // Load typefaces up to the first match, as the entries that follow will ask for them.
        for (const auto& font : fonts)
        {
            // The height is set on a copy, so the listed font keeps its own. Asking for the
            // typeface pointer is what loads the typeface.
            auto sized = font;
            sized.setHeight (15.0f);
            if (sized.getTypefacePtr() != nullptr && sized.getTypefaceName().equalsIgnoreCase (family))
                break;
        }
    }
    // Stays the default font when no family matches, so an entry with any other text is still
    // drawn.
    auto chosen = juce::Font();
    for (const auto& font : fonts)
    {
        if (font.getTypefaceName().equalsIgnoreCase (family))
        {
            chosen = font;
            break;
        }
    }
    // An entry 26 pixels high allows a font height of up to 20.
    const float limit = static_cast<float> (entryHeight) / 1.3f;
    if (chosen.getHeight() > limit)
        chosen.setHeight (limit);
    return chosen;
}

void SxComboBoxLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool isActive, bool isHighlighted,
                                               bool isTicked, bool hasSubMenu, const juce::String& text,
                                               const juce::String&, const juce::Drawable* icon,
                                               const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // With a height of 10 this removes 4 rows, so the dark line falls on row 4 and the light
        // one on row 5.
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // The areas are cut from this rectangle in turn: tick or icon on the left, arrow on the right,
    // and the text gets what remains. The text therefore has to come last.
    auto r = area.reduced (1);
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId));
    }
    // Comes after the colour is chosen, because setting a colour would replace this opacity.
    if (!isActive)
        g.setOpacity (0.3f);

    // The preview font is limited by the full entry height, not by the rectangle already reduced
    // by a pixel all round.
    g.setFont (fontPreview ? getPreviewFont (text, area.getHeight()) : getPopupMenuFont());

    // Cut off even without an icon or a tick, so that the texts of all entries line up. An entry
    // 22 high gives a strip 25 wide, of which 19 x 14 is drawn in.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), (r.getHeight() * 5) / 4)).reduced (3);
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.toFloat(), true));
    }

    if (hasSubMenu)
    {
        const float arrowH = 0.6f * getPopupMenuFont().getAscent();
        // Taking the arrow's strip out of the rectangle keeps the text clear of it. The triangle
        // is 0.6 of its own height wide and so fits the strip.
        const float x = static_cast<float> (
            r.removeFromRight (juce::jmin (r.getWidth(), static_cast<int> (arrowH))).getX());
        const float cy = static_cast<float> (r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.addTriangle (x, cy - arrowH * 0.5f, x, cy + arrowH * 0.5f, x + arrowH * 0.6f, cy);
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.7f);
}

juce::Font SxComboBoxLookAndFeel::getPopupMenuFont()
{
    return juce::Font (13.0f, juce::Font::plain);
}

void SxComboBoxLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                      bool isScrollUpArrow)
{
    g.setColour (juce::Colour (pal::comboScrollArrow));
    g.fillPath (sx::looks::popupScrollArrow (width, height, isScrollUpArrow));
}

void SxComboBoxLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                       int standardMenuItemHeight, int& idealWidth,
                                                       int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    // The same limit as when painting, so the width is measured at the size drawn: a standard
    // height of 13 brings the font down to 10.
    if (standardMenuItemHeight > 0 && font.getHeight() > static_cast<float> (standardMenuItemHeight) / 1.3f)
        font.setHeight (static_cast<float> (standardMenuItemHeight) / 1.3f);
    idealHeight =
        standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (font.getHeight() * 1.3f);
    // The two extra heights hold the tick column, about 5/4 of a height, and leave the rest for
    // the arrow and margins. The measure uses the list font in preview mode too; drawFittedText
    // squeezes an entry that runs wider.
    idealWidth = font.getStringWidth (text) + idealHeight * 2;
}

void SxComboBoxLookAndFeel::drawComboBox (juce::Graphics& g, int, int, bool, int buttonX, int buttonY,
                                          int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));
    if (!box.isEnabled())
        return;
    const float x = static_cast<float> (buttonX), y = static_cast<float> (buttonY);
    const float w = static_cast<float> (buttonW), h = static_cast<float> (buttonH);
    const float arrowX = 0.3f, arrowH = 0.2f;
    juce::Path p;
    // In a 20 x 20 button at the origin the upper mark has its tip at (10, 5) and its base at y =
    // 9 from 6 to 14. The lower one mirrors it, base at y = 11 and tip at (10, 15).
    p.addTriangle (x + w * 0.5f, y + h * (0.45f - arrowH), x + w * (1.0f - arrowX), y + h * 0.45f,
                   x + w * arrowX, y + h * 0.45f);
    p.addTriangle (x + w * 0.5f, y + h * (0.55f + arrowH), x + w * (1.0f - arrowX), y + h * 0.55f,
                   x + w * arrowX, y + h * 0.55f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (p);
}

juce::Font SxComboBoxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return juce::Font (13.0f, juce::Font::plain);
}

juce::Label* SxComboBoxLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the label; its place and font are set in
    // positionComboBoxText.
    return new juce::Label (juce::String(), juce::String());
}

juce::Colour SxComboBoxLookAndFeel::getComboBoxLabelTextColour (juce::ComboBox& box)
{
    return box.findColour (juce::ComboBox::textColourId);
}

void SxComboBoxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // A box of 120 x 20 gets a label 103 wide that ends at x = 104, leaving 16 pixels for the
    // arrow marks.
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

namespace sx::looks
{
void setComboBoxColours (juce::LookAndFeel& look, juce::ComboBox& box)
{
    look.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (pal::comboBody));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (pal::comboHighlight));
    look.setColour (juce::PopupMenu::textColourId, juce::Colour (pal::comboText));
    look.setColour (juce::ComboBox::arrowColourId, juce::Colour (pal::comboArrow));
    // These go onto the box because drawComboBox and getComboBoxLabelTextColour ask the box, and a
    // colour set on a component wins over its look's.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (pal::comboBody));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (pal::comboText));
    box.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (pal::comboBody));
}
} // namespace sx::looks
