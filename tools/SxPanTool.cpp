/*
 * Scrolls and zooms the canvas in small steps. A press stores an anchor and, for two pointers,
 * their distance; each handled drag applies the change since the event before and moves the anchor
 * along; a release may return to the fit view and then clears this state.
 */
#include "tools/SxPanTool.h"

#include "ui/KitHost.h"

#include <cmath>

namespace
{
juce::Point<int> midpoint (juce::Point<int> a, juce::Point<int> b)
{
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
} // namespace

SxPanTool::SxPanTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                      const juce::Image& selectedPicture)
    : SxTool (name, normal, over, selectedPicture)
{
    // Allows panning with one pointer; the pinch works without it.
    toolOption1 = true;
}

void SxPanTool::buttonClicked (juce::Button*)
{
    if (auto* host = getMainComponent())
        host->setActiveTool (this);
}

void SxPanTool::canvasMouseDown (const juce::MouseEvent& e)
{
    hasAnchor = false;
    if (document == nullptr)
        return;
    const auto pointers = document->getPointerEvents();
    if (pointers.size() == 2)
    {
        panAnchor = midpoint (pointers[0].getPosition(), pointers[1].getPosition());
        pinchLastDistance =
            pointerDistance (pointers[0].getMouseDownPosition(), pointers[1].getMouseDownPosition());
        hasAnchor = true;
    }
    else if (pointers.size() == 1 && toolOption1)
    {
        panAnchor = e.getPosition();
        hasAnchor = true;
    }
}

void SxPanTool::canvasMouseDrag (const juce::MouseEvent& e)
{
    if (!hasAnchor || document == nullptr)
        return;
    const auto pointers = document->getPointerEvents();
    // Once panning has begun it goes on even if the pointer returns to within 8 pixels of the
    // press.
    if (toolOption1 && (e.getDistanceFromDragStart() > kDragThreshold || panning) && pointers.size() == 1)
    {
        panning = true;
        const auto step = e.getPosition() - panAnchor;
        SxPoint delta (static_cast<float> (step.x), static_cast<float> (step.y));
        document->scrollBy (delta);
        panAnchor = e.getPosition();
        return;
    }
    // Each pointer sends its own drag events. Acting on the first pointer alone keeps one pinch
    // movement from being handled twice.
    if (pointers.size() != 2 || e.source.getIndex() != 0)
        return;
    const auto a = pointers[0].getPosition(), b = pointers[1].getPosition();
    const float d = pointerDistance (a, b);
    const float z = pinchZoom (document->getZoom(), d, pinchLastDistance, kMinZoom, kMaxZoom);
    pinchLastDistance = d;
    document->setZoom (z);
    const auto m = midpoint (a, b);
    SxPoint delta (static_cast<float> (m.x - panAnchor.x), static_cast<float> (m.y - panAnchor.y));
    document->scrollBy (delta);
    panAnchor = m;
}

void SxPanTool::canvasMouseUp (const juce::MouseEvent& e)
{
    if (document != nullptr)
    {
        const float fit = toolFit();
        const float zoom = document->getZoom();
        if (e.getNumberOfClicks() >= 2)
        {
            // With a fit of 0.5, a zoom between 0.4 and 0.6 counts as fitted and goes to 1.0;
            // other zooms go back to the fit.
            if (zoom >= fit + kFitTolerance || zoom <= fit - kFitTolerance)
                document->fitToWindow (true);
            else
                document->animateZoomTo (2.0f * fit, SxPoint (static_cast<float> (e.x), static_cast<float> (e.y)),
                                         true);
        }
        else if (hasAnchor && document->getPointerEvents().size() == 1 && fit >= zoom)
            document->fitToWindow (true);
    }
    pinchLastDistance = 0.0f;
    // After a pinch the remaining pointer does not pan, since drags need an anchor from a new
    // press.
    hasAnchor = false;
    panning = false;
}
