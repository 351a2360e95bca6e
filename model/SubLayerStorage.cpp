/*
 * Writes a layer's sub-layers into a flat property set and builds them again from it. Each child's
 * settings are gathered in a set of their own and stored as XML text under one key, so children
 * cannot overwrite each other's values. Loading settles the count first, then creates each child
 * by class name, reads its settings and appends it.
 */
#include "model/SubLayerStorage.h"
#include "model/Layer.h"
#include "model/LayerRegistry.h"
#include "imaging/SxPropertySet.h"
#include "model/StoredCounts.h"

#include <algorithm>

namespace
{
juce::String subKey (const char* name, const juce::String& index, size_t j)
{
    // Index "2" and j = 0 give "SubLayerClassName2Sub0"; an empty index gives
    // "SubLayerClassNameSub0".
    return juce::String (name) + index + "Sub" + juce::String (static_cast<int64_t> (j));
}
} // namespace

void storeSettingsAsText (SxPropertySet& target, const juce::String& key, const SxPropertySet& settings)
{
    const std::unique_ptr<juce::XmlElement> xml = settings.createXml();
    target.setValue (key, xml.get());
}

bool readSettingsFromText (const SxPropertySet& source, const juce::String& key, SxPropertySet& out)
{
    const std::unique_ptr<juce::XmlElement> xml = source.getXmlValue (key);
    if (xml == nullptr)
        return false;
    out.restoreFromXml (*xml);
    return true;
}

void saveSubLayers (const Layer& layer, SxPropertySet& set, const juce::String& index,
                    const LayerSettingsOptions& options)
{
    const auto& subs = layer.getSubLayers();
    set.setInt ("SubLayerCount" + index, static_cast<int> (subs.size()));
    for (size_t j = 0; j < subs.size(); ++j)
    {
        set.setString (subKey ("SubLayerClassName", index, j), subs[j]->getClassName());
        SxPropertySet settings;
        subs[j]->saveSettings (settings, options);
        storeSettingsAsText (set, subKey ("SubLayerEffectDictionary", index, j), settings);
    }
}

bool subLayerCountValid (const SxPropertySet& set, const juce::String& index)
{
    // loadSubLayers quietly takes a refused count as 0, so a caller that wants to reject the entry
    // has to ask here.
    return readStoredCount (set, "SubLayerCount" + index, 0).has_value();
}

void loadSubLayers (Layer& layer, const SxPropertySet& set, const juce::String& index, LayerManager* manager,
                    LayerCallback* callback, const LayerSettingsOptions& options, int* entriesLeft)
{
    const auto stored = readStoredCount (set, "SubLayerCount" + index, 0);
    int count = stored ? boundedByEntries (*stored, set) : 0;
    if (entriesLeft != nullptr)
    {
        // With 10 entries left and a count of 8, this layer takes 8 and leaves 2 for the next;
        // entries dropped below stay spent.
        count = std::min (count, *entriesLeft);
        *entriesLeft -= count;
    }
    for (int j = 0; j < count; ++j)
    {
        const auto position = static_cast<size_t> (j);
        Layer* sub = createLayerByClassName (set.getValue (subKey ("SubLayerClassName", index, position)));
        if (sub == nullptr)
            continue;
        SxPropertySet settings;
        if (!readSettingsFromText (set, subKey ("SubLayerEffectDictionary", index, position), settings))
        {
            // No layer holds the new sub-layer yet, so this early exit has to free it.
            delete sub;
            continue;
        }
        sub->setManager (manager);
        sub->setCallback (callback);
        sub->setParent (&layer);
        sub->loadSettings (settings, options);
        // Comes after loadSettings so that a selection set by the load does not survive.
        sub->setSelected (false);
        sub->invalidate (true);
        layer.addSubLayer (sub);
    }
}
