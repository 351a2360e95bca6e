#pragma once
// The delayed save of a settings file opened with settingsFileOptions, in place of the framework's
// own: a while after the last change the values are written through saveSettings, and whatever
// still waits when the SettingsAutoSave goes (at quit) is written then. A save the disk refuses
// leaves the file as it was and the values waiting; the next change, explicit save or the last
// save tries again. Message thread only; the settings file must outlive it.
#include "platform/SettingsFiles.h"

namespace sx
{
class SettingsAutoSave : private juce::ChangeListener, private juce::Timer
{
public:
    // As long as the framework waited before saving.
    static constexpr int kDefaultDelayMs = 3000;

    explicit SettingsAutoSave (SettingsFile& settings, int delayMs = kDefaultDelayMs);
    ~SettingsAutoSave() override;

    SettingsAutoSave (const SettingsAutoSave&) = delete;
    SettingsAutoSave& operator= (const SettingsAutoSave&) = delete;

    // True from a change until the delayed save has been tried.
    bool isSaveScheduled() const { return isTimerRunning(); }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    SettingsFile& settings;
    const int delayMs;
};
} // namespace sx
