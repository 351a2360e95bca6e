// libFuzzer entry over the resource pack: header, index and every item of every group decoded.
#include "FuzzInput.h"
#include "imaging/ResourcePack.h"

// Goes through a file because the pack is opened from one, then decodes each name both as colour
// and as grey, whatever its kind.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sx-fuzz-pack.bin");
    sxfuzz::writeInputFile (file, data, size);
    const SxResourcePack pack (file);
    int items = 0;
    for (const auto& entry : pack.getEntries())
        for (const auto& name : pack.getGroupNames (entry.groupName, true))
        {
            // Counted across all groups, so the 65th item ends the run and a long index cannot
            // stall it.
            if (++items > 64)
                return 0;
            if (auto* colour = pack.loadRgbaImage (entry.groupName, name))
                colour->release();
            if (auto* grey = pack.loadAlphaImage (entry.groupName, name))
                grey->release();
        }
    return 0;
}
