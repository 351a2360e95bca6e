// The crop panel of the panels floor in the frame's crop call-out.
#include "frame/GenericAppComponent.h"
#include "panels/CropController.h"

// Returns a new panel that the caller has to place and own. The picture, the owner and the size
// are set before buildContent, so the content is built with them in place.
juce::Component* GenericAppComponent::createCropPanel (SxImageRgbaBytes& source, int side)
{
    auto* panel = new CropController();
    panel->sourcePicture = &source;
    panel->owner = this;
    panel->setBounds (0, 0, side, side);
    panel->buildContent();
    return panel;
}

bool GenericAppComponent::isCropApplyButton (juce::Component* control) const
{
    // The cast gives null when no crop panel is open, and then no control counts as its button.
    auto* panel = dynamic_cast<CropController*> (cropPanel);
    return panel != nullptr && control != nullptr && control == panel->applyButton && control->getName() == "applyButton";
}

SxBounds GenericAppComponent::cropPanelRectangle (int& aspectPreset) const
{
    // Without a crop panel the last aspect is reported, together with the whole picture as
    // proportions 0 to 1.
    aspectPreset = lastCropAspect;
    auto* panel = dynamic_cast<CropController*> (cropPanel);
    if (panel == nullptr)
        return {0.0f, 0.0f, 1.0f, 1.0f};
    sx::crop::Proportions p {0.0f, 0.0f, 1.0f, 1.0f};
    auto mode = sx::crop::AspectMode::custom;
    panel->getSelection (p, mode);
    aspectPreset = static_cast<int> (mode);
    return {p[0], p[1], p[2], p[3]};
}

void GenericAppComponent::cropPanelSetRectangle (const SxBounds& rect, int aspectPreset)
{
    // Only preset 1 means square; every other number is set as custom.
    if (auto* panel = dynamic_cast<CropController*> (cropPanel))
        panel->setSelection ({rect.left, rect.top, rect.right, rect.bottom},
                             aspectPreset == 1 ? sx::crop::AspectMode::square : sx::crop::AspectMode::custom);
}
