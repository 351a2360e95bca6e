#pragma once
// The application's settings files: framework properties files in the framework's XML layout
// (root "PROPERTIES", one "VALUE" element per key with "name" and "val"), named "<name>.plist" in
// the application's settings folder (sx::paths::settingsFolder), which stands in for the
// product's folder under the user's Application Support folder.
//
// The framework's reader has no limits of its own (it recurses per nested element, loops on some
// malformed text, inflates its compressed binary form without bound, and adds values in quadratic
// time), so every settings file passes guardSettingsFile before the framework opens it.
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace sx
{
// Options for the settings file "<fileName>.plist" in the settings folder of folderAppName, kept
// in the framework's XML layout. The framework never writes such a file itself (its save() and
// saveIfNeeded() return false, and neither its timer nor its destructor writes): saveSettings
// does, and a SettingsAutoSave makes the save after a change.
juce::PropertiesFile::Options settingsFileOptions (const juce::String& fileName,
                                                   const juce::String& folderAppName);

// What the guard did with a settings file.
struct SettingsFileCheck
{
    // Empty when the file was fine or absent; else what was wrong with it.
    juce::String problem;
    // Where the damaged file was moved (beside it, "<name>.damaged"); a default File when it
    // could not be moved (then it was emptied, so the framework reads no damaged data).
    juce::File keptAs;

    bool wasDamaged() const { return problem.isNotEmpty(); }
    // One sentence for the user.
    juce::String describe (const juce::File& file) const;
};

// Limits of a settings file the program accepts.
inline constexpr juce::int64 kMaxSettingsFileBytes = juce::int64{8} << 20;
inline constexpr int kMaxSettingsValues = 20000;
inline constexpr int kMaxSettingsDepth = 32;

// Checks the file the framework is about to read: a regular file of at most
// kMaxSettingsFileBytes, well-formed XML (the binary forms are refused) with the root
// "PROPERTIES", at most kMaxSettingsValues entries and kMaxSettingsDepth levels. A file that
// fails is set aside (setSettingsFileAside) so that the program starts with defaults.
SettingsFileCheck guardSettingsFile (const juce::File& file);
// The same guard for a list of the program's own in another layout: a regular file of at most
// maxBytes whose bytes checkContents accepts.
SettingsFileCheck guardSettingsFile (const juce::File& file, juce::int64 maxBytes,
                                     const std::function<juce::Result (const void*, size_t)>& checkContents);

// Moves a damaged settings file aside as guardSettingsFile does (emptied in place when it cannot be
// moved), logs it and tells the listener; problem says what was wrong with it.
SettingsFileCheck setSettingsFileAside (const juce::File& file, const juce::String& problem);

// Damaged settings files set aside (by guardSettingsFile or setSettingsFileAside) are told to
// whoever shows such things to the person: the frame installs a listener, which receives
// SettingsFileCheck::describe's sentence on the thread that found the damage.
using SettingsDamageListener = std::function<void (const juce::String& message)>;
// Installs the listener; an empty one removes it. Returns once no call to the one before runs.
void setSettingsDamageListener (SettingsDamageListener listener);

// The same check without touching the file: ok or what is wrong.
juce::Result checkSettingsData (const void* data, size_t size);

// Writes the values of an XML settings file over it when they changed since it was read or last
// written, in the framework's layout but through writeFileReplacing: the framework's own save
// does not count the bytes the disk takes and can leave a file cut short in place of the old one.
// Values that would make a file the guard refuses (too large, too many) are not written either.
// The framework then sees nothing left to save, on failure too (so that it never writes the file
// itself; the file on the disk stays as it was). False with a sentence in error when the folder
// or the disk refuses.
bool saveSettingsFile (juce::PropertiesFile& settings, juce::String& error);

// Writes the values of a settings file opened with settingsFileOptions through saveSettingsFile
// when they changed. On failure the file on the disk stays as it was, the values stay waiting for
// the next save (the framework cannot write them its own way meanwhile), the failure is reported
// (reportSettingsSaveFailure) unless the caller tells it itself, and the result holds
// its reason as a sentence.
enum class SettingsFailureTelling
{
    reported,     // through reportSettingsSaveFailure
    toldByCaller, // the caller tells the person (and the log) itself
};
juce::Result saveSettings (juce::PropertiesFile& settings,
                           SettingsFailureTelling telling = SettingsFailureTelling::reported);
// The same for the user's settings file of application properties set up with
// settingsFileOptions.
juce::Result saveSettings (juce::ApplicationProperties& settings);
} // namespace sx
