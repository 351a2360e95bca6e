/*
 * Places a bubble with an arrow beside a target area, draws it and handles its dismissal.
 * sxPlaceCallOut does the geometry, refreshPosition applies it when the content changes size, and
 * rebuildOutline makes the path that both painting and hit testing use. Escape, a release outside
 * and being hidden from elsewhere all lead to dismiss, which ends the modal state, hides the box
 * and tells the listener once. The listener may delete the box, so nothing may touch a member
 * after that call.
 */
#include "ui/SxCallOutBox.h"

#include "ui/KitHost.h"
#include "ui/ModalPanelEnd.h"

// Tries the four sides in the order below, right, left, above. For each it slides the box's centre
// along a line beside the target, limits it to where the box fits the available area, and keeps
// the side whose centre ends up nearest its target point. On a tie the earlier side stays.
SxCallOutPlacement sxPlaceCallOut (juce::Point<int> contentSize, int border, float arrowSize,
                                   juce::Rectangle<int> target, juce::Rectangle<int> available,
                                   bool verticalOnly)
{
    const int width = contentSize.x + border * 2, height = contentSize.y + border * 2;
    const int hw = width / 2, hh = height / 2;
    // Limits the slide so that the arrow meets the box at least two border widths from its
    // corners.
    const auto hwReduced = static_cast<float> (hw - border * 2);
    const auto hhReduced = static_cast<float> (hh - border * 2);
    // How far the box's border overlaps the target. With a border of 20 and an arrow of 16 the box
    // reaches 4 pixels over the target's edge, leaving the content 16 pixels away, just the
    // arrow's length.
    const auto arrowIndent = static_cast<float> (border) - arrowSize;
    const auto fhw = static_cast<float> (hw), fhh = static_cast<float> (hh);

    const juce::Point<float> targets[4] = {
        {static_cast<float> (target.getCentreX()), static_cast<float> (target.getBottom())},
        {static_cast<float> (target.getRight()), static_cast<float> (target.getCentreY())},
        {static_cast<float> (target.getX()), static_cast<float> (target.getCentreY())},
        {static_cast<float> (target.getCentreX()), static_cast<float> (target.getY())}};
    // The line along which the box's centre may slide for each side.
    const juce::Line<float> lines[4] = {{targets[0].translated (-hwReduced, fhh - arrowIndent),
                                         targets[0].translated (hwReduced, fhh - arrowIndent)},
                                        {targets[1].translated (fhw - arrowIndent, -hhReduced),
                                         targets[1].translated (fhw - arrowIndent, hhReduced)},
                                        {targets[2].translated (-(fhw - arrowIndent), -hhReduced),
                                         targets[2].translated (-(fhw - arrowIndent), hhReduced)},
                                        {targets[3].translated (-hwReduced, -(fhh - arrowIndent)),
                                         targets[3].translated (hwReduced, -(fhh - arrowIndent))}};

    // The centre must stay half a box away from each edge of the available area for the whole box
    // to fit.
    const auto centrePointArea = available.reduced (hw, hh).toFloat();
    const auto targetCentre = target.getCentre().toFloat();

    SxCallOutPlacement placement;
    placement.bounds = {0, 0, width, height};
    float nearest = 1.0e9f;
    for (int i = 0; i < 4; ++i)
    {
        if (verticalOnly && (i == 1 || i == 2))
            continue;
        const juce::Line<float> constrained (centrePointArea.getConstrainedPoint (lines[i].getStart()),
                                             centrePointArea.getConstrainedPoint (lines[i].getEnd()));
        const auto centre = constrained.findNearestPointTo (targetCentre);
        auto distance = centre.getDistanceFrom (targets[i]);
        // A side whose line misses the permitted area would need the box pushed out of place. The
        // penalty makes it lose to a fitting side unless that one is more than 1000 pixels
        // farther, yet still leaves a result when no side fits.
        if (!centrePointArea.intersects (lines[i]))
            distance += 1000.0f;
        if (distance < nearest)
        {
            nearest = distance;
            placement.arrowPoint = targets[i];
            placement.side = i;
            placement.bounds.setPosition (static_cast<int> (centre.x - fhw),
                                          static_cast<int> (centre.y - fhh));
        }
    }
    return placement;
}

//==============================================================================
SxCallOutBox::SxCallOutBox (juce::Component& contentComponent, juce::Rectangle<int> area,
                            juce::Component* parent, bool onlyVertical)
    : SxModalHooks<juce::CallOutBox> (contentComponent, area, parent), juce::ComponentMovementWatcher (this),
      content (contentComponent), targetArea (area), verticalOnly (onlyVertical)
{
    // The available area must share the target's coordinates: the parent's own when there is a
    // parent, otherwise the screen's.
    if (parent != nullptr)
        availableArea = parent->getLocalBounds();
    else if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (area))
        availableArea = display->userArea;
    refreshPosition();
}

