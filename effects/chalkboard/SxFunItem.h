#pragma once
// SxFunItem: the base of every object placed on the chalkboard (clip art, photos, text bubbles).
// It adds to the placement (centre, size, orientation, corners, selected flag) the object's
// picture and the library name it came from, the flags that tell the placement tool which buttons
// to draw around it, the lock, and the stored keys every object shares.
//
// The effect holds its objects in its own list and owns them. Everything here runs on the message
// thread, except that the effect's render pass reads the placement (centre, size, orientation and
// the corners it derives) and the picture on render threads while it holds the stack's render
// lock (ChalkboardEffect.h). The message thread changes them only holding that lock (the effect's
// Layer::lockAgainstRendering, the placement tool's lockItemsAgainstRendering) and calls update()
// after a change of the centre, size or orientation before it lets the lock go; it may read them
// without it. The selection, the lock and the button flags are the placement tool's: no pass
// reads them.
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerRenderContext.h"
#include "model/SxPlacement.h"
#include "model/SxBinding.h"
#include "ui/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class FunStuffDelegate;
class GenericAppDocument;
class SxPropertySet;

class SxFunItem : public SxPlacement, public SxControlChangedCallback
{
public:
    // A 1 x 1 object at the origin, not selected, with its corners computed.
    SxFunItem();
    ~SxFunItem() override;
    SxFunItem (const SxFunItem&) = delete;
    SxFunItem& operator= (const SxFunItem&) = delete;

    // Copies the placement, delegate, canvas, library name and flags of other; the picture becomes
    // a copy of other's (never shared; see copyOfPicture). Ends with refresh().
    virtual void copyFrom (const SxFunItem& other);
    // A new object of the same class in its default state.
    virtual SxFunItem* clone() const;
    // Recomputes the corners from centre, size and orientation, then builds the default edit
    // pop-over (a panel of getDefaultSize holding the controls of buildEditPopover), replacing the
    // one built before. The placed objects of the board override it with the geometry alone.
    virtual void refresh();
    virtual SxPoint getDefaultSize() const { return {320.0f, 320.0f}; }
    // Builds the object's edit controls into container; nothing here.
    virtual void buildEditPopover (SxComponent* /*container*/) {}
    // The natural size on the board: 150 image-scale units high (the larger side of the working
    // image over 1024), as wide as the picture's aspect asks; a square without a picture.
    virtual SxPoint getSizeFromPicture();
    virtual void buttonClicked (juce::Button* /*button*/) {}
    // A press on the object that ended as a click.
    virtual void itemClicked (const juce::MouseEvent& /*event*/) {}
    virtual void editPopoverShown() {}
    // Posts a message that opens the edit pop-over later; the message drops the request when the
    // object is gone by then.
    virtual void openEditMenu();
    // The open pop-over's call-out was dismissed: frees it and calls popoverClosed.
    void controlChanged (juce::Component* component) override;
    // Opens the default edit pop-over in a call-out pointing at the object on the canvas; nothing
    // while none was built or without a main component.
    virtual void showEditPopover();
    virtual void toggleLock() { isCurrentlyLocked = !isCurrentlyLocked; }
    virtual void popoverClosed() {}
    // Refreshes every control listed in controls from the model, without notifications; takes
    // the main component's canvas when the object has none.
    virtual void updateControls();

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
    // Whether the object is the photo itself, drawn across the whole board under the others: a
    // click takes it only where no other object lies under the pointer.
    virtual bool isBoardPhoto() const { return false; }

    // Width and height of the working image, from the delegate; (0, 0) without one.
    SxPoint getWorkingSize() const;
    // The larger side of the working image over 1024; 1 without a working image.
    float getImageScale() const;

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
    // The component holding the object's edit controls once built (owned by the subclass that
    // builds it; a container that deletes it first leaves this null), and the controls that
    // updateControls refreshes (owned by that component).
    juce::Component::SafePointer<SxComponent> popoverPanel;
    std::vector<SxUpdateComponent*> controls;
    // The call-out of the default pop-over while it is open (owned).
    std::unique_ptr<juce::Component> popoverBox;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (SxFunItem)
};

// Makes item the only selected object of list (null: none), bringing each object's geometry up to
// date. The caller holds the render lock.
void selectOnly (const std::vector<SxFunItem*>& list, SxFunItem* item);

// The posted request that opens an object's edit pop-over on the message thread.
class OpenEditMenuMessage : public juce::CallbackMessage
{
public:
    explicit OpenEditMenuMessage (SxFunItem* item) : item (item) {}
    void messageCallback() override
    {
        if (auto* target = item.get())
            target->showEditPopover();
    }

private:
    juce::WeakReference<SxFunItem> item;
};
