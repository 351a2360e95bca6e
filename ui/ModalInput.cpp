#include "ui/ModalInput.h"

#include <optional>

namespace sx::modal
{
namespace
{
// The press that the front modal component blocked last, until its release is dispatched.
struct BlockedPress
{
    juce::WeakReference<juce::Component> component;
    std::optional<juce::MouseInputSource> source;
};

BlockedPress& blockedPress()
{
    static BlockedPress press;
    return press;
}

bool tabKeyIsDown()
{
    // Keyboard state is only known with a window system connection; drops arrive only on a peer.
    return juce::ComponentPeer::getNumPeers() > 0 &&
           juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::tabKey);
}
} // namespace

void internalModalInputRelease()
{
    if (auto* receiver =
            dynamic_cast<SxModalInputReceiver*> (juce::Component::getCurrentlyModalComponent (0)))
        receiver->inputReleasedWhenModal();
}

Attempt classifyInputAttempt()
{
    // A press sets the pointer's button state before the framework dispatches it, so a blocked
    // press is the attempt of a source whose button is down.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        if (source.isDragging())
        {
            auto& press = blockedPress();
            press.component = source.getComponentUnderMouse();
            press.source = source;
            return Attempt::press;
        }
    }
    // Without a button down the attempt is a drop (drags from other programs never press a
    // button in this one), unless keyboard focus is being moved with Tab.
    return tabKeyIsDown() ? Attempt::other : Attempt::drop;
}

void blockedComponentChecked (const juce::Component* target)
{
    auto& press = blockedPress();
    if (target == nullptr || press.component.get() != target)
        return;
    if (!press.source.has_value() || press.source->isDragging())
        return;
    // The button went up and the framework is asking whether the release may reach the pressed
    // component: this is the release of the blocked press.
    forgetBlockedPress();
    internalModalInputRelease();
}

void forgetBlockedPress()
{
    blockedPress() = BlockedPress{};
}
} // namespace sx::modal
