#pragma once
// The process entry of the product, and of the test products built on it: hands the files of this
// launch to a copy that already runs (and ends), or becomes the running copy and starts the
// application that createApplication makes; without a display it says so and ends. The exit status.
#include <juce_gui_basics/juce_gui_basics.h>

int runProduct (int argc, char* argv[], juce::JUCEApplicationBase* (*createApplication)());
