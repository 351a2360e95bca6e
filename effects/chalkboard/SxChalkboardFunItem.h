#pragma once
// SxChalkboardFunItem: a placed object drawn as chalk. It adds to SxFunItem the chalk colour and
// strength, the chalk texture with its own offset and rotation, the 8-bit masks the effect's
// placed-object pass draws through (chalk and edge), the paint layer the paint brush writes and
// the erase mask the erase brush writes, and the flips. The image object and the text bubble
// derive from it.
//
// Masks are rebuilt by renderMask under the stack's render lock (the board stage on the render
// thread, or the message thread through lockAgainstRendering); the placed-object pass reads them
// under the same lock. The pass also reads (and makes again, and lets go) the picture and the
// record of the masks' build, and reads maskDirty (clearing it), the paint layer, the erase mask
// (and decodes them from the bytes they were read from), the chalk colour and strength, the
// texture's name, offset and rotation, the flips and what buildMasks reads (an image object's
// shading and outline values, a bubble's text and font): the message thread changes any of them
// only holding lockAgainstRendering. The edit controls bound to them write under it too: their
// controls component names the object as its boundModelLock.
// The board stage may build several objects' masks at once on the kernels' worker threads: a
// build reads and writes its own object only (objects that share a picture that a build makes or
// lets go are built by one thread, one after another).
//
// A stored picture is kept as its bytes: its pixels are decoded by the mask builds that need them,
// on the render thread, and let go once the masks are built; a stored paint layer and erase mask
// are decoded by the pass that draws the object, or the first stroke that reaches it
// (decodeStoredLayers), so that reading a board keeps no pixels. A board opened from a file has
// each checked by a decode that keeps none, on the thread that read it where it can.
#include "effects/chalkboard/SxFunItem.h"
#include "imaging/SxImageAlphaByte.h"
#include "model/LayerUiInterfaces.h"
#include "ui/SxColorPicker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class ChalkboardEffect;
class SxBrush;

// Where a plane that holds part of a larger one lies in it: its pixel (0, 0) is the larger one's
// pixel (x, y).
struct MaskOrigin
{
    int x = 0, y = 0;
};

// The part of an object's masks that its chalk and edge masks hold: the columns [x, x + width) and
// rows [y, y + height) of masks of wholeWidth x wholeHeight.
struct MaskPart
{
    int x = 0, y = 0, width = 0, height = 0, wholeWidth = 0, wholeHeight = 0;
    bool operator== (const MaskPart&) const = default;
    // Whether other is a part of masks of the same whole size that lies within this one.
    bool contains (const MaskPart& other) const;
    // The same part of the masks mirrored left to right (leftRight) or top to bottom.
    void mirror (bool leftRight);
};
class SxColorChipImageListSlider;
class SxImageButton;
class SxLayoutController;

