// libFuzzer entry over a preset file as layered mode applies it: the preset readers, then, for a
// set that passes the layer-preset check, its layers added above a photo layer, and the same set
// loaded as a whole stack (as a preset that is no layer preset is).
#include "imaging/PresetContainer.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/TestLayers.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool registered = []
    {
        registerLayerPrototype (new sxtest::CountingLayer());
        return true;
    }();
    (void) registered;

    auto contents = sx::readPresetData (data, size, sx::PresetBody::stack);
    if (LayerManager::layerPresetProblem (contents.settings).isEmpty())
    {
        LayerManager stack;
        stack.appendLayer (new sxtest::PhotoTestLayer (4, 4));
        stack.addLayersFromPreset (contents.settings, nullptr);
    }
    LayerManager stack;
    stack.appendLayer (new sxtest::PhotoTestLayer (4, 4));
    stack.loadFromPropertySet (contents.settings, nullptr, {}, false);
    return 0;
}
