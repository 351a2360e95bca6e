#pragma once
// SxFunItem: the base of every object placed on the chalkboard (clip art, photos, text bubbles).
// It adds to the placement (centre, size, orientation, corners, selected flag) the object's
// picture and the library name it came from, the flags that tell the placement tool which buttons
// to draw around it, the lock, and the stored keys every object shares.
//
// The effect holds its objects in its own list and owns them. Everything here runs on the message
// thread, except that the effect's render pass reads the placement and picture on render threads;
// the effect keeps the two apart (ChalkboardEffect::lockItems).
#include "effects/chalkboard/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerRenderContext.h"
#include "model/SxPlacement.h"

#include <juce_core/juce_core.h>

class FunStuffDelegate;
class GenericAppDocument;
class SxPropertySet;

class SxFunItem : public SxPlacement
{
public:
    // A 1 x 1 object at the origin, not selected, with its corners computed.
    SxFunItem();
    ~SxFunItem() override;
    SxFunItem (const SxFunItem&) = delete;
    SxFunItem& operator= (const SxFunItem&) = delete;

    // Copies the placement, delegate, canvas, library name and flags of other; the picture becomes
    // a clone of other's (never shared). Ends with refresh().
    virtual void copyFrom (const SxFunItem& other);
    // A new object of the same class in its default state.
    virtual SxFunItem* clone() const;
    // Recomputes the corners from centre, size and orientation.
    virtual void refresh();
    virtual SxPoint getDefaultSize() const { return {320.0f, 320.0f}; }
    virtual void toggleLock() { isCurrentlyLocked = !isCurrentlyLocked; }

    // The common keys, in this order: "placementImageFileName" (when not empty), "imageSize.x",
    // "imageSize.y" (the working image's size), "scaleX", "scaleY", "centerX", "centerY",
    // "orientation", "isCurrentlyLocked", "isFreeFormAspect".
    virtual void saveToPropertySet (SxPropertySet& set, const LayerSettingsOptions& options);
    // Reads the common keys and fits the stored placement into the working image (scale by the
    // smaller ratio of the two sizes, centred). A stored size that is missing, zero or not finite
    // keeps the stored placement as it is; a stored size or centre that is not finite, or a size
    // that is not positive, falls back to the defaults. Corners are not recomputed.
    virtual void loadFromPropertySet (const SxPropertySet& set, const LayerSettingsOptions& options);
    virtual juce::String getClassName() const { return "FunItem"; }

    // Width and height of the working image, from the delegate; (0, 0) without one.
    SxPoint getWorkingSize() const;

    FunStuffDelegate* delegate = nullptr;
    GenericAppDocument* canvas = nullptr;
    juce::String placementImageFileName;
    SxImageRef<SxImageRgbaBytes> picture;
    bool hasEditPopover = false;
    bool showsEditMenuButton = false;
    bool showsLockButton = false;
    bool showsDeleteButton = true;
    bool showsDuplicateButton = false;
    bool showsFitButton = false;
    bool isCurrentlyLocked = false;
    bool popoverHasTitleBar = true;
    bool isFreeFormAspect = false;
};