class SxChalkboardFunItem : public SxFunItem,
                            public GenericImageListCallback,
                            public juce::Slider::Listener,
                            public juce::Button::Listener,
                            public SxColorPickerCallback,
                            public SxBoundModelLock
{
public:
    // Defaults; texture offset in [0, 150) each and rotation k x pi/2 - pi/4 (k in 0..3) drawn
    // from the effect's random source; the edit-menu button on.
    SxChalkboardFunItem();
    ~SxChalkboardFunItem() override;

    // The base copy, then the effect pointer, deep copies of the masks and the paint layer, the
    // colour, strength, texture name, maskDirty and the flips. savePlacementImageToPreset becomes
    // true; the texture offset and rotation stay the copy's own.
    void copyFrom (const SxFunItem& other) override;
    SxFunItem* clone() const override;
    void refresh() override { update(); }
    juce::String getClassName() const override { return "ChalkboardFunItem"; }

    // The base keys, then "chalkColor.red/green/blue/alpha", "chalkColorStrength",
    // "textureOffset.x/y", "textureRotation", "savePlacementImageToPreset", "flippedH", "flippedV",
    // "shadingTextureFileName" (when not empty), and the pictures: "placementImage" (JPEG at
    // quality 0.8, only with savePlacementImageToPreset and a picture), "colorBrushImage" (PNG)
    // and "chalkEraseImage" (grey PNG), each as the framework's memory-block base-64 text with the
    // CRC-32 of its bytes beside it ("placementImage.crc32"..., see StoredPictureText.h).
    // A picture, paint layer or erase mask read from a stored set and not changed since is written
    // as the bytes it was read from. An undo snapshot keeps the pictures themselves instead (shared,
    // not re-encoded), and a layer unchanged since it was read as its bytes.
    void saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options) override;
    // The base keys, then the chalk keys (missing ones read as 0, false or empty); drops the
    // picture and both masks and sets maskDirty before the stored pictures are read back, which
    // are kept as their bytes (stored with a checksum) or decoded at once (stored before pictures
    // carried one). A stored picture that is damaged (its checksum fails, its header does not read,
    // or it does not decode) or of a size the program does not make for the object
    // (StoredPictureSizes.h) is left out before a pixel of it is decoded for the object, and noted
    // when the options carry notes; the object keeps the layer it had in its place. Only a load
    // with notes decodes a picture stored with its checksum, in full, to see that it is whole (one
    // decoded so ahead is not decoded again); without notes one that does not decode is found when
    // it is first decoded, logged and left out there. A stored paint layer or erase mask that is
    // blank leaves the object without one once it is decoded.
    void loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions& options) override;
    // Decodes the pictures an object's stored set holds as text ahead, on any thread, for
    // loadFromPropertySet to take (sx::decodePictureAhead); each picture stored with its checksum
    // and of a size the program makes for the object (by the set's "className") is decoded in full
    // too, no pixel kept, so that one that does not decode is read as damaged.
    static void decodeStoredPicturesAhead (SxPropertySet& set);

    // Chalk and edge masks of the picture's size (replacing ones of another size, new ones all 0).
    // The paint layer and the erase mask are made by the strokes that need them.
    virtual void ensureWorkImages();
    // Rebuilds the chalk and edge masks for the render scale (about three mask pixels per 1/1024
    // of the frame) with buildMasks, and records the build (maskBuild), so that the masks can be
    // let go and made again exactly. A picture that can be made again is let go once they are
    // built: what the board draws of it is in the masks.
    virtual void renderMask (float scale);
    // Rebuilds the masks at once (renderMask) outside the effect's passes, for an edit whose
    // result the area render that follows draws; under the render lock. A build that runs out of
    // memory leaves the object out as the board stage leaves one (leaveOutUntilBuilt) and is told
    // by the effect's next pass that draws, with the objects that pass leaves out; false then.
    bool rebuildMasksNow (float scale);

    // The board the masks are made for (the canvas of the effect's pass, which sets it): an object
    // that reaches far past it has only the part of its clip-art masks built that the board can
    // show (partNeeded), each of its pixels the byte the whole masks hold there. None (0 x 0, as
    // when the object is not on a board): whole masks.
    SxPoint maskBoard;
    // The part of clip-art masks of wholeWidth x wholeHeight that the board can show now, with the
    // margin the pass's sampling needs; none when the whole masks are wanted: the board shows more
    // than half of them, or the object is drawn in a perspective too steep to bound.
    std::optional<MaskPart> partNeeded (int wholeWidth, int wholeHeight) const;
    // The part of its masks the object holds (or, let go, will make again): none when they are
    // whole.
    std::optional<MaskPart> heldMaskPart() const;
    // Whether the masks held (or let go) hold all that the board can show of the object now: whole
    // masks do, a part does while the board shows nothing of the object outside it.
    bool masksCoverBoard() const;
    virtual void afterRenderMask (float) {}
    // The chalk mask, made again first when it was let go; when there is none and the object has
    // a picture, first one of the picture's size holding its grey (R + G + B) / 3. A picture that
    // can be made again is let go once a mask is made from it.
    virtual SxImageAlphaByte* getChalkMask();

    // The working images the object holds that can be made again: its masks, and its picture when
    // that is an SxRemakeablePicture. The effect keeps them, for all its objects together, within
    // a budget (ObjectImageBudget.h): it lets them go and they are made again when needed.
    //
    // What a mask build reads besides constants: the class, the picture (by its identifier, which
    // no other image has, with its pixels as they are now), the masks' sides where the class's
    // build makes them from the render scale and the object's size, and the class's own settings
    // that it reads (a bubble's text among them). Builds from equal inputs make the same masks.
    struct MaskInputs
    {
        juce::String className, picture, text;
        int width = 0, height = 0;
        std::vector<float> settings;
        bool operator== (const MaskInputs&) const = default;
    };
    // The inputs of a build for the render scale now; none when the object's picture cannot be
    // told from another (it has no identifier).
    virtual std::optional<MaskInputs> maskInputs (float renderScale) const;

    // How the masks held now were built: for which render scale and which size of the object, from
    // which inputs, the masks it made (masks put in their place otherwise are no build's, and are
    // never let go) and the flips made since, which mirrored them. Empty before the first build.
    struct MaskBuild
    {
        float renderScale = 1.0f;
        SxPoint size;
        const SxImageAlphaByte* chalk = nullptr;
        const SxImageAlphaByte* edge = nullptr;
        bool mirroredH = false, mirroredV = false;
        std::optional<MaskInputs> inputs;
        // The part of the masks built (and mirrored by the flips since); none: whole masks.
        std::optional<MaskPart> part;
    };
    std::optional<MaskBuild> maskBuild;
    // Whether the masks held (or let go, to be made again) are those a build for the render scale
    // would make now: built from the inputs the object has now, and not mirrored since. A change
    // that marks the masks dirty without changing what they are made from keeps them.
    bool holdsMasksFor (float renderScale) const;
    // An object's masks apart from it, with the record of their build.
    struct BuiltMasks
    {
        SxImageRef<SxImageAlphaByte> chalk, edge;
        MaskBuild build;
        bool letGo = false;
    };
    // Gives the masks up with their build (the object holds none and no build afterwards), for an
    // object that replaces this one; none when they are no build's as recorded.
    std::optional<BuiltMasks> giveUpMasks();
    // Takes over masks given up by the object this one replaces when its own build for their render
    // scale would read the same inputs; whether it took them (they are left empty). The object
    // stays marked dirty: the next render keeps them (holdsMasksFor) or builds its own.
    bool takeOverMasks (BuiltMasks& masks);
    // The masks were let go, or their build put off: the next use makes them (remakeMasks).
    bool masksLetGo = false;
    // Lets the masks go when they are a build's; returns the bytes freed.
    size_t letGoOfMasks();
    // Records a build for the render scale without making the masks: they are made when the
    // object is drawn (the effect does this with masks its budget has no room for).
    void putOffMaskBuild (float scale);
    // Makes masks that were let go (or whose build was put off), exactly as the build recorded
    // made them: from the picture as it was then, for that scale and size, mirrored by the flips
    // made since. Nothing when the masks are here.
    void remakeMasks();
    // Drops the masks and the record of their build (the object's picture changes).
    void dropMasks();
    // The bytes the masks would take when built for the render scale.
    virtual size_t maskBytesFor (float scale) const;
    // The bytes a mask build for the render scale holds while it runs, beyond the masks it makes
    // (maskBytesFor): its working planes, and the picture it makes (picturePixelsToMake) with its
    // decoding, which it lets go once it is over. An estimate from above, for the effect's budget of
    // builds side by side.
    virtual size_t maskBuildScratchBytes (float scale) const;
    // The last mask build ran out of memory: the object is drawn without masks until a build
    // succeeds (its masks stay dirty).
    bool maskBuildFailed = false;
    // After a mask build that failed: the object holds no masks and lets its picture go, and is
    // drawn as nothing, its masks dirty, until a build succeeds (maskBuildFailed).
    void leaveOutUntilBuilt();
    // The picture with its pixels, made again when they were let go (or decoded the first time);
    // null when there is none or it cannot be made. A stored picture that does not decode is
    // logged once, drawn as none and stored again as it was read.
    SxImageRgbaBytes* pictureWithPixels();
    // Lets the picture's pixels go when it can make them again; returns the bytes freed.
    size_t letGoOfPicture();
    // The bytes of the masks held, and of the picture's pixels when they can be let go.
    size_t workingImageBytes() const;
    // The effect's passes that last drew the object and last made its masks again (0: none).
    uint64_t drawnInPass = 0, masksMadeInPass = 0;
    // A random texture of "Chalkboard-Textures2" and strength in [0.2, 0.7); sets maskDirty.
    virtual void randomize();

    // Makes the paint layer (500 x 500) and the erase mask (eraseMaskSide square) when they are
    // missing, blank (decoding stored ones first).
    void ensureBrushImages();
    // Decodes the paint layer and the erase mask read from a stored set and not decoded yet (a
    // blank one leaves none; one that does not decode, or not to its size, is logged and left
    // out). The placed-object pass calls it for the objects it draws; the strokes that reach the
    // object, flips and resets decode the layers they change. Under the render lock.
    void decodeStoredLayers();
    // The side of the erase mask: 300 (a text bubble's is 500).
    virtual int eraseMaskSide() const;

    // Edit controls. The buttons go by name: "flipHorizontalButton" and "flipVerticleButton"
    // flip, "rotateRightButton" turns a quarter to the right; any other button is a control
    // change. Every change renders the object's bounding box at once and pushes an undo snapshot.
    void buttonClicked (juce::Button* button) override;
    void editPopoverShown() override { updateControls(); }
    // The first call builds the controls component into container: the button bar (rotate right,
    // flip horizontally, flip vertically) and a column holding the chalk control (colour chip,
    // strength slider, texture list). Later calls add the same component to the container again;
    // every call ends with updateControls.
    void buildEditPopover (SxComponent* container) override;
    // "chalkColorPicker" and "chalkColorPickerColor" (the colour chip and its picker): the colour is
    // applied by the placed-object pass, so the box is rendered and an undo snapshot pushed. Any
    // other sender (the strength slider) rebuilds the masks: updateControls, an undo snapshot,
    // maskDirty, and the effect is told that it changed.
    void controlChanged (juce::Component* sender) override;
    // The colour-chip part of controlChanged: for the chip or its picker, renders the box and
    // pushes an undo snapshot; false (nothing done) for any other sender.
    bool colourChanged (juce::Component* sender);
    // The texture list chose entry index of "Chalkboard-Textures2": the new texture name, the
    // controls and the box rendered; no undo snapshot, no mask rebuild. An index outside the
    // group changes nothing.
    virtual void textureChosen (int index);
    void imageChosen (GenericImageList*, int index) override { textureChosen (index); }
    void sliderValueChanged (juce::Slider* slider) override { controlChanged (slider); }
    // The chalk control's chip: the colour is already stored, so this is a colour change.
    void colorChanged (juce::Button* picker, SxPackedColor) override { controlChanged (picker); }

    // Mirrors the picture, the paint layer and the three masks (left-right or top-bottom) and
    // toggles the flag; the masks are not rebuilt (masks let go are mirrored when made again). A
    // picture shared with an undo snapshot is copied first, so the snapshot keeps what it holds.
    void flip (bool leftRight);
    // Turns the object a quarter to the right and renders the union of the old and the new box,
    // grown by a 30-screen-pixel margin.
    void rotateRight();

    // Strokes, one dab each, in the object's unit square (see ObjectDabs.h). The effect calls them
    // for every object. The paint layer and the erase mask are made, blank, by the first dab that
    // paints or rubs off some of the object: a dab that misses it, one that takes paint off or
    // puts chalk back, makes nothing. A dab that misses it leaves a layer read from a stored set
    // undecoded and as read.
    virtual void eraseStroke (const SxPoint& point, SxBrush& brush, int strength, bool restore);
    virtual void paintStroke (const SxPoint& point, SxBrush& brush, SxPackedColor color, bool unpaint);
    virtual void stampColorDab (SxImageRgbaBytes& image, const SxPoint& point, SxPackedColor color,
                                SxBrush& brush, bool unpaint);
    virtual void clearColorBrushImage();
    virtual void clearEraseImage();

    // The effect's render lock (Layer::lockAgainstRendering), taken while what a pass reads of the
    // object changes; an empty lock without an effect.
    std::unique_lock<std::recursive_mutex> lockAgainstRendering() const;
    // SxBoundModelLock: the same, for the edit controls bound to the object's values.
    std::unique_lock<std::recursive_mutex> lockBoundModel() override { return lockAgainstRendering(); }
    // Renders the object's bounding box at once, and pushes an undo snapshot through the effect.
    void renderBoundingBox() const;
    void renderArea (const SxBounds& area) const;
    void pushUndo() const;
    // Image pixels covered by s screen pixels at the canvas's zoom.
    float screenToImage (float s) const;

    ChalkboardEffect* effect = nullptr;
    SxImageRef<SxImageAlphaByte> chalkMask;
    SxImageRef<SxImageAlphaByte> edgeMask;
    SxImageRef<SxImageRgbaBytes> colorBrushImage;
    SxImageRef<SxImageAlphaByte> chalkEraseImage;
    // The PNG bytes the paint layer and the erase mask were read from, while the layer is as read:
    // decoded or not yet (the layer is null then). A change to the layer drops them. The
    // placed-object pass decodes them into the layers (decodeStoredLayers): both change only under
    // the render lock.
    std::shared_ptr<const juce::MemoryBlock> paintLayerBytes, eraseMaskBytes;
    bool flippedH = false;
    bool flippedV = false;
    bool savePlacementImageToPreset = true;
    SxPackedColor chalkColor = sxPackColor (255, 255, 255, 255);
    float chalkColorStrength = 0.5f;
    juce::String shadingTextureFileName;
    SxPoint textureOffset;
    float textureRotation = 0.0f;
    bool maskDirty = true;

    // The edit controls, owned by the controls component (popoverPanel); null until built.
    juce::Component::SafePointer<SxColorChipImageListSlider> chalkControl;
    SxImageButton* flipHorizontalButton = nullptr;
    SxImageButton* flipVerticleButton = nullptr;
    SxImageButton* rotateRightButton = nullptr;
    SxLayoutController* controlColumn = nullptr;