SxCallOutBox::~SxCallOutBox()
{
    // A box its user deletes without dismissing it (the crop panel's Escape) ends its modal panel
    // on the way, so the frame's controls and the keyboard come back.
    if (auto* host = getMainComponent(); host != nullptr && !host->quitRequested)
        sxCloseModalPanelIfModal (*this);
    // Covers a box still modal after the step above, for instance because there is no host or the
    // host is quitting.
    if (isCurrentlyModal (false))
        exitModalState (0);
}

void SxCallOutBox::refreshPosition()
{
    const auto placement = sxPlaceCallOut ({content.getWidth(), content.getHeight()}, getBorderSize(),
                                           arrowSize, targetArea, availableArea, verticalOnly);
    arrowPoint = placement.arrowPoint;
    // Setting equal bounds triggers neither resized nor moved, so the outline has to be rebuilt by
    // hand here; in the other branch those two do it.
    if (placement.bounds == getBounds())
        rebuildOutline(); // the arrow may have moved without the box
    else
        setBounds (placement.bounds);
}

void SxCallOutBox::rebuildOutline()
{
    repaint();
    outline.clear();
    const float gap = 4.5f;
    // The arrow point is kept in the coordinates the box is placed in, so the box's position is
    // subtracted to make it local.
    outline.addBubble (getLocalArea (&content, content.getLocalBounds().toFloat()).expanded (gap, gap),
                       getLocalBounds().toFloat(), arrowPoint - getPosition().toFloat(),
                       getLookAndFeel().getCallOutBoxCornerSize (*this), arrowSize * 0.7f);
}

void SxCallOutBox::paint (juce::Graphics& g)
{
    // Grey level 0.23 cut to a byte (58).
    const auto level = static_cast<juce::uint8> (0.23f * 255.0f);
    g.setColour (juce::Colour (level, level, level).withAlpha (backgroundAlpha));
    g.fillPath (outline);
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.strokePath (outline, juce::PathStrokeType (2.0f));
}

void SxCallOutBox::resized()
{
    juce::CallOutBox::resized(); // places the content inside the border
    rebuildOutline();
}

void SxCallOutBox::moved()
{
    rebuildOutline();
}

void SxCallOutBox::childBoundsChanged (juce::Component*)
{
    // Also runs when resized() moves the content into place. The content's size is then unchanged,
    // the placement equals the current bounds, and the chain ends with a rebuild instead of
    // looping.
    refreshPosition();
}

bool SxCallOutBox::hitTest (int x, int y)
{
    // Points in the border outside the bubble do not count as the box.
    return outline.contains (static_cast<float> (x), static_cast<float> (y));
}

bool SxCallOutBox::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    dismiss(); // may delete this
    return true;
}

void SxCallOutBox::inputReleasedWhenModal()
{
    dismiss();
}

void SxCallOutBox::dismiss()
{
    // Set before anything is hidden, so that componentVisibilityChanged does not start a second
    // dismissal. While the host is quitting, the box stops here, neither hidden nor reported.
    dismissed = true;
    auto* host = getMainComponent();
    if (host != nullptr && host->quitRequested)
        return;
    try
    {
        if (host != nullptr)
            host->closeModalPanel (this);
        else if (isCurrentlyModal (false))
            exitModalState (1);
    }
    catch (...)
    {
        // Ending the modal state must not stop the dismissal.
    }
    setVisible (false);
    // The listener is taken out before it is called, so a repeated dismissal cannot report again.
    if (auto* listener = std::exchange (dismissListener, nullptr))
        listener->controlChanged (this); // may delete this: the last step
}

void SxCallOutBox::componentParentHierarchyChanged (juce::Component& component)
{
    // The watcher restores a flag of its own after reporting a visibility change from here, so a
    // dismissal that deletes the box must not run inside this call.
    const juce::ScopedValueSetter<bool> setter (inHierarchyChange, true);
    juce::ComponentMovementWatcher::componentParentHierarchyChanged (component);
}

// Treats disappearing by any route, such as a hidden parent, as a dismissal. During a hierarchy
// change it is put off to a later message, which checks again because the box may by then be
// deleted, dismissed or showing.
void SxCallOutBox::componentVisibilityChanged()
{
    if (isShowing() || dismissed)
        return;
    if (!inHierarchyChange)
    {
        dismiss();
        return;
    }
    juce::MessageManager::callAsync (
        [box = juce::Component::SafePointer<SxCallOutBox> (this)]
        {
            if (box != nullptr && !box->dismissed && !box->isShowing())
                box->dismiss();
        });
}

bool SxCallOutBox::letModalEventThrough (const juce::Component* target)
{
    if (!passEventsToCanvas || target == nullptr)
        return false;
    auto* host = getMainComponent();
    auto* canvas = host != nullptr ? host->getCanvas() : nullptr;
    // Lets through events aimed at the canvas component itself; its children do not match.
    return canvas != nullptr && target == &canvas->asComponent();
}

void SxCallOutBox::modalInputAttempt()
{
    // Named explicitly to bypass juce::CallOutBox's version, which can dismiss on the press; here
    // inputReleasedWhenModal does the dismissing.
    juce::Component::inputAttemptWhenModal();
}
