#pragma once
// LayerController: the layer panel of the layered mode. It shows the document's layer stack as a
// scrolled column of rows (LayerItem), the top of the stack at the top, and lets the user add a
// layer in one of the styles the frame offers, duplicate, remove, select (Command toggles), reorder
// rows by press-hold-and-drag, reset the stack, save the selected layers as a layer preset and
// store the stack as the start-up default.
//
// Invariant: outside a drag, layerItems holds one row per stack layer above the photo, in stack
// order (row i shows stack layer i + 1). Every change of the stack's list that the panel makes
// (add, duplicate, remove, each drag step, the commit of a drag) is made under the stack's
// render lock, so a render pass on another thread sees the list before or after the whole
// change and never a layer that is being deleted. Every user action ends in at most one undo
// snapshot. Message thread only.
#include "panels/LayerControllerDelegate.h"
#include "panels/LayerItem.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxPopoverComboBox.h"

#include <memory>
#include <vector>

class LayerManager;
class SxCallOutBox;
class SxScroller;

class LayerControllerListener
{
public:
    virtual ~LayerControllerListener() = default;
    // The selection or the stack changed through the panel; layer is the one acted on (null after
    // a removal).
    virtual void layerChanged (Layer* layer) = 0;
};

class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback
{
public:
    LayerController();
    ~LayerController() override;

    static constexpr int kArmTimer = 100;
    static constexpr int kFadeTimer = 150;
    static constexpr int kCommitTimer = 1000;
    static constexpr int kNoMove = 1000;

    // The reorder drag over the rows (their mouse events come up here). A press on a row that is
    // not pinned prepares it; a drag scrolls the list until it is armed (started on the row's
    // grip, or held still for 400 ms), then moves the selected rows, and the stack with them
    // under the render lock. The release settles rows and stack; the render and the one undo
    // snapshot follow 160 ms later (kCommitTimer). Nothing without a photo.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    // The row container fills the scroller, or grows to the rows' total height.
    void resized() override;

    // Builds the content on the first call, then makes all rows anew from the stack.
    void updateComponent() override;
    // The selected sub-layer's row, else the first selected row (bottom first); null for none.
    virtual LayerItem* getSelectedItem() const;
    // Takes the layer into the stack (position -1: above the selected layer, else on top) and
    // gives it a row; pushes one undo snapshot unless told not to.
    virtual LayerItem* addLayerItem (Layer* layer, int position, bool pushUndo = true);
    // Selects every row's layer; the delegate hears of no single selection.
    virtual void selectAll();
    virtual void clearSelection() { selectLayer (nullptr, false); }
    // Selects the layer's row (null: clears the selection); see selectLayerItem.
    virtual void selectLayer (Layer* layer, bool toggle);
    // Makes the row's layer the only selected one, or with toggle adds or removes it. The
    // delegate hears of the single selected layer (or null), the rows repaint, listeners are told
    // and, unless keepScroll, the selection is scrolled into view. Choosing the one selected layer
    // again does nothing.
    virtual void selectLayerItem (LayerItem* item, bool toggle, bool keepScroll);
    // Remove a row and its layer from the stack (under the render lock) and delete both; a
    // sub-layer row removes its sub-layer only. The neighbour below (or the bottom row) is
    // selected, a render requested, the rows rebuilt and listeners told. No undo snapshot.
    virtual void removeLayerItemAt (int index);
    virtual void removeLayerItem (LayerItem* item);
    virtual void removeLayer (Layer* layer);
    // Moves the rows (animated) to their places, top row first, and fades them in afterwards.
    virtual void layoutRows();
    // The row showing the layer, or null.
    virtual LayerItem* findLayerItem (const Layer* layer) const;
    // The add list's choice goes to the delegate; the layer menu's to layerMenuChosen.
    void itemSelected (SxPopoverComboBox* popover, int index) override;
    void popoverDismissed (SxPopoverComboBox* popover) override;
    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    // The panel's buttons by name: "addLayerButton" opens the add list, "duplicateLayerButton"
    // the layer menu, "removeLayerButton" removes the selection. Nothing without a photo.
    void controlChanged (juce::Component* control) override;
    // The add button is enabled while rows are fewer than maxLayers (no limit: unchanged).
    virtual void updateAddButtonState();
    // kArmTimer arms the drag, kFadeTimer fades the rows in after a layout, kCommitTimer renders
    // from the lowest moved layer up and pushes the drag's undo snapshot.
    void timerCallback (int timerId) override;
    // The row index whose slot's middle is nearest the dragged row's middle.
    virtual int findDropIndex (LayerItem* item) const;
    // Listeners are not owned; adding one twice keeps one entry.
    virtual void addListener (LayerControllerListener* listener);
    virtual void removeListener (LayerControllerListener* listener);
    // Scrolls so that the selected row is in view, centred, when it is not already.
    virtual void scrollToSelected();
    // Deletes every row and makes them anew from the stack (top layer at the top), ending any drag
    // under way; sets the remove and add buttons' states.
    virtual void rebuildLayerItems();
    // Builds the scroller, the row container and the buttons; once (updateComponent calls it).
    virtual void createContent();
    // The "Reset Layers?" answer (non-zero: Reset).
    virtual void resetLayersConfirmed (int result);
    // The layer menu's choices by index (0 duplicate, 1 reset, 2 save preset, 3 save defaults).
    virtual void layerMenuChosen (int index);
    // Duplicates the selected layers (one: directly above it; several: on top), within the limit.
    virtual void duplicateSelected();
    // Removes the selected layers (or a selected sub-layer); one undo snapshot when any went.
    virtual void removeSelected();
    // The drag's per-event reorder.
    virtual void dragLayerItem (int dropIndex, const std::vector<LayerItem*>& moving, LayerItem* dragged);
    // The drop: the selected rows go together where the dragged row's middle lies among the
    // others, and the stack is reordered to match under the render lock.
    virtual void moveDraggedLayers (const std::vector<LayerItem*>& moving, LayerItem* dragged);

