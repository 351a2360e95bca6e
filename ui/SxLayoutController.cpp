/*
 * Stacks the listed items by walking them with a running y that starts at the top margin and grows
 * by each item's height, its extra spaces and the spacing. The immediate pass, layoutItems, takes
 * the items in as children and places them; the animated pass moves items where they are and is
 * normally started by a timer. Both passes store the resulting height, and computeContentHeight
 * derives it without moving this column's items. The space and mark maps are looked up by item
 * during a pass, so changes to them show only at the next one.
 */
#include "ui/SxLayoutController.h"

#include "ui/SxLayoutComponent.h"

SxLayoutController::SxLayoutController (int spacingBetweenItems) : spacing (spacingBetweenItems) {}

SxLayoutController::~SxLayoutController()
{
    // Running animations are ended while the items they move still exist; the deletion below would
    // otherwise take those items away in mid-movement.
    animator.cancelAllAnimations (true);
    deleteAllChildren();
    stopTimer (moveTimer);
    stopTimer (endTimer);
}

int SxLayoutController::spaceAboveOf (const juce::Component* c) const
{
    const auto it = spaceAbove.find (c);
    return it == spaceAbove.end() ? 0 : it->second;
}

int SxLayoutController::spaceBelowOf (const juce::Component* c) const
{
    const auto it = spaceBelow.find (c);
    return it == spaceBelow.end() ? 0 : it->second;
}

bool SxLayoutController::keepsExpression (const juce::Component* c) const
{
    const auto it = keepExpressionMarks.find (c);
    return it != keepExpressionMarks.end() && it->second != 0;
}

void SxLayoutController::mark (juce::Component* c, bool keepExpression)
{
    // Passing false leaves an earlier mark in place, so a component marked once stays marked when
    // it is added again.
    if (keepExpression)
        keepExpressionMarks[c] = 1;
}

void SxLayoutController::appendItem (juce::Component* component)
{
    // No mark is set here, but one left from an earlier add still applies to the component.
    items.add (component);
}

void SxLayoutController::addItem (juce::Component* component, bool keepExpression)
{
    items.add (component);
    mark (component, keepExpression);
}

void SxLayoutController::removeItem (juce::Component* component)
{
    // Counting down keeps the indices still to be visited valid after a removal.
    for (int i = items.size(); --i >= 0;)
        if (items.getUnchecked (i) == component)
            items.remove (i);
}

void SxLayoutController::addFullWidthItem (juce::Component* component, bool keepExpression)
{
    sxClearPositioner (*component);
    if (component->getHeight() == 0)
        component->setSize (getWidth(), 45);
    // This width is the column's at the time of the call; an item without a kept expression gets
    // its width again at layout.
    component->setSize (getWidth(), component->getHeight());
    items.add (component);
    mark (component, keepExpression);
}

SxLayoutControllerCombinedComponent*
SxLayoutController::makeRow (std::initializer_list<juce::Component*> controls)
{
    int height = 0;
    // The row is as tall as its tallest control when it is built: heights of 24 and 30 give 30.
    // Later height changes of the controls do not reach it.
    for (auto* c : controls)
        height = juce::jmax (height, c->getHeight());
    auto* row = new SxLayoutControllerCombinedComponent();
    // The width is provisional, since a new row has no expression to keep and a layout pass
    // stretches it to the column.
    row->setSize (253, height);
    return row;
}

void SxLayoutController::addCombinedPair (juce::Component* first, juce::Component* second,
                                          bool keepExpression)
{
    auto* row = makeRow ({first, second});
    row->addAndMakeVisible (first);
    // The third and fourth parts are the right and bottom edges. In a row 300 wide, the first
    // control spans 0 to 145 and the second 155 to 300, each with the height it has now.
    sxSetBounds (*first,
                 juce::String::formatted ("0, 0, left + (parent.width/2) - 5, top + %d", first->getHeight()));
    row->addAndMakeVisible (second);
    sxSetBounds (*second,
                 juce::String::formatted ("(parent.width/2) + 5, 0, left + parent.width - left, top + %d",
                                          second->getHeight()));
    addItem (row, keepExpression);
}

