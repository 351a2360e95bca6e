#include "platform/SettingsFiles.h"

#include "platform/AppPaths.h"
#include "platform/ListenerSlot.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/XmlGuard.h"

#include <sys/stat.h>

namespace sx
{
juce::PropertiesFile::Options settingsFileOptions (const juce::String& fileName,
                                                   const juce::String& folderAppName)
{
    juce::PropertiesFile::Options options;
    options.applicationName = fileName;
    options.filenameSuffix = "plist";
    options.osxLibrarySubFolder = "Application Support";
    // An absolute folder name puts the file there on this system.
    options.folderName = paths::settingsFolder (folderAppName).getFullPathName();
    // Written only by saveSettings: the framework's writer takes a short write for a whole file.
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    return options;
}

juce::String SettingsFileCheck::describe (const juce::File& file) const
{
    auto text = "The settings file \"" + file.getFileName() + "\" could not be read (" + problem +
                "), so what it kept starts again from the defaults.";
    if (keptAs != juce::File())
        text << " The damaged file was kept as \"" << keptAs.getFileName() << "\".";
    return text;
}

juce::Result checkSettingsData (const void* data, size_t size)
{
    XmlLimits limits;
    limits.maxBytes = static_cast<size_t> (kMaxSettingsFileBytes);
    limits.maxDepth = kMaxSettingsDepth;
    limits.maxElements = 4 * kMaxSettingsValues;
    limits.maxRootChildren = kMaxSettingsValues;
    limits.rootName = "PROPERTIES";
    return checkXmlText (data, size, limits);
}

namespace
{
// "<name>.damaged", or "<name>.damaged-<n>" when earlier damaged copies are still there.
juce::File backupFor (const juce::File& file)
{
    auto candidate = file.getSiblingFile (file.getFileName() + ".damaged");
    for (int n = 2; candidate.exists() && n < 100; ++n)
        candidate = file.getSiblingFile (file.getFileName() + ".damaged-" + juce::String (n));
    return candidate;
}

ListenerSlot<SettingsDamageListener>& settingsDamageListener()
{
    static ListenerSlot<SettingsDamageListener> slot;
    return slot;
}
} // namespace

SettingsFileCheck guardSettingsFile (const juce::File& file)
{
    return guardSettingsFile (file, kMaxSettingsFileBytes, checkSettingsData);
}

SettingsFileCheck guardSettingsFile (const juce::File& file, juce::int64 maxBytes,
                                     const std::function<juce::Result (const void*, size_t)>& checkContents)
{
    SettingsFileCheck check;
    struct stat info{};
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return check; // absent: the framework starts empty

    juce::MemoryBlock data;
    switch (readRegularFile (file, maxBytes, data))
    {
    case FileReadStatus::ok:
        if (auto result = checkContents (data.getData(), data.getSize()); result.failed())
            check.problem = result.getErrorMessage();
        break;
    case FileReadStatus::missing:
    case FileReadStatus::linkLoop: // names no file: the framework starts empty, as before
        return check;
    case FileReadStatus::tooLarge:
        check.problem = "larger than " + juce::File::descriptionOfSizeInBytes (maxBytes);
        break;
    case FileReadStatus::folder:
    case FileReadStatus::notRegular:
        check.problem = "not a regular file";
        break;
    case FileReadStatus::unreadable:
        check.problem = "cannot be read";
        break;
    }
    if (!check.wasDamaged())
        return check;
    return setSettingsFileAside (file, check.problem);
}

void setSettingsDamageListener (SettingsDamageListener listener)
{
    settingsDamageListener().set (std::move (listener));
}

SettingsFileCheck setSettingsFileAside (const juce::File& file, const juce::String& problem)
{
    SettingsFileCheck check;
    check.problem = problem;
    const auto backup = backupFor (file);
    if (::rename (file.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) == 0)
    {
        check.keptAs = backup;
    }
    else
    {
        // Cannot move it: put an empty settings file in its place so that nothing damaged is read.
        juce::String error;
        const char empty[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES/>\n";
        writeFileReplacing (file, empty, sizeof (empty) - 1, error);
    }
    const auto message = check.describe (file);
    juce::Logger::writeToLog (message);
    settingsDamageListener().call (message);
    return check;
}

bool saveSettingsFile (juce::PropertiesFile& settings, juce::String& error)
{
    const juce::ScopedLock lock (settings.getLock());
    if (!settings.needsToBeSaved())
        return true;
    settings.setNeedsToBeSaved (false);

    // The framework's layout: a value that reads as XML is kept as an element of its own.
    juce::XmlElement document ("PROPERTIES");
    const auto& values = settings.getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = document.createNewChildElement ("VALUE");
        entry->setAttribute ("name", values.getAllKeys()[i]);
        if (auto element = juce::parseXML (values.getAllValues()[i]))
            entry->addChildElement (element.release());
        else
            entry->setAttribute ("val", values.getAllValues()[i]);
    }

    // What the reader would refuse (it moves such a file aside at the next start, and every value
    // in it with the file) is not written: the file on the disk keeps what it held.
    juce::MemoryOutputStream text;
    document.writeTo (text);
    if (const auto readable = checkSettingsData (text.getData(), text.getDataSize()); readable.failed())
    {
        error = "The settings cannot be saved, as the file would not read back (" + readable.getErrorMessage() + ").";
        return false;
    }

    const auto& file = settings.getFile();
    if (!file.getParentDirectory().createDirectory())
    {
        error = "The folder " + file.getParentDirectory().getFullPathName().quoted() + " cannot be made.";
        return false;
    }
    return writeFileReplacing (
        file,
        [&] (const juce::File& temporary, juce::String& reason)
        {
            return writeFileContents (
                temporary,
                [&] (juce::OutputStream& out) { return out.write (text.getData(), text.getDataSize()); },
                reason);
        },
        error);
}

juce::Result saveSettings (juce::PropertiesFile& settings, SettingsFailureTelling telling)
{
    const juce::ScopedLock lock (settings.getLock());
    juce::String error;
    if (saveSettingsFile (settings, error))
        return juce::Result::ok();
    settings.setNeedsToBeSaved (true);
    if (telling == SettingsFailureTelling::reported)
        reportSettingsSaveFailure ({"the settings", settings.getFile(), error});
    return juce::Result::fail (error);
}

juce::Result saveSettings (juce::ApplicationProperties& settings)
{
    auto* values = settings.getUserSettings();
    return values != nullptr ? saveSettings (*values) : juce::Result::ok();
}
} // namespace sx
