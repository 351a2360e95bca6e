#pragma once
// The buttons of a segment bar: a left end, middle segments and a right end, drawn from three
// slices of double-resolution artwork (12 pixels wide, 44 high for buttons lower than 27 pixels,
// 54 from 27 up): a turquoise outline, filled while pressed or selected. A segment whose bar is
// disabled (itself or through an ancestor) is drawn at opacity 0.4, except a selected right end.
// Bars name each button by its segment index and set owner right after building it. A button
// deletes its children (its caption) with itself.
#include <juce_gui_basics/juce_gui_basics.h>

class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton (const juce::String& name);
    ~SxSegmentButton() override;

    // Drawn as the selected segment.
    bool selected = false;
    // The bar the button belongs to; its enabled state decides the dimmed look.
    juce::Component* owner = nullptr;

    // Which artwork a variant draws: its left and right piece.
    enum class Piece
    {
        roundedLeft,
        border,
        borderWithDivider,
        roundedRight
    };
    // The opacity the button draws at.
    virtual float drawingOpacity() const;

protected:
    void drawSlices (juce::Graphics& g, Piece left, Piece right, bool isButtonDown);
};

class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
};

class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
};

class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    float drawingOpacity() const override;
};

// The variant for segment i of n: a left end first, a right end last (n > 1), middle ones between.
SxSegmentButton* sxCreateSegmentButton (int index, int count, const juce::String& name);

// The caption every bar puts on its segment buttons: white-ish text, centred, not taking clicks.
juce::Label* sxAddSegmentCaption (SxSegmentButton& button, const juce::String& text, int fontHeight,
                                  int width);
