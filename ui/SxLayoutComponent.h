#pragma once
// SxLayoutComponent: a panel showing a vertical column of items inside a scroller.
//
// Tree: this -> scroller ("SxLayoutComponentScroller") -> content
// ("SxLayoutComponentScrollerInsideComponent", owned by the scroller) -> controller (the column)
// -> the items. Dragging on the column scrolls it (the scroller listens to the content and
// everything in it). The content is always 5 pixels taller than the column.
//
// Adding an item that is an SxUpdateComponent records it in boundControls, and updateComponent
// refreshes every recorded control in order (once per recording); nothing is laid out until
// layoutItems.
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxLayoutController.h"
#include "ui/SxScroller.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxLayoutComponent : public SxComponent
{
public:
    // style 1: the column spans the scroller edge to edge, less the vertical scroll bar's
    // thickness when scrollable; any other: inset by 5 on the left and 21 narrower. scrollable 0:
    // no scroll bars and no drag scrolling.
    SxLayoutComponent (juce::uint8 style, juce::uint8 scrollable);
    ~SxLayoutComponent() override;

    // Sizes the content and the column to the scroller's width and the column's height.
    virtual void layoutContent();
    // Finishes running container animations, schedules the column's animated re-layout and sizes
    // the container: at once when it grows (or durationMs is 0), over durationMs + 400 ms when it
    // stays or shrinks.
    virtual void layoutAnimated (int durationMs, bool moveItems);
    // Builds (or rebuilds, deleting the old tree with its items and forgetting bound controls) the
    // scroller, content and column.
    virtual void createScroller (int spacing, int topMargin);
    virtual void layoutItems();
    virtual void refreshLayout();
    virtual void addItem (juce::Component* component, bool keepExpression);
    virtual void removeItem (juce::Component* component);
    virtual void addFullWidthItem (SxComponent* component, bool keepExpression);
    virtual void addCombinedPair (juce::Component* first, juce::Component* second, bool keepExpression);
    virtual void insertItemAfter (juce::Component* component, juce::Component* target, bool keepExpression);
    virtual void insertItemBefore (juce::Component* component, juce::Component* target, bool keepExpression);
    virtual void insertItemAtFront (juce::Component* component, bool keepExpression);
    virtual void clearItems();
    virtual void setSpaceAbove (juce::Component* component, int pixels);
    virtual void setSpaceBelow (juce::Component* component, int pixels);

    using SxComponent::addAndMakeVisible;
    // Records a child that is an SxUpdateComponent, then adds it.
    void addAndMakeVisible (juce::Component* child, int zOrder = -1) override;
    void updateComponent() override;

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override {}
    void resized() override {}

    juce::uint8 style;
    EaseComponentAnimator animator;
    juce::Array<SxUpdateComponent*> boundControls; // not owned
    SxLayoutController* controller = nullptr;      // owned through the tree
    SxScroller* scroller = nullptr;                // a child
    SxComponent* content = nullptr;                // the scroller's viewed component
    juce::uint8 scrollable;

private:
    void record (juce::Component* component);
    void sizeContent (bool keepHeights);
};
