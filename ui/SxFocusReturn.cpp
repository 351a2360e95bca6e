#include "ui/SxFocusReturn.h"

#include "ui/KitHost.h"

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

void SxFocusReturn::returnFocusIfLost()
{
    auto& main = host.asComponent();
    auto* mainWindow = main.getTopLevelComponent();
    auto* peer = mainWindow->getPeer();
    if (!main.isShowing() || peer == nullptr || peer->isMinimised())
        return;
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal->getTopLevelComponent() != mainWindow)
            return;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && focused != mainWindow)
        return; // inside the main window, or in another window of the program that is still up

    const bool otherWindowWent = otherWindowHadFocus && (otherWindow == nullptr || !otherWindow->isShowing());
    if (!peer->isFocused())
    {
        if (!otherWindowWent)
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
