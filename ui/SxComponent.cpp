/*
 * Gives kit components their shared behaviour: children deleted with their parent, overridable
 * framework calls, and the search for the lock on a bound model. On top of it stands a modal
 * overlay that registers itself with the host. A release outside it, Escape and Return all lead to
 * inputReleasedWhenModal, which closes, reports and deletes it.
 */
#include "ui/SxComponent.h"

#include "ui/KitHost.h"
#include "ui/SxFocusReturn.h"

SxComponent::SxComponent (const juce::String& componentName)
{
    setName (componentName);
}

SxComponent::~SxComponent()
{
    deleteAllChildren();
}

std::unique_lock<std::recursive_mutex> sxLockBoundModel (juce::Component& control)
{
    // The search starts at the control itself, and the nearest lock wins over one set further out.
    // The caller must keep the result in a variable, or the lock is released at once.
    for (juce::Component* c = &control; c != nullptr; c = c->getParentComponent())
        if (auto* holder = dynamic_cast<SxComponent*> (c);
            holder != nullptr && holder->boundModelLock != nullptr)
            return holder->boundModelLock->lockBoundModel();
    return {};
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
    // After inputReleasedWhenModal the panel is already closed, so this acts only when the overlay
    // is deleted from elsewhere.
    if (isCurrentlyModal (false))
        if (auto* host = getMainComponent())
            host->closeModalPanel (this);
}

bool SxInputCloseComponent::keyPressed (const juce::KeyPress& key)
{
    // Modifiers count: Shift+Return is not equal to plain Return and is passed on.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey) &&
        key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;
    inputReleasedWhenModal(); // deletes this
    return true;
}

void SxInputCloseComponent::visibilityChanged()
{
    sxTakeKeyboardFocus (*this);
}

void SxInputCloseComponent::inputReleasedWhenModal()
{
    // Closed before the report, so the receiver runs when this panel has ended. The receiver must
    // not delete the overlay, which deletes itself below.
    if (auto* host = getMainComponent())
        host->closeModalPanel (this);
    if (modelInputCallback != nullptr)
        modelInputCallback->modelInputReleased (this);
    delete this; // last step: nothing touches the overlay after this
}