protected:
    // The paint layer (paint) or the erase mask (erase) about to be changed: decoded when it was
    // read from a stored set and is not yet, and no longer the bytes it was read from. Under the
    // render lock.
    void layersAboutToChange (bool paint, bool erase);

    // Building blocks of the edit controls. reshowEditControls puts an existing controls
    // component into container and refreshes it (false when none was built yet);
    // makeEditControls creates the empty component sized to container; the button bar and the
    // column go on it; makeChalkControl builds the chalk control with its texture list titled
    // listTitle, wired to this object (not yet placed).
    bool reshowEditControls (SxComponent* container);
    SxComponent& makeEditControls (SxComponent& container);
    void addButtonBar (SxComponent& panel);
    SxLayoutController& addControlColumn (SxComponent& panel);
    SxColorChipImageListSlider& makeChalkControl (const juce::String& listTitle);
    // The first build's common part: the controls component, the button bar and the column
    // holding the chalk control, returned for more controls (not laid out yet). Null when
    // container is null, or when the controls were built before (they are shown again instead).
    SxLayoutController* buildChalkPanel (SxComponent* container, const juce::String& listTitle);

    // Builds the chalk and edge masks for the render scale and the given size of the object on
    // the board, from the picture: the chalk object's rule (the image object and the text bubble
    // have their own).
    virtual void buildMasks (float renderScale, SxPoint size);
    // The chalk object's rule for masks of width x height whose picture drawPicture draws into the
    // chalk mask's area (chalkMaskPictureArea) of a plane that holds part of the masks from the
    // origin given: the chalk mask at 0.65 of it and the edge mask found in that. Only the part the
    // board needs (partNeeded) is made, when it is not the whole.
    void
    buildMasksFrom (int width, int height,
                    const std::function<void (SxImageAlphaByte&, const SxBounds&, MaskOrigin)>& drawPicture,
                    float renderScale);

