/*
 * Measures the visible controls two levels down, panels and then their children, and sizes the
 * panels, the area and finally the page's column from that one number. A change of children only
 * posts an update, so several changes in a row end in a single fit. Calling fitToControls directly
 * does the same work at once.
 */
#include "effects/chalkboard/ObjectControlsArea.h"

#include "ui/SxLayoutComponent.h"
#include "ui/SxLayoutController.h"

ObjectControlsArea::ObjectControlsArea() : SxComponent ({}) {}

ObjectControlsArea::~ObjectControlsArea()
{
    // A queued update must not call back into an area that is being destroyed.
    cancelPendingUpdate();
}

int ObjectControlsArea::neededHeight() const
{
    int bottom = 0;
    for (auto* panel : getChildren())
    {
        if (!panel->isVisible())
            continue;
        for (auto* control : panel->getChildren())
        {
            if (!control->isVisible())
                continue;
            const auto* column = dynamic_cast<const SxLayoutController*> (control);
            const int height = column != nullptr ? column->getContentHeight() : control->getHeight();
            bottom = juce::jmax (bottom, panel->getY() + control->getY() + height);
        }
    }
    return bottom;
}

void ObjectControlsArea::fitToControls()
{
    // This fit covers whatever a queued one would have done.
    cancelPendingUpdate();
    const int height = neededHeight();
    // Each panel ends at the area's bottom: with height 300, a panel at y = 20 becomes 280 high.
    // The floor of 0 covers a panel that starts below the last visible control.
    for (auto* panel : getChildren())
        if (panel->getHeight() != height - panel->getY())
            panel->setSize (panel->getWidth(), juce::jmax (0, height - panel->getY()));
    if (height == getHeight())
        return;
    // The column keeps this expression and moves only its top.
    sxSetBounds (*this,
                 "0, " + juce::String (getY()) + ", left + parent.width, top + " + juce::String (height));
    if (auto* page = findParentComponentOfClass<SxLayoutComponent>())
        page->layoutItems();
}

void ObjectControlsArea::childrenChanged()
{
    triggerAsyncUpdate();
}
