/*
 * Draws keyboard focus rings and lets components react as the focus moves. SxFocusRings is an
 * overlay that keeps a list of controls and, on every focus change, repaints and looks up afresh
 * which of them has the focus. Both listener classes register with the desktop on construction and
 * unregister on destruction, and hold plain references, so their component must outlive them.
 */
#include "ui/FocusDrawing.h"

#include "ui/looks/SxKitPalette.h"

#include <algorithm>

namespace
{
const juce::Identifier& leavesReturnProperty()
{
    // Marking and testing share this one name; only the property's presence is tested, not its
    // value.
    static const juce::Identifier name ("sxLeavesReturn");
    return name;
}
} // namespace

bool sxAnotherButtonHasFocus (const juce::Component& button)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused != &button && dynamic_cast<juce::Button*> (focused) != nullptr &&
           !focused->getProperties().contains (leavesReturnProperty()) &&
           focused->getTopLevelComponent() == button.getTopLevelComponent();
}

void sxLeaveReturnToTheDefault (juce::Button& button)
{
    button.getProperties().set (leavesReturnProperty(), true);
}

void sxDrawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (juce::Colour (sx::palette::captionText));
    // The 2-unit stroke is centred on its outline, so insetting by 1 keeps it inside area. A
    // corner of 3 becomes 2 to stay parallel, and square corners stay at 0.
    g.drawRoundedRectangle (area.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f), 2.0f);
}

SxFocusRings::SxFocusRings (juce::Component& owner) : container (owner)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    // Keeps the overlay above siblings that are added to the container later.
    setAlwaysOnTop (true);
    container.addAndMakeVisible (this);
    setBounds (container.getLocalBounds());
    container.addComponentListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SxFocusRings::~SxFocusRings()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    container.removeComponentListener (this);
    container.removeChildComponent (this);
}

void SxFocusRings::ring (juce::Component& control, float corner, int width)
{
    // Controls are held by safe pointers, so one may be deleted before the overlay and is then
    // skipped.
    controls.push_back ({&control, corner, width});
    repaint();
}

juce::Component* SxFocusRings::ringed() const
{
    for (const auto& r : controls)
        if (r.control != nullptr && r.control->isShowing() && r.control->hasKeyboardFocus (true))
            return r.control.getComponent();
    return nullptr;
}

void SxFocusRings::paint (juce::Graphics& g)
{
    for (const auto& r : controls)
        if (r.control != nullptr && r.control->isShowing() && r.control->hasKeyboardFocus (true))
        {
            auto area = r.control->getLocalBounds();
            // A width of 90 on a 200-wide control rings its left 90; on a 60-wide one the ring
            // stops at 60.
            if (r.width > 0)
                area.setWidth (std::min (r.width, area.getWidth()));
            sxDrawFocusRing (g, getLocalArea (r.control, area).toFloat(), r.corner);
        }
}

void SxFocusRings::globalFocusChanged (juce::Component*)
{
    repaint();
}

void SxFocusRings::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // The bounds are relative to the container, so a move alone changes nothing.
    if (wasResized)
        setBounds (container.getLocalBounds());
}

SxRepaintsOnFocusChange::SxRepaintsOnFocusChange (juce::Component& owner) : component (owner)
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SxRepaintsOnFocusChange::~SxRepaintsOnFocusChange()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void SxRepaintsOnFocusChange::globalFocusChanged (juce::Component*)
{
    // No test of which component gained the focus: a default button's look depends on the focus of
    // other buttons.
    component.repaint();
}
