#pragma once
// Small process-wide helpers of the frame: render timing for the log, the cached processor count
// and class names from run-time type names.
#include <juce_core/juce_core.h>

// Stores the current time (milliseconds) as the timing mark; startTimingAt stores it in a second
// mark that only the preset-thumbnail worker uses.
void startTiming();
void startTimingAt();
// Writes "Total: %f %s" to the log: the seconds since startTiming and the label. The render
// pipeline calls startTiming as each preview or full-resolution render begins.
void logElapsed (const juce::String& label);
// The text logElapsed writes for a number of seconds.
juce::String formatElapsed (double seconds, const juce::String& label);

// The processor count, read once and kept.
int getNumCpusCached();

// A class name from a run-time type name by dropping its leading length digits: one character
// when the text is shorter than 11 characters, two up to 101, else three ("16StaticImageLayer"
// gives "StaticImageLayer").
juce::String classNameFromTypeName (const juce::String& typeName);
