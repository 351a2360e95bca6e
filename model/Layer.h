#pragma once
// Layer: the base of every element of the document's layer stack (the photo layer at the bottom,
// the effect layer above it). It defines what the LayerManager calls to render, invalidate,
// select and store a layer, what the frame calls to build its panels and tools, and it receives
// the events of the controls its panels create: every control event ends in controlChanged.
//
// Ownership: a layer owns its tools, its tab pages (deleted by removeControls) and its three
// images outright: an image that a layer replaces or frees is deleted whatever its reference
// count. A layer also owns the sub-layers added to it.
//
// Threads: applyEffect, renderEffect and the cache operations run on whichever thread runs the
// render pass; everything else is message-thread only. The dirty flag is atomic: a change made
// while a render runs marks the layer again, and that mark survives the render.
#include "model/BuiltInPresetFiles.h"
#include "model/LayerCallbacks.h"
#include "model/LayerRenderContext.h"
#include "model/LayerUiInterfaces.h"
#include "imaging/SxBounds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

class LayerManager;
class SxImageRgbaBytes;
class SxPropertySet;
class GenericAppDocument;

// Why a layer takes none of some stored settings, so that the road that read them refuses the file
// before it changes anything: the alert's title, and the rest of a sentence about the file ("has
// 20000 placed objects on its board, but a board holds at most 500"). Empty when it takes them.
struct StoredSettingsRefusal
{
    juce::String title, problem;

    bool refuses() const { return problem.isNotEmpty(); }
    // The alert's message about what (as "The project "Big.jhp"").
    juce::String describe (const juce::String& what) const
    {
        return what + " " + problem + ". Nothing was changed.";
    }
};

