/*
 * Draws the buttons of a segmented row from artwork slices and creates them by position. Each
 * subclass picks its two end pieces and hands them to drawSlices(), which adds the middle, chooses
 * the selected or plain artwork and applies the opacity from drawingOpacity().
 * sxCreateSegmentButton() picks the subclass from the index, and sxAddSegmentCaption() puts a text
 * label on a button.
 */
#include "ui/SxSegmentButton.h"

#include "ui/KitArtwork.h"

namespace
{
const char* pieceName (SxSegmentButton::Piece piece)
{
    switch (piece)
    {
    case SxSegmentButton::Piece::roundedLeft:
        return "rounded-left";
    case SxSegmentButton::Piece::border:
        return "border";
    case SxSegmentButton::Piece::borderWithDivider:
        return "divider";
    case SxSegmentButton::Piece::roundedRight:
        return "rounded-right";
    }
    return "border";
}

juce::Image slice (const char* piece, bool selectedLook, int buttonHeight)
{
    // Buttons under 27 pixels high use the 44 artwork and the others the 54; drawSlices() scales
    // either to the button's height.
    return sxKitArtwork (
        sx::kitart::segmentSlice (piece, selectedLook, buttonHeight < 27 ? 44 : 54).toRawUTF8());
}
} // namespace

SxSegmentButton::SxSegmentButton (const juce::String& name) : juce::Button (name)
{
    setName (name);
    selected = false;
    owner = nullptr;
    repaint();
}

SxSegmentButton::~SxSegmentButton()
{
    // Captions are created with new and added as children, so they are freed here. A child must
    // not have another owner.
    deleteAllChildren();
}

float SxSegmentButton::drawingOpacity() const
{
    return owner != nullptr && !owner->isEnabled() ? 0.4f : 1.0f;
}

void SxSegmentButton::drawSlices (juce::Graphics& g, Piece left, Piece right, bool isButtonDown)
{
    const bool selectedLook = isButtonDown || selected;
    const int w = getWidth(), h = getHeight();
    g.setOpacity (drawingOpacity());
    const auto draw = [&] (const juce::Image& image, int x, int width)
    {
        if (image.isValid() && width > 0 && h > 0)
            g.drawImage (image, x, 0, width, h, 0, 0, image.getWidth(), image.getHeight());
    };
    // A button 80 wide gets its middle from 6 to 74 and its ends at 0 to 6 and 74 to 80. At a
    // width of 12 or less the middle is skipped.
    draw (slice ("middle", selectedLook, h), 6, w - 12);
    draw (slice (pieceName (left), selectedLook, h), 0, 6);
    draw (slice (pieceName (right), selectedLook, h), w - 6, 6);
}

void SxSegmentLeftButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    drawSlices (g, Piece::roundedLeft, Piece::borderWithDivider, isButtonDown);
}

void SxSegmentCenterButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    drawSlices (g, Piece::border, Piece::borderWithDivider, isButtonDown);
}

void SxSegmentRightButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    drawSlices (g, Piece::border, Piece::roundedRight, isButtonDown);
}

float SxSegmentRightButton::drawingOpacity() const
{
    // A selected right segment keeps full opacity even while its owner is disabled.
    return selected ? 1.0f : SxSegmentButton::drawingOpacity();
}

SxSegmentButton* sxCreateSegmentButton (int index, int count, const juce::String& name)
{
    // Tested before the last index, so a row of one gets the left button.
    if (index == 0)
        return new SxSegmentLeftButton (name);
    if (index == count - 1)
        return new SxSegmentRightButton (name);
    return new SxSegmentCenterButton (name);
}

juce::Label* sxAddSegmentCaption (SxSegmentButton& button, const juce::String& text, int fontHeight,
                                  int width)
{
    auto* label = new juce::Label ("SxSegmentButtonsLabel", text);
    label->setFont (juce::Font (static_cast<float> (fontHeight)));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    button.addAndMakeVisible (label);
    label->setSize (width, 23);
    // Uses the button's size at this moment, so the button must be sized first; a later resize
    // does not recentre the label.
    label->setCentrePosition (button.getWidth() / 2, button.getHeight() / 2);
    label->setJustificationType (juce::Justification::centred);
    // Lets clicks on the text reach the button beneath.
    label->setInterceptsMouseClicks (false, false);
    return label;
}
