#include "ui/KitHost.h"

#include "ui/ModalInput.h"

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