class Layer : public GenericImageListCallback,
              public SegmentControllerCallback,
              public juce::Button::Listener,
              public SxControlChangedCallback,
              public juce::Slider::Listener,
              public juce::MultiTimer,
              public SxMainTabComponentCallback,
              public SxComboBoxCallback
{
public:
    Layer();
    ~Layer() override;
    Layer (const Layer&) = delete;
    Layer& operator= (const Layer&) = delete;

    // The name of the layer's class as stored in layer stacks ("ChalkboardEffect" for the effect).
    virtual juce::String getClassName() const { return "Layer"; }

    // Callback interfaces: each control event goes to controlChanged.
    void imageChosen (GenericImageList* list, int index) override { imageListItemChosen (list, index); }
    void segmentSelected (int, juce::Component*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void pageSelected (juce::Component*) override {}

    virtual void imageListItemChosen (GenericImageList* list, int index);
    virtual void deleteTools();
    virtual Layer* createInstance() const;
    virtual void copyFrom (const Layer& other);
    virtual juce::Component* createControls();
    virtual bool usesCompositeModes() const { return false; }
    // What the layer's row in the layer panel offers beside the name and the visibility box: an
    // opacity slider and a source-picture button (neither in this program's layer classes).
    virtual bool hasOpacityControl() const { return false; }
    virtual bool hasSourceImageControl() const { return false; }
    // A sub-layer hears here that its visibility box was clicked (its flag already changed).
    virtual void subLayerVisibilityChanged() {}
    virtual void removeControls();
    virtual void beforeShow() {}
    virtual void reset() {}
    virtual void randomize() {}
    virtual void randomizeVariant() { randomize(); }
    virtual juce::String getTypeName() const { return "Layer"; }
    virtual juce::String getEffectName() const { return getTypeName(); }
    virtual juce::String getDisplayName() const { return name.isEmpty() ? getTypeName() : name; }
    virtual void addTool (LayerTool* tool, bool makeCurrent);
    virtual void removeTool (LayerTool* tool);
    virtual LayerTool* getCurrentTool() const { return currentTool; }
    virtual bool hasTools() const { return !tools.empty(); }
    virtual juce::Component* buildToolPanel() { return nullptr; }
    virtual void selectTool (LayerTool* tool);
    virtual void addPopoverContent (juce::Component&) {}
    virtual void buildAdjustPanel();
    virtual void afterShow() {}
    virtual bool usesTabHeaderStyle() const { return false; }
    virtual void buildTabPages();
    virtual int getTabCount() const { return 0; }
    void controlChanged (juce::Component*) override {}
    void buttonClicked (juce::Button* button) override { controlChanged (button); }
    void timerCallback (int timerId) override { stopTimer (timerId); }
    void sliderValueChanged (juce::Slider* slider) override { controlChanged (slider); }
    void comboBoxItemChosen (juce::Component* comboBox) override { controlChanged (comboBox); }
    virtual void updateControls();
    virtual void pushUndo();
    virtual std::vector<juce::Component*> getTabPages() const { return tabPages; }
    virtual LayerTool* getPlacementTool();
    virtual bool hasPresets() const;
    // Writes the layer's built-in presets into its preset folder as `how` says (see
    // BuiltInPresetFiles.h); the files that could not be written, with the reasons. Nothing by
    // default.
    virtual std::vector<PresetFileFailure> writeDefaultPresets (BuiltInPresetWrite) { return {}; }
    // Starts decoding, on threads of its own, the artwork the layer's first render will need, so
    // that it is ready when the first photo comes. Nothing by default.
    virtual void decodeArtworkAhead() {}
    // Waits for what decodeArtworkAhead started. The window calls it when it goes: a layer kept
    // for the life of the process must not leave decoding threads running into its exit.
    virtual void finishArtworkAhead() {}
    virtual void saveSettings (SxPropertySet& set, const LayerSettingsOptions& options);
    virtual void loadSettings (const SxPropertySet& set, const LayerSettingsOptions& options);
    // Why the layer would take none of these stored settings (asked before anything is loaded:
    // only the set's own values are read); nothing refused by default.
    virtual StoredSettingsRefusal storedSettingsRefusal (const SxPropertySet&) const { return {}; }
    // The same for settings stored as text (a property list, as stacks keep a layer's settings);
    // by default read whole and asked as a set, which a layer may answer from the text alone.
    // Nothing when the text does not read as stored settings.
    virtual std::optional<StoredSettingsRefusal> storedTextRefusal (const juce::String& settingsText) const;
    // Readies settings read from a file for loadSettings, on any thread, before they are loaded:
    // what needs nothing of the layer (parsing what they hold as text, for instance) is done
    // there, off the message thread; what loadSettings then makes of them is the same. Nothing by
    // default.
    virtual void prepareStoredSettings (SxPropertySet&) const {}
    virtual void markDirty() { invalidate (true); }
    virtual void setSourceImage (SxImageRgbaBytes* image, bool keepItems);
    virtual void freeBuffers();
    // The bytes of the pictures the layer holds for its rendering (its render cache, and what the
    // effect keeps between renders), which are freed with it. Under the render lock.
    virtual size_t heldPictureBytes() const;
    virtual SxImageRgbaBytes* prepareHiResSource (SxImageRgbaBytes* fullSizePhoto) { return fullSizePhoto; }
    virtual void remapToSize (SxImageRgbaBytes*, SxImageRgbaBytes*) {}
    virtual void remapBack (SxImageRgbaBytes*, SxImageRgbaBytes*) {}
    virtual void notifyChanged (const SxBounds* area);
    virtual bool isPinned() const { return false; }
    virtual bool isSelected() const { return selected; }
    virtual void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }
    virtual int getCurrentPageIndex() const { return getDefaultPageIndex(); }
    virtual int getDefaultPageIndex() const { return 0; }
    virtual bool isVisible() const { return visible; }
    virtual void setVisible (bool shouldBeVisible) { visible = shouldBeVisible; }
    virtual bool isDirty() const { return dirty.load(); }
    virtual void invalidate (bool shouldBeDirty);
    virtual void renderEffect (LayerRenderContext& context) { allocateRenderCache (context); }
    virtual SxImageRgbaBytes* applyEffect (LayerRenderContext& context);
    virtual void allocateRenderCache (const LayerRenderContext& context);
    virtual void freeRenderCache();
    virtual bool rendersWhenHidden() const { return false; }
    virtual bool hasSecondOutput() const { return false; }
    virtual SxImageRgbaBytes* renderSecondOutput (LayerRenderContext&) { return nullptr; }
    virtual void freeSecondOutput();
    virtual void paintOverlay (LayerTool*, juce::Graphics&, GenericAppDocument*) {}
    virtual bool keyPressed (const juce::KeyPress&) { return false; }
    virtual bool keyStateChanged (bool) { return false; }
    virtual void penGesture() {}
    virtual LayerRenderContext* getRenderContext() { return &renderContext; }
    virtual void repaintArea (const SxBounds& area, bool callerFlag);
    virtual void repaintAll (bool callerFlag);
    virtual void allocateScratchImage (const LayerRenderContext& context);
    virtual void addSubLayer (Layer* layer);
    virtual void insertSubLayer (Layer* layer, int index);
    virtual void removeSubLayer (Layer* layer);
    virtual void remapSubLayersToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage);
    virtual void remapSubLayersBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage);

    // Plain accessors for the manager, the storage and the frame.
    SxImageRgbaBytes* getRenderCache() const { return renderCache; }
    SxImageRgbaBytes* getScratchImage() const { return scratchImage; }
    LayerCallback* getCallback() const { return callback; }
    void setCallback (LayerCallback* newCallback) { callback = newCallback; }
    LayerManager* getManager() const { return manager; }
    void setManager (LayerManager* newManager) { manager = newManager; }
    Layer* getParent() const { return parent; }
    void setParent (Layer* newParent) { parent = newParent; }
    const std::vector<Layer*>& getSubLayers() const { return subLayers; }
    const std::vector<LayerTool*>& getTools() const { return tools; }
    const juce::String& getName() const { return name; }
    void setName (const juce::String& newName) { name = newName; }
    float getOpacity() const { return opacity; }
    void setOpacity (float newOpacity) { opacity = newOpacity; }
    int getCompositeMode() const { return compositeMode; }
    void setCompositeMode (int newMode) { compositeMode = newMode; }

    // Whether the layer panel shows the layer's sub-layers as rows below its own.
    bool showsSubLayers = true;

    // The adjustment page the user chose last, written by the tab stack; -1 until then.
    int selectedPageIndex = -1;

    // The stack's render lock (LayerManager::lockAgainstRendering): waits until no render pass of
    // the layer's stack runs on another thread and keeps passes out while the returned lock lives
    // (an empty lock without a manager). Take it on the message
    // thread around changes that free what a pass reads (images, placed objects, masks); never on
    // a thread that works for a running pass.
    std::unique_lock<std::recursive_mutex> lockAgainstRendering() const;

    // A render that left something out for want of memory (an allocation that failed: parts it
    // could not make stay out until a later render can) says so here, in words the person is told;
    // the stack's pass takes it after the layer's turn (LayerManager::takePassFailure). Render
    // pass only.
    void noteRenderFailure (const juce::String& what) { renderFailure = what; }

