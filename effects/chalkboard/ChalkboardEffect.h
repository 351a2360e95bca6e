#pragma once
// ChalkboardEffect: the effect layer above the photo that turns it into a chalk drawing on a
// board. Its parameters tint the board, lay an "Erased Board" smudge over it and draw a chalk
// border; its placed objects (the photo object first of all) are drawn in chalk over the board.
//
// Ownership: the effect owns its placed objects (placedItems) and deletes them when it replaces,
// resets or loses them; another effect instance never touches them. It owns boardImage,
// smudgeImage and its texture cache.
//
// Threads: applyEffect runs inside the layer manager's render pass (a render thread or the
// message thread) and splits the placed-object pass across threads. The pass holds the stack's
// render lock (lockAgainstRendering()) from its start to its end, and reads:
// - the parameters below (board and border colours, strengths and shape, the smudge's name and
//   strength) and the effect's pictures and caches (boardImage, smudgeImage, the textures);
// - placedItems: the list and its order;
// - of each object: its centre, size and orientation (and the corners, which it brings up to
//   date), its picture, masks, paint layer and erase mask, maskDirty and the record of its masks'
//   build, its chalk colour, strength and texture, the flips, and the values an image object's or
//   a bubble's masks are made from (SxFunItem.h, SxChalkboardFunItem.h).
// Everything else runs on the message thread, and whatever changes one of these takes the render
// lock first, so that it waits for a running pass instead of changing what the pass reads: the
// effect's own operations and callbacks, the objects' edits and brush strokes (through the
// object's lockAgainstRendering), the placement tool (lockItemsAgainstRendering) and the values
// bound to the controls of the Adjust page and of the objects (the kit writes them holding
// lockBoundModel: the page's and the objects' controls components name their owner as
// boundModelLock). Hold it around the change only: never across a render (renderArea), an undo
// snapshot, an alert or anything that waits for another thread. What only reads may run beside a
// pass without it as long as it writes none of the above: the placement tool's overlay and hit
// tests and drawItemOutlines work on copies of the geometry (geometryCopy), and an object's
// corners that are current are not written by update(), which is why a change of the centre,
// size or orientation calls update() before it lets the lock go. A press or a key during a
// preview render is taken by the render's overlay; the release of a press made before the render
// started, painting, timers and posted messages (a picked colour, a list pick) still come
// during it.
#include "effects/chalkboard/BoardStage.h"
#include "effects/chalkboard/ChalkItemPass.h"
#include "effects/chalkboard/EffectTools.h"
#include "effects/chalkboard/FunStuffDelegate.h"
#include "effects/chalkboard/ObjectControlsArea.h"
#include "effects/chalkboard/ObjectImageBudget.h"
#include "effects/chalkboard/SxFunItem.h"
#include "imaging/NamedImageCache.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/ToolCallbacks.h"
#include "ui/GenericImageListInterface.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxChipSliders.h"
#include "ui/SxColorPicker.h"
#include "ui/SxImageButtons.h"
#include "ui/SxSlider.h"
#include "ui/SxTool.h"

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <vector>

class SxBrush;
class SxChalkboardFunItem;
class SxChalkboardImageItem;

