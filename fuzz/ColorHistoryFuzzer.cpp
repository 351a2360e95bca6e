// libFuzzer entry over the colour history's start-up read: the input is the history's settings
// file, which goes through the settings guard and then the framework's properties reader as
// ColorHistoryAddon::load gives it.
#include "FuzzInput.h"
#include "panels/ColorHistoryAddon.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static ColorHistoryAddon history ("SlatecraftFuzz");
    static const juce::File file = history.getSettingsFile();
    sxfuzz::require (file.getParentDirectory().createDirectory().wasOk(), "making the history's folder");
    sxfuzz::writeInputFile (file, data, size);
    const auto check = history.load();
    // The guard keeps a damaged file beside it; the next input starts from a clean folder.
    if (check.keptAs != juce::File())
        check.keptAs.deleteFile();
    uint32_t sum = 0;
    for (const auto colour : history.getColors())
        sum += colour;
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
