// The project pop-over at the get-photo button, for products with a project menu: a photo or a
// project, each opened through its own panel.
#include "frame/GenericAppComponentLayers.h"

namespace
{
constexpr const char* projectPopoverName = "openProjectImageComboBox";
constexpr int projectPopoverOpenImage = 0;
} // namespace

void GenericAppComponentLayers::openProjectPopover()
{
    if (getPhotoButton == nullptr)
        return;
    // The previous pop-over (chosen from or dismissed) goes with its call-out.
    projectPopover = std::make_unique<SxPopoverComboBox> (projectPopoverName, 100, 150, true);
    projectPopover->popoverCallback = this;
    const juce::Colour white (250, 250, 250);
    projectPopover->addItem ("Open Image", 14.0f, white);
    projectPopover->addItem ("Open Project", 14.0f, white);
    projectPopover->showPopover (getPhotoButton);
}

void GenericAppComponentLayers::projectComboBoxChanged (SxPopoverComboBox* popover, int index)
{
    if (popover == nullptr || popover->getName() != projectPopoverName)
        return;
    const bool openImage = index == projectPopoverOpenImage;
    juce::Component::SafePointer<GenericAppComponentLayers> safe (this);
    juce::MessageManager::callAsync (
        [safe, openImage]
        {
            if (auto* self = safe.getComponent())
            {
                if (openImage)
                    self->getPhoto();
                else
                    self->openProjectPanel();
            }
        });
}
