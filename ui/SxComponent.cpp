#include "ui/SxComponent.h"

#include "ui/KitHost.h"

SxComponent::SxComponent (const juce::String& componentName)
{
    setName (componentName);
}

SxComponent::~SxComponent()
{
    deleteAllChildren();
}

void SxComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    juce::Component::addAndMakeVisible (child, zOrder);
}

void SxComponent::setSize (int newWidth, int newHeight)
{
    juce::Component::setSize (newWidth, newHeight);
}

void SxComponent::setEnabled (bool shouldBeEnabled)
{
    juce::Component::setEnabled (shouldBeEnabled);
}

void SxComponent::setPositioner (juce::Component::Positioner* newPositioner)
{
    juce::Component::setPositioner (newPositioner);
}

void SxComponent::inputReleasedWhenModal()
{
    if (modelInputCallback != nullptr)
        modelInputCallback->modelInputReleased (this);
}

SxInputCloseComponent::SxInputCloseComponent (const juce::String& componentName) : SxComponent (componentName)
{
    if (auto* host = getMainComponent())
        host->showModalPanel (this, false);
}

SxInputCloseComponent::~SxInputCloseComponent()
{
    if (isCurrentlyModal (false))
        if (auto* host = getMainComponent())
            host->closeModalPanel (this);
}

void SxInputCloseComponent::inputReleasedWhenModal()
{
    if (auto* host = getMainComponent())
        host->closeModalPanel (this);
    if (modelInputCallback != nullptr)
        modelInputCallback->modelInputReleased (this);
    delete this; // last step: nothing touches the overlay after this
}
