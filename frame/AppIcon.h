#pragma once
// The application icon at its full size, for the window and the effect category: decoded once,
// on a thread of its own from the start of the launch (when no thread can be made, by the first
// caller that wants it), and kept for the process.
#include <juce_graphics/juce_graphics.h>

namespace sx
{
// Starts decoding the icon (a later call does nothing).
void decodeAppIconAhead();
// The icon, waiting for its decoding; invalid when the program has none or it does not decode.
juce::Image appIcon();
} // namespace sx
