// Writes the layer-preset fuzzer's seed corpus into the folder named on the command line: a layer
// preset of two layers and a whole-stack preset, in the container the program writes, and the
// layer preset cut short.
#include "imaging/PresetContainer.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/TestLayers.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: layer_preset_seed_writer <folder>\n";
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    registerLayerPrototype (new sxtest::CountingLayer());

    LayerManager stack;
    stack.appendLayer (new sxtest::PhotoTestLayer (4, 4));
    for (const char* name : {"First", "Second"})
    {
        auto* layer = new sxtest::CountingLayer();
        layer->setName (name);
        stack.appendLayer (layer);
        stack.selectLayer (layer, false);
    }
    SxPropertySet layers, whole;
    stack.saveLayerPreset (layers);
    stack.saveToPropertySet (whole, {});

    for (const auto& [name, set] : {std::pair<const char*, SxPropertySet*> {"layers.prel", &layers}, {"stack.pre", &whole}})
    {
        juce::MemoryOutputStream out;
        sx::writePresetContainer (out, *set, {});
        folder.getChildFile (name).replaceWithData (out.getData(), out.getDataSize());
        if (juce::String (name) == "layers.prel")
            folder.getChildFile ("cut.prel").replaceWithData (out.getData(), out.getDataSize() * 2 / 3);
    }
    clearLayerPrototypes();
    return 0;
}