class ChalkboardEffect : public Layer,
                         public SxBrushLineToolCallback,
                         public FunStuffDelegate,
                         public SxFunStuffPlacementToolCallback,
                         public SxBoundModelLock
{
public:
    // The most placed objects a board holds, far above what a board made by hand holds (a built-in
    // board holds at most nine). Adding an object stops there ("Too Many Objects"), and a stored
    // board of more is refused whole before any object is made: whatever a person can make opens
    // again, and no file makes a board of more.
    static constexpr int maxPlacedObjects = 500;

    // Fixed defaults, then a random look (randomize); no placed objects.
    ChalkboardEffect();
    ~ChalkboardEffect() override;

    // Layer
    juce::String getClassName() const override { return "ChalkboardEffect"; }
    Layer* createInstance() const override { return new ChalkboardEffect(); }
    // Deletes the smudge picture and the placed objects, restores the fixed defaults and
    // randomizes.
    void reset() override;
    // A new random look (the draws in a fixed order, see the .cpp), and each object's own.
    void randomize() override;
    juce::String getTypeName() const override { return "Slatecraft"; }
    bool usesTabHeaderStyle() const override { return true; }
    int getTabCount() const override { return 1; }

    // Panels (EffectPanels.cpp). The adjust page "Adjust": border, board colour and "Erased
    // Board" controls above the area that shows the selected object's controls.
    void buildAdjustPanel() override;
    // The tool panel: the palette of the placement, paint and erase tools with their option
    // strips; returns its top component ("toolComponent", 768 x 27).
    juce::Component* buildToolPanel() override;
    // The one handler of every control of the panels and of the objects' edit controls.
    void controlChanged (juce::Component* component) override;
    // Re-reads every bound control without notifying, then shows smudgeFileName in the smudge list.
    void updateControls() override;
    // "[" and "]" shrink and grow the active brush by a tenth of the slider's range.
    bool keyPressed (const juce::KeyPress& key) override;
    void imageListItemChosen (GenericImageList* list, int index) override;
    // 100: adds the picked library object; 101: re-renders after a resize. Each fires once.
    void timerCallback (int timerId) override;
    void addPopoverContent (juce::Component& component) override;
    SxTool* getPlacementTool() override { return placementTool; }
    void removeControls() override;

    // Callbacks of the tools and the objects (EffectCallbacks.cpp).
    void drawSegment (SxTool* tool, const SxPoint& to, const SxPoint& from, SxBrush& brush, bool erase) override;
    void paintToolOverlay (SxTool* tool, juce::Graphics& g, GenericAppDocument* canvas) override;
    // A brush stroke that reached a chalk-drawn object is one step of undo.
    void strokeEnded (SxTool* tool, const SxPoint* points, int count) override;
    void placementChanged (SxTool* tool, SxFunItem* item, const SxPlacement& oldPlacement,
                           const SxBounds& dirtyArea, bool changed) override;
    std::vector<SxFunItem*>& getItems (SxTool*) override { return placedItems; }
    void deleteItem (SxFunItem* item) override;
    SxFunItem* itemSelected (SxTool* tool, SxFunItem* item) override;
    void fitItem (SxFunItem* item) override { fitNewItem (item); }
    bool allowsLiveRedraw() override { return useItemRenderThread(); }
    // A copy joins the board its original is on, and is counted there.
    bool allowsNewItem() override { return !isBoardFull(); }
    std::unique_lock<std::recursive_mutex> lockItemsAgainstRendering() override
    {
        return lockAgainstRendering();
    }
    // SxBoundModelLock: the Adjust page's controls write the parameters under the render lock.
    std::unique_lock<std::recursive_mutex> lockBoundModel() override { return lockAgainstRendering(); }

    // One dab of a brush at position on every object: the paint tool paints brushPaintColour (or
    // takes paint off when its alpha is 0), the erase tool rubs chalk off; other tools do nothing.
    virtual void strokeSegment (SxTool* tool, const SxPoint& position, SxBrush& brush);
    // While a brush is active: a thin red frame around each selected object.
    virtual void drawItemOutlines (SxTool* tool, juce::Graphics& g, GenericAppDocument* canvas);
    // As large as the working image allows with the object's aspect, upright and centred.
    virtual void fitNewItem (SxFunItem* item);

    // Adding objects (AddingObjects.cpp); each appends, selects, pushes one undo snapshot and
    // renders. Without a working image, or on a board that holds as many objects as it may, they
    // add nothing. The effect takes over the given picture.
    virtual void addLibraryItem (SxImageRgbaBytes* picture, const juce::String& name);
    virtual void addImageItem (SxImageRgbaBytes* photo);
    virtual void addBubbleItem();
    // Opens the Fun Stuff library in a call-out pointing at the add button.
    void openLibraryCallOut();
    // Whether the board shown holds as many objects as it may; if so, says so in a "Too Many
    // Objects" alert. Every way of adding a new object (clip art, an image, a text bubble, and
    // their buttons) asks first and adds nothing when refused. The host first makes the board
    // shown the effect's own (LayerHost::addingToTheBoardShown): a preset whose picture has not
    // been drawn yet gives way to the object.
    bool refusesNewObject();
    // Whether the effect's board holds as many objects as it may, said as refusesNewObject says it.
    bool isBoardFull();
    // Writes the built-in presets into the effect's preset folder: for each, in order, a ".jpg"
    // thumbnail (the preset on a made-up photo) and the ".pre" property list (BuiltInPresets.h).
    // Writing only the missing ones reads no preset from the resource pack when none is missing.
    std::vector<PresetFileFailure> writeDefaultPresets (BuiltInPresetWrite how) override;
    void decodeArtworkAhead() override;
    void finishArtworkAhead() override;
    // The Layer keys, then the effect's in a fixed order ("smudgeFileName" only when not empty),
    // "placementPointsSize" and one "FunItemPreset_<i>" per object in list order: the object's
    // keys ("className" first) as property-list XML, or for an undo snapshot as a child set of
    // that name that shares the objects' pictures. An undo snapshot keeps its floats in full
    // (SxPropertySet::floatsInFull): loaded back, every value is the one saved.
    void saveSettings (SxPropertySet& set, const LayerSettingsOptions& options) override;
    // Replaces the effect's state and objects by the stored ones (missing keys read as 0), keeping
    // the stored order of the objects; the Layer keys last.
    void loadSettings (const SxPropertySet& set, const LayerSettingsOptions& options) override;
    // Refuses a stored board of more objects than a board holds: those stored within its count.
    StoredSettingsRefusal storedSettingsRefusal (const SxPropertySet& set) const override;
    // The same from the text alone, reading none of the objects' own text.
    std::optional<StoredSettingsRefusal> storedTextRefusal (const juce::String& settingsText) const override;
    // Parses each placed object's stored text into the set of its own that loadSettings reads
    // (as an undo snapshot keeps them); a text that does not parse stays, to be told as damage.
    void prepareStoredSettings (SxPropertySet& set) const override;
    // A new working image: with keepItems the objects are refitted to its size and photo objects
    // take the new photo; otherwise they are replaced by one new photo object.
    void setSourceImage (SxImageRgbaBytes* image, bool keepItems) override;
    void freeBuffers() override;
    size_t heldPictureBytes() const override;
    SxImageRgbaBytes* prepareHiResSource (SxImageRgbaBytes* fullSizePhoto) override;
    void remapToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage) override
    {
        remapItemsToSize (fromImage, toImage);
    }
    void remapBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage) override
    {
        remapItemsBack (fromImage, toImage);
    }
    void renderEffect (LayerRenderContext& context) override { renderBoard (context); }
    // Renders the board when needed, puts the clean board back over the context's area and draws
    // the placed objects there (over the whole cache when the board was painted anew); returns the
    // render cache. A pass that finishes a render (LayerRenderContext::refresh) draws nothing when
    // the layer is not dirty: the cache holds what the last passes drew.
    SxImageRgbaBytes* applyEffect (LayerRenderContext& context) override;

    // FunStuffDelegate
    SxImageRgbaBytes* getRenderedImage() override { return getRenderCache(); }
    SxPoint getWorkingSize() override;
    float getCanvasZoom() override;

    // The effect's own operations.
    std::vector<SxFunItem*>& getItems() { return placedItems; }
    // Whether the placed-object pass uses its second thread (two or more processors).
    virtual bool useItemRenderThread() const;
    // Loads smudgeImage from smudgeFileName when it is missing; a name the pack does not hold
    // is cleared.
    virtual void loadSmudge();
    // Screens the border outline for render scale into mask.
    virtual void addBorderMask (SxImageAlphaByte& mask, float scale);
    // A render cache of the input's size; a new one is not cleared, as the board covers it.
    void allocateRenderCache (const LayerRenderContext& context) override;
    // The board stage (the override of renderEffect).
    virtual void renderBoard (LayerRenderContext& context);
    // How many times the board stage has rebuilt an object's masks, and how many of those rebuilds
    // ran on the message thread, where they hold the window up. A board that opens has each
    // object's masks built once, by the render thread. (A build the objects' image budget puts off
    // is made by the placed-object pass that draws the object, and is not counted here.)
    int getMaskBuilds() const { return maskBuilds; }
    int getMaskBuildsOnMessageThread() const { return maskBuildsOnMessageThread; }
    // How many times a placed-object pass made masks that were let go, or whose build was put off.
    int getMaskRemakes() const { return maskRemakes; }
    // An object left out for want of memory outside a pass (SxChalkboardFunItem::rebuildMasksNow):
    // the next pass that draws says so with the objects it leaves out itself.
    void noteObjectLeftOut() { ++objectsLeftOut; }
    // The placed-object stage over the context's area of canvas. A pass asked to stop leaves off
    // before the next object, drawing nothing more.
    void renderItems (SxImageRgbaBytes& canvas, const LayerRenderContext& context);
    // The board stage's mask builds for a board of canvas's size: every object whose maskDirty is
    // set and whose masks are not those a build would make now (holdsMasksFor), or whose masks are
    // a part that no longer holds what the board shows of it (masksCoverBoard), gets new masks for
    // the render scale
    // (renderMask) while the budget of the objects' images has room for them, and has its build
    // put off until a render draws it (putOffMaskBuild) when it has none. Builds side by side
    // hold their working planes within what the budget leaves (MaskBuildsInFlight): room for as
    // many as run at once is set aside before the masks are counted. Under the render lock. A pass
    // asked to stop leaves off before the next object, whose masks stay dirty. A build that runs out
    // of memory (on any thread) leaves its object without masks, drawn as nothing and dirty, and
    // the others are built; the pass says so (Layer::noteRenderFailure). A build that fails
    // otherwise leaves its object so too, and once the others are built the failure is thrown
    // again, failing the pass. Every build gives its room back on every way out.
    void buildDirtyMasks (float renderScale, const SxImageRgbaBytes& canvas);
    // Tests and benchmarks: called on the thread of each of the board stage's mask builds, before
    // it (starting) and after it; what it throws before (std::bad_alloc, as an allocation of the
    // build would, or any other exception) fails that build.
    void setMaskBuildHookForTests (std::function<void (const SxChalkboardFunItem&, bool starting)> hook)
    {
        maskBuildHook = std::move (hook);
    }
    // Carry the placed objects between the working and the full-resolution frame.
    virtual void remapItemsToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage);
    virtual void remapItemsBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage);

    // Appends an object, which the effect owns from now on (its delegate and effect are set).
    void addItem (SxFunItem* item);
    // Deletes every placed object.
    void deleteAllItems();

    // Threads of the placed-object pass: 0 (the default) uses the machine's processor count;
    // tests and benchmarks set 1 or more.
    void setItemRenderThreads (int threads) { itemRenderThreads = threads; }
    // The budget of the working images of the objects together (ObjectImageBudget.h):
    // kObjectImageBudgetBytes unless tests and benchmarks set another.
    void setObjectImageBudget (size_t bytes) { objectImageBudget = bytes; }
    // Whether the program works for a host application: then the full-resolution render uses the
    // full-size photo unchanged. The frame sets it.
    void setWorksForHost (bool host) { worksForHost = host; }

    // The chalk texture of that name at scale (renderScale x 0.205): from the cache, or loaded,
    // scaled and cached (the first scale after the cache was emptied wins). A name the group does
    // not hold gives the group's first texture; null when the group holds none.
    const SxImageAlphaByte* getTexture (const juce::String& name, float renderScale);

    // Parameters (ranges and defaults in the constructor).
    SxFunItem* currentItem = nullptr;
    SxPoint sourceSize;
    SxPackedColor chalkboardColor;
    float chalkboardColorStrength = 0.0f;
    SxPackedColor borderColor;
    float borderColorStrength = 0.0f;
    float borderWidth = 0.0f;
    float borderInset = 0.0f;
    float borderRadius = 0.0f;
    juce::String smudgeFileName;
    SxImageRef<SxImageRgbaBytes> smudgeImage;
    float smudgeStrength = 0.0f;
    SxPackedColor brushChipColour;
    SxPackedColor brushPaintColour;
    SxImageRef<SxImageRgbaBytes> boardImage;

    // The brush settings shared by the tool panel's sliders.
    static float paintBrushSize, paintBrushStrength, eraseBrushSize, eraseBrushStrength;
    // The entry index of the last library pick.
    static int pickedLibraryIndex;

    // The panels' components (they belong to the component tree) and the tools (owned; deleted by
    // removeControls). Null until the panels are built.
    juce::Component::SafePointer<SxLabelImageListSlider> smudgePicker;
    std::unique_ptr<GenericImageList> funStuffLibraryList;
    juce::Component::SafePointer<ObjectControlsArea> itemControlsArea;
    juce::Component::SafePointer<juce::Component> toolLayout;
    // (Safe pointers: a palette that is taken down with its tools must not leave them dangling.)
    juce::Component::SafePointer<SxTool> placementTool, brushOnTool, brushOffTool;
    juce::Component::SafePointer<SxImageButton> addImageItemButton, addFunStuffButton, addFunBubbleButton,
        resetPlacementsButton, resetPaintButton;
    juce::Component::SafePointer<SxLabelColorPicker> mainColorChip;
    juce::Component::SafePointer<SxSlider> brushOnSizeSlider, brushOnOpacitySlider, brushOffSizeSlider,
        brushOffOpacitySlider;
    // The library call-out while it is open (owned; freed when it is dismissed).
    std::unique_ptr<SxCallOutBox> libraryPopoverBox;

