#include "panels/ColorHistoryAddon.h"

#include "platform/AppPaths.h"
#include "platform/SettingsFiles.h"
#include "platform/SettingsSaveFailures.h"

namespace sx
{
SxPackedColor joinColorChannels (int red, int green, int blue, int alpha) noexcept
{
    return sxPackColor (red & 0xff, green & 0xff, blue & 0xff, alpha & 0xff);
}
} // namespace sx

namespace
{
juce::String slotKey (const char* channel, int slot) { return juce::String (channel) + juce::String (slot); }
} // namespace

ColorHistoryAddon::ColorHistoryAddon (const juce::String& applicationName) : appName (applicationName) {}

juce::File ColorHistoryAddon::getSettingsFile() const
{
    return sx::paths::dataFolder (appName).getChildFile ("Color History.plist");
}

std::unique_ptr<sx::SettingsFile> ColorHistoryAddon::openSettings() const
{
    // A damaged file is kept aside, so that the history starts empty.
    juce::PropertiesFile::Options options;
    options.applicationName = "Color History";
    options.filenameSuffix = "plist";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<sx::SettingsFile> (getSettingsFile(), options);
}

sx::SettingsFileCheck ColorHistoryAddon::load()
{
    colours.clear();
    // A missing file reads as one without keys, and nothing is written back.
    auto file = openSettings();
    for (int i = 0; i < capacity; ++i)
        colours.push_back (sx::joinColorChannels (file->getIntValue (slotKey ("red", i)),
                                                  file->getIntValue (slotKey ("green", i)),
                                                  file->getIntValue (slotKey ("blue", i)),
                                                  file->getIntValue (slotKey ("alpha", i))));
    return file->getCheck();
}

void ColorHistoryAddon::save()
{
    auto file = openSettings();
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const int slot = static_cast<int> (i);
        const auto c = colours[i];
        file->setValue (slotKey ("red", slot), sxRed (c));
        file->setValue (slotKey ("green", slot), sxGreen (c));
        file->setValue (slotKey ("blue", slot), sxBlue (c));
        file->setValue (slotKey ("alpha", slot), sxAlpha (c));
    }
    juce::String error;
    if (!sx::saveSettingsFile (*file, error))
        sx::reportSettingsSaveFailure ({"the colour history", file->getFile(), error});
}

void ColorHistoryAddon::saveToPropertySet (SxPropertySet& set) const
{
    set.setInt ("totalColors", static_cast<int> (colours.size()));
    for (size_t i = 0; i < colours.size(); ++i)
    {
        const int slot = static_cast<int> (i);
        const auto c = colours[i];
        set.setInt (slotKey ("ColorRed", slot), sxRed (c));
        set.setInt (slotKey ("ColorGreen", slot), sxGreen (c));
        set.setInt (slotKey ("ColorBlue", slot), sxBlue (c));
        set.setInt (slotKey ("ColorAlpha", slot), sxAlpha (c));
    }
}

void ColorHistoryAddon::loadFromPropertySet (const SxPropertySet& set)
{
    colours.clear();
    // The count comes from a file: a damaged one must not make millions of settings keys.
    const int n = juce::jmin (set.getIntValue ("totalColors", capacity), maxProjectColors);
    for (int i = 0; i < n; ++i)
        colours.push_back (sx::joinColorChannels (set.getIntValue (slotKey ("ColorRed", i)),
                                                  set.getIntValue (slotKey ("ColorGreen", i)),
                                                  set.getIntValue (slotKey ("ColorBlue", i)),
                                                  set.getIntValue (slotKey ("ColorAlpha", i))));
    save();
}
