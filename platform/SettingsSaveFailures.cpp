#include "platform/SettingsSaveFailures.h"

#include <mutex>

namespace sx
{
namespace
{
// Held while the listener runs, so that removing it waits for a call in progress.
std::mutex& settingsFailureListenerLock()
{
    static std::mutex lock;
    return lock;
}

SettingsSaveFailureListener& installedSettingsFailureListener()
{
    static SettingsSaveFailureListener listener;
    return listener;
}
} // namespace

void setSettingsSaveFailureListener (SettingsSaveFailureListener listener)
{
    const std::lock_guard<std::mutex> guard (settingsFailureListenerLock());
    installedSettingsFailureListener() = std::move (listener);
}

void reportSettingsSaveFailure (const SettingsSaveFailure& failure)
{
    juce::Logger::writeToLog ("The settings file " + failure.file.getFileName().quoted() +
                              " could not be saved: " + failure.reason);
    const std::lock_guard<std::mutex> guard (settingsFailureListenerLock());
    if (const auto& listener = installedSettingsFailureListener())
        listener (failure);
}
} // namespace sx
