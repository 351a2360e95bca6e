// Layer-stack storage and layer presets: the stack as keys of one property set.
//
// Stack keys ("LayerCount", "SelectedLayer", then per layer i from 1 "ClassName"<i>,
// "EffectDictionary"<i> and the sub-layer keys) replace the layers above the photo when loaded;
// layer-preset keys (numbered k from 0, no selection) add layers. Loaders read counts as outside
// input: a negative count refuses the load before anything changes.
#include "model/Layer.h"
#include "model/LayerHost.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/StoredCounts.h"
#include "model/SubLayerStorage.h"
#include "imaging/SxPropertySet.h"

namespace
{
// Builds the key of one entry: "ClassName" and 3 give "ClassName3".
juce::String numbered (const char* key, int64_t index)
{
    return juce::String (key) + juce::String (index);
}

// Every entry's sub-layer count is absent or not negative.
bool subLayerCountsValid (const SxPropertySet& set, int first, int count)
{
    for (int i = first; i < first + count; ++i)
        if (!subLayerCountValid (set, juce::String (i)))
            return false;
    return true;
}

// Null when no prototype has the stored class name; otherwise the caller owns the layer. Manager
// and callback are set here so that they are in place before the loaders read settings into it.
Layer* createStoredLayer (const SxPropertySet& set, int index, LayerManager* manager, LayerCallback* callback)
{
    Layer* layer = createLayerByClassName (set.getValue (numbered ("ClassName", index)));
    if (layer != nullptr)
    {
        layer->setManager (manager);
        layer->setCallback (callback);
    }
    return layer;
}
} // namespace

void LayerManager::saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options)
{
    // An empty stack (no photo yet) is stored as holding no layers rather than -1 of them.
    set.setInt ("LayerCount", std::max (0, getLayerCount() - 1));
    set.setInt ("SelectedLayer", getSelectedIndex());
    // Starts at 1 because index 0 is the photo, which is not stored. A photo with three layers
    // above it gives LayerCount 3 and keys numbered 1 to 3, so a key's number equals the layer's
    // stack index.
    for (size_t i = 1; i < layers.size(); ++i)
    {
        const auto index = static_cast<int64_t> (i);
        set.setString (numbered ("ClassName", index), layers[i]->getClassName());
        SxPropertySet settings;
        layers[i]->saveSettings (settings, options);
        // The loader has to be given the same undoSnapshot value, since it reads either a child
        // set or text under this key, not whichever is there.
        if (options.undoSnapshot)
            set.addChildSet (settings, numbered ("EffectDictionary", index));
        else
            storeSettingsAsText (set, numbered ("EffectDictionary", index), settings);
        saveSubLayers (*layers[i], set, juce::String (index), options);
    }
}

