#pragma once
// SxComponent: the base of every panel, dialog and composite control of the kit.
//
// - Owns its children: its destructor deletes them all, the last one first, so a panel built as a
//   tree of kit components is deleted by deleting its root (a child that must outlive its parent
//   has to be removed first).
// - Keeps its layout expression: setBounds (text) stores the text in boundsExpression and applies
//   it (see ui/BoundsExpression.h).
// - Takes no pointer input while it is disabled or at alpha 0 (ui/PointerRules.h).
// - While modal, reports releases and drops outside it (ui/ModalInput.h) to modelInputCallback.
// - Makes a few framework operations overridable: addAndMakeVisible, setSize, setEnabled and
//   setPositioner. The framework's own are not virtual, so these overrides are reached through an
//   SxComponent (or a subclass) pointer or reference, and through sxSetPositioner; a call through
//   a plain juce::Component pointer reaches the framework's.
#include "ui/BoundsExpression.h"
#include "ui/ModalInput.h"
#include "ui/PointerRules.h"
#include "model/SxBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxComponent : public SxModalHooks<SxPointerRules<juce::Component>>,
                    public SxUpdateComponent,
                    public SxModelInputCallback
{
public:
    explicit SxComponent (const juce::String& componentName);
    ~SxComponent() override;

    using juce::Component::setBounds;
    void setBounds (const juce::String& expression) { sxSetBounds (*this, expression); }

    using juce::Component::addAndMakeVisible;
    virtual void addAndMakeVisible (juce::Component* child, int zOrder = -1);
    void addAndMakeVisible (juce::Component& child, int zOrder = -1) { addAndMakeVisible (&child, zOrder); }
    virtual void setSize (int newWidth, int newHeight);
    virtual void setEnabled (bool shouldBeEnabled);
    virtual void setPositioner (juce::Component::Positioner* newPositioner);

    // Reports the release to modelInputCallback when it is set.
    void inputReleasedWhenModal() override;

    // Nothing bound here; composites pass the call on to their bound controls.
    void updateComponent() override {}

    // The text last given to setBounds (text); empty until then.
    juce::String boundsExpression;

    // Receiver of releases outside this component while it is modal; not owned; null by default.
    SxModelInputCallback* modelInputCallback = nullptr;

    // The owner of the model that the bound controls inside this component write, when a render
    // pass reads it on another thread (model/SxBinding.h); not owned; null by default.
    SxBoundModelLock* boundModelLock = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SxComponent)
};

// The lock a bound control holds while it writes a bound value: that of the first boundModelLock
// set on the control or on the components holding it, nearest first; an empty lock when none is.
std::unique_lock<std::recursive_mutex> sxLockBoundModel (juce::Component& control);

// A silent modal overlay that goes away when the user releases the mouse outside it, or presses
// Escape or Return. It registers itself as a modal panel (without alert sound) when constructed;
// the creator then adds it to a parent, places it and forgets the pointer. It takes the keyboard
// focus once it shows. On the first release (or drop) outside it, or either key: ends the modal
// panel, reports to modelInputCallback, then deletes itself (with its children).
// Create it with new: it deletes itself.
class SxInputCloseComponent : public SxComponent
{
public:
    explicit SxInputCloseComponent (const juce::String& componentName);

    void inputReleasedWhenModal() override;
    // Escape and Return close it as a release outside does.
    bool keyPressed (const juce::KeyPress& key) override;
    void updateComponent() override {}

protected:
    // Once shown, it holds the keyboard focus: the keys reach it however it was opened.
    void visibilityChanged() override;

    // Protected so that it cannot live on the stack; its parent or the overlay itself deletes it.
    // Deleted while still modal (its parent went first), it ends its modal panel on the way.
    ~SxInputCloseComponent() override;
};
