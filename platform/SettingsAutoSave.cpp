#include "platform/SettingsAutoSave.h"

#include "platform/SettingsFiles.h"

namespace sx
{
SettingsAutoSave::SettingsAutoSave (SettingsFile& file, int delay) : settings (file), delayMs (delay)
{
    jassert (delayMs > 0);
    settings.addChangeListener (this);
}

SettingsAutoSave::~SettingsAutoSave()
{
    settings.removeChangeListener (this);
    stopTimer();
    saveSettings (settings);
}

void SettingsAutoSave::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Each change puts the save off again, as the framework's timer did.
    if (settings.needsToBeSaved())
        startTimer (delayMs);
}

void SettingsAutoSave::timerCallback()
{
    stopTimer();
    saveSettings (settings);
}
} // namespace sx
