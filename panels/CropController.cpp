#include "panels/CropController.h"

#include "imaging/SxImageRgbaBytes.h"
#include "ui/KitArtwork.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabel.h"

using sx::crop::AspectMode;
using sx::crop::CropGeometry;

namespace
{
const juce::Colour textColour (250, 250, 250);

juce::Rectangle<int> toInt (const SxBounds& r)
{
    return {(int)r.left, (int)r.top, CropGeometry::extentX (r), CropGeometry::extentY (r)};
}
} // namespace

CropInsideComponent::CropInsideComponent (CropController& ownerPanel) : SxComponent ({}), owner (ownerPanel) {}

void CropInsideComponent::fitImage()
{
    const auto* picture = owner.sourcePicture;
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0)
        return;
    const bool wasUnset = geometry.pictureRect.isAllZero() || geometry.pictureRect.isEmptyValue();
    geometry.fitImage (picture->width, picture->height, getWidth(), getHeight());
    if (! wasUnset || displayImage.isValid())
        return;
    const int w = (int)(1.5f * (float)CropGeometry::extentX (geometry.pictureRect));
    const int h = (int)(1.5f * (float)CropGeometry::extentY (geometry.pictureRect));
    if (w > 0 && h > 0)
        displayImage = picture->toJuceImage().rescaled (w, h, juce::Graphics::highResamplingQuality);
}

void CropInsideComponent::setCropProportions (const sx::crop::Proportions& proportions)
{
    fitImage();
    geometry.setCropProportions (proportions);
    repaint();
}

void CropInsideComponent::setAspectMode (AspectMode mode)
{
    geometry.setAspectMode (mode);
    repaint();
}

void CropInsideComponent::mouseDown (const juce::MouseEvent& e)
{
    geometry.press (e.position.x, e.position.y);
    repaint();
}

void CropInsideComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (geometry.drag (e.position.x, e.position.y))
        repaint();
}

void CropInsideComponent::paint (juce::Graphics& g)
{
    if (! displayImage.isValid())
        return;
    const auto picture = toInt (geometry.pictureRect);
    const auto crop = toInt (geometry.cropRect);
    const auto pictureArea = picture.toFloat();

    {
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (crop);
        g.setOpacity (1.0f);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        g.drawImage (displayImage, pictureArea);
    }
    g.setOpacity (0.6f);
    g.setColour (juce::Colour (15, 15, 15).withAlpha ((juce::uint8)160));
    g.fillRect (picture);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (crop);
        g.setOpacity (1.0f);
        g.drawImage (displayImage, pictureArea);
    }

    g.setOpacity (1.0f);
    g.setColour (juce::Colours::white);
    const float left = (float)crop.getX(), top = (float)crop.getY();
    const float right = left + (float)crop.getWidth(), bottom = top + (float)crop.getHeight();
    g.drawLine (left, top, right, top, 3.0f);
    g.drawLine (right, top, right, bottom, 3.0f);
    g.drawLine (right, bottom, left, bottom, 3.0f);
    g.drawLine (left, bottom, left, top, 3.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const std::pair<const char*, juce::Point<float>> handles[] = {
        {sx::kitart::cropHandleTopLeft, {left, top}},
        {sx::kitart::cropHandleTopRight, {right, top}},
        {sx::kitart::cropHandleBottomLeft, {left, bottom}},
        {sx::kitart::cropHandleBottomRight, {right, bottom}},
    };
    for (const auto& [name, corner] : handles)
        g.drawImage (sxKitArtwork (name), juce::Rectangle<float> (corner.x - 10.0f, corner.y - 10.0f, 20.0f, 20.0f));
}

CropController::CropController() : SxComponent ({}) {}

CropController::~CropController()
{
    if (applyButton != nullptr)
        applyButton->removeListener (this);
}

