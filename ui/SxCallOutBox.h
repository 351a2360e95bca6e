#pragma once
// SxCallOutBox: the kit's call-out. The framework's call-out box (an arrow bubble holding one
// content component, pointing at a target area) shown as a silent modal panel and dismissed once:
// by Escape, by a mouse release outside it, or when it stops showing. The dismissal ends its modal
// panel, hides it and tells dismissListener (at most once). Its user builds it, sets the public
// fields, shows it with showModalPanel (sound off) and deletes it, typically from the listener.
//
// Placement is the call-out's own (the framework's rule, which the framework keeps private): of
// the placements below, right of, left of and above the target, in that order, the one whose
// centre comes nearest to the target while the box fits the available area wins; with
// verticalOnly only below and above are tried. refreshPosition runs it again for the stored target
// and available area (also when the content resizes).
//
// A press outside the box only brings the modal panels to the front (and asks for the alert
// sound, which the modal protocol keeps silent): unlike the framework's call-out it does not
// dismiss on the press; the release that follows does. Message thread only.
#include "ui/ModalInput.h"
#include "model/SxBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Where a call-out goes. contentSize: the content's size; border: room around the content (the
// arrow is drawn in it); target and available area in the parent's coordinates.
struct SxCallOutPlacement
{
    juce::Rectangle<int> bounds;   // of the box, in the parent's coordinates
    juce::Point<float> arrowPoint; // the point the arrow touches, in the parent's coordinates
    int side = 0;                  // 0 below, 1 right of, 2 left of, 3 above the target
};
SxCallOutPlacement sxPlaceCallOut (juce::Point<int> contentSize, int border, float arrowSize,
                                   juce::Rectangle<int> target, juce::Rectangle<int> available,
                                   bool verticalOnly);

class SxCallOutBox : public SxModalHooks<juce::CallOutBox>,
                     public SxControlChangedCallback,
                     public juce::ComponentMovementWatcher
{
public:
    // content: shown inside, not owned; targetArea: in parent's coordinates (screen coordinates
    // without a parent, when the box goes on the desktop).
    SxCallOutBox (juce::Component& content, juce::Rectangle<int> targetArea, juce::Component* parent,
                  bool verticalOnly);
    ~SxCallOutBox() override;

    // Marks the box dismissed; unless the application is quitting, ends its modal panel, hides it
    // and tells dismissListener once. The listener may delete the box: nothing touches it after.
    void dismiss();

    // Places the box again for the stored target and available area.
    virtual void refreshPosition();

    juce::Rectangle<int> getTargetArea() const { return targetArea; }
    juce::Point<float> getArrowPoint() const { return arrowPoint; }
    bool isVerticalOnly() const { return verticalOnly; }

    // Told once, with the box, when it is dismissed; not owned.
    SxControlChangedCallback* dismissListener = nullptr;
    // Opacity of the fill.
    float backgroundAlpha = 1.0f;
    bool dismissed = false;
    // Lets pointer events reach the main component's canvas while the box is modal.
    bool passEventsToCanvas = false;

    static constexpr float arrowSize = 16.0f; // the framework call-out's arrow size

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void childBoundsChanged (juce::Component*) override;
    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void inputReleasedWhenModal() override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override;
    void componentParentHierarchyChanged (juce::Component& component) override;

protected:
    bool letModalEventThrough (const juce::Component* target) override;
    void modalInputAttempt() override;

private:
    void rebuildOutline();

    juce::Component& content;
    juce::Rectangle<int> targetArea, availableArea;
    juce::Point<float> arrowPoint;
    juce::Path outline;
    bool verticalOnly;
    bool inHierarchyChange = false;

    JUCE_DECLARE_NON_COPYABLE (SxCallOutBox)
};
