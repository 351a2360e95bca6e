/*
 * Runs the shared behaviour of canvas tools: a click asks the main component to switch tools, and
 * setSelected spreads a new state to the listeners, the button pictures and the canvas. An
 * optional two-pointer pinch also runs here: the press records a centre and a distance, each
 * handled drag turns the change since the previous one into zoom and scroll, and a release clears
 * that state.
 */
#include "ui/SxTool.h"

#include "model/SxBinding.h"

#include <cmath>

namespace
{
// One flag for all tools, not one per tool.
bool basePinchEnabled = false;
} // namespace

float pointerDistance (juce::Point<int> a, juce::Point<int> b)
{
    const auto dx = static_cast<float> (a.x - b.x), dy = static_cast<float> (a.y - b.y);
    return std::sqrt (dx * dx + dy * dy);
}

SxPenPoint penPointFromEvent (const juce::MouseEvent& e)
{
    return {e.position.x, e.position.y, e.pressure, e.orientation, e.tiltX, e.tiltY};
}

// Takes the event's whole-pixel x and y, whereas penPointFromEvent keeps the fractions.
SxPenPoint eventPosition (const juce::MouseEvent& e)
{
    return {static_cast<float> (e.x), static_cast<float> (e.y)};
}

void copyPenValues (SxPenPoint& to, const SxPenPoint& from)
{
    to.weight = from.weight;
    to.extra1 = from.extra1;
    to.extra2 = from.extra2;
    to.extra3 = from.extra3;
}

SxTool::SxTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                const juce::Image& selectedPicture)
    : juce::ImageButton (juce::String()), normalImage (normal), overImage (over), selectedImage (selectedPicture)
{
    ownedToolUI = std::make_unique<SxComponent> ("toolUIComponent");
    ownedToolUI->setBounds ("0, 0, left + parent.width, top + parent.height");
    toolUIComponent = ownedToolUI.get();
    setName (name);
    showSelectedPictures (false);
    setInterceptsMouseClicks (false, false);
    addListener (this);
}

SxTool::~SxTool()
{
    primaryToolCallback = nullptr;
    secondaryToolCallback = nullptr;
    removeListener (this);
    deleteAllChildren();
}

void SxTool::setBasePinchEnabled (bool enabled)
{
    basePinchEnabled = enabled;
}

bool SxTool::isBasePinchEnabled()
{
    return basePinchEnabled;
}

void SxTool::showSelectedPictures (bool asSelected)
{
    const juce::Colour clear = juce::Colours::transparentBlack;
    if (asSelected)
        setImages (false, true, true, selectedImage, 1.0f, clear, selectedImage, 1.0f, clear, selectedImage,
                   1.0f, clear, 0.0f);
    else
        setImages (false, true, true, normalImage, 1.0f, clear, overImage, 1.0f, clear, selectedImage, 1.0f,
                   clear, 0.0f);
}

// Only reads selected; a click on the selected tool asks for no active tool, so clicks toggle.
void SxTool::buttonClicked (juce::Button*)
{
    if (auto* host = getMainComponent())
        host->setActiveTool (selected ? nullptr : this);
}

void SxTool::setSelected (bool shouldBeSelected)
{
    const bool wasSelected = selected;
    // Stored before the callbacks run, so a listener that asks isSelected already gets the new
    // state.
    selected = shouldBeSelected;
    if (primaryToolCallback != nullptr)
        primaryToolCallback->toolSelectionChanged (this, shouldBeSelected);
    if (secondaryToolCallback != nullptr)
        secondaryToolCallback->toolSelectionChanged (this, shouldBeSelected);
    showSelectedPictures (shouldBeSelected);
    if (document == nullptr)
        return;
    // Only a real change from selected to unselected drops the canvas link; the cursor below is
    // reset on every deselecting call.
    if (wasSelected && !shouldBeSelected)
        document->forgetTool (this);
    if (!shouldBeSelected)
        document->asComponent().setMouseCursor (juce::MouseCursor::NormalCursor);
}

