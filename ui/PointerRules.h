#pragma once
// How the kit decides which component takes the pointer.
//
// A component that is disabled (itself or through an ancestor) or whose alpha is 0 takes no
// pointer input: the lookup of the component under the pointer passes over it (and everything
// inside it) and goes on with what lies below, so pages kept at alpha 0 on top of the current
// one and disabled controls let clicks through. The framework's lookup asks each component's
// hitTest, so the rule is carried by an override of it; every SxComponent has it, and framework
// widgets of the kit get it by deriving from SxPointerRules<TheWidget>.
#include <juce_gui_basics/juce_gui_basics.h>

inline bool sxTakesPointer (const juce::Component& c)
{
    return c.isEnabled() && c.getAlpha() > 0.0f;
}

template <class Base> class SxPointerRules : public Base
{
public:
    using Base::Base;

    bool hitTest (int x, int y) override { return sxTakesPointer (*this) && Base::hitTest (x, y); }
};

// True when the mouse gesture of this event belongs to a live slider: the event started on a
// framework slider that is enabled and has a non-empty range, so the slider itself handles it.
// Mouse listeners that scroll or drag their content (the scroller) leave such gestures alone.
inline bool sxMouseTakenBySlider (const juce::MouseEvent& e)
{
    auto* slider = dynamic_cast<juce::Slider*> (e.originalComponent);
    return slider != nullptr && slider->isEnabled() && slider->getMinimum() < slider->getMaximum();
}
