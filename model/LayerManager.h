#pragma once
// LayerManager: the document's layer stack (bottom first; index 0 is the photo layer) and its
// render pass. It owns its layers, keeps their order and selection, marks layers dirty when
// something below them changes and asks the main component to render through its callback.
//
// Threads: the render pass runs on the caller's thread (a render thread for previews and
// full-resolution renders, the message thread for area renders and the completion pass); the
// stack and the selection change on the message thread. A pass holds the render lock (renderLock,
// the one lock between render passes and what they read) for its whole length, and every
// operation that adds, removes, replaces or deletes layers (or reloads them from a stored stack)
// takes the same lock first, so it waits until a running pass has finished instead of pulling
// layers out from under it. Settings and dirty flags may still change during a pass. The frame
// should also keep its own timer- and message-driven loads away while it is busy rendering
// (isRenderPassRunning tells whether a pass runs right now).
#include "model/LayerCallbacks.h"
#include "model/LayerRenderContext.h"
#include "imaging/SxBounds.h"
#include "imaging/SxPropertySet.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class Layer;
class RenderPassStop;
struct StoredSettingsRefusal;
class SxImageRgbaBytes;

class LayerManager
{
public:
    LayerManager();
    virtual ~LayerManager();
    LayerManager (const LayerManager&) = delete;
    LayerManager& operator= (const LayerManager&) = delete;

