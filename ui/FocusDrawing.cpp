#include "ui/FocusDrawing.h"

#include "ui/looks/SxKitPalette.h"

bool sxAnotherButtonHasFocus (const juce::Component& button)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && focused != &button && dynamic_cast<juce::Button*> (focused) != nullptr &&
           focused->getTopLevelComponent() == button.getTopLevelComponent();
}

void sxDrawFocusRing (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (juce::Colour (sx::palette::captionText));
    g.drawRoundedRectangle (area.reduced (1.0f), juce::jmax (0.0f, corner - 1.0f), 2.0f);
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
    component.repaint();
}