bool LayerManager::loadFromPropertySet (const SxPropertySet& set, LayerCallback* layerCallback,
                                        const LayerSettingsOptions& options, bool render)
{
    // Held to the end of the load. The lock is recursive, so the stack operations called below can
    // take it again on this thread.
    auto guard = lockAgainstRendering();
    const int selectedStored = set.getIntValue ("SelectedLayer", -1);
    const auto storedCount = readStoredCount (set, "LayerCount", 0);
    if (!storedCount)
        return false;
    const int count = boundedByEntries (*storedCount, set);
    if (!subLayerCountsValid (set, 1, count))
        return false;

    // The short way for undo: with the same number of layers (stored count plus the photo), the
    // same selection and a named active layer, the existing layer objects stay and one gets its
    // settings back. Any mismatch falls through to the full rebuild.
    if (options.undoSnapshot && static_cast<int64_t> (layers.size()) == *storedCount + 1 &&
        getSelectedIndex() == selectedStored && set.containsKey ("ActiveUndoLayer"))
    {
        const int active = set.getIntValue ("ActiveUndoLayer");
        bool sameShape = active >= 0 && active < getLayerCount();
        // Equal counts do not prove an equal stack. A layer replaced by one of another class would
        // otherwise be handed settings written by a different class.
        for (int i = 1; sameShape && i <= count; ++i)
            sameShape =
                set.getValue (numbered ("ClassName", i)) == layers[static_cast<size_t> (i)]->getClassName();
        if (sameShape)
        {
            layers[static_cast<size_t> (active)]->loadSettings (
                set.getChildSet (numbered ("EffectDictionary", active)), options);
            // This path asks for its preview directly and does not consult the render argument.
            if (callback != nullptr)
                callback->startPreviewRender (getLayerHost().showsUndoRenderStatus(), nullptr);
            return true;
        }
    }

    // The last refusal is behind us: the old layers are deleted here, so a check that can return
    // false has to come before this line.
    removeLayers (false, true);
    // The layers' entries and their sub-layers' share the set's entries (see loadSubLayers).
    int entriesLeft = boundedByEntries (INT64_MAX, set) - count;
    for (int i = 1; i <= count; ++i)
    {
        Layer* layer = createStoredLayer (set, i, this, layerCallback);
        // A class without a prototype is skipped and the load goes on, so the stack can end up
        // shorter than LayerCount, with later layers at lower indices than their key numbers.
        if (layer == nullptr)
            continue;
        // Without stored settings a layer keeps those it was created with.
        SxPropertySet settings;
        if (options.undoSnapshot)
            layer->loadSettings (set.getChildSet (numbered ("EffectDictionary", i)), options);
        else if (readSettingsFromText (set, numbered ("EffectDictionary", i), settings))
            layer->loadSettings (settings, options);
        // Sub-layers are loaded before the layer is appended, so it joins the stack complete. The
        // same entriesLeft is passed for each layer, which makes it one allowance for the whole
        // load and not a fresh one per layer.
        loadSubLayers (*layer, set, juce::String (i), this, layerCallback, options, &entriesLeft);
        appendLayer (layer);
    }

    if (getSelectedLayer() == nullptr && layers.size() >= 2)
    {
        // Stored index 2 in a stack of four selects layers[2]. A stored 0 (photo or no selection),
        // a missing value or an index past the end, as after skipped classes, selects the top
        // layer instead.
        const bool storedIndexValid = selectedStored >= 1 && selectedStored < getLayerCount();
        selectLayer (layers[storedIndexValid ? static_cast<size_t> (selectedStored) : layers.size() - 1],
                     true);
    }
    if (render)
        requestRender (nullptr);
    return true;
}

void LayerManager::saveLayerPreset (SxPropertySet& set)
{
    const LayerSettingsOptions options;
    int selectedAbovePhoto = 0;
    for (size_t i = 1; i < layers.size(); ++i)
        selectedAbovePhoto += layers[i]->isSelected() ? 1 : 0;
    // The count is taken in a pass of its own with the same test as the writing loop below, so it
    // matches the number of entries written.
    set.setInt ("LayerCount", selectedAbovePhoto);

    int written = 0;
    for (size_t i = 1; i < layers.size(); ++i)
    {
        if (!layers[i]->isSelected())
            continue;
        set.setString (numbered ("ClassName", written), layers[i]->getClassName());
        SxPropertySet settings;
        layers[i]->saveSettings (settings, options);
        storeSettingsAsText (set, numbered ("EffectDictionary", written), settings);
        saveSubLayers (*layers[i], set, juce::String (written), options);
        // Numbers run without gaps whatever the stack positions: selected layers at indices 1 and
        // 4 are stored as 0 and 1.
        ++written;
    }
}

juce::String LayerManager::layerPresetProblem (SxPropertySet& preset)
{
    const auto stored = readStoredCount (preset, "LayerCount", 0);
    // An absent count reads as 0 and is a problem here too. The upper bound keeps the loop no
    // longer than the set and makes the cast to int below safe from overflow.
    bool complete = stored.has_value() && *stored > 0 && *stored <= preset.getAllProperties().size();
    for (int k = 0; complete && k < static_cast<int> (*stored); ++k)
        complete = preset.getValue (numbered ("ClassName", k)).isNotEmpty() &&
                   preset.containsKey (numbered ("EffectDictionary", k));
    return complete ? juce::String() : juce::String ("The file is damaged or is not a layer preset.");
}

