#pragma once
// The name of the lock that tests sending input to one display hold across processes: the
// display's one pointer and keyboard focus serve one test at a time. Tests on different displays
// (CTest gives the window tests a display each) take different locks and run side by side.
#include <juce_core/juce_core.h>

namespace sxtest
{
inline juce::String displayLockName()
{
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    return "slatecraft-window-tests-" + juce::File::createLegalFileName (display.replace (":", "d"));
}
} // namespace sxtest