void CropController::buildContent()
{
    auto* background = new ColorComponent();
    background->colour = juce::Colour (32, 32, 32);
    background->setOpaque (true);
    addAndMakeVisible (background);
    background->setBounds ("0, 0, left + parent.width, top+parent.height");

    auto* titleBar = new SxColorComponent();
    titleBar->setPackedColor (sxPackColor (72, 72, 72, 255));
    addAndMakeVisible (titleBar);
    titleBar->setBounds ("0, 0, left + parent.width, top + 26");

    auto* title = new SxLabel ("presetEffectTitleLabel", "Crop");
    title->setColour (juce::Label::textColourId, textColour);
    title->setFont (juce::Font (14.0f));
    title->setJustificationType (juce::Justification::centred);
    addAndMakeVisible (title);
    sxSetBounds (*title, "(parent.width / 2) - (width / 2), 3, left + 190, top + 23");

    applyButton = new SxImageButton ("applyButton");
    const auto normal = sxKitArtwork (sx::kitart::alertButtonGrey);
    const auto pressed = sxKitArtwork (sx::kitart::alertButtonBluePressed);
    applyButton->setImages (true, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    addAndMakeVisible (applyButton);
    sxSetBounds (*applyButton, "(parent.width / 2) - (width / 2), parent.height - 31 - 10 + 1, left + 92, top + 31");
    applyButton->addListener (this);

    auto* applyLabel = new SxLabel ("cancelImageListLabel", "Apply");
    applyLabel->setFont (juce::Font (12.0f));
    applyLabel->setColour (juce::Label::textColourId, textColour);
    applyLabel->setJustificationType (juce::Justification::centred);
    applyLabel->setInterceptsMouseClicks (false, false);
    applyButton->addAndMakeVisible (applyLabel);
    applyLabel->setBounds (applyButton->getLocalBounds().withSizeKeepingCentre (190, 23));

    aspectControl = new SxScrollingSegmentController (1);
    aspectControl->segmentWidth = 100;
    aspectControl->callback = this;
    addAndMakeVisible (aspectControl);
    sxSetBounds (*aspectControl, "0, parent.height - 76, left + parent.width, top + 27");
    aspectControl->addSegment ("Custom");
    aspectControl->addSegment ("Square");
    aspectControl->buildComponents();
    aspectControl->setEnabled (true);

    view = new CropInsideComponent (*this);
    view->setOpaque (false);
    addAndMakeVisible (view);
    view->setBounds ("4, 27, left+parent.width - 8, top + parent.height - (79 + 27)");

    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
    view->fitImage();
}

void CropController::setSelection (const sx::crop::Proportions& proportions, AspectMode mode)
{
    if (aspectControl != nullptr)
        aspectControl->setSelectedSegment (static_cast<int> (mode));
    if (view != nullptr)
    {
        view->setAspectMode (mode);
        view->setCropProportions (proportions);
    }
}

void CropController::getSelection (sx::crop::Proportions& proportions, AspectMode& mode) const
{
    if (view == nullptr)
        return;
    mode = view->getAspectMode();
    proportions = view->getCropProportions();
}

void CropController::buttonClicked (juce::Button* button)
{
    if (owner != nullptr)
        owner->controlChanged (button);
}

void CropController::segmentSelected (int index, juce::Component*)
{
    if (view != nullptr)
        view->setAspectMode (index == 1 ? AspectMode::square : AspectMode::custom);
}

bool CropController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown())
        return false;
    // The panel leaves its call-out here; its owner closes the crop (and frees the panel) when the
    // posted cancel arrives, so the panel is never left without an owner.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
    (new CancelCropDialogMessage (owner, this))->post();
    return true;
}

void CropController::deliverCancel()
{
    if (applyButton == nullptr)
        return;
    applyButton->setName ("cropCancel");
    if (owner != nullptr)
        owner->controlChanged (applyButton);
}

CancelCropDialogMessage::CancelCropDialogMessage (SxControlChangedCallback* ownerCallback, CropController* cropPanel)
    : owner (ownerCallback), panel (cropPanel)
{
}

void CancelCropDialogMessage::messageCallback()
{
    if (panel == nullptr)
        return;
    panel->deliverCancel();
    // Escape took the panel out of its call-out, so deleting the call-out does not free it: once
    // the owner has closed the crop, a panel still without a parent is freed here.
    if (panel != nullptr && panel->getParentComponent() == nullptr)
        delete panel.getComponent();
}