private:
    // Frees the library call-out once it is dismissed.
    struct LibraryBoxCloser : SxControlChangedCallback
    {
        explicit LibraryBoxCloser (ChalkboardEffect& e) : effect (e) {}
        void controlChanged (juce::Component*) override;
        ChalkboardEffect& effect;
    };
    void restoreDefaults();
    void closeLibraryCallOut();
    void addLibraryPick();
    // Whether an object fits a board of that size; if so, the placement tool is chosen first.
    bool startNewItem (SxPoint board);
    GenericAppDocument* canvasForNewItem();
    // Appends a new object, selects it, pushes one undo snapshot and renders.
    void finishNewItem (SxFunItem* item);
    // Adds a clip-art object showing picture (taken over) from the library item name.
    void placeLibraryItem (SxImageRgbaBytes* picture, const juce::String& name);
    void selectInPlacementTool (SxFunItem* item);
    // The slider of a tool strip as the sender of a change, or null when it is not built.
    bool isSliderOf (const SxSlider* control, const juce::Component* sender) const;
    void changeBrushSize (bool erase, float size);
    void deleteItemsLocked();
    // Makes the photo object's picture from the full-resolution photo (fallback: image).
    SxImageRgbaBytes* pictureFromPhoto (SxImageRgbaBytes* fallback) const;
    // Gives the object the picture made from the photo (its masks are rebuilt by the next render).
    // Objects that show the photo show the same picture, which none of them changes: it is made
    // once per pass over the objects, in shared (empty at first), and given to each of them, so a
    // board of many such objects costs one picture rather than one each.
    void takePhotoPicture (SxChalkboardFunItem& item, SxImageRgbaBytes* fallback, SxImageRef<SxImageRgbaBytes>& shared);
    // The same, and the object's height follows the new picture's shape.
    void takePhoto (SxChalkboardFunItem& item, SxImageRgbaBytes* fallback, SxImageRef<SxImageRgbaBytes>& shared);
    SxFunItem* createItem (const juce::String& className);

    std::vector<SxFunItem*> placedItems;
    SxGrayImageCache textureCache;
    SxImageRef<SxImageAlphaByte> smudgeMask; // smudgeImage resized to the last board
    chalk::BoardParameters boardImageKey;     // what boardImage was painted with
    // Textures decoded, not yet scaled, while the board's masks were built; getTexture takes them.
    std::map<juce::String, std::unique_ptr<SxImageAlphaByte>> decodedTextures;
    // Starts decoding, on other threads, the smudge and the textures this render needs and has not
    // got (unless a pass that stopped left them decoding); takeArtwork waits for them and puts them
    // in place, or leaves them to the next pass and returns false once the pass is asked to stop.
    void decodeArtwork();
    // What painting the board of w x h takes beside what it holds, with the artwork decoded.
    size_t boardPaintingBytes (int w, int h) const;
    bool takeArtwork (const LayerRenderContext& context);
    std::future<SxImageRef<SxImageRgbaBytes>> smudgeDecoding;
    // Starts decoding, on a thread of its own, the texture a new photo object has just been given,
    // so that the first render finds it decoded.
    void decodeItemTexturesAhead();
    // The decoding started by decodeArtworkAhead and decodeItemTexturesAhead; the effect waits for
    // it when it goes.
    std::vector<std::future<void>> artworkAhead, texturesAhead;
    std::future<std::vector<std::pair<juce::String, std::unique_ptr<SxImageAlphaByte>>>> textureDecoding;
    juce::String smudgeMaskSource;           // identifier of the smudge it was made from
    int itemRenderThreads = 0;
    size_t objectImageBudget = kObjectImageBudgetBytes;
    uint64_t itemPasses = 0; // placed-object passes run
    // Builds the objects' masks for the render scale, several at once when there are many, their
    // working planes together within roomBytes.
    void buildMasksOf (const std::vector<SxChalkboardFunItem*>& objects, float renderScale, size_t roomBytes);
    std::function<void (const SxChalkboardFunItem&, bool)> maskBuildHook;
    // Objects the pass (or an edit since the last pass) left undrawn for want of memory.
    std::atomic<int> objectsLeftOut{0};
    // Says, once the pass is over, what it left out (Layer::noteRenderFailure).
    void noteObjectsLeftOut();
    // Draws views over the context's area of canvas, split across threads.
    void drawViews (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& views,
                    const LayerRenderContext& context);
    bool worksForHost = false;
    std::atomic<int> maskBuilds{0}, maskBuildsOnMessageThread{0}, maskRemakes{0};
    std::unique_ptr<LibraryBoxCloser> libraryBoxCloser;
    std::unique_ptr<SxComponent> libraryContainer; // the call-out's content
};

// Moves each of the four bytes of pixel towards the same byte of colour:
// trunc (byte x (1 - t) + colour byte x t), clamped to 0..255.
void lerpColour (SxPackedColor& pixel, SxPackedColor colour, float t);

// Whether an object is the image object proper (the class named "ChalkboardImageItem", not a
// class derived from it such as the text bubble).
bool isImageObject (const SxFunItem& item);
