// Layer settings: the base keys every layer stores, and the copy of a layer through them.
#include "model/Layer.h"
#include "model/SubLayerStorage.h"
#include "imaging/SxPropertySet.h"
#include "imaging/SxImageRgbaBytes.h"

void Layer::saveSettings (SxPropertySet& set, const LayerSettingsOptions&)
{
    set.setString ("layerName", name);
    set.setFloat ("layerOpacity", opacity);
    set.setBool ("visible", visible);
    set.setInt ("compositeMode", compositeMode);
}

void Layer::loadSettings (const SxPropertySet& set, const LayerSettingsOptions&)
{
    {
        auto guard = lockAgainstRendering();
        delete scratchImage;
        scratchImage = nullptr;
    }
    name = set.getValue ("layerName", {});
    opacity = set.getFloatValue ("layerOpacity", 1.0f);
    visible = set.getIntValue ("visible", 1) != 0;
    compositeMode = set.getIntValue ("compositeMode", 0);
    invalidate (true);
}

std::optional<StoredSettingsRefusal> Layer::storedTextRefusal (const juce::String& settingsText) const
{
    const auto xml = sx::parseStoredSetXml (settingsText);
    if (xml == nullptr)
        return std::nullopt;
    SxPropertySet settings;
    settings.restoreFromXml (*xml);
    return storedSettingsRefusal (settings);
}

void Layer::copyFrom (const Layer& other)
{
    LayerSettingsOptions options;
    options.duplicate = true;

    // Writing settings does not change a layer, but the operation is not const for subclasses
    // that prepare what they store.
    SxPropertySet set;
    auto& source = const_cast<Layer&> (other);
    source.saveSettings (set, options);
    saveSubLayers (other, set, {}, options);

    selected = false;
    invalidate (true);
    callback = other.callback;
    manager = other.manager;
    loadSettings (set, options);
    loadSubLayers (*this, set, {}, manager, callback, options);
}
