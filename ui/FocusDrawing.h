#pragma once
// The keyboard focus drawn in the kit's dialogs, panels and questions.
//
// A button or control that holds the keyboard focus shows a ring round it (sxDrawFocusRing), apart
// from how a default button is filled; controls that draw none of their own get theirs from an
// overlay (SxFocusRings). Return presses the button that has the focus (a check box leaves it to
// the default); so a dialog's default button is drawn as the default only while no other button of
// its window has the focus (sxAnotherButtonHasFocus), and repaints as the focus moves
// (SxRepaintsOnFocusChange). Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

// Whether a button other than this one, in the same window, has the keyboard focus and takes Return
// itself (Return presses the focused button; not a check box, which leaves it to the default).
bool sxAnotherButtonHasFocus (const juce::Component& button);
// Marks a button that leaves Return to the default button while it has the focus (a check box).
void sxLeaveReturnToTheDefault (juce::Button&);

// The ring round a focused control: area is the control's outline, corner its rounding.
void sxDrawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float corner);

// The ring round those controls of a container that draw no focus of their own (a list, a slider, the
// kit's picture buttons and check boxes), while the control or a component inside it has the keyboard
// focus. A child of the container that covers it, above its other children, and takes no clicks or
// keys; a member of the container (or of its owner), made after the controls it rings.
class SxFocusRings : public juce::Component,
                     private juce::FocusChangeListener,
                     private juce::ComponentListener
{
public:
    explicit SxFocusRings (juce::Component& container);
    ~SxFocusRings() override;
    SxFocusRings (const SxFocusRings&) = delete;
    SxFocusRings& operator= (const SxFocusRings&) = delete;

    // Draws the ring round control (inside the container) with that corner while it has the focus;
    // round its left part only when width is given (a check box's picture and caption).
    void ring (juce::Component& control, float corner = 3.0f, int width = 0);
    // The control whose ring shows (null for none).
    juce::Component* ringed() const;

    void paint (juce::Graphics&) override;

private:
    void globalFocusChanged (juce::Component*) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::Component& container;
    struct Ringed
    {
        juce::Component::SafePointer<juce::Component> control;
        float corner;
        int width;
    };
    std::vector<Ringed> controls;
};

// Repaints the component whenever the keyboard focus moves anywhere (a member of the component).
class SxRepaintsOnFocusChange : private juce::FocusChangeListener
{
public:
    explicit SxRepaintsOnFocusChange (juce::Component& owner);
    ~SxRepaintsOnFocusChange() override;
    SxRepaintsOnFocusChange (const SxRepaintsOnFocusChange&) = delete;
    SxRepaintsOnFocusChange& operator= (const SxRepaintsOnFocusChange&) = delete;

private:
    void globalFocusChanged (juce::Component*) override;
    juce::Component& component;
};
