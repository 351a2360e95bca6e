#pragma once
// The kit's choosers, bars, tabs, sliders, colour pickers, image well, tool strip and preferences
// built with sample data, sized and ready to be placed on a sheet of widgets. Each sample owns
// what it shows (pop-over, layer manager, tools) and lets go of it when deleted. Message thread
// only; a main component, when there is one, is the parent of the sliders' value bubbles.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace sx::samples
{
struct ControlSample
{
    juce::String name;
    std::unique_ptr<juce::Component> component;
};

std::vector<ControlSample> controlSamples();
} // namespace sx::samples
