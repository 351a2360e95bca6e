#pragma once
// The application's settings files: framework properties files in the framework's XML layout
// (root "PROPERTIES", one "VALUE" element per key with "name" and "val"), named "<name>.plist" in
// the application's settings folder (sx::paths::settingsFolder), which stands in for the
// product's folder under the user's Application Support folder.
#include <juce_data_structures/juce_data_structures.h>

namespace sx
{
// Options for the settings file "<fileName>.plist" in the settings folder of folderAppName; the
// other options keep the framework's defaults (XML, saved 3 s after the last change).
juce::PropertiesFile::Options settingsFileOptions (const juce::String& fileName,
                                                   const juce::String& folderAppName);
} // namespace sx