void SxLayoutController::addCombinedTriple (juce::Component* first, juce::Component* second,
                                            juce::Component* third, bool keepExpression)
{
    auto* row = makeRow ({first, second, third});
    row->addAndMakeVisible (first);
    // In a row 300 wide, the three controls span 0 to 105, 105 to 200 and 200 to 300, so they
    // touch without a gap.
    sxSetBounds (*first, "0, 10, left + parent.width - (parent.width / 3 * 2) + 5, top + 34");
    row->addAndMakeVisible (second);
    sxSetBounds (*second,
                 "5 + (parent.width / 3), 10, left + parent.width - 5 - (parent.width / 3 * 2), top +\t34");
    row->addAndMakeVisible (third);
    sxSetBounds (*third,
                 "(parent.width / 3 * 2), 10, left + parent.width - (parent.width / 3 * 2), top + 34");
    addItem (row, keepExpression);
}

void SxLayoutController::insertNextTo (juce::Component* component, juce::Component* target, int offset,
                                       bool keepExpression)
{
    // In a column A, B, C with target B, the index is 1: offset 1 gives A, B, X, C and offset 0
    // gives A, X, B, C.
    const int index = items.indexOf (target);
    if (index < 0)
        items.add (component);
    else
        items.insert (index + offset, component);
    mark (component, keepExpression);
}

void SxLayoutController::insertItemAfter (juce::Component* component, juce::Component* target,
                                          bool keepExpression)
{
    insertNextTo (component, target, 1, keepExpression);
}

void SxLayoutController::insertItemBefore (juce::Component* component, juce::Component* target,
                                           bool keepExpression)
{
    insertNextTo (component, target, 0, keepExpression);
}

void SxLayoutController::insertItemAtFront (juce::Component* component, bool keepExpression)
{
    mark (component, keepExpression);
    items.insert (0, component);
}

void SxLayoutController::clearItems()
{
    items.clear();
    items.minimiseStorageOverheads();
    spaceAbove.clear();
    spaceBelow.clear();
}

void SxLayoutController::setSpaceAbove (juce::Component* component, int pixels)
{
    spaceAbove[component] = pixels;
}

void SxLayoutController::setSpaceBelow (juce::Component* component, int pixels)
{
    spaceBelow[component] = pixels;
}

juce::Component* SxLayoutController::findComponentByName (const juce::String& text)
{
    // Only listed components are examined, so a control inside a combined row is not found by its
    // own name.
    for (auto* item : items)
        if (item != nullptr && item->getName().contains (text))
            return item;
    return nullptr;
}

void SxLayoutController::computeContentHeight()
{
    // With a top margin of 10, a spacing of 10 and items 30 and 40 high, the result is 10 + 30 +
    // 10 + 40 = 90. Nothing is added below the last item.
    int h = topMargin;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items.getUnchecked (i);
        int height = item->getHeight();
        if (auto* layout = dynamic_cast<SxLayoutComponent*> (item))
        {
            // A nested panel that has items counts with the height of its column, refreshed first
            // so that the value is current. An empty one counts with its own component height.
            if (layout->controller != nullptr && !layout->controller->getItems().isEmpty())
            {
                layout->refreshLayout();
                height = layout->controller->getContentHeight();
            }
        }
        else if (auto* column = dynamic_cast<SxLayoutController*> (item))
        {
            column->computeContentHeight();
            height = column->getContentHeight();
        }
        h += spaceAboveOf (item) + height;
        if (i < items.size() - 1)
            h += spaceBelowOf (item) + spacing;
    }
    contentHeight = h;
}

bool SxLayoutController::moveKeptExpression (juce::Component& item, int top)
{
    // Keep the item's own horizontal placement and size; only its top follows the column.
    juce::StringArray parts;
    // The parts are left, top, right and bottom. With a top of 55, "20, 0, left + 100, top + 30"
    // gets 55 as its second part, and the bottom follows because it is written relative to the
    // top. A comma inside a function call yields more than four parts, and the expression is then
    // left alone.
    parts.addTokens (sxBoundsExpression (item), ",", {});
    if (parts.size() != 4)
        return false;
    sxSetBounds (item, parts[0] + ", " + juce::String (top) + ", " + parts[2] + ", " + parts[3]);
    return true;
}

