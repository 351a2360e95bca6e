#pragma once
// Layout expressions: "left, top, right, bottom", each an arithmetic expression of the
// framework's relative coordinates (numbers, + - * /, parentheses, the component's own left, top,
// width and height, parent.width and parent.height, and the edges and sizes of siblings named by
// component ID, e.g. "topBar.bottom"), in pixels of the parent.
//
// sxSetBounds keeps the text with the component (SxComponent::boundsExpression, or a component
// property for other components) and applies it. A text that names no symbol is resolved once
// (left and top rounded down, right and bottom up) and clears the positioner. A text that names a
// symbol gives the component a positioner that resolves it now and again whenever the parent, a
// named sibling or the component itself moves or resizes; applying the text the current
// positioner already uses changes nothing. What a missing sibling resolves to is the framework's
// affair; text that is not an expression at all leaves the component where it is (the text is
// still kept). A component with a positioner is put back whenever it is moved by other means, so clear
// the positioner (sxClearPositioner) before animating it or placing it by numbers.
#include <juce_gui_basics/juce_gui_basics.h>

void sxSetBounds (juce::Component& component, const juce::String& expression);

// The text last given to sxSetBounds (empty when none).
juce::String sxBoundsExpression (const juce::Component& component);

// Sets (or with null clears) a component's positioner through SxComponent::setPositioner when the
// component is an SxComponent, so that its overrides see every change.
void sxSetPositioner (juce::Component& component, juce::Component::Positioner* positioner);
inline void sxClearPositioner (juce::Component& component)
{
    sxSetPositioner (component, nullptr);
}
