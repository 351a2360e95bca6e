/*
 * Keeps one column of items inside a scroller and sizes the container to fit it. Calls that add,
 * insert or remove items go on to the controller, which holds the list, while controls that can
 * refresh themselves are also noted in boundControls for updateComponent to walk. Changing the
 * list moves nothing by itself: layoutItems or layoutAnimated has to follow. Sizing reads the
 * height the controller last stored, so that height must be computed before the container is
 * sized.
 */
#include "ui/SxLayoutComponent.h"

SxLayoutComponent::SxLayoutComponent (juce::uint8 layoutStyle, juce::uint8 isScrollable)
    : SxComponent ({}), style (layoutStyle), scrollable (isScrollable)
{
    // Virtual calls made during construction stop at this class, so a derived class's
    // createScroller does not run here.
    SxLayoutComponent::createScroller (10, 10);
}

SxLayoutComponent::~SxLayoutComponent()
{
    // Children added directly to this panel are deleted as well, so one with another owner has to
    // be detached beforehand.
    deleteAllChildren();
}

void SxLayoutComponent::record (juce::Component* component)
{
    // The cast gives null for a null component or one that cannot be refreshed, and neither is
    // recorded. Duplicates are not filtered out.
    if (auto* bound = dynamic_cast<SxUpdateComponent*> (component))
        boundControls.add (bound);
}

void SxLayoutComponent::createScroller (int spacing, int topMargin)
{
    if (controller != nullptr)
    {
        delete controller;
        controller = nullptr;
    }
    if (scroller != nullptr)
    {
        delete scroller; // deletes the content with it
        scroller = nullptr;
        content = nullptr;
    }
    // Deleting the controller also deleted the items laid out in it, so pointers recorded for them
    // must not survive into the new tree.
    boundControls.clear();

    scroller = new SxScroller ("SxLayoutComponentScroller");
    scroller->addMouseListener (this, true);
    scroller->setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scroller, -1);
    sxSetBounds (*scroller, "0, 0, left + parent.width, top +parent.height");

    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontal = false;
    if (scrollable == 0)
    {
        scroller->setScrollBarsShown (false, false);
        scroller->dragScrollEnabled = false;
    }

    content = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);

    controller = new SxLayoutController (spacing);
    controller->topMargin = topMargin;
    content->addAndMakeVisible (controller, -1);

    // With an empty column the height is just the top margin: a margin of 10 gives a content
    // height of 15.
    refreshLayout();
}

void SxLayoutComponent::sizeContent (bool keepHeights)
{
    sxClearPositioner (*content);
    sxClearPositioner (*controller);
    const int height = controller->getContentHeight() + 5;
    if (style == 1)
    {
        // Edge to edge of what the vertical scroll bar leaves, whether or not it shows just now:
        // the column must not run under it when it comes.
        const int width = scroller->getWidth() - (scrollable != 0 ? scroller->getScrollBarThickness() : 0);
        content->setSize (width, keepHeights ? content->getHeight() : height);
        controller->setBounds (0, 0, content->getWidth(),
                               keepHeights ? controller->getHeight() : content->getHeight());
    }
    else
    {
        const int width = scroller->getWidth();
        // With a scroller 300 wide, the content becomes 292 wide and the column 279, running from
        // x 5 to x 284.
        content->setSize (width - 8, keepHeights ? content->getHeight() : height);
        controller->setBounds (5, 0, content->getWidth() - 13,
                               keepHeights ? controller->getHeight() : content->getHeight());
    }
}

void SxLayoutComponent::layoutContent()
{
    if (scroller == nullptr)
        return;
    sizeContent (false);
}

void SxLayoutComponent::refreshLayout()
{
    // The height is computed first because layoutContent sizes the container from the stored
    // value.
    controller->computeContentHeight();
    layoutContent();
}

void SxLayoutComponent::layoutItems()
{
    controller->layoutItems();
    refreshLayout();
}

