/*
 * Keeps the timing marks and the processor count in atomics, so threads can share them without a
 * lock; startTiming must run before logElapsed, which otherwise counts from a mark of 0, the start
 * of 1970.
 */
#include "frame/FrameHelpers.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<juce::int64> timingMark{0};
std::atomic<juce::int64> secondTimingMark{0};
std::atomic<int> cachedCpus{-1};
} // namespace

void startTiming()
{
    timingMark = juce::Time::currentTimeMillis();
}

void startTimingAt()
{
    secondTimingMark = juce::Time::currentTimeMillis();
}

juce::String formatElapsed (double seconds, const juce::String& label)
{
    char text[64];
    std::snprintf (text, sizeof (text), "Total: %f ", seconds);
    return juce::String (text) + label;
}

void logElapsed (const juce::String& label)
{
    const auto elapsed = juce::Time::currentTimeMillis() - timingMark.load();
    juce::Logger::writeToLog (formatElapsed (static_cast<double> (elapsed) / 1000.0, label));
}

int getNumCpusCached()
{
    int cpus = cachedCpus.load();
    if (cpus == -1)
    {
        // Threads that get here together each ask the system and store its answer, so no lock is
        // needed.
        cpus = juce::SystemStats::getNumCpus();
        cachedCpus = cpus;
    }
    return cpus;
}

juce::String classNameFromTypeName (const juce::String& typeName)
{
    const int length = typeName.length();
    // Nine letters and one digit make 10 characters, ten letters and two digits 12, and 99 letters
    // 101.
    const int digits = length < 11 ? 1 : (length <= 101 ? 2 : 3);
    return typeName.substring (digits);
}
