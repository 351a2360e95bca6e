#pragma once
// The colour history the main component keeps beside the document: a short list of colour words
// read from its own settings file at start-up, written into every project saved and replaced from
// every project opened (after which the settings file is rewritten with the project's colours).
// Nothing else adds, removes or reorders a colour. Message thread only, except saveToPropertySet,
// which the project writer calls on its worker while the message thread waits in a modal loop.
#include "imaging/SxPackedColor.h"
#include "imaging/SxPropertySet.h"
#include "platform/SettingsFiles.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace sx
{
// Joins four stored channel integers into a colour word; only the low eight bits of each count
// (300 becomes 44, -1 becomes 255).
SxPackedColor joinColorChannels (int red, int green, int blue, int alpha) noexcept;
}

class ColorHistoryAddon
{
public:
    // Slots read from the settings file, and the count assumed for a project that stores none.
    static constexpr int capacity = 27;
    // A project may name any count; more than this many entries is damage, not a history.
    static constexpr int maxProjectColors = 1024;

    // The settings file lives in the application's data folder under this name (".plist" added).
    explicit ColorHistoryAddon (const juce::String& applicationName = {});

    // Replaces the list with the 27 slots of the settings file (0 for every missing key). A
    // damaged file (see sx::guardSettingsFile) is kept aside and every slot is 0; the check says
    // what was wrong with it.
    sx::SettingsFileCheck load();
    // Writes every entry into the settings file and saves it at once; slots beyond the list keep
    // what the file held.
    void save();
    // Adds "totalColors" and the numbered "ColorRed"/"ColorGreen"/"ColorBlue"/"ColorAlpha" keys.
    void saveToPropertySet (SxPropertySet& set) const;
    // Replaces the list from a project set, then saves the settings file.
    void loadFromPropertySet (const SxPropertySet& set);

    const std::vector<SxPackedColor>& getColors() const noexcept { return colours; }
    // Names the settings file; set before load or save when the constructor had no name.
    void setApplicationName (const juce::String& name) { appName = name; }
    // The settings file's path (it need not exist).
    juce::File getSettingsFile() const;

private:
    std::unique_ptr<sx::SettingsFile> openSettings() const;

    juce::String appName;
    std::vector<SxPackedColor> colours;
};
