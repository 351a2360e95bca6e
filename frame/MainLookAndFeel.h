#pragma once
// The look-and-feels the frame installs: the kit's main look-and-feel for the main component and
// as the desktop's default, and the kit's main-window look-and-feel for the window. Until the kit
// provides them, the framework's V2 look stands in for both.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

std::unique_ptr<juce::LookAndFeel> createMainLookAndFeel();
std::unique_ptr<juce::LookAndFeel> createMainWindowLookAndFeel();
