/*
 * Keeps remembered values behind one process-wide store, either in memory or in a settings file.
 * Callers get the store from userSettings(), which prefers an installed one and otherwise opens
 * the default file once. Changes to the file store stay in memory until flush() or its destructor
 * writes them.
 */
#include "platform/UserSettings.h"

#include "platform/HostNames.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFiles.h"
#include "platform/SettingsSaveFailures.h"

#include <mutex>

namespace sx
{
namespace
{
std::mutex storeLock;
std::shared_ptr<UserSettingsStore> installed;
// Made on the first request that finds nothing installed, then kept, so installing null later
// returns this same object.
std::shared_ptr<UserSettingsStore> fallback;
} // namespace

juce::String MemorySettingsStore::getValue (const juce::String& key)
{
    // A lookup with find, since operator[] would add the absent key to the map.
    const auto it = values.find (key);
    return it != values.end() ? it->second : juce::String();
}

void MemorySettingsStore::setValue (const juce::String& key, const juce::String& value)
{
    values[key] = value;
}

PropertiesFileSettingsStore::PropertiesFileSettingsStore (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // written by flush
    options.commonToAllUsers = false;
    properties = std::make_unique<SettingsFile> (file, options); // a damaged file is set aside and told
}

juce::String PropertiesFileSettingsStore::getValue (const juce::String& key)
{
    return properties->getValue (key);
}

PropertiesFileSettingsStore::~PropertiesFileSettingsStore()
{
    // Last attempt to write: if it fails, the failure is reported but the pending changes go with
    // the object.
    flush();
}

void PropertiesFileSettingsStore::setValue (const juce::String& key, const juce::String& value)
{
    properties->setValue (key, value);
    // Can only turn the flag on; a call that changes nothing must not drop an earlier change still
    // waiting for flush().
    unsaved = unsaved || properties->needsToBeSaved();
}

void PropertiesFileSettingsStore::flush()
{
    if (!unsaved)
        return;
    // A write the disk refused is tried again at the next flush.
    properties->setNeedsToBeSaved (true);
    juce::String error;
    unsaved = !saveSettingsFile (*properties, error);
    if (unsaved)
        reportSettingsSaveFailure ({"the remembered folders and choices", properties->getFile(), error});
}

juce::File userDefaultsFile()
{
    return paths::settingsFolder (hostNames().applicationFolderName).getChildFile ("UserDefaults.xml");
}

std::shared_ptr<UserSettingsStore> userSettings()
{
    std::lock_guard<std::mutex> guard (storeLock);
    if (installed != nullptr)
        return installed;
    if (fallback == nullptr)
        fallback = std::make_shared<PropertiesFileSettingsStore> (userDefaultsFile());
    return fallback;
}

void setUserSettingsStore (std::shared_ptr<UserSettingsStore> store)
{
    std::lock_guard<std::mutex> guard (storeLock);
    // Releases the former store under the lock; if this was its last owner, its destructor,
    // including a file store's write, runs here.
    installed = std::move (store);
}
} // namespace sx
