#pragma once
// SxLayoutController: stacks a column of components from top to bottom. Each item gets the full
// width of the column (or, when marked to keep its layout expression, keeps its own horizontal
// placement and gets only its top rewritten), extra space above and below it, and a fixed spacing
// to the next item. It reports the column's height (contentHeight) so that its container can size
// itself, and can move the items to their new places with an eased animation.
//
// Ownership: items only listed in the column are not owned. Every layout pass removes all of the
// controller's children and adds the items back, and the destructor deletes all children; so an
// item laid out once belongs to the controller until a later pass detaches it (after removeItem
// or clearItems).
//
// Timers (multi-timer ids): 110 runs the animated pass after the delay D (the duration below
// 300 ms, else the duration minus 250 ms) and starts 120, which ends the sequence after D.
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// A row of two or three narrow controls side by side; owns them.
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent ({}) {}
};

class SxLayoutController : public juce::Component, public juce::MultiTimer
{
public:
    explicit SxLayoutController (int spacing);
    ~SxLayoutController() override;

    virtual void appendItem (juce::Component* component);
    virtual void addItem (juce::Component* component, bool keepExpression);
    // Removes every occurrence; the component stays a child until the next layout pass.
    virtual void removeItem (juce::Component* component);
    // Clears the positioner, gives a 0-high component a height of 45, makes it as wide as the column.
    virtual void addFullWidthItem (juce::Component* component, bool keepExpression);
    // A 253-wide row holding both controls in halves with a 10-pixel gap.
    virtual void addCombinedPair (juce::Component* first, juce::Component* second, bool keepExpression);
    // A 253-wide row holding the three controls in thirds, 34 high at 10 from the row's top.
    virtual void addCombinedTriple (juce::Component* first, juce::Component* second, juce::Component* third,
                                    bool keepExpression);
    // Inserts after / before the first occurrence of target; appends when target is not listed.
    virtual void insertItemAfter (juce::Component* component, juce::Component* target, bool keepExpression);
    virtual void insertItemBefore (juce::Component* component, juce::Component* target, bool keepExpression);
    virtual void insertItemAtFront (juce::Component* component, bool keepExpression);
    // Empties the column and the extra spaces; marks to keep expressions stay.
    virtual void clearItems();
    virtual void setSpaceAbove (juce::Component* component, int pixels);
    virtual void setSpaceBelow (juce::Component* component, int pixels);
    // The first item whose component name contains the text (case-sensitive); null when none.
    virtual juce::Component* findComponentByName (const juce::String& text);
    // Places every item now and stores the column's height.
    virtual void layoutItems();
    // Computes and stores the column's height without moving anything (visibility and alpha play
    // no part).
    virtual void computeContentHeight();

    // Stops a pending sequence and, with moveItems, starts one that moves the items after the delay.
    void startLayoutAnimation (int durationMs, bool moveItems);
    // Moves the visible items to their places over durationMs (at once for 5 ms or less); hidden
    // and alpha-0 items keep their bounds and take no room.
    void layoutItemsAnimated (int durationMs, int easingType);

    void timerCallback (int timerID) override;
    void paint (juce::Graphics&) override {}

    int getContentHeight() const { return contentHeight; }
    const juce::Array<juce::Component*>& getItems() const { return items; }
    EaseComponentAnimator& getAnimator() { return animator; }
    static int animationDelay (int durationMs) { return durationMs < 300 ? durationMs : durationMs - 250; }

    static constexpr int moveTimer = 110;
    static constexpr int endTimer = 120;

    int topMargin = 0;
    int spacing;

private:
    int spaceAboveOf (const juce::Component* c) const;
    int spaceBelowOf (const juce::Component* c) const;
    bool keepsExpression (const juce::Component* c) const;
    void mark (juce::Component* c, bool keepExpression);
    // Re-issues the item's kept expression with its top replaced; false when the text has not
    // exactly four parts.
    bool moveKeptExpression (juce::Component& item, int top);
    // Inserts at the first index of target plus offset; appends when target is not listed.
    void insertNextTo (juce::Component* component, juce::Component* target, int offset, bool keepExpression);
    SxLayoutControllerCombinedComponent* makeRow (std::initializer_list<juce::Component*> controls);

    int contentHeight = 0;
    juce::Array<juce::Component*> items;
    // Keyed by the item; entries stay when the item leaves the column.
    std::map<const juce::Component*, int> spaceAbove, spaceBelow, keepExpressionMarks;
    EaseComponentAnimator animator;
    int animationDuration = 300;
};
