#pragma once
// The kit's interface artwork: PNG pictures compiled into the program (made at twice the size at
// which they are shown, by the artwork generator), decoded once through the framework's image
// cache. An unknown name gives a null image.
#include <juce_graphics/juce_graphics.h>

juce::Image sxKitImage (const char* resourceName);
