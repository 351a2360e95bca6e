#pragma once
// Release outside a modal component.
//
// While a kit overlay is modal the framework blocks pointer input to every component outside it.
// A press on a blocked component goes to the modal component's inputAttemptWhenModal (the
// framework's reaction: bring the modal components to the front and ask for the alert sound). The
// kit adds a second report, inputReleasedWhenModal, raised on the front modal component:
//   - when the mouse is released over a blocked component after a blocked press (the release is
//     then not delivered to that component, nor to any mouse listener), and
//   - when a file or text drop arrives on a blocked drop target; when the report made the modal
//     component go away, the drop is then delivered to the target as usual, else it is consumed,
//     unless the target takes blocked drops (SxModalDropTarget below), which then receives it.
// Silent overlays close themselves from this report.
//
// The framework drops a blocked release without a word and treats a blocked drop like a press, so
// the report is raised from the two hooks the framework does call on the modal component:
// inputAttemptWhenModal (a press, or a drop when no mouse button is down) and
// canModalEventBeSentToComponent, which the framework asks when it dispatches the release of the
// blocked press (the pointer's button is already up then). SxModalHooks<Base> puts both hooks on
// a modal component class; SxComponent has them, and other kit overlays built on framework classes
// (the call-out box) derive from SxModalHooks<TheirBase>.
//
// Everything here runs on the message thread.
#include <juce_gui_basics/juce_gui_basics.h>

class SxModalInputReceiver
{
public:
    virtual ~SxModalInputReceiver() = default;

    // The user released the mouse, or dropped something, outside this component while it was the
    // front modal component. Empty by default. An overlay may delete itself here, as its last step.
    virtual void inputReleasedWhenModal() {}
};

namespace sx::modal
{
// Calls inputReleasedWhenModal on the front modal component when it has one.
void internalModalInputRelease();

// What a call of inputAttemptWhenModal stands for.
enum class Attempt
{
    press, // a mouse press on a blocked component (remembered until its release)
    drop,  // a file or text drop on a blocked target
    other  // keyboard focus moving onto a blocked component, and the like
};
Attempt classifyInputAttempt();

// Called for every "is this component blocked?" question that the modal component answers with
// yes. When it is the release of the remembered blocked press, raises the release report (which
// may delete the modal component).
void blockedComponentChecked (const juce::Component* target);

// Forgets a remembered blocked press (a modal panel came or went).
void forgetBlockedPress();

// A modal loop run inside a call (an activity window's wait, a dialog run to its end, the open
// panel): while it runs, the call that started it, and whatever called that, are still under way
// and messages are handled inside them. Work that replaces the document (a project read aside
// and opened when its read ends) waits until no such loop runs. Made on the stack around the loop.
class NestedLoop
{
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop (const NestedLoop&) = delete;
    NestedLoop& operator= (const NestedLoop&) = delete;
};
bool insideNestedLoop();

// The component under the pointer of a press under way (a source whose button is down), or null.
juce::Component* componentPressedNow();

// Input that a modal component took and gave way to (it left the modal state on seeing it) goes
// on as the framework sends input when that component is not there:
// - a blocked press on pressed: when another modal component still blocks it, the front one hears
//   of it (inputAttemptWhenModal), as the front modal component hears of every blocked press; the
//   framework then delivers the press when nothing blocks it any more;
void passOnBlockedPress (juce::Component* pressed);
// - a key that went down (keyStateChanged) or was pressed (keyPressed): sent again, to the
//   component that has the keyboard focus (or the modal component that blocks it now), its parents
//   and their key listeners (the command keys among them).
void sendKeyDownAgain();
void sendKeyPressAgain (const juce::KeyPress& key);

// A file drop that the front modal component heard of (inputAttemptWhenModal) and that still finds
// its target blocked after the report: when the target is an SxModalDropTarget, the drop goes to
// its filesDropped after the message being handled, as the framework delivers a drop nothing
// blocks. Otherwise (or when the report ended the blocking, and the framework delivers the drop
// itself) nothing.
void passOnBlockedDrop();
} // namespace sx::modal

// A file drop target that also takes the file drops a modal component blocks. The framework gives
// such a drop to no one: the target sees only the drag's moves (the last one just before the drop,
// in the same message), and the front modal component an input attempt. This target keeps the
// files and place of the drag moving over it until the message that moved it has been handled;
// the kit's modal components (SxModalHooks), hearing of a drop that still finds the target blocked,
// hand it on (sx::modal::passOnBlockedDrop). What a drop made under a modal component does is the
// target's to decide in filesDropped (isCurrentlyBlockedByAnotherModalComponent tells it apart).
// Derived classes that override the drag's enter, move or exit call these.
class SxModalDropTarget : public juce::FileDragAndDropTarget
{
public:
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
};

template <class Base> class SxModalHooks : public Base, public SxModalInputReceiver
{
public:
    using Base::Base;

    void inputAttemptWhenModal() final
    {
        if (sx::modal::classifyInputAttempt() == sx::modal::Attempt::drop)
        {
            sx::modal::internalModalInputRelease(); // may delete this: nothing of it follows
            sx::modal::passOnBlockedDrop();
        }
        else
            modalInputAttempt();
    }

    bool canModalEventBeSentToComponent (const juce::Component* target) final
    {
        if (letModalEventThrough (target))
            return true;
        sx::modal::blockedComponentChecked (target); // may delete this: touch no member after it
        return false;
    }

protected:
    // Lets pointer events through to a component outside this modal one (the canvas, for the
    // overlays that leave it usable). None by default.
    virtual bool letModalEventThrough (const juce::Component* target)
    {
        (void)target;
        return false;
    }

    // A press (or keyboard focus) on a blocked component. Default: the framework's reaction.
    virtual void modalInputAttempt() { Base::inputAttemptWhenModal(); }
};
