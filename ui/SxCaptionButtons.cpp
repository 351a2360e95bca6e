/*
 * Builds two kinds of caption button and paints them, one from picture pieces and one as a rounded
 * rectangle. Both pass their caption to one helper that lays a label child over the button, so
 * paintButton draws only what lies beneath the text. The default state is nothing more than the
 * presence of defaultRepaints; painting combines it with where the keyboard focus is. The picture
 * pieces are picked ahead of painting, on construction and again when enablement changes.
 */
#include "ui/SxCaptionButtons.h"

#include "ui/BoundsExpression.h"
#include "ui/KitArtwork.h"
#include "ui/SxColourConversion.h"
#include "ui/looks/SxKitPalette.h"

namespace sx
{
// The button's name is read once, so it must be set before the call; a later rename does not reach
// the label. The returned pointer is also a child of the button, whose destructor deletes it.
juce::Label* addCaptionLabel (juce::Component& button, const juce::String& caption)
{
    if (caption.isEmpty())
        return nullptr;
    auto* label = new juce::Label (button.getName() + "label", caption);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
    button.addAndMakeVisible (label);
    sxSetBounds (*label, "0, 0, left + parent.width, top + parent.height");
    label->setJustificationType (juce::Justification::centred);
    // The label covers the whole button and would otherwise receive the clicks meant for it.
    label->setInterceptsMouseClicks (false, false);
    return label;
}
} // namespace sx

SxThreeImageButton::SxThreeImageButton (const juce::String& componentName, const juce::String& captionText,
                                        bool filledLook)
    : SxPointerRules<juce::Button> (componentName), filled (filledLook), caption (captionText)
{
    // JUCE's Button starts with its component name as its text; clearing it leaves the label as
    // the only caption.
    setButtonText ({});
    loadPieces();
    label = sx::addCaptionLabel (*this, caption);
    repaint();
}

SxThreeImageButton::~SxThreeImageButton()
{
    // A JUCE component does not delete its children, so without this the label would leak.
    deleteAllChildren();
}

// The choice depends on isEnabled at the time of the call, so it must run again after each change
// of that state. The solid set serves as both the pressed look and the default look in
// paintButton.
void SxThreeImageButton::loadPieces()
{
    namespace art = sx::kitart;
    const std::array<juce::Image, 3> outlined{
        sxKitArtwork (art::captionLeft), sxKitArtwork (art::captionMiddle), sxKitArtwork (art::captionRight)};
    const std::array<juce::Image, 3> solid{sxKitArtwork (art::captionFilledLeft),
                                           sxKitArtwork (art::captionFilledMiddle),
                                           sxKitArtwork (art::captionFilledRight)};
    normalImages = filled && isEnabled() ? solid : outlined;
    pressedImages = solid;
}

void SxThreeImageButton::enablementChanged()
{
    loadPieces();
    repaint();
}

void SxThreeImageButton::setDrawnAsDefault (bool isDefault)
{
    // The pointer doubles as the default flag that isDrawnAsDefault tests, so dropping the watcher
    // also ends the default look.
    defaultRepaints = isDefault ? std::make_unique<SxRepaintsOnFocusChange> (*this) : nullptr;
    repaint();
}

bool SxThreeImageButton::isDrawnAsDefault() const
{
    return defaultRepaints != nullptr && isEnabled() && !sxAnotherButtonHasFocus (*this);
}

void SxThreeImageButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Clearing both flags gives a disabled button the idle opacity of 0.9.
    if (!isEnabled())
        highlighted = down = false;
    const auto& pieces = down || isDrawnAsDefault() ? pressedImages : normalImages;
    g.setOpacity (down || !highlighted ? 0.9f : 1.0f);
    const int w = getWidth(), h = getHeight();
    const int l = pieces[0].getWidth() / 2, r = pieces[2].getWidth() / 2;
    auto drawWhole = [&] (const juce::Image& piece, int x, int width)
    {
        if (piece.isValid())
            g.drawImage (piece, x, 0, width, h, 0, 0, piece.getWidth(), piece.getHeight());
    };
    // With caps 12 pixels wide and a button 100 wide, the left cap covers 0 to 6, the middle 6 to
    // 94 and the right cap 94 to 100. The 12 taken off the middle is a constant, equal to l + r
    // for caps of that width.
    drawWhole (pieces[0], 0, l);
    drawWhole (pieces[1], l, w - 12);
    drawWhole (pieces[2],
               static_cast<int> (static_cast<float> (w) - static_cast<float> (pieces[2].getWidth()) / 2.0f),
               r);
}

SxRoundRectangleButton::SxRoundRectangleButton (const juce::String& componentName,
                                                const juce::String& captionText, const juce::String& tooltip,
                                                int corner, SxPackedColor outline, SxPackedColor outlineDown,
                                                SxPackedColor fill, SxPackedColor fillDown)
    : SxPointerRules<juce::Button> (componentName), caption (captionText), cornerSize (corner),
      outlineColour (outline), outlineColourDown (outlineDown), fillColour (fill), fillColourDown (fillDown)
{
    setButtonText ({});
    setComponentID (componentName);
    setName (componentName);
    setTooltip (tooltip);
    label = sx::addCaptionLabel (*this, caption);
}

SxRoundRectangleButton::~SxRoundRectangleButton()
{
    deleteAllChildren();
}

void SxRoundRectangleButton::paintButton (juce::Graphics& g, bool, bool down)
{
    g.setOpacity (1.0f);
    const auto area = getLocalBounds().toFloat();
    const auto corner = static_cast<float> (cornerSize);
    // A default button gives way to the button that has the focus, which Return presses instead: it
    // still reads as a button that works, only no longer as the default.
    const bool givesWay = defaultRepaints != nullptr && sxAnotherButtonHasFocus (*this);
    g.setColour (sxColourFromPacked (down ? fillColourDown : fillColour));
    g.fillRoundedRectangle (area, corner);
    // Giving way replaces only the outline's colour; the fill and the line width still follow
    // down.
    g.setColour (givesWay ? juce::Colour (sx::palette::alertButtonGrey)
                          : sxColourFromPacked (down ? outlineColourDown : outlineColour));
    g.drawRoundedRectangle (area, corner, down ? 1.5f : 1.0f);
    // False asks about this button alone, not its children.
    if (hasKeyboardFocus (false))
        sxDrawFocusRing (g, area, corner);
}

void SxRoundRectangleButton::setDrawnAsDefault (bool isDefault)
{
    defaultRepaints = isDefault ? std::make_unique<SxRepaintsOnFocusChange> (*this) : nullptr;
    repaint();
}