    virtual void resetLayers();
    virtual void randomizeLayers();
    virtual void randomizeLayerVariants();
    virtual void remapLayersToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage);
    virtual void remapLayersBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage);

    // Adds the layer directly above the selected layer (above its parent for a sub-layer), or at
    // the top when nothing is selected. Nothing is invalidated.
    virtual void addLayer (Layer* layer);
    virtual std::vector<Layer*> getLayers() const;
    // Index of the layer in the stack, or -1.
    virtual int findLayer (const Layer* layer) const;
    virtual void selectLayer (Layer* layer, bool exclusive);
    virtual void deselectOthers (Layer* layer, bool others);
    virtual Layer* getSelectedLayer() const;
    // Index of the first selected top-level layer; 0 both for the photo and for no selection.
    virtual int getSelectedIndex() const;
    virtual std::vector<Layer*> getSelectedLayers() const;
    virtual Layer* getPinnedLayer() const;
    virtual void movePinnedLayerToIndexOne();
    virtual bool anyVisibleAbove (Layer* layer);
    virtual void invalidateAll();
    // Invalidates the layer and every layer above it that depends on its input; optionally asks
    // for a render.
    virtual void invalidateFrom (Layer* layer, bool render);
    // Invalidates the dependent layers above the layer; true when any layer above is now dirty.
    virtual bool invalidateAbove (Layer* layer, bool render);
    virtual void requestRender (const SxBounds* area);
    // A context for the next pass only (replaces any earlier one).
    virtual void setPendingContext (const LayerRenderContext& context);

    // The render pass. Renders the photo layer, then each visible layer above it (or one that
    // renders while hidden) on the output below; returns the top output. With takeOutput the
    // caller owns the result: a layer's render cache is handed over without a copy, the photo's
    // output is cloned. Null for an empty stack.
    //
    // A pass given a stop request stops early once it is made: the layer that is rendering leaves
    // off at its next checkpoint (LayerRenderContext::stopRequested), the layers above it are not
    // rendered, and the pass returns null. What the layers built stays built; the layer that was
    // rendering is marked dirty again, those above keep their marks and a context set for the next
    // pass stays set, so the next pass renders what this one left, and draws the same bytes as a
    // pass that was never stopped. A layer's cache may hold half a render meanwhile: show nothing
    // of a stopped pass. The request is read only while the pass runs.
    virtual SxImageRgbaBytes* renderLayers (const SxBounds* area, bool callerFlag, bool takeOutput,
                                            const RenderPassStop* stop = nullptr);
    // What the last passes could not do, in words the person is told, and empty when they did all;
    // taking it clears it. Whatever a layer throws while it renders, on any of the pass's threads
    // (an allocation that fails, a thread that cannot be made, any other error), ends the pass and
    // never leaves it: the pass returns null, with the render lock free, and leaves the layers
    // above the photo dirty, so that the next pass renders them again. A layer that leaves out
    // only some of what it draws finishes its pass and says so (Layer::noteRenderFailure). Any
    // thread.
    struct PassFailure
    {
        juce::String told;           // empty when the passes did all
        bool forWantOfMemory = true; // whether memory was all they wanted (the title it is told under)
        bool isEmpty() const { return told.isEmpty(); }
        bool isNotEmpty() const { return told.isNotEmpty(); }
        // A pass that ran out of memory, in the words it is told in (and so is a picture made for
        // the stack outside a pass that runs out of it).
        static PassFailure outOfMemory();
    };
    PassFailure takePassFailure();

    // The pass that finishes a preview render on the caller's thread: renderLayers over the whole
    // picture with LayerRenderContext::refresh set, so that only layers marked dirty since are
    // rendered and the others hand over the output the render left them. Returns the top output.
    SxImageRgbaBytes* refreshLayers();
    // Whether a layer above the photo that takes part in a pass is dirty (a pass renders it again).
    bool needsRender() const;

    void appendLayer (Layer* layer);
    // Inserts directly above position index (clamped to the stack).
    void insertLayer (Layer* layer, int index);
    // Inserts directly below other; nothing when other is not in the stack.
    void insertLayerBefore (Layer* layer, Layer* other);
    // Removes and deletes a layer of the stack, invalidating what depended on it.
    void removeLayer (Layer* layer);
    void replaceFirstEffectLayer (Layer* layer, bool deleteOld);
    // Takes the layer out of the stack without deleting it; the caller owns it afterwards.
    void detachLayer (Layer* layer);
    Layer* getFirstEffectLayer() const;
    void removeLayers (bool all, bool deleteThem);

    // Stack storage. Counts read from the set are outside input: a negative count refuses the
    // load (false) before anything changes, and no count makes a loader visit more entries than
    // the set holds values.
    void saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options);
    // Replaces the layers above the photo by the stored ones (or, for an undo snapshot of the same
    // shape, reloads only the layer named by "ActiveUndoLayer"); false when refused.
    bool loadFromPropertySet (const SxPropertySet& set, LayerCallback* layerCallback,
                              const LayerSettingsOptions& options, bool render);
    // Stores the selected layers above the photo as a layer preset.
    void saveLayerPreset (SxPropertySet& set);
    // Adds the preset's layers at the top; false (nothing added) when the stack would then hold
    // more layers above the photo than the main component allows, or the preset is malformed.
    // What the new layers leave out of their stored settings goes into notes when given.
    bool addLayersFromPreset (const SxPropertySet& set, LayerCallback* layerCallback,
                              SettingsLoadNotes* notes = nullptr);
    // Why a layer preset read from a file cannot be added, or empty when it can: it names at least
    // one layer and holds the class and the stored settings of every layer it names (a file cut
    // short does not).
    static juce::String layerPresetProblem (SxPropertySet& preset);
    // The refusal of the first layer of a stored stack (layerPreset false: layers numbered from 1)
    // or layer preset (numbered from 0) whose class takes none of its stored settings
    // (Layer::storedTextRefusal); nothing refused when every layer takes its own. Changes nothing.
    static StoredSettingsRefusal storedLayersRefusal (const SxPropertySet& set, bool layerPreset);
    // A project reader's check of one layer's stored settings text (key, in the stack set): read
    // once, both for whether it reads back and, for the settings of a layer of the stack
    // ("EffectDictionary"<i>, numbered from 1), for that layer's refusal (Layer::storedTextRefusal).
    // Fails when the text does not read or is refused; refusal then holds the refusal.
    static juce::Result checkStoredLayerText (const SxPropertySet& set, const juce::String& key,
                                              const juce::String& text, StoredSettingsRefusal& refusal);

    SxPropertySet& getProperties() { return properties; }

    int getLayerCount() const { return static_cast<int> (layers.size()); }
    Layer* getLayer (int index) const;

    void setCallback (LayerManagerCallback* newCallback) { callback = newCallback; }
    LayerManagerCallback* getCallback() const { return callback; }
    void setHiRes (bool shouldRenderHiRes) { hiRes = shouldRenderHiRes; }
    bool isHiRes() const { return hiRes; }

    // Whether a render pass runs on any thread right now.
    bool isRenderPassRunning() const { return passesRunning.load() > 0; }
    // The render lock: waits until no pass runs on another thread and keeps passes out while
    // held. Recursive: the owning thread may take it again. Layers and placed objects reach the
    // same lock through their own lockAgainstRendering.
    std::unique_lock<std::recursive_mutex> lockAgainstRendering() const
    {
        return std::unique_lock (renderLock);
    }
    // The bytes of pictures the layers hold (Layer::heldPictureBytes), which a new stack gives
    // back; 0 while a pass runs on another thread (what it holds is not known then).
    size_t heldPictureBytes() const;

private:
    SxImageRgbaBytes* renderPass (const SxBounds* area, bool callerFlag, bool takeOutput, bool refresh,
                                  const RenderPassStop* stop);
    SxImageRgbaBytes* runPass (const SxBounds* area, bool callerFlag, bool takeOutput, bool refresh,
                               const RenderPassStop* stop);
    void notePassFailure (const juce::String& what, bool forWantOfMemory = true);
    void insertAt (Layer* layer, size_t position);
    void invalidateDependentsFrom (size_t index);

    SxPropertySet properties;
    std::unique_ptr<LayerRenderContext> pendingContext;
    bool hiRes = false;
    std::vector<Layer*> layers;
    LayerManagerCallback* callback = nullptr;

    mutable std::recursive_mutex renderLock;
    std::atomic<int> passesRunning{0};
    std::mutex failureLock;
    PassFailure passFailure; // under failureLock
};
