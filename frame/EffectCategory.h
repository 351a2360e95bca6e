#pragma once
// One effect category of the frame: the effects it offers (prototype layers, not owned: the layer
// registry owns them), its name and its icon.
#include <juce_graphics/juce_graphics.h>

#include <vector>

class Layer;

struct EffectCategory
{
    std::vector<Layer*> effects;
    juce::String name;
    juce::Image image;
};
