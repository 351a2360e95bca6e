// libFuzzer entry over the settings file guard: what passes the check goes on to the framework's
// XML parser and to the framework's properties reader, as start-up would give it.
#include "platform/SettingsFiles.h"

#include <juce_data_structures/juce_data_structures.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (sx::checkSettingsData (data, size).failed())
        return 0;
    static const juce::File file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sx-fuzz-settings.plist");
    file.replaceWithData (data, size);
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile properties (file, options);
    volatile int sink = properties.getAllProperties().size();
    (void) sink;
    return 0;
}