namespace
{
// The layers a stored stack or layer preset names, as far as the set holds entries for them.
int storedLayerCount (const SxPropertySet& set)
{
    const auto stored = readStoredCount (set, "LayerCount", 0);
    // A refused count yields 0, so callers find nothing to check and leave the refusal to the
    // loader.
    return stored.has_value() ? boundedByEntries (*stored, set) : 0;
}

// The prototype of the class stored for layer i; null for a class the program does not make.
const Layer* storedLayerPrototype (const SxPropertySet& set, int i)
{
    return findLayerPrototype (set.getValue (numbered ("ClassName", i)));
}
} // namespace

StoredSettingsRefusal LayerManager::storedLayersRefusal (const SxPropertySet& set, bool layerPreset)
{
    const int first = layerPreset ? 0 : 1;
    const int count = storedLayerCount (set);
    for (int i = first; i < first + count; ++i)
    {
        const Layer* prototype = storedLayerPrototype (set, i);
        // The loaders skip such a layer, so its settings cannot be a reason for refusal.
        if (prototype == nullptr)
            continue;
        // Text that does not parse gives no refusal here; the search simply moves on to the next
        // layer.
        if (auto refusal = prototype->storedTextRefusal (set.getValue (numbered ("EffectDictionary", i)));
            refusal.has_value() && refusal->refuses())
            return *refusal;
    }
    return {};
}

juce::Result LayerManager::checkStoredLayerText (const SxPropertySet& set, const juce::String& key,
                                                 const juce::String& text, StoredSettingsRefusal& refusal)
{
    const int count = storedLayerCount (set);
    const Layer* prototype = nullptr;
    // Finds the layer whose settings key this is: "EffectDictionary2" leads to the class stored
    // under "ClassName2". Other keys, numbers beyond the count and unknown classes leave prototype
    // null, and the text is then only checked for being a readable set.
    for (int i = 1; i <= count && prototype == nullptr; ++i)
        if (key == numbered ("EffectDictionary", i))
            prototype = storedLayerPrototype (set, i);
    if (prototype == nullptr)
        return sx::checkStoredSetXml (text);
    // One parse answers both questions: no value means the text could not be read, a value says
    // whether the class refuses it.
    const auto layerRefusal = prototype->storedTextRefusal (text);
    if (!layerRefusal.has_value())
        return juce::Result::fail ("not a stored set");
    if (layerRefusal->refuses())
    {
        // Written only in this case; on the other returns the caller's object is left as it was.
        refusal = *layerRefusal;
        return juce::Result::fail (refusal.problem);
    }
    return juce::Result::ok();
}

bool LayerManager::addLayersFromPreset (const SxPropertySet& set, LayerCallback* layerCallback,
                                        SettingsLoadNotes* notes)
{
    auto guard = lockAgainstRendering();
    const auto stored = readStoredCount (set, "LayerCount", 0);
    if (!stored)
        return false;
    const int limit = getLayerHost().getMaxLayers();
    // A limit of -1 means none. The photo is not counted: seven layers in the stack and a preset
    // of three give 7 - 1 + 3 = 9, which a limit of 8 refuses. The stored count is used, so layers
    // of unknown classes count as well.
    if (limit != -1 && static_cast<int64_t> (layers.size()) - 1 + *stored > limit)
        return false;
    const int count = boundedByEntries (*stored, set);
    // The last check that can refuse; from here the stack changes and the result is true, even if
    // unknown classes are skipped.
    if (!subLayerCountsValid (set, 0, count))
        return false;

    LayerSettingsOptions options;
    options.notes = notes;
    int entriesLeft = boundedByEntries (INT64_MAX, set) - count;
    for (int k = 0; k < count; ++k)
    {
        Layer* layer = createStoredLayer (set, k, this, layerCallback);
        if (layer == nullptr)
            continue;
        SxPropertySet settings;
        // When the settings cannot be read, the layer is still added as it was created, without
        // its sub-layers.
        if (readSettingsFromText (set, numbered ("EffectDictionary", k), settings))
        {
            layer->loadSettings (settings, options);
            loadSubLayers (*layer, set, juce::String (k), this, layerCallback, options, &entriesLeft);
        }
        appendLayer (layer);
    }

    // Selects the new top layer alone; with nothing above the photo the selection is left as it
    // is.
    if (layers.size() >= 2)
        selectLayer (layers.back(), true);
    requestRender (nullptr);
    return true;
}