void SxLayoutController::layoutItems()
{
    // Detaching everything first drops items no longer listed, and adding the rest back in list
    // order puts later items in front of earlier ones.
    removeAllChildren();
    contentHeight = 0;
    // The stored total is replaced at the end of this pass, but the call also brings nested panels
    // and columns up to date.
    computeContentHeight();

    int y = topMargin;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = items.getUnchecked (i);
        const int start = y;
        addAndMakeVisible (item, -1);

        const int top = y + spaceAboveOf (item);
        item->setTopLeftPosition (0, top);

        // An item marked to keep its expression but having none is laid out at full width like an
        // unmarked one.
        if (keepsExpression (item) && sxBoundsExpression (*item).isNotEmpty())
        {
            moveKeptExpression (*item, top);
        }
        else
        {
            sxClearPositioner (*item);
            if (item->getHeight() == 0)
                item->setSize (item->getWidth(), 45);
            // An expression rather than plain bounds lets the item follow the column when its
            // width changes later.
            sxSetBounds (*item, juce::String::formatted ("0, %d, left + parent.width, top + %d", top,
                                                         item->getHeight()));
        }

        y = top + item->getHeight();
        if (i < items.size() - 1)
            y += spaceBelowOf (item) + spacing;
        if (item->getAlpha() == 0.0f)
            y = start; // placed, but takes no room: the next item lies on top of it
    }
    contentHeight = y;
}

namespace
{
bool takesPartInAnimatedLayout (const juce::Component& item)
{
    if (!item.isVisible() || item.getAlpha() <= 0.0f)
        return false;
    if (dynamic_cast<const SxLayoutControllerCombinedComponent*> (&item) != nullptr)
    {
        // A row is only a holder, so one whose controls are all hidden or transparent must not
        // leave a gap.
        for (auto* child : item.getChildren())
            if (child->isVisible() && child->getAlpha() > 0.0f)
                return true;
        return false;
    }
    return true;
}
} // namespace

void SxLayoutController::layoutItemsAnimated (int durationMs, int easingType)
{
    contentHeight = 0;
    computeContentHeight();
    int y = topMargin;

    for (auto* item : items)
    {
        // A skipped item adds no spacing either: with margin and spacing 10, a first item 30 high
        // and a hidden second, the third goes to 50.
        if (item == nullptr || !takesPartInAnimatedLayout (*item))
            continue;

        const int top = y + spaceAboveOf (item);
        juce::Rectangle<int> target;
        if (!keepsExpression (item) || sxBoundsExpression (*item).isEmpty())
        {
            sxClearPositioner (*item);
            if (item->getHeight() == 0)
                item->setSize (item->getWidth(), 45);
            // An item that has not been laid out yet has no parent, so the column's own width
            // stands in.
            const int width = item->getParentComponent() != nullptr ? item->getParentWidth() : getWidth();
            target = {0, top, width, item->getHeight()};
        }
        else
        {
            target = {item->getX(), top, item->getWidth(), item->getHeight()};
        }

        if (durationMs <= 5)
        {
            // A kept expression that names the item's own edges would put it straight back.
            if (!(keepsExpression (item) && moveKeptExpression (*item, top)))
                item->setBounds (target);
        }
        else
            animator.animateComponent (item, target, item->getAlpha(), durationMs, false, easingType, 0.5,
                                       0.5);

        // The target keeps the item's height, so the sum is right even while the item is still
        // moving.
        y = top + item->getHeight() + spaceBelowOf (item) + spacing;
    }
    contentHeight = y;
}

void SxLayoutController::startLayoutAnimation (int durationMs, bool moveItems)
{
    // Pending timers are dropped first, so two quick requests lead to one pass, using the later
    // duration.
    for (int id : {105, 106, moveTimer, endTimer})
        stopTimer (id);
    animationDuration = durationMs;
    // A duration of 200 waits 200 ms, 300 waits 50 and 500 waits 250.
    if (moveItems)
        startTimer (moveTimer, animationDelay (durationMs));
}

void SxLayoutController::timerCallback (int timerID)
{
    // Timers repeat until stopped, so this makes each one fire once. The end timer does nothing
    // more than that.
    stopTimer (timerID);
    if (timerID == moveTimer)
    {
        layoutItemsAnimated (animationDuration, kEaseBackIn);
        startTimer (endTimer, animationDelay (animationDuration));
    }
}
