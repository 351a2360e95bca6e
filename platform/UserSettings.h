#pragma once
// The small store of values the program remembers for the user outside its documents, such as
// the folder of the last open panel ("LastDirectory"), in place of the system's user defaults.
//
// The application installs the store it wants (the frame hands in a store over
// userDefaultsFile(), read with its other settings files at start-up); until then the same file
// is opened when first needed. Values are plain
// strings; an absent key reads as the empty string. Message thread only.
#include "platform/SettingsFiles.h"

#include <map>
#include <memory>

namespace sx
{
class UserSettingsStore
{
public:
    virtual ~UserSettingsStore() = default;
    virtual juce::String getValue (const juce::String& key) = 0;
    virtual void setValue (const juce::String& key, const juce::String& value) = 0;
    // Writes pending changes to disk at once.
    virtual void flush() {}
};

// Values in memory only (tests, and hosts that keep nothing).
class MemorySettingsStore : public UserSettingsStore
{
public:
    juce::String getValue (const juce::String& key) override;
    void setValue (const juce::String& key, const juce::String& value) override;

private:
    std::map<juce::String, juce::String> values;
};

// Values in a settings file (SettingsFile: XML, one VALUE element per key).
class PropertiesFileSettingsStore : public UserSettingsStore
{
public:
    explicit PropertiesFileSettingsStore (const juce::File& file);
    // Writes what is not saved yet.
    ~PropertiesFileSettingsStore() override;
    juce::String getValue (const juce::String& key) override;
    void setValue (const juce::String& key, const juce::String& value) override;
    void flush() override;

private:
    std::unique_ptr<SettingsFile> properties;
    bool unsaved = false; // changed since the last write that succeeded
};

// The file "UserDefaults.xml" in the application's settings folder.
juce::File userDefaultsFile();

// The installed store, or a store over userDefaultsFile().
std::shared_ptr<UserSettingsStore> userSettings();

// Installs a store (null goes back to the default).
void setUserSettingsStore (std::shared_ptr<UserSettingsStore> store);
} // namespace sx
