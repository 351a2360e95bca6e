// libFuzzer entry over the settings file reader: each input is read as start-up reads a settings
// file (the guard, then the program's reader into the values); what it takes is written again by
// the program's writer and must read back to the same values.
#include "FuzzInput.h"
#include "platform/SettingsFiles.h"

#include <juce_data_structures/juce_data_structures.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sx-fuzz-settings.plist");
    sxfuzz::writeInputFile (file, data, size);
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    sx::SettingsFile settings (file, options);
    // The guard keeps a damaged file beside it; the next input starts from a clean folder.
    if (settings.getCheck().keptAs != juce::File())
        settings.getCheck().keptAs.deleteFile();
    if (settings.getCheck().wasDamaged())
        return 0;

    juce::MemoryOutputStream written;
    sx::writeSettingsText (settings.getAllProperties(), written);
    sx::SettingsValues again;
    if (sx::readSettingsText (written.getData(), written.getDataSize(), &again).failed())
        __builtin_trap(); // the writer made what the reader refuses
    const auto& values = settings.getAllProperties();
    if (static_cast<int> (again.size()) != values.size())
        __builtin_trap();
    for (int i = 0; i < values.size(); ++i)
    {
        const auto found = again.find (values.getAllKeys()[i]);
        if (found == again.end() || found->second != values.getAllValues()[i])
            __builtin_trap(); // a value that does not read back as it was
    }
    return 0;
}
