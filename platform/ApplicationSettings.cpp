#include "platform/ApplicationSettings.h"

namespace sx
{
void ApplicationSettings::setStorageParameters (const juce::PropertiesFile::Options& newOptions)
{
    options = newOptions;
}

SettingsFile* ApplicationSettings::getUserSettings()
{
    if (userSettings == nullptr && options.applicationName.isNotEmpty())
    {
        auto forUser = options;
        forUser.commonToAllUsers = false;
        userSettings = std::make_unique<SettingsFile> (forUser);
    }
    return userSettings.get();
}

juce::Result saveSettings (ApplicationSettings& settings)
{
    auto* values = settings.getUserSettings();
    return values != nullptr ? saveSettings (*values) : juce::Result::ok();
}
} // namespace sx
