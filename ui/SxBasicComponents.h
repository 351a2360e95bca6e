#pragma once
// Small drawing components that panels are assembled from: plain colour fills and one- and
// two-pixel frames. Nothing bound (updateComponent is SxComponent's empty one). Message thread only.
#include "imaging/SxPackedColor.h"
#include "ui/SxComponent.h"

// Fills itself with `colour` (transparent black until the owner sets it).
class ColorComponent : public SxComponent
{
public:
    ColorComponent() : SxComponent ({}) {}
    void paint (juce::Graphics&) override;

    juce::Colour colour;
};

// A white 1-pixel frame round a turquoise 1-pixel frame; the middle is left alone. Marks a selection.
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseBorderComponent() : SxComponent ({}) {}
    void paint (juce::Graphics&) override;
};

// The same with 2-pixel frames.
class WhiteTurquoiseThickBorderComponent : public SxComponent
{
public:
    WhiteTurquoiseThickBorderComponent() : SxComponent ({}) {}
    void paint (juce::Graphics&) override;
};

// Fills itself with a packed colour (opaque white until set).
class SxColorComponent : public SxComponent
{
public:
    SxColorComponent() : SxComponent ({}) {}
    // Stores the colour; the owner repaints.
    virtual void setPackedColor (SxPackedColor newColour) { packedColor = newColour; }
    void paint (juce::Graphics&) override;

    SxPackedColor packedColor = 0xFFFFFFFF;
};

// A 1-pixel frame in `borderColour` round a black 1-pixel frame.
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent (juce::Colour colour) : SxComponent ({}), borderColour (colour) {}
    void paint (juce::Graphics&) override;

    juce::Colour borderColour;
};
