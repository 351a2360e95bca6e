#pragma once
// The application's settings files: framework properties files in the framework's XML layout
// (root "PROPERTIES", one "VALUE" element per key with "name" and "val"; see SettingsText for what
// the program adds), named "<name>.plist" in the application's settings folder
// (sx::paths::settingsFolder), which stands in for the product's folder under the user's
// Application Support folder.
//
// The framework's reader has no limits of its own (it recurses per nested element, loops on some
// malformed text, inflates its compressed binary form without bound, and takes time that grows
// with the square of the file), and its writer makes files it cannot read back. Every settings
// file is read by SettingsFile, through guardSettingsFile's checks and the program's own reader,
// and written by saveSettingsFile; the framework's PropertiesFile only holds the values.
#include "platform/SettingsText.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace sx
{
// Options for a SettingsFile over "<fileName>.plist" in the settings folder of folderAppName. The
// framework never writes such a file itself (its save() and saveIfNeeded() return false, and
// neither its timer nor its destructor writes): saveSettings does, and a SettingsAutoSave makes
// the save after a change.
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

// Reads a settings file into values: a regular file of at most kMaxSettingsFileBytes whose text
// readSettingsText takes (well-formed XML, the binary forms refused, with the root "PROPERTIES"
// and within the limits of SettingsText.h). A file that fails is set aside
// (setSettingsFileAside), so that the program starts with defaults, and values is left as it
// was; an absent file reads as one without values.
SettingsFileCheck readSettingsFile (const juce::File& file, SettingsValues& values);
// The same, for the check alone.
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

// The values of a settings file, read by readSettingsFile when it is made (a damaged file is set
// aside and told, and reads as empty) and written by saveSettingsFile. The framework's
// PropertiesFile beneath holds the values (its getters and setters, lock and change messages are
// this class's), but is made over no file at all and kept out of sight, so that its own loader
// reads nothing and its own writer writes nothing.
class SettingsFile : private juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);
    // The file the options name.
    explicit SettingsFile (const juce::PropertiesFile::Options& options);

    // The settings file on the disk.
    const juce::File& getFile() const noexcept { return location; }
    // What the guard found when the file was read.
    const SettingsFileCheck& getCheck() const noexcept { return check; }

    // The values as a property set, for code that reads any set.
    juce::PropertySet& propertySet() noexcept { return *this; }
    const juce::PropertySet& propertySet() const noexcept { return *this; }

    using juce::PropertiesFile::containsKey;
    using juce::PropertiesFile::getAllProperties;
    using juce::PropertiesFile::getBoolValue;
    using juce::PropertiesFile::getDoubleValue;
    using juce::PropertiesFile::getIntValue;
    using juce::PropertiesFile::getLock;
    using juce::PropertiesFile::getValue;
    using juce::PropertiesFile::removeValue;
    using juce::PropertiesFile::setValue;

    // Whether values changed since the file was read or last written, and the change messages
    // (sent on the message thread after each change) that a SettingsAutoSave listens to.
    using juce::PropertiesFile::addChangeListener;
    using juce::PropertiesFile::dispatchPendingMessages;
    using juce::PropertiesFile::needsToBeSaved;
    using juce::PropertiesFile::removeChangeListener;
    using juce::PropertiesFile::setNeedsToBeSaved;

private:
    juce::File location;
    SettingsFileCheck check;
};

// Writes the values of a settings file over it when they changed since it was read or last
// written (writeSettingsText), through writeFileReplacing: the framework's own save does not
// count the bytes the disk takes and can leave a file cut short in place of the old one, and
// writes text it cannot read back. Values that would make a file the guard refuses (too large,
// too many) are not written either.
// The framework then sees nothing left to save, on failure too (so that it never writes the file
// itself; the file on the disk stays as it was). False with a sentence in error when the folder
// or the disk refuses.
bool saveSettingsFile (SettingsFile& settings, juce::String& error);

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
juce::Result saveSettings (SettingsFile& settings,
                           SettingsFailureTelling telling = SettingsFailureTelling::reported);
} // namespace sx