void SxTool::refreshToolComponents()
{
    if (toolUIComponent == nullptr)
        return;
    // Reaches direct children only; a bound control nested deeper is not refreshed.
    for (auto* child : toolUIComponent->getChildren())
        if (auto* bound = dynamic_cast<SxUpdateComponent*> (child))
            bound->updateComponent();
}

void SxTool::repaintDocument()
{
    if (document != nullptr)
        document->asComponent().repaint();
}

float SxTool::fitScale (float share) const
{
    if (document == nullptr)
        return 0.0f;
    const SxPoint size = document->getImageSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return 0.0f;
    // The tighter axis wins: an 800 x 600 view and a 1600 x 1000 picture with share 1 give min
    // (0.5, 0.6) = 0.5.
    const auto& view = document->asComponent();
    return juce::jmin (static_cast<float> (view.getWidth()) * share / size.x,
                       static_cast<float> (view.getHeight()) * share / size.y);
}

float SxTool::pinchZoom (float zoom, float newDistance, float lastDistance, float lowest, float highest)
{
    float z = zoom;
    // Zoom 2 with the distance going from 100 to 200 asks for 4, which a highest of 3 then cuts to
    // 3.
    if (lastDistance > 0.0f && std::isfinite (newDistance))
        z = newDistance / lastDistance * zoom;
    if (z > highest)
        z = highest;
    else if (z < lowest)
        z = lowest;
    return z;
}

void SxTool::canvasMouseDown (const juce::MouseEvent&)
{
    if (!basePinchEnabled || document == nullptr)
        return;
    pinchCentre = {};
    // Cleared before the count is checked, so a third pointer going down ends a running pinch.
    pinchRunning = false;
    const auto pointers = document->getPointerEvents();
    if (pointers.size() != 2)
        return;
    const auto a = pointers[0].getPosition(), b = pointers[1].getPosition();
    pinchCentre = {static_cast<float> (a.x + b.x) / 2.0f, static_cast<float> (a.y + b.y) / 2.0f};
    // Measured between the press positions, so the first drag also counts any movement made since
    // the presses.
    pinchDistance = pointerDistance (pointers[0].getMouseDownPosition(), pointers[1].getMouseDownPosition());
    pinchRunning = true;
}

void SxTool::canvasMouseDrag (const juce::MouseEvent& e)
{
    // Only the first pointer's events drive a step; the other pointer's movement is picked up
    // then, as both positions are read from the canvas.
    if (!basePinchEnabled || document == nullptr || !pinchRunning || e.source.getIndex() != 0)
        return;
    const auto pointers = document->getPointerEvents();
    if (pointers.size() != 2)
        return;
    const auto a = pointers[0].getPosition(), b = pointers[1].getPosition();
    const float d = pointerDistance (a, b);
    const float z = pinchZoom (document->getZoom(), d, pinchDistance, fitScale (1.0f) * 0.5f, 3.0f);
    // Each step is relative to the last one, because getZoom already includes the earlier steps.
    pinchDistance = d;
    document->setZoom (z);
    // Integer halves here against float halves at the press: x values 101 and 200 give 150.5 there
    // and 150 here, and truncating the difference of -0.5 to 0 avoids a false scroll.
    const SxPoint m (static_cast<float> ((a.x + b.x) / 2), static_cast<float> ((a.y + b.y) / 2));
    SxPoint delta (std::trunc (m.x - pinchCentre.x), std::trunc (m.y - pinchCentre.y));
    document->scrollBy (delta);
    pinchCentre = m;
}

// Lifting either pointer ends the pinch; it takes a new press with exactly two pointers down to
// start another.
void SxTool::canvasMouseUp (const juce::MouseEvent&)
{
    if (!basePinchEnabled)
        return;
    pinchDistance = 0.0f;
    pinchCentre = {};
    pinchRunning = false;
}
