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

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;

    // Builds the content on the first call, then makes all rows anew from the stack.
    void updateComponent() override;
    virtual LayerItem* getSelectedItem() const;
    // Takes the layer into the stack (position -1: above the selected layer, else on top) and
    // gives it a row; pushes one undo snapshot unless told not to.
    virtual LayerItem* addLayerItem (Layer* layer, int position, bool pushUndo = true);
    virtual void selectAll();
    virtual void clearSelection() { selectLayer (nullptr, false); }
    virtual void selectLayer (Layer* layer, bool toggle);
    virtual void selectLayerItem (LayerItem* item, bool toggle, bool keepScroll);
    virtual void removeLayerItemAt (int index);
    virtual void removeLayerItem (LayerItem* item);
    virtual void removeLayer (Layer* layer);
    virtual void layoutRows();
    virtual LayerItem* findLayerItem (const Layer* layer) const;
    void itemSelected (SxPopoverComboBox* popover, int index) override;
    void popoverDismissed (SxPopoverComboBox* popover) override;
    void buttonClicked (juce::Button* b) override { controlChanged (b); }
    void controlChanged (juce::Component* control) override;
    virtual void updateAddButtonState();
    void timerCallback (int timerId) override;
    virtual int findDropIndex (LayerItem* item) const;
    virtual void addListener (LayerControllerListener* listener);
    virtual void removeListener (LayerControllerListener* listener);
    virtual void scrollToSelected();
    virtual void rebuildLayerItems();
    virtual void createContent();
    // The "Reset Layers?" answer (non-zero: OK).
    virtual void resetLayersConfirmed (int result);
    // The layer menu's choices by index (0 duplicate, 1 reset, 2 save preset, 3 save defaults).
    virtual void layerMenuChosen (int index);
    // Duplicates the selected layers (one: directly above it; several: on top), within the limit.
    virtual void duplicateSelected();
    // Removes the selected layers (or a selected sub-layer); one undo snapshot when any went.
    virtual void removeSelected();
    // The drag's per-event reorder.
    virtual void dragLayerItem (int dropIndex, const std::vector<LayerItem*>& moving, LayerItem* dragged);
    virtual void moveDraggedLayers (const std::vector<LayerItem*>& moving, LayerItem* dragged);

    int rowCount() const { return static_cast<int> (layerItems.size()); }
    bool isBuilt() const { return scroller != nullptr; }
    bool atLimit() const { return maxLayers >= 0 && rowCount() >= maxLayers; }
    // The pop-over list open now (add or layer menu), or null.
    SxPopoverComboBox* getOpenPopover() const { return popover.get(); }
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