    // Rows (layers above the photo); whether createContent has run; whether the limit is reached.
    int rowCount() const { return static_cast<int> (layerItems.size()); }
    bool isBuilt() const { return scroller != nullptr; }
    bool atLimit() const { return maxLayers >= 0 && rowCount() >= maxLayers; }
    // The pop-over list open now (add or layer menu), or null.
    SxPopoverComboBox* getOpenPopover() const { return popover.get(); }
    // The panel's parts, for the frame and tests.
    juce::Button* getAddLayerButton() const { return addLayerButton; }
    juce::Button* getRemoveLayerButton() const { return removeLayerButton; }
    juce::Button* getDuplicateLayerButton() const { return duplicateLayerButton; }
    SxScroller* getScroller() const { return scroller; }
    SxComponent* getRowContainer() const { return layerContainer; }

    EaseComponentAnimator animator;
    std::unique_ptr<SxComponent> dragShadow; // a child of the row container while shown
    LayerControllerDelegate* delegate = nullptr;
    int maxLayers = 10;
    LayerManager* layerManager = nullptr;
    std::vector<LayerItem*> layerItems;
    std::vector<LayerControllerListener*> listeners;
    juce::Component::SafePointer<SxCallOutBox> subLayerCallout;
    std::unique_ptr<juce::ImageButton> addSubLayerButton; // never shown
    juce::ImageButton* addLayerButton = nullptr;
    bool isDraggingLayers = false;
    bool dragArmed = false;
    int lastDragY = 0;
    juce::Component::SafePointer<LayerItem> dragItem;
    int lowestMovedIndex = -1;
    juce::ImageButton* duplicateLayerButton = nullptr;
    juce::ImageButton* removeLayerButton = nullptr;
    SxScroller* scroller = nullptr;
    SxComponent* layerContainer = nullptr;

private:
    LayerItem* makeRow (Layer& layer, int rowName);
    Layer* makeCopy (const Layer& source) const;
    void bringRowsToFront();
    void tellListeners (Layer* layer);
    void pushUndo();
    bool hasWorkingImage() const;
    void showPopover (std::unique_ptr<SxPopoverComboBox> list, juce::Component* anchor);
    void clearDrag();
    // The stack's layers above the photo become the rows' layers, bottom row first.
    void restackFromRows();
    void animateRow (LayerItem* row, int y, float alpha);

    // The pop-over list shown last: kept until its choice has been handled or it was dismissed,
    // deleted when the next one opens or the panel goes.
    std::unique_ptr<SxPopoverComboBox> popover;
    // Bumped by every rebuild of the rows: a drag that started before it uses none of its rows.
    int rowGeneration = 0;
    int dragGeneration = -1;
};
