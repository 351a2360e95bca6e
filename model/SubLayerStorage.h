#pragma once
// The sub-layer keys shared by layer copies, stored stacks and layer presets:
// "SubLayerCount"<i>, "SubLayerClassName"<i>"Sub"<j> and "SubLayerEffectDictionary"<i>"Sub"<j>
// (the XML text of the sub-layer's settings), where <i> is the owner's index as decimal text (or
// nothing for a layer copy) and <j> counts from 0.
#include "model/LayerRenderContext.h"

#include <juce_core/juce_core.h>

class Layer;
class LayerCallback;
class LayerManager;
class SxPropertySet;

// The XML text of a set, as stacks store the settings of a layer.
void storeSettingsAsText (SxPropertySet& target, const juce::String& key, const SxPropertySet& settings);

// Reads settings stored as XML text under key into out; false when the key holds no property list.
bool readSettingsFromText (const SxPropertySet& source, const juce::String& key, SxPropertySet& out);

void saveSubLayers (const Layer& layer, SxPropertySet& set, const juce::String& index,
                    const LayerSettingsOptions& options);

// Whether the stored sub-layer count of entry index is acceptable (absent, or not negative).
bool subLayerCountValid (const SxPropertySet& set, const juce::String& index);

// Creates the stored sub-layers through the layer registry and appends them to layer: each gets
// the manager, the callback and layer as its parent, its stored settings, is deselected and
// dirty. An entry whose class no prototype has, or that holds no settings, is dropped. The
// count is bounded by the set's size; a negative count loads nothing. A loader of many layers
// passes entriesLeft, the entries of the set not yet visited, shared by all the layers' loops and
// spent one per visit: each entry takes a key of its own, so the loops together visit no more
// entries than the set holds (each layer's count alone may claim them all).
void loadSubLayers (Layer& layer, const SxPropertySet& set, const juce::String& index, LayerManager* manager,
                    LayerCallback* callback, const LayerSettingsOptions& options, int* entriesLeft = nullptr);
