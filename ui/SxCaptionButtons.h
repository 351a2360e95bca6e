#pragma once
// Caption buttons: a button drawn from three picture pieces (turquoise outline, or filled), and a
// button drawn as a rounded rectangle in given colours. The caption is a centred framework label
// child (12-point, 250 grey) that takes no clicks; there is none for an empty caption. Nothing
// bound (updateComponent does nothing). Message thread only.
#include "imaging/SxPackedColor.h"
#include "ui/FocusDrawing.h"
#include "ui/PointerRules.h"
#include "model/SxBinding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace sx
{
// The caption label of a caption button: named the button's name + "label", added to the button,
// laid out over its whole area; null for an empty caption.
juce::Label* addCaptionLabel (juce::Component& button, const juce::String& caption);
} // namespace sx

class SxThreeImageButton : public SxPointerRules<juce::Button>, public SxUpdateComponent
{
public:
    // filled: the filled look while enabled; otherwise the outlined look, filled only while pressed.
    SxThreeImageButton (const juce::String& componentName, const juce::String& caption, bool filled);
    ~SxThreeImageButton() override;

    virtual juce::Label* getLabel() { return label; }
    void updateComponent() override {}

    // Pressed: the pressed pieces at opacity 0.9; hovered: the normal pieces at 1.0; otherwise the
    // normal pieces at 0.9. Caps at half their pixel width; the middle between them. A default button
    // shows the filled pieces while Return presses it (no other button has the focus).
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;
    // The pieces follow the enabled state: a disabled filled button shows the outlined look.
    void enablementChanged() override;
    // The button Return presses in its panel while no other button has the focus.
    void setDrawnAsDefault (bool isDefault);
    // Whether it is drawn as the one Return presses now.
    bool isDrawnAsDefault() const;

    std::array<juce::Image, 3> normalImages;  // left cap, middle, right cap
    std::array<juce::Image, 3> pressedImages; // left cap, middle, right cap
    const bool filled;
    const juce::String caption;
    juce::Label* label = nullptr; // a child; null for an empty caption

private:
    void loadPieces();
    std::unique_ptr<SxRepaintsOnFocusChange> defaultRepaints; // a default button's
};

class SxRoundRectangleButton : public SxPointerRules<juce::Button>, public SxUpdateComponent
{
public:
    // Sets the component name and ID to the name; colours are packed (alpha in the low byte).
    SxRoundRectangleButton (const juce::String& componentName, const juce::String& caption,
                            const juce::String& tooltip, int cornerSize, SxPackedColor outlineColour,
                            SxPackedColor outlineColourDown, SxPackedColor fillColour,
                            SxPackedColor fillColourDown);
    ~SxRoundRectangleButton() override;

    void updateComponent() override {}

    // The rounded rectangle over the whole button, filled, then outlined on its edge (1.5 pixels
    // while pressed, 1 otherwise), in the pressed or normal colours; a ring round it while it has
    // the keyboard focus. A default button gives way while another button has the focus (Return
    // presses that one): it keeps its colours, as a button that works, with a plain grey outline.
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;
    // The button Return presses in its dialog while no other button has the focus.
    void setDrawnAsDefault (bool isDefault);

    juce::Label* label = nullptr; // a child; null for an empty caption
    const juce::String caption;
    int cornerSize;
    SxPackedColor outlineColour, outlineColourDown, fillColour, fillColourDown;

private:
    std::unique_ptr<SxRepaintsOnFocusChange> defaultRepaints; // a default button's
};
