/*
 * Keeps the pointer to the current main component and runs the modal-panel protocol, in which
 * showing a panel disables the frame's controls and closing the last one restores them.
 */
#include "ui/KitHost.h"

#include "ui/ModalInput.h"
#include "ui/SxFocusReturn.h"

namespace
{
SxKitHost*& currentHost()
{
    static SxKitHost* host = nullptr;
    return host;
}
} // namespace

SxKitHost::~SxKitHost()
{
    sxStopReturningKeyboardFocus (*this);
    // A host that has already been replaced must not clear its successor.
    if (currentHost() == this)
        currentHost() = nullptr;
}

void SxKitHost::showModalPanel (juce::Component* panel, bool alertSound)
{
    if (panel == nullptr)
        return;
    sx::modal::forgetBlockedPress();
    isAlertSoundEnabled = alertSound;
    panel->enterModalState (false, nullptr, false);
    disableFrameControls();
    refreshCommandStates();
}

void SxKitHost::closeModalPanel (juce::Component* panel)
{
    sx::modal::forgetBlockedPress();
    if (panel != nullptr)
        panel->exitModalState (1);
    // Wherever the panel leaves the keyboard focus, it comes back to the main component.
    sxModalPanelEnded();
    // Counted after exitModalState, so the closed panel is no longer included: with two panels up,
    // closing one leaves 1 and the controls stay disabled.
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        isAlertSoundEnabled = false;
        return;
    }
    isAlertSoundEnabled = true;
    restoreFrameControls();
    refreshCommandStates();
}

SxKitHost* getMainComponent()
{
    return currentHost();
}

void setMainComponent (SxKitHost* host)
{
    currentHost() = host;
}

bool sxAlertSoundAllowed()
{
    auto* host = getMainComponent();
    return host == nullptr || host->isAlertSoundEnabled;
}
