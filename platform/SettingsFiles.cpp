#include "platform/SettingsFiles.h"

#include "platform/AppPaths.h"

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
    return options;
}
} // namespace sx
