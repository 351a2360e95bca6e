#pragma once
// The name of the operating system the program runs on, as the kernel reports it (uname), for
// the about box and support mail; "Linux" when the kernel cannot be asked.
#include <juce_core/juce_core.h>

namespace sx
{
juce::String operatingSystemName();
} // namespace sx
