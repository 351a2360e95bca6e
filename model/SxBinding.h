#pragma once
// The small interfaces that bind kit controls to their owner's model.
//
// A control holds raw pointers into its owner's model. A user change writes the new value through
// the pointer and then tells the owner (controlChanged, with the control itself). When the owner
// changes the model itself (undo, a preset, a reset) it calls updateComponent on the control or on
// the composite holding it: that only refreshes the display and never calls controlChanged.
//
// A model that a render pass reads on another thread is written only under the pass's lock: its
// owner is an SxBoundModelLock, set as the boundModelLock of the kit component that holds the
// controls, and every bound control writes its value(s) holding that lock (sxLockBoundModel).
#include <mutex>

namespace juce
{
class Component;
}
class SxComponent;

// Owner side of a model that a render pass reads on another thread: the lock its bound controls
// hold while they write a value (the stack's render lock). No virtual destructor: owners are never
// deleted through this interface.
class SxBoundModelLock
{
public:
    virtual std::unique_lock<std::recursive_mutex> lockBoundModel() = 0;

protected:
    ~SxBoundModelLock() = default;
};

class SxUpdateComponent
{
public:
    virtual ~SxUpdateComponent() = default;
    // Re-reads the bound model value(s) into the display without notifying anybody.
    virtual void updateComponent() = 0;
};

// Owner side of a control: called after a user change has been written into the model. Owners
// tell senders apart by pointer or by the sender's component name. No virtual destructor: owners
// are never deleted through this interface.
class SxControlChangedCallback
{
public:
    virtual void controlChanged (juce::Component* control) { (void)control; }

protected:
    ~SxControlChangedCallback() = default;
};

// Receives the report that the user released the mouse (or dropped something) outside a modal
// kit component.
class SxModelInputCallback
{
public:
    virtual ~SxModelInputCallback() = default;
    virtual void modelInputReleased (SxComponent* modalComponent) { (void)modalComponent; }
};
