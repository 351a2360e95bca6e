/*
 * Builds the two preset root folders as differently named children of the application's data
 * folder, without creating either.
 */
#include "model/LayerHost.h"
#include "panels/PresetManagerCallback.h"
#include "platform/AppPaths.h"

juce::File getPresetRootFolder()
{
    return sx::paths::dataFolder (getLayerHost().getApplicationName()).getChildFile ("EffectPresets");
}

juce::File getLayerPresetRootFolder()
{
    return sx::paths::dataFolder (getLayerHost().getApplicationName()).getChildFile ("Layer_Presets");
}
