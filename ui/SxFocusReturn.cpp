#include "ui/SxFocusReturn.h"

#include "ui/KitHost.h"
#include "ui/SystemKeyboardFocus.h"

#include <memory>

namespace
{
std::unique_ptr<SxFocusReturn>& watcher()
{
    static std::unique_ptr<SxFocusReturn> instance;
    return instance;
}
} // namespace

void sxStartReturningKeyboardFocus (SxKitHost& host)
{
    if (watcher() == nullptr || &watcher()->watchedHost() != &host)
        watcher() = std::make_unique<SxFocusReturn> (host);
}

void sxStopReturningKeyboardFocus (const SxKitHost& host)
{
    if (watcher() != nullptr && &watcher()->watchedHost() == &host)
        watcher().reset();
}

void sxModalPanelEnded()
{
    if (watcher() != nullptr)
        watcher()->checkSoon();
}

void sxTakeKeyboardFocus (juce::Component& overlay)
{
    overlay.setWantsKeyboardFocus (true);
    if (overlay.isShowing() && !overlay.hasKeyboardFocus (false))
        overlay.grabKeyboardFocus();
}

SxFocusReturn::SxFocusReturn (SxKitHost& kitHost) : host (kitHost)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SxFocusReturn::~SxFocusReturn()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void SxFocusReturn::globalFocusChanged (juce::Component* focused)
{
    auto* mainWindow = host.asComponent().getTopLevelComponent();
    if (focused != nullptr && focused != mainWindow)
    {
        auto* window = focused->getTopLevelComponent();
        if (window != mainWindow)
        {
            otherWindow = window;
            otherWindowHadFocus = true;
        }
        return;
    }
    triggerAsyncUpdate();
}

namespace
{
// Asks the watcher for a check once a modal component's modal state has ended.
struct FocusReturnAfterModal : juce::ModalComponentManager::Callback
{
    void modalStateFinished (int) override { sxModalPanelEnded(); }
};
} // namespace

void SxFocusReturn::checkWhenModalEnds (juce::Component& modal)
{
    if (watchedModal == &modal)
        return;
    watchedModal = &modal;
    juce::ModalComponentManager::getInstance()->attachCallback (&modal, new FocusReturnAfterModal());
}

void SxFocusReturn::returnFocusIfLost()
{
    auto& main = host.asComponent();
    auto* mainWindow = main.getTopLevelComponent();
    auto* peer = mainWindow->getPeer();
    if (!main.isShowing() || peer == nullptr || peer->isMinimised())
        return;
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal->getTopLevelComponent() != mainWindow)
        {
            checkWhenModalEnds (*modal);
            return;
        }
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && focused != mainWindow)
        return; // inside the main window, or in another window of the program that is still up

    const bool otherWindowWent = otherWindowHadFocus && (otherWindow == nullptr || !otherWindow->isShowing());
    if (!peer->isFocused())
    {
        // The framework activates every window of its own that is clicked, a pop-up menu's too,
        // whose window never holds a component's keys, and nothing activates the main window when
        // the menu goes: the display's focus falls back to no window at all. Left there, the next
        // click activates the main window late, and the framework then hands the keys back to what
        // had them before the menu, away from the component clicked.
        if (!otherWindowWent && !sxSystemFocusOnNoWindow())
            return; // another program has the focus
        peer->toFront (true);
    }
    otherWindowHadFocus = false;
    otherWindow = nullptr;

    auto* canvas = host.getCanvas();
    auto& target = canvas != nullptr && canvas->asComponent().isShowing() && canvas->asComponent().getWantsKeyboardFocus()
                       ? canvas->asComponent()
                       : main;
    target.grabKeyboardFocus();
}