protected:
    // Whether applyEffect must render for this context (dirty, no cache, or a cache of another
    // size than the input). When it must, the dirty flag is cleared here, before the render reads
    // the settings, so that a change made during the render keeps the layer dirty.
    bool claimRender (const LayerRenderContext& context);

    // Gives up the render cache without deleting it (the caller takes it over).
    SxImageRgbaBytes* releaseRenderCache();

    int compositeMode = 0;
    float opacity = 1.0f;
    juce::String name;
    LayerTool* currentTool = nullptr;
    std::vector<LayerTool*> tools;
    std::vector<juce::Component*> tabPages;
    std::vector<SxUpdateComponent*> boundControls;
    SxImageRgbaBytes* renderCache = nullptr;
    SxImageRgbaBytes* secondOutput = nullptr;
    SxImageRgbaBytes* scratchImage = nullptr;
    LayerCallback* callback = nullptr;
    LayerManager* manager = nullptr;
    LayerRenderContext renderContext;
    bool selected = false;
    bool visible = true;
    std::atomic<bool> dirty{true};
    bool dependsOnBelow = true;
    juce::String renderFailure; // noteRenderFailure's, until the pass takes it
    std::vector<Layer*> subLayers;
    Layer* parent = nullptr;

    friend class LayerManager;
};

// Writes a file into the layer's preset folder (the one hasPresets looks at) or, with a non-empty
// subFolder, into "EffectPresets/<subFolder>" of the application's data folder, creating the
// folders: the bytes go to a temporary file that replaces an existing file of that name in one
// step. Names that are empty or hold path separators or ".." are refused. True when every byte
// was written.
bool writePresetFile (const Layer& layer, const juce::String& fileName, const void* data, int size,
                      const juce::String& subFolder);

// The folder of a layer's presets: "EffectPresets/<effect name>" in the application's data folder.
juce::File getLayerPresetFolder (const Layer& layer);
// Whether a name names a file inside a folder: not empty, without path separators, not "." or "..".
bool isPlainFileName (const juce::String& name);
// The file of that name in the layer's preset folder; none for a name that is empty or holds path
// separators or "..".
juce::File getLayerPresetFile (const Layer& layer, const juce::String& fileName);
