#pragma once
// Settings files the program could not write (a read-only settings folder, a full disk), told to
// whoever shows such things to the person: the frame installs a listener. The files on the disk
// stay as they were; the writers go on trying. Any thread.
#include <juce_core/juce_core.h>

#include <functional>

namespace sx
{
// One settings file that could not be written.
struct SettingsSaveFailure
{
    juce::String what; // the settings it keeps, for the person ("the colour history")
    juce::File file;
    juce::String reason; // a sentence
};

// Called on the thread of the failed save, while no other failure is being told.
using SettingsSaveFailureListener = std::function<void (const SettingsSaveFailure&)>;

// Installs the listener; an empty one removes it. Returns once no call to the one before runs.
void setSettingsSaveFailureListener (SettingsSaveFailureListener listener);

// Logs the failure and tells the listener, when there is one.
void reportSettingsSaveFailure (const SettingsSaveFailure& failure);
} // namespace sx
