#pragma once
// The millisecond counter that the kit's animations and the scroller read at each timer step.
// It is the framework's millisecond counter; tests replace it with a clock they advance by hand
// (SxScopedKitClock) and then call the timer callbacks directly, so no test has to sleep.
#include <juce_core/juce_core.h>

namespace sx
{
juce::uint32 kitMilliseconds();

// Replaces the counter for its lifetime (message thread only; one at a time).
class SxScopedKitClock
{
public:
    explicit SxScopedKitClock (juce::uint32 startMs = 1000);
    ~SxScopedKitClock();
    SxScopedKitClock (const SxScopedKitClock&) = delete;
    SxScopedKitClock& operator= (const SxScopedKitClock&) = delete;

    void advance (juce::uint32 ms) { now += ms; }
    void set (juce::uint32 ms) { now = ms; }
    juce::uint32 get() const { return now; }

private:
    juce::uint32 now;
};
} // namespace sx
