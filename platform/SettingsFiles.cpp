#include "platform/SettingsFiles.h"

#include "platform/AppPaths.h"
#include "platform/ListenerSlot.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "platform/SettingsSaveFailures.h"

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
    return readSettingsText (data, size, nullptr);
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

SettingsFileCheck readSettingsFile (const juce::File& file, SettingsValues& values)
{
    // The reader fills values only when it takes the whole file.
    return guardSettingsFile (file, kMaxSettingsFileBytes,
                              [&values] (const void* data, size_t size)
                              { return readSettingsText (data, size, &values); });
}

SettingsFileCheck guardSettingsFile (const juce::File& file)
{
    return guardSettingsFile (file, kMaxSettingsFileBytes, checkSettingsData);
}

SettingsFile::SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options)
    : juce::PropertiesFile (juce::File(), options), location (file)
{
    SettingsValues values;
    check = readSettingsFile (location, values);
    // One insert for them all: the framework's set() walks every key for each value.
    const juce::ScopedLock lock (getLock());
    getAllProperties().addMap (values);
}

SettingsFile::SettingsFile (const juce::PropertiesFile::Options& options)
    : SettingsFile (options.getDefaultFile(), options)
{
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
    case FileReadStatus::nameTooLong:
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

bool saveSettingsFile (SettingsFile& settings, juce::String& error)
{
    const juce::ScopedLock lock (settings.getLock());
    if (!settings.needsToBeSaved())
        return true;
    settings.setNeedsToBeSaved (false);

    // What the reader would refuse (it moves such a file aside at the next start, and every value
    // in it with the file) is not written: the file on the disk keeps what it held.
    juce::MemoryOutputStream text;
    writeSettingsText (settings.getAllProperties(), text);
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

juce::Result saveSettings (SettingsFile& settings, SettingsFailureTelling telling)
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
} // namespace sx
