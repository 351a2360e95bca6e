#pragma once
// The application's main settings in place of the framework's ApplicationProperties, whose
// PropertiesFile reads its file with the framework's own loader: one SettingsFile of the user's,
// opened on first use from the options last set. There is no second, common file, so nothing
// falls back to values another file held. Message thread only.
#include "platform/SettingsFiles.h"

#include <memory>

namespace sx
{
class ApplicationSettings
{
public:
    // As the framework's: the options of the file to open; a file already open stays open.
    void setStorageParameters (const juce::PropertiesFile::Options& newOptions);
    // The user's settings file, opened now when it is not yet; null while the options name no
    // application.
    SettingsFile* getUserSettings();

private:
    juce::PropertiesFile::Options options;
    std::unique_ptr<SettingsFile> userSettings;
};

// Writes the user's settings file through saveSettings when it is open.
juce::Result saveSettings (ApplicationSettings& settings);
} // namespace sx