private:
    // The part a build makes (partNeeded, mirrored as the picture it reads is while a let-go build
    // is made again), and the part the last build made (none: whole masks).
    std::optional<MaskPart> partToBuild (int wholeWidth, int wholeHeight) const;
    bool buildsMirroredH = false, buildsMirroredV = false;
    std::optional<MaskPart> lastBuiltPart;
};

// The part of a chalk object's chalk mask of width x height that its picture is drawn into: 5
// pixels in from the left and top, 11 from the right and bottom (inclusive edges).
SxBounds chalkMaskPictureArea (int width, int height);

// The side of a chalk object's mask for a side of size image pixels at the render scale:
// trunc (size x 3 / scale + 10), at least 11 and at most 8192. An object of the largest size the
// placement tool makes (largestObjectSide) would take 3 x 1024 x 8 + 10 on any board: none takes
// more than 8192.
int chalkMaskSide (float size, float renderScale);

// Draws a rectangle of a colour image into a rectangle of an 8-bit image as grey (the truncated
// mean (R + G + B) / 3), area mode: equal whole sizes copy pixel for pixel; a wider destination
// enlarges bilinearly; otherwise each destination pixel averages its box of source pixels.
// Rectangles have inclusive edges; the destination rectangle is clamped to the destination. With
// an origin, destination holds part of a larger destination from there (destRect is in the larger
// one): each of its pixels gets the byte the larger one's gets.
void buildChalkMask (SxImageAlphaByte& destination, const SxImageRgbaBytes& source,
                     const SxBounds& sourceRect, const SxBounds& destRect, MaskOrigin origin = {});
// Whether buildChalkMask enlarges for those rectangles: their whole sizes differ and the destination
// is wider than the source.
bool chalkMaskEnlarges (const SxBounds& sourceRect, const SxBounds& destRect);
// buildChalkMask of a colour source given by its grey (each value the truncated mean
// (R + G + B) / 3 of its pixel): the same bytes, for rectangles it does not enlarge for (for those
// it draws nothing).
void buildChalkMaskFromGrey (SxImageAlphaByte& destination, const SxImageAlphaByte& sourceGrey,
                             const SxBounds& sourceRect, const SxBounds& destRect, MaskOrigin origin = {});

// Grows a to include b (left and top the smaller, right and bottom the larger); the empty value
// becomes a copy of b.
void unionRect (SxBounds& a, const SxBounds& b);
// Moves every edge outwards by margin.
void growRect (SxBounds& rect, float margin);

// Mirrors an 8-bit plane in place: each row reversed (leftRight) or the rows swapped top for
// bottom.
void mirrorPlane (SxImageAlphaByte& plane, bool leftRight);
