/*
 * Paints flat colour fills and nested frames that follow the component's current size.
 */
#include "ui/SxBasicComponents.h"

#include "ui/SxColourConversion.h"
#include "ui/looks/SxKitPalette.h"

namespace
{
void drawWhiteTurquoiseFrames (juce::Graphics& g, int width, int height, int thickness)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, thickness);
    g.setColour (juce::Colour (sx::palette::turquoiseFrame));
    // Inset by the thickness so the frames touch without overlapping: at thickness 2 in a 40 by 30
    // component, the turquoise frame starts at (2, 2) and measures 36 by 26.
    g.drawRect (thickness, thickness, width - 2 * thickness, height - 2 * thickness, thickness);
}
} // namespace

void ColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}

void WhiteTurquoiseBorderComponent::paint (juce::Graphics& g)
{
    drawWhiteTurquoiseFrames (g, getWidth(), getHeight(), 1);
}

void WhiteTurquoiseThickBorderComponent::paint (juce::Graphics& g)
{
    drawWhiteTurquoiseFrames (g, getWidth(), getHeight(), 2);
}

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (sxColourFromPacked (packedColor));
}

void SxBorderComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    // Lies one pixel in, which leaves the outermost pixel to the coloured frame.
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (borderColour);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}