void SxLayoutComponent::layoutAnimated (int durationMs, bool moveItems)
{
    animator.cancelAllAnimations (true);
    controller->startLayoutAnimation (durationMs, moveItems);
    if (scroller == nullptr)
        return;

    // This is the height from the last computation, since startLayoutAnimation only arms a timer
    // and measures nothing.
    const int columnHeight = controller->getContentHeight();
    sxClearPositioner (*content);
    sxClearPositioner (*controller);
    // A growing container is resized at once, because items moving down would otherwise be clipped
    // at its old bottom edge. With a column of 200, a content height of 150 is below 205 and takes
    // this path; 260 goes on to the slow shrink.
    if (durationMs == 0 || content->getHeight() < columnHeight + 5)
    {
        refreshLayout();
        return;
    }

    // The column stays or shrinks: the container follows 400 ms more slowly than the items move.
    sizeContent (true);
    const int shrinkMs = durationMs + 400;
    if (shrinkMs <= 5)
    {
        content->setSize (content->getWidth(), columnHeight + 5);
        controller->setSize (controller->getWidth(), columnHeight + 5);
        return;
    }
    animator.animateComponent (content, content->getBounds().withHeight (columnHeight + 5), 1.0f, shrinkMs,
                               false, kEaseBackIn, 0.5, 0.5);
    animator.animateComponent (controller, controller->getBounds().withHeight (columnHeight + 5), 1.0f,
                               shrinkMs, false, kEaseBackIn, 0.5, 0.5);
}

void SxLayoutComponent::addItem (juce::Component* component, bool keepExpression)
{
    record (component);
    controller->addItem (component, keepExpression);
}

void SxLayoutComponent::removeItem (juce::Component* component)
{
    if (auto* bound = dynamic_cast<SxUpdateComponent*> (component))
        boundControls.removeAllInstancesOf (bound);
    controller->removeItem (component);
}

void SxLayoutComponent::addFullWidthItem (SxComponent* component, bool keepExpression)
{
    if (component == nullptr)
        return;
    // No cast is needed, as an SxComponent is itself an SxUpdateComponent.
    boundControls.add (component);
    controller->addFullWidthItem (component, keepExpression);
}

void SxLayoutComponent::addCombinedPair (juce::Component* first, juce::Component* second, bool keepExpression)
{
    // The two controls are recorded rather than the row the controller builds around them, so
    // updateComponent reaches them directly.
    record (first);
    record (second);
    controller->addCombinedPair (first, second, keepExpression);
}

void SxLayoutComponent::insertItemAfter (juce::Component* component, juce::Component* target,
                                         bool keepExpression)
{
    // The recording goes to the end of boundControls wherever the item lands in the column, so
    // refresh order is the order of adding, not the order on screen.
    record (component);
    controller->insertItemAfter (component, target, keepExpression);
}

void SxLayoutComponent::insertItemBefore (juce::Component* component, juce::Component* target,
                                          bool keepExpression)
{
    record (component);
    controller->insertItemBefore (component, target, keepExpression);
}

void SxLayoutComponent::insertItemAtFront (juce::Component* component, bool keepExpression)
{
    record (component);
    controller->insertItemAtFront (component, keepExpression);
}

void SxLayoutComponent::clearItems()
{
    controller->clearItems();
}

void SxLayoutComponent::setSpaceAbove (juce::Component* component, int pixels)
{
    controller->setSpaceAbove (component, pixels);
}

void SxLayoutComponent::setSpaceBelow (juce::Component* component, int pixels)
{
    controller->setSpaceBelow (component, pixels);
}

void SxLayoutComponent::addAndMakeVisible (juce::Component* child, int zOrder)
{
    if (child != nullptr)
        record (child);
    SxComponent::addAndMakeVisible (child, zOrder);
}

void SxLayoutComponent::updateComponent()
{
    // The loop walks the array in place, so a control must not add or remove recordings while it
    // is being refreshed.
    for (auto* control : boundControls)
        control->updateComponent();
}
