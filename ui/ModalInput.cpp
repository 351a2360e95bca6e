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

// A press sets the pointer's button state before the framework dispatches it: the source of a
// press being dispatched is one whose button is down.
const juce::MouseInputSource* sourcePressedNow()
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            return &source;
    return nullptr;
}

// The window whose key events the framework would route now: the one holding the focused
// component, else the one the system gives the keys, else any.
juce::ComponentPeer* peerForKeys()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (auto* peer = focused->getPeer())
            return peer;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer->isFocused())
            return peer;
    return juce::ComponentPeer::getNumPeers() > 0 ? juce::ComponentPeer::getPeer (0) : nullptr;
}

// The drag moving over a target that takes blocked drops, kept until the message that moved it
// has been handled (a later move or a drop finds it again in its own message).
struct DragOverTarget
{
    juce::Component::SafePointer<juce::Component> target;
    juce::StringArray files;
    juce::Point<int> position;
    unsigned serial = 0;
};

DragOverTarget& dragOverTarget()
{
    static DragOverTarget drag;
    return drag;
}

void keepDragOver (SxModalDropTarget& dropTarget, const juce::StringArray& files, int x, int y)
{
    auto& drag = dragOverTarget();
    drag.target = dynamic_cast<juce::Component*> (&dropTarget);
    drag.files = files;
    drag.position = {x, y};
    const unsigned serial = ++drag.serial;
    juce::MessageManager::callAsync (
        [serial]
        {
            if (auto& kept = dragOverTarget(); kept.serial == serial)
                kept = DragOverTarget{{}, {}, {}, serial};
        });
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
    if (auto* source = sourcePressedNow())
    {
        auto& press = blockedPress();
        press.component = source->getComponentUnderMouse();
        press.source = *source;
        return Attempt::press;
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

juce::Component* componentPressedNow()
{
    auto* source = sourcePressedNow();
    return source != nullptr ? source->getComponentUnderMouse() : nullptr;
}

void passOnBlockedPress (juce::Component* pressed)
{
    if (pressed == nullptr || !pressed->isCurrentlyBlockedByAnotherModalComponent())
        return;
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->inputAttemptWhenModal();
}

void sendKeyDownAgain()
{
    if (auto* peer = peerForKeys())
        peer->handleKeyUpOrDown (true);
}

void sendKeyPressAgain (const juce::KeyPress& key)
{
    if (auto* peer = peerForKeys())
        peer->handleKeyPress (key);
}

void passOnBlockedDrop()
{
    auto& drag = dragOverTarget();
    const auto target = drag.target;
    const auto files = drag.files;
    const auto position = drag.position;
    drag = DragOverTarget{{}, {}, {}, drag.serial};
    if (target == nullptr || files.isEmpty() || !target->isCurrentlyBlockedByAnotherModalComponent())
        return;
    juce::MessageManager::callAsync (
        [target, files, position]
        {
            if (auto* dropTarget = dynamic_cast<juce::FileDragAndDropTarget*> (target.getComponent()))
                dropTarget->filesDropped (files, position.x, position.y);
        });
}

namespace
{
int nestedLoops = 0; // message thread
} // namespace

NestedLoop::NestedLoop()
{
    ++nestedLoops;
}

NestedLoop::~NestedLoop()
{
    --nestedLoops;
}

bool insideNestedLoop()
{
    return nestedLoops > 0;
}
} // namespace sx::modal

void SxModalDropTarget::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    sx::modal::keepDragOver (*this, files, x, y);
}

void SxModalDropTarget::fileDragMove (const juce::StringArray& files, int x, int y)
{
    sx::modal::keepDragOver (*this, files, x, y);
}

void SxModalDropTarget::fileDragExit (const juce::StringArray&)
{
    auto& drag = sx::modal::dragOverTarget();
    if (drag.target == dynamic_cast<juce::Component*> (this))
        drag = sx::modal::DragOverTarget{{}, {}, {}, drag.serial};
}
