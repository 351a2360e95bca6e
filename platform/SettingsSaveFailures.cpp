/*
 * Logs a failed settings save, then passes it to the listener held in the slot that installing and
 * reporting share.
 */
#include "platform/SettingsSaveFailures.h"

#include "platform/ListenerSlot.h"

namespace sx
{
namespace
{
ListenerSlot<SettingsSaveFailureListener>& settingsFailureListener()
{
    // Built on first use, so even a call during static initialisation finds it ready.
    static ListenerSlot<SettingsSaveFailureListener> slot;
    return slot;
}
} // namespace

void setSettingsSaveFailureListener (SettingsSaveFailureListener listener)
{
    settingsFailureListener().set (std::move (listener));
}

void reportSettingsSaveFailure (const SettingsSaveFailure& failure)
{
    juce::Logger::writeToLog ("The settings file " + failure.file.getFileName().quoted() +
                              " could not be saved: " + failure.reason);
    settingsFailureListener().call (failure);
}
} // namespace sx
