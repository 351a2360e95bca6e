/*
 * Runs a modal side panel from its entrance to its own deletion, with a one-shot timer behind each
 * step. open builds the children and starts slideInTimer; timerCallback animates the panel in,
 * then swaps the animated position for an anchored one. Both ways out pass through slideOut, and
 * the timer id given to it carries the reason for leaving as far as end. end tells the client,
 * ends the modal state and deletes the object, so nothing may follow it.
 */
#include "ui/SxSlideInComponent.h"

#include "ui/KitHost.h"
#include "ui/ModalPanelEnd.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxPanelComponent.h"

#include "ui/SxMainTabController.h"

namespace
{
// Falls back step by step: the tab controller if asked for and present, then the effect side
// panel, then the main component, so the result is never null.
juce::Component* slideInParent (SxKitHost& host, bool inTabArea)
{
    if (inTabArea)
        if (juce::Component* tabs = host.getMainTabController())
            return tabs;
    if (auto* sidePanel = host.getEffectControlComponent())
        return sidePanel;
    return &host.asComponent();
}
} // namespace

SxSlideInComponent::SxSlideInComponent (const juce::String& componentName, SxSlideInComponentCallback* client)
    : SxComponent (componentName), callback (client)
{
}

SxSlideInComponent::~SxSlideInComponent()
{
    for (int id : {slideInTimer, anchorTimer, dismissedTimer, closedTimer})
        stopTimer (id);
    // Also ends the modal state when the panel is deleted without passing through end.
    sxCloseModalPanelIfModal (*this);
}

void SxSlideInComponent::open (const juce::String& title, juce::Component* content,
                               const juce::String& closeText, bool inTabArea)
{
    auto* host = getMainComponent();
    setBounds ("parent.width, 0, left + parent.width, top+parent.height");
    if (host != nullptr)
        slideInParent (*host, inTabArea)->addAndMakeVisible (this);

    panel = new SxPanelComponent (false, true);
    addAndMakeVisible (panel);
    panel->setBounds ("0, 0, left + parent.width, top + parent.height");
    panel->setTitle (title);
    panel->createBody();

    contentHolder = new SxComponent ("PanelInsideComponent");
    addAndMakeVisible (contentHolder);
    contentHolder->setBounds ("0, 33, parent.width, parent.height - 33");
    if (content != nullptr)
        contentHolder->addAndMakeVisible (content);

    // Added after contentHolder, which reaches down to the bottom edge, so the button lies in
    // front of the content. In a panel of 320 by 600 it covers x 110 to 210 and y 570 to 593.
    auto* closeButton = new SxThreeImageButton ("closeButton", closeText, false);
    addAndMakeVisible (closeButton);
    sxSetBounds (*closeButton, "(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23");
    closeButton->addListener (this);

    startTimer (slideInTimer, 100);
    if (host != nullptr)
        host->showModalPanel (this, false);
}

void SxSlideInComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button->getName() == "closeButton")
        close();
}

void SxSlideInComponent::close()
{
    slideOut (closedTimer);
}

void SxSlideInComponent::inputReleasedWhenModal()
{
    slideOut (dismissedTimer);
}

void SxSlideInComponent::slideOut (int endTimer)
{
    animator.animateComponent (this, {getWidth() + 1, 0, getWidth(), getHeight()}, 1.0f, 500, false, 10, 0.5,
                               0.5);
    // Leaves the 500 ms animation 50 ms to spare before the panel is deleted.
    startTimer (endTimer, 550);
}

void SxSlideInComponent::timerCallback (int timerID)
{
    // A MultiTimer timer repeats until stopped, and end deletes the object, so the stop has to
    // come before the switch.
    stopTimer (timerID);
    switch (timerID)
    {
    case slideInTimer:
        animator.animateComponent (this, {0, 0, getWidth(), getHeight()}, 1.0f, 300, false, 10, 0.5, 0.5);
        startTimer (anchorTimer, 350);
        break;
    case anchorTimer:
    {
        auto* host = getMainComponent();
        auto* sidePanel = host != nullptr ? host->getEffectControlComponent() : nullptr;
        const int width = sidePanel != nullptr ? sidePanel->getWidth() : getWidth();
        setBounds ("parent.width - " + juce::String (width) + ", 0, left + parent.width, top+parent.height");
        break;
    }
    case dismissedTimer:
    case closedTimer:
        end (timerID);
        break;
    default:
        break;
    }
}

void SxSlideInComponent::end (int endTimer)
{
    if (callback != nullptr)
    {
        if (endTimer == closedTimer)
            callback->slideInClosed (this);
        else
            callback->slideInDismissed (this);
    }
    if (auto* host = getMainComponent())
        host->closeModalPanel (this);
    delete this; // last step: nothing touches the panel after this
}

bool SxSlideInComponentDocumentActive::letModalEventThrough (const juce::Component* target)
{
    auto* host = getMainComponent();
    auto* canvas = host != nullptr ? host->getCanvas() : nullptr;
    return canvas != nullptr && target == &canvas->asComponent();
}
