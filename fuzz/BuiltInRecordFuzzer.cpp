// libFuzzer entry over the record of built-in presets that a later launch reads in a preset folder:
// the input is the record, in a folder holding a preset of the person's own under a built-in's
// name; the built-in files missing by the record are then written. Whatever the record says, the
// person's file is never written over.
#include "FuzzInput.h"
#include "model/BuiltInPresetFiles.h"
#include "model/TestLayers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const sxtest::CountingLayer layer;
    const auto folder = getLayerPresetFolder (layer);
    sxfuzz::require (folder.deleteRecursively() && folder.createDirectory().wasOk(),
                     "making the preset folder anew");
    const auto mine = folder.getChildFile ("Mine.pre");
    sxfuzz::writeInputFile (mine, reinterpret_cast<const uint8_t*> ("mine"), 4);
    sxfuzz::writeInputFile (folder.getChildFile (".builtin-presets"), data, size);

    const std::vector<PresetFileBytes> files{
        {"Mine.pre", "ours", 4}, {"Ours.pre", "ours", 4}, {"Ours.jpg", "jpg", 3}};
    builtInPresetFilesNeverWritten (layer, {"Mine.pre", "Ours.pre", "Ours.jpg"});
    writeBuiltInPresetFiles (layer, files, BuiltInPresetWrite::missingOnly);
    if (mine.loadFileAsString() != "mine")
        std::abort();
    return 0;
}
