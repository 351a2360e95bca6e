#pragma once
// The record a render pass hands each layer, and the options passed with every save and load of
// layer settings.
#include "imaging/SxBounds.h"
#include "model/RenderPassStop.h"

class SxImageRgbaBytes;
class SxImageAlphaByte;
struct SettingsLoadNotes;

struct LayerRenderContext
{
    float renderScale = 1.0f;              // the callback's preview scale at the start of the pass
    SxImageRgbaBytes* input = nullptr;     // output of the nearest rendered layer below; not owned
    SxImageAlphaByte* baseMask = nullptr;  // photo-sized mask supplied by the photo layer; not owned
    SxImageRgbaBytes* baseImage = nullptr; // the photo layer's output in this pass; not owned
    bool hiRes = false;                    // the pass renders the full-resolution photo
    bool callerFlag = false;               // passed through from the caller of the pass
    bool presetPreview = false;            // the pass renders a preset thumbnail
    // The pass finishes a preview render (LayerManager::refreshLayers): a layer that is not dirty
    // keeps the output it has, which holds what the last pass drew over it.
    bool refresh = false;
    SxBounds area;                         // area to render, inclusive edges; empty value = nothing yet
    const RenderPassStop* stop = nullptr;  // the pass's stop request; null: the pass runs to its end

    // Whether the pass has been asked to stop. A layer asks between the long steps of its render
    // (one placed object and the next) and, when asked, leaves the rest undone and returns at once;
    // the manager keeps it dirty, so the next pass does what it left (LayerManager::renderLayers).
    bool stopRequested() const { return stop != nullptr && stop->isRequested(); }
};

struct LayerSettingsOptions
{
    bool undoSnapshot = false;  // settings of an undo snapshot: kept as child sets in memory
    bool presetPreview = false; // written by the preset-thumbnail renderer
    bool duplicate = false;     // written by Layer::copyFrom
    // Where a load notes what it left out of the person's work, to be told once; null: nobody
    // asked, and what is left out goes without a word.
    SettingsLoadNotes* notes = nullptr;
};
