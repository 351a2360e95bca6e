/*
 * Runs the layer panel: a title bar with buttons above a scrolling column of rows that mirrors the
 * layer stack. Stack layer 0 has no row and layerItems runs bottom-up, so layerItems[i] shows
 * stack layer i + 1, while the screen shows the list from its end to its start. updateComponent
 * builds the frame once and the rows anew each time. Layers are added, moved and taken out under
 * the manager's render lock. A rebuild deletes the rows, so a LayerItem pointer must not be kept
 * across one; rowGeneration lets a drag notice that it happened.
 */
#include "panels/LayerController.h"

#include "panels/LayerArtwork.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxDestructiveQuestion.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabel.h"
#include "ui/SxScroller.h"

#include <algorithm>

namespace
{
using sx::layerart::Picture;
using sx::layerart::picture;

// The caller owns the button until a parent or smart pointer takes it. The final 0.0f is the alpha
// threshold of the hit test, so clicks on the transparent parts around the glyph count too.
// controlChanged tells the buttons apart by the name given here.
juce::ImageButton* makePanelButton (const juce::String& name, Picture up, Picture down, bool keepProportions)
{
    auto* button = new juce::ImageButton (name);
    button->setImages (false, true, keepProportions, picture (up), 1.0f, juce::Colours::transparentBlack, picture (up),
                       1.0f, juce::Colours::transparentBlack, picture (down), 1.0f, juce::Colours::transparentBlack,
                       0.0f);
    return button;
}

bool isSelectedRow (const LayerItem* row)
{
    return row->layer.isSelected();
}
} // namespace

// compositeMode decides the row type: null gives the plain row, anything else the composite one,
// which is handed the pointer. The caller owns the result.
LayerItem* sxMakeLayerRow (Layer& layer, int* compositeMode, bool hideVisibility)
{
    LayerItem* row = compositeMode != nullptr ? new CompositeModeLayerItem (layer, compositeMode) : new LayerItem (layer);
    if (hideVisibility)
        row->hideVisibilityCheckbox();
    return row;
}

LayerController::LayerController()
{
    setOpaque (true);
    setPackedColor (sxPackColor (65, 65, 65, 255));
    setWantsKeyboardFocus (true);
    lowestMovedIndex = -1;
}

LayerController::~LayerController()
{
    // Timers and animations stop before the rows they work on go. The drag shadow sits in the row
    // container but belongs to its smart pointer, so it is released before the component tree is
    // deleted.
    stopTimer (kArmTimer);
    stopTimer (kFadeTimer);
    stopTimer (kCommitTimer);
    animator.cancelAllAnimations (false);
    popover.reset();
    dragShadow.reset();
    if (scroller != nullptr)
        scroller->removeMouseListener (this);
    // The rows go with the row container, which the scroller owns; the scroller is a child.
    deleteAllChildren();
    layerItems.clear();
    listeners.clear();
}

//--------------------------------------------------------------------------------------------------
// Building

void LayerController::createContent()
{
    // Read once, when the frame is built. The checks below take a negative count as no limit.
    if (delegate != nullptr)
        maxLayers = delegate->getMaxLayerCount();

    auto* titleBar = new SxColorComponent();
    titleBar->setPackedColor (sxPackColor (65, 65, 65, 255));
    // The bounds expressions below find this bar as titleBar through its component ID, so the ID
    // must keep this spelling.
    titleBar->setComponentID ("titleBar");
    addAndMakeVisible (titleBar);
    titleBar->setBounds ("0,0,parent.width,30");

    auto* heading = new SxLabel ({}, "LAYERS");
    heading->setFont (juce::Font (15.0f, juce::Font::plain));
    heading->setJustificationType (juce::Justification::centredLeft);
    heading->setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (heading);
    sxSetBounds (*heading, "4, 1, 95, top + 30");

    // Held by the smart pointer and not added as a child here, unlike the three buttons below,
    // which go with deleteAllChildren.
    addSubLayerButton.reset (makePanelButton ("addSubLayerButton", Picture::addButton, Picture::addButtonDown, false));
    addSubLayerButton->setTooltip ({});
    addSubLayerButton->addListener (this);

    addLayerButton = makePanelButton ("addLayerButton", Picture::addButton, Picture::addButtonDown, false);
    addLayerButton->setTooltip ("Add a layer using one of the included layer styles");
    addAndMakeVisible (addLayerButton);
    // The four parts are left, top, right and bottom. In a panel 250 wide the three buttons take x
    // 135 to 170, 170 to 205 and 205 to 240. At 35 x 44 they are half the size of their pictures,
    // and starting at -6 puts the glyph's centre at y 16, close to the middle of the title bar,
    // which is 30 high.
    sxSetBounds (*addLayerButton, "parent.width - 115, -6, left + 35, top + 44");
    addLayerButton->addListener (this);

    removeLayerButton = makePanelButton ("removeLayerButton", Picture::removeButton, Picture::removeButtonDown, true);
    removeLayerButton->setTooltip ("Delete the selected layer");
    addAndMakeVisible (removeLayerButton);
    sxSetBounds (*removeLayerButton, "parent.width - 80, -6, left + 35, top + 44");
    removeLayerButton->addListener (this);

    duplicateLayerButton =
        makePanelButton ("duplicateLayerButton", Picture::duplicateButton, Picture::duplicateButtonDown, true);
    duplicateLayerButton->setTooltip ("Duplicate the chosen layer or reset layers to default");
    addAndMakeVisible (duplicateLayerButton);
    sxSetBounds (*duplicateLayerButton, "parent.width - 45, -6, left + 35, top + 44");
    duplicateLayerButton->addListener (this);

    auto* listBackground = new SxColorComponent();
    listBackground->setName ("layerColorComponent");
    listBackground->setPackedColor (sxPackColor (77, 77, 77, 255));
    addAndMakeVisible (listBackground);
    listBackground->setBounds ("1, titleBar.bottom, parent.width-1, parent.height-1");

    layerContainer = new SxComponent ("layerContainer");
    layerContainer->setComponentID ("layerContainer");
    // The height is provisional; rebuildLayerItems sets it from the rows.
    layerContainer->setSize (getWidth(), 1000);

    scroller = new SxScroller ("ImageListScroller");
    scroller->setComponentID ("scrollerComponent");
    scroller->horizontal = false;
    scroller->setInterceptsMouseClicks (true, true);
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    // The true hands the container to the scroller, which deletes it.
    scroller->setViewedComponent (layerContainer, true);
    addAndMakeVisible (scroller);
    sxSetBounds (*scroller, "1, titleBar.bottom, parent.width-1, parent.height-1");
    // The true includes nested children, so presses on a row or on something inside it also reach
    // this controller's mouse methods. The reorder drag depends on it.
    scroller->addMouseListener (this, true);
}

void LayerController::updateComponent()
{
    if (scroller == nullptr)
        createContent();
    rebuildLayerItems();
}

// A layer may supply its own row through createControls. A component of another type is deleted
// and a standard row takes its place; null ends the same way, since deleting null does nothing. A
// layer that renders when hidden gets that standard row without a visibility checkbox.
LayerItem* LayerController::makeRow (Layer& layer, int rowName)
{
    juce::Component* made = layer.createControls();
    auto* row = dynamic_cast<LayerItem*> (made);
    if (row == nullptr)
    {
        delete made;
        row = sxMakeLayerRow (layer, nullptr, layer.rendersWhenHidden());
    }
    row->owner = this;
    row->setName ("Layer" + juce::String (rowName));
    return row;
}

void LayerController::rebuildLayerItems()
{
    // A drag under way ends here: its rows go, and it must not use them again.
    clearDrag();
    // Makes row pointers remembered by an earlier press count as stale; mouseDrag and mouseUp
    // compare the number before they use them.
    ++rowGeneration;
    animator.cancelAllAnimations (false);
    if (layerContainer != nullptr)
        layerContainer->deleteAllChildren();
    layerItems.clear();
    if (layerManager == nullptr || scroller == nullptr)
        return;

    int y = 0;
    const auto layers = layerManager->getLayers();
    // Walks the stack from the top so that y grows down the screen, and stops before layer 0. With
    // three layers, layer 2 gets y 0 and the name Layer1, layer 1 comes below it as Layer0, and
    // the reversal afterwards leaves layer 1 at layerItems[0].
    for (int index = static_cast<int> (layers.size()) - 1; index >= 1; --index)
    {
        auto* row = makeRow (*layers[static_cast<size_t> (index)], index - 1);
        const int height = row->getTotalHeight();
        row->setBounds ("0, " + juce::String (y) + ", left + parent.width, top + " + juce::String (height));
        layerContainer->addAndMakeVisible (row);
        row->createContent();
        row->updateComponent();
        layerItems.push_back (row);
        y += height + 1;
    }
    std::reverse (layerItems.begin(), layerItems.end());

    // Rows that do not fill the view leave the container following the scroller's size through an
    // expression. Otherwise it takes the rows' full height, and the expression must be cleared
    // first, or it would bring the scroller's size back.
    if (y < scroller->getHeight())
        layerContainer->setBounds ("0, 0, left + parent.width, top + parent.height");
    else
    {
        sxClearPositioner (*layerContainer);
        layerContainer->setSize (getWidth(), y);
    }

    bool anySelected = false, allPinned = true;
    for (auto* row : layerItems)
        if (isSelectedRow (row))
        {
            anySelected = true;
            allPinned = allPinned && row->layer.isPinned();
        }
    // Remove is disabled only when something is selected and all of it is pinned; with no
    // selection it stays enabled.
    if (removeLayerButton != nullptr)
        removeLayerButton->setEnabled (!(anySelected && allPinned));
    updateAddButtonState();

    if (layers.size() <= 1)
        scroller->setViewPosition (0, 0);
    else
        scrollToSelected();
}

void LayerController::resized()
{
    if (scroller == nullptr)
        return;
    // Makes the same choice as the rebuild, from each row's total height plus the 1 pixel gap. It
    // is also called directly after rows come or go, when the panel's own size has not changed.
    int sum = 0;
    for (auto* row : layerItems)
        sum += row->getTotalHeight() + 1;
    if (sum >= scroller->getHeight())
    {
        sxClearPositioner (*layerContainer);
        layerContainer->setSize (scroller->getWidth(), sum);
    }
    else
        layerContainer->setBounds ("0, 0, left + parent.width, top + parent.height");
}

void LayerController::animateRow (LayerItem* row, int y, float alpha)
{
    // Rows are first placed by expressions; one left in force would work against the animated
    // position.
    sxClearPositioner (*row);
    animator.animateComponent (row, {0, y, row->getWidth(), row->getTotalHeight()}, alpha, 150, false, 0, 0.5, 0.5);
}

// Slides the rows to their slots from the top down, each with the alpha it has now, so a new row
// at alpha 0 travels unseen. The slide takes 150 ms; the fade timer fires after 175 ms, once it is
// over, and makes such rows visible.
void LayerController::layoutRows()
{
    int y = 0;
    for (auto it = layerItems.rbegin(); it != layerItems.rend(); ++it)
    {
        (*it)->layoutSubLayerItems();
        animateRow (*it, y, (*it)->getAlpha());
        y += (*it)->getTotalHeight() + 1;
    }
    startTimer (kFadeTimer, 175);
}

void LayerController::scrollToSelected()
{
    if (scroller == nullptr)
        return;
    // Uses the lowest selected row. If its centre is already in view nothing moves; otherwise the
    // view is set so that the row's bottom edge lies half a panel height below the top. With h =
    // 300 and a row at y 600, 40 high, half is 20, mid 620 and the new position 490, so the row
    // shows at 110 to 150.
    const int h = getHeight();
    int mid = 0, half = 0;
    for (auto* row : layerItems)
        if (isSelectedRow (row))
        {
            half = row->getHeight() / 2;
            mid = row->getY() + half;
            break;
        }
    const auto visible = scroller->getViewArea();
    if (mid >= visible.getY() && mid <= visible.getBottom())
        return;
    scroller->setViewPosition (0, mid + half - h / 2);
}

// Looks at top-level rows only. A sub-layer yields null, which makes selectLayer and removeLayer
// ignore it.
LayerItem* LayerController::findLayerItem (const Layer* layer) const
{
    for (auto* row : layerItems)
        if (&row->layer == layer)
            return row;
    return nullptr;
}

// Goes from the top row to the bottom one, so lower rows end up in front of those above them. The
// false leaves the keyboard focus alone.
void LayerController::bringRowsToFront()
{
    for (auto it = layerItems.rbegin(); it != layerItems.rend(); ++it)
        (*it)->toFront (false);
}

void LayerController::tellListeners (Layer* layer)
{
    // The copy keeps the loop valid when a listener adds or removes listeners during its call.
    const auto copy = listeners;
    for (auto* l : copy)
        l->layerChanged (layer);
}

void LayerController::pushUndo()
{
    if (delegate != nullptr)
        delegate->pushUndoState();
}

// Gates the button commands and the reorder drag: without a delegate or an image they do nothing.
bool LayerController::hasWorkingImage() const
{
    return delegate != nullptr && delegate->getWorkingImage() != nullptr;
}

void LayerController::updateAddButtonState()
{
    if (maxLayers < 0 || addLayerButton == nullptr || duplicateLayerButton == nullptr || removeLayerButton == nullptr)
        return;
    addLayerButton->setEnabled (rowCount() < maxLayers);
}

void LayerController::addListener (LayerControllerListener* listener)
{
    // Removing first keeps a listener registered once, so it is not told twice.
    removeListener (listener);
    listeners.push_back (listener);
}

void LayerController::removeListener (LayerControllerListener* listener)
{
    auto it = std::find (listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase (it);
}

//--------------------------------------------------------------------------------------------------
// Selection

void LayerController::selectLayer (Layer* layer, bool toggle)
{
    if (layer == nullptr)
    {
        selectLayerItem (nullptr, toggle, false);
        return;
    }
    if (auto* row = findLayerItem (layer))
        selectLayerItem (row, toggle, false);
}

void LayerController::selectLayerItem (LayerItem* item, bool toggle, bool keepScroll)
{
    if (layerManager == nullptr)
        return;
    // Null clears the whole selection. The delegate hears of it, but the listeners do not.
    if (item == nullptr)
    {
        layerManager->selectLayer (nullptr, true);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        for (auto* row : layerItems)
            row->updateComponent();
        return;
    }
    Layer* layer = &item->layer;
    if (toggle)
    {
        if (layer->isSelected())
            layerManager->deselectOthers (layer, false);
        else
            layerManager->selectLayer (layer, false);
        if (delegate != nullptr)
        {
            // The delegate is given a layer only when exactly one is selected; with none or
            // several it gets null.
            const auto selected = layerManager->getSelectedLayers();
            delegate->layerSelected (selected.size() == 1 ? selected.front() : nullptr);
        }
        for (auto* row : layerItems)
            row->updateComponent();
    }
    else
    {
        // Choosing the layer that is already the sole selection ends here, without a notification
        // or a scroll.
        const auto selected = layerManager->getSelectedLayers();
        if (selected.size() == 1 && selected.front() == layer)
            return;
        layerManager->selectLayer (layer, true);
        if (delegate != nullptr)
            delegate->layerSelected (layer);
        for (auto* row : layerItems)
            row->updateComponent();
        if (removeLayerButton != nullptr)
            removeLayerButton->setEnabled (!item->showsPinnedIcon);
    }
    tellListeners (layer);
    if (!keepScroll)
        scrollToSelected();
}

void LayerController::selectAll()
{
    if (layerManager == nullptr)
        return;
    // Adds row after row to the selection. The delegate gets null because several layers have no
    // single current one, and the listeners are told once, with the lowest row's layer.
    for (auto* row : layerItems)
    {
        layerManager->selectLayer (&row->layer, false);
        if (delegate != nullptr)
            delegate->layerSelected (nullptr);
        row->updateComponent();
    }
    if (!layerItems.empty())
        tellListeners (&layerItems.front()->layer);
}

LayerItem* LayerController::getSelectedItem() const
{
    // Sub-rows are checked before the row that holds them, so a selected sub-layer wins over its
    // selected parent. The search runs from the lowest row up.
    for (auto* row : layerItems)
    {
        for (auto* sub : row->subLayerItems)
            if (sub->layer.isSelected())
                return sub;
        if (isSelectedRow (row))
            return row;
    }
    return nullptr;
}

//--------------------------------------------------------------------------------------------------
// Adding and duplicating

LayerItem* LayerController::addLayerItem (Layer* layer, int position, bool pushUndoStep)
{
    // Without a manager or a built panel the layer is left untouched and null comes back, so the
    // caller still has it. Of position only the test for -1 counts: -1 lets addLayer choose the
    // place, any other value appends the layer.
    if (layer == nullptr || layerManager == nullptr || layerContainer == nullptr)
        return nullptr;
    auto* row = makeRow (*layer, rowCount() - 1);
    row->setBounds ("0, 1, left + parent.width, top + " + juce::String (row->getItemHeight()));
    layerContainer->addAndMakeVisible (row);
    row->createContent();
    // Starts invisible; the fade timer set by layoutRows brings the row in after the slide.
    row->setAlpha (0.0f);

    // The lowest selected row, looked up before the new one takes over the selection. With
    // position -1 the new row starts its slide from there instead of from the top.
    LayerItem* anchor = nullptr;
    for (auto* r : layerItems)
        if (isSelectedRow (r))
        {
            anchor = r;
            break;
        }
    {
        auto guard = layerManager->lockAgainstRendering();
        if (position != -1)
            layerManager->appendLayer (layer);
        else
            layerManager->addLayer (layer);
    }
    if (position == -1 && anchor != nullptr)
        row->setBounds ("0, " + juce::String (anchor->getY()) + ", left + parent.width, top + " +
                        juce::String (row->getItemHeight()));
    // The row goes where the stack put its layer (above a selected sub-layer's parent too).
    const int stackIndex = layerManager->findLayer (layer);
    // Row index is stack index less 1. With three rows, a layer put at stack index 2 gets row
    // index 1, between the lowest row and the one above it. The clamp keeps the insertion inside
    // the list, also for a lookup result below 1.
    const auto at = static_cast<size_t> (std::clamp (stackIndex - 1, 0, rowCount()));
    layerItems.insert (layerItems.begin() + static_cast<std::ptrdiff_t> (at), row);

    bringRowsToFront();
    layoutRows();
    selectLayerItem (row, false, false);
    resized();
    tellListeners (layer);
    if (addLayerButton != nullptr && atLimit())
        addLayerButton->setEnabled (false);
    // Callers that add several layers pass false and push one undo step for the whole batch.
    if (pushUndoStep)
        pushUndo();
    return row;
}

Layer* LayerController::makeCopy (const Layer& source) const
{
    Layer* copy = source.createInstance();
    copy->copyFrom (source);
    // Set after copyFrom, so the suffix stays whatever name copyFrom may bring along.
    copy->setName (source.getDisplayName() + " copy");
    return copy;
}

void LayerController::duplicateSelected()
{
    if (layerManager == nullptr || layerContainer == nullptr)
        return;
    bool copied = false;
    const auto selected = layerManager->getSelectedLayers();
    if (selected.size() <= 1)
    {
        // The selected item may be a sub-row, which is found here but not by the search below. In
        // that case nothing is copied and no undo step is pushed.
        LayerItem* item = getSelectedItem();
        if (item == nullptr || item->showsPinnedIcon || atLimit())
            return;
        auto it = std::find_if (layerItems.begin(), layerItems.end(), isSelectedRow);
        if (it != layerItems.end())
        {
            LayerItem* source = *it;
            Layer* copy = makeCopy (source->layer);
            {
                auto guard = layerManager->lockAgainstRendering();
                layerManager->insertLayer (copy, layerManager->findLayer (&source->layer));
            }
            auto* row = makeRow (*copy, rowCount() - 1);
            row->setBounds ("0, 1, left + parent.width, top + " + juce::String (row->getItemHeight()));
            layerContainer->addAndMakeVisible (row);
            row->createContent();
            row->setAlpha (0.0f);
            // Since the list runs bottom-up, it + 1 shows the copy directly above its source.
            layerItems.insert (it + 1, row);
            bringRowsToFront();
            layoutRows();
            selectLayerItem (row, false, false);
            resized();
            copy->notifyChanged (nullptr);
            copied = true;
        }
    }
    else
    {
        // Collected before the first copy is made, because addLayerItem inserts into layerItems
        // and changes the selection while it works.
        std::vector<LayerItem*> sources;
        for (auto* row : layerItems)
            if (isSelectedRow (row) && !row->layer.isPinned())
                sources.push_back (row);
        for (auto* row : sources)
            layerManager->deselectOthers (&row->layer, false);
        // Only as many copies as the limit leaves room for.
        const size_t room = maxLayers < 0 ? sources.size()
                                          : static_cast<size_t> (std::max (0, maxLayers - rowCount()));
        std::vector<Layer*> sourceLayers;
        // Sources are taken from the lowest up. With a limit of 10, 8 rows and 4 sources, room is
        // 2 and only the two lowest are copied.
        for (size_t k = 0; k < sources.size() && k < room; ++k)
            sourceLayers.push_back (&sources[k]->layer);
        for (Layer* source : sourceLayers)
        {
            addLayerItem (makeCopy (*source), -1, false);
            copied = true;
        }
        if (!sources.empty())
            layerManager->invalidateAbove (&sources.front()->layer, true);
        layoutRows();
        resized();
    }
    if (addLayerButton != nullptr && atLimit())
        addLayerButton->setEnabled (false);
    if (copied)
        pushUndo();
    if (delegate != nullptr)
        delegate->focusCanvas();
}

//--------------------------------------------------------------------------------------------------
// Removing

void LayerController::removeLayerItemAt (int index)
{
    if (index >= 0 && index < rowCount())
        removeLayerItem (layerItems[static_cast<size_t> (index)]);
}

void LayerController::removeLayer (Layer* layer)
{
    if (layer == nullptr)
        return;
    if (auto* row = findLayerItem (layer))
        removeLayerItem (row);
}

void LayerController::removeLayerItem (LayerItem* item)
{
    // Handles sub-rows and top-level rows, and ends with updateComponent, after which row pointers
    // held by the caller are stale. It pushes no undo step; removeSelected does that.
    if (item == nullptr || layerManager == nullptr)
        return;
    if (auto* sub = dynamic_cast<SubLayerItem*> (item))
    {
        LayerItem* parent = sub->parentItem;
        auto& subs = parent->subLayerItems;
        auto it = std::find (subs.begin(), subs.end(), sub);
        if (it == subs.end())
            return;
        const auto j = static_cast<size_t> (it - subs.begin());
        subs.erase (it);
        // The next sub-row moves up into the freed index and is selected; after the last one it is
        // the new last, and with none left the parent. Deleting index 2 of three gives min(2, 1) =
        // 1.
        selectLayerItem (subs.empty() ? parent : subs[std::min (j, subs.size() - 1)], false, false);
        // Fetched while the row still exists, because the layer is deleted only after its row,
        // which refers to it.
        Layer* subLayer = &sub->subLayer;
        delete sub;
        {
            // Removal and deletion share one lock, so a render pass cannot meet the sub-layer
            // between the two.
            auto guard = layerManager->lockAgainstRendering();
            parent->layer.removeSubLayer (subLayer);
            delete subLayer;
        }
        layerManager->invalidateFrom (&parent->layer, true);
    }
    else
    {
        auto it = std::find (layerItems.begin(), layerItems.end(), item);
        if (it == layerItems.end())
            return;
        const int i = static_cast<int> (it - layerItems.begin());
        Layer* layer = &item->layer;
        // The layer lets go of its controls before the row is deleted, and the row goes before the
        // layer it refers to leaves the stack.
        layer->removeControls();
        layerItems.erase (it);
        delete item;
        {
            auto guard = layerManager->lockAgainstRendering();
            layerManager->removeLayer (layer);
        }
        // Selects the row just below the removed one: after index 2 of four rows went, index 1.
        // Removing the lowest row selects the new lowest, and an empty list clears the selection.
        if (layerItems.empty())
            selectLayerItem (nullptr, false, false);
        else
            selectLayerItem (layerItems[static_cast<size_t> (i == 0 ? 0 : std::min (i - 1, rowCount() - 1))], false,
                             false);
        layerManager->requestRender (nullptr);
    }
    updateComponent();
    tellListeners (nullptr);
}

void LayerController::removeSelected()
{
    if (layerManager == nullptr)
        return;
    for (auto* row : layerItems)
        for (auto* sub : row->subLayerItems)
            if (sub->layer.isSelected())
            {
                // One selected sub-layer goes per call, ahead of selected rows. The return is
                // needed because the removal has rebuilt the rows these loops run over.
                removeLayerItem (sub);
                pushUndo();
                return;
            }

    std::vector<LayerItem*> doomed;
    for (auto* row : layerItems)
        if (isSelectedRow (row) && !row->layer.isPinned())
            doomed.push_back (row);
    if (doomed.size() == 1)
        removeLayerItem (doomed.front());
    else if (doomed.size() > 1)
    {
        // Done here and not through removeLayerItem, whose rebuild after the first removal would
        // delete the other rows still waiting in doomed. The rows are rebuilt once, after the
        // loop.
        for (auto* row : doomed)
        {
            Layer* layer = &row->layer;
            layer->removeControls();
            layerItems.erase (std::find (layerItems.begin(), layerItems.end(), row));
            delete row;
            auto guard = layerManager->lockAgainstRendering();
            layerManager->removeLayer (layer);
        }
        selectLayerItem (layerItems.empty() ? nullptr : layerItems.back(), false, false);
        layerManager->requestRender (nullptr);
        updateComponent();
        tellListeners (nullptr);
    }
    if (doomed.empty())
        return; // nothing went: nothing to undo
    resized();
    if (addLayerButton != nullptr && maxLayers >= 0 && rowCount() < maxLayers)
        addLayerButton->setEnabled (true);
    pushUndo();
}

//--------------------------------------------------------------------------------------------------
// Buttons and lists

void LayerController::showPopover (std::unique_ptr<SxPopoverComboBox> list, juce::Component* anchor)
{
    // Replaces, and so deletes, the popover shown before. This controller is the callback, so
    // choices arrive in itemSelected.
    popover = std::move (list);
    popover->popoverCallback = this;
    popover->showPopover (anchor);
}

void LayerController::controlChanged (juce::Component* control)
{
    if (control == nullptr || !hasWorkingImage())
        return;
    // The names must match those given in createContent; a control with another name is ignored.
    const auto name = control->getName();
    if (name == "addLayerButton")
    {
        auto list = std::make_unique<SxPopoverComboBox> ("addLayerButtonComboBox", 125, 500, true);
        if (delegate != nullptr)
            delegate->fillAddLayerList (*list);
        showPopover (std::move (list), addLayerButton);
    }
    else if (name == "duplicateLayerButton")
    {
        auto list = std::make_unique<SxPopoverComboBox> ("duplicateLayerPopoverBox", 150, 150, false);
        const juce::Colour white (250, 250, 250);
        // layerMenuChosen works by index, so the order of these items is fixed: 0 duplicate, 1
        // reset, 2 preset, 3 defaults. The optional item comes last so that its absence shifts no
        // other index.
        list->addItem ("Duplicate Layer", 14.0f, white);
        list->addItem ("Reset Layers", 14.0f, white);
        list->addItem ("Save Layer Preset", 14.0f, white);
        if (delegate != nullptr && delegate->hasDefaultSettingsCommands())
            list->addItem ("Save Layers as Defaults", 14.0f, white);
        // True when at least one selected top-level row is not pinned. A selected sub-layer alone
        // does not enable the two commands.
        const bool available = std::any_of (layerItems.begin(), layerItems.end(), [] (const LayerItem* r)
                                            { return r->layer.isSelected() && !r->layer.isPinned(); });
        list->setItemEnabled ("Duplicate Layer", available && !atLimit());
        list->setItemEnabled ("Save Layer Preset", available);
        showPopover (std::move (list), duplicateLayerButton);
    }
    else if (name == "removeLayerButton")
        removeSelected();
}

void LayerController::itemSelected (SxPopoverComboBox* list, int index)
{
    if (list == nullptr)
        return;
    // The add list is filled by the delegate, which therefore also interprets the index chosen
    // from it.
    if (list->getName() == "addLayerButtonComboBox")
    {
        if (delegate != nullptr)
            delegate->addLayerChosen (*list, index);
    }
    else if (list->getName() == "duplicateLayerPopoverBox")
        layerMenuChosen (index);
}

void LayerController::popoverDismissed (SxPopoverComboBox*) {}

void LayerController::layerMenuChosen (int index)
{
    switch (index)
    {
        case 0:
            duplicateSelected();
            break;
        case 1:
        {
            // The layers' settings are at stake: Return and Escape keep them, only Reset resets.
            juce::Component::SafePointer<LayerController> self (this);
            // The answer arrives through a callback that may run after the panel is gone; the
            // guarded pointer turns it into nothing then.
            sx::askBeforeDestroying ("Reset Layers?", "This will clear your layers and set them to the defaults",
                                     "Reset", this,
                                     [self] (bool reset)
                                     {
                                         if (self != nullptr)
                                             self->resetLayersConfirmed (reset ? 1 : 0);
                                     });
            break;
        }
        case 2:
            if (delegate != nullptr)
                delegate->saveSelectedLayersAsPreset();
            break;
        case 3:
            if (delegate != nullptr)
                delegate->saveStartupSettings();
            break;
        default:
            break;
    }
}

// 0 keeps the layers; another value lets the delegate set them up anew.
void LayerController::resetLayersConfirmed (int result)
{
    if (result != 0 && delegate != nullptr)
        delegate->setupLayersForNewImage (true);
}

//--------------------------------------------------------------------------------------------------
// Timers

void LayerController::timerCallback (int timerId)
{
    // A MultiTimer repeats until stopped, so stopping it first makes the three timers single-shot.
    stopTimer (timerId);
    if (timerId == kArmTimer)
        dragArmed = true;
    else if (timerId == kFadeTimer)
    {
        for (auto* row : layerItems)
            animator.fadeIn (row, 150);
    }
    else if (timerId == kCommitTimer && layerManager != nullptr)
    {
        // A row index, so the layer to render from is one higher in the stack: lowest 2
        // invalidates from layer 3. For 0 the whole stack is invalidated and a render requested.
        // The undo step is pushed here, once per finished reorder.
        const int lowest = lowestMovedIndex;
        if (lowest != 0)
        {
            if (Layer* from = layerManager->getLayer (lowest + 1))
                layerManager->invalidateFrom (from, true);
        }
        else
        {
            layerManager->invalidateAll();
            layerManager->requestRender (nullptr);
        }
        pushUndo();
    }
}

//--------------------------------------------------------------------------------------------------
// The reorder drag

void LayerController::clearDrag()
{
    stopTimer (kArmTimer);
    // The shadow is a child of the row container, so it must go before a rebuild deletes that
    // container's children; otherwise the smart pointer would be left with a deleted object.
    dragShadow.reset();
    dragItem = nullptr;
    isDraggingLayers = false;
    dragArmed = false;
    dragGeneration = -1;
}

// Finds the slot whose centre is nearest to the item's centre. Rows 40 high have slots at y 0, 41
// and 82 with centres 21, 62 and 103; an item dragged to y 50 has its centre at 70, so the middle
// one wins with distance 8. On a tie the upper slot stays, as only a smaller distance replaces it.
int LayerController::findDropIndex (LayerItem* item) const
{
    auto it = std::find (layerItems.begin(), layerItems.end(), item);
    int result = static_cast<int> (it - layerItems.begin());
    int best = 10000;
    int y = 0;
    const int centre = item->getY() + item->getHeight() / 2;
    for (int j = rowCount() - 1; j >= 0; --j)
    {
        const int h = layerItems[static_cast<size_t> (j)]->getTotalHeight();
        const int distance = std::abs (y + h / 2 + 1 - centre);
        if (distance < best)
            result = j;
        best = std::min (best, distance);
        y += h + 1;
    }
    return result;
}

void LayerController::restackFromRows()
{
    // Takes the layers out and appends them again from the lowest row up, which gives the stack
    // the order of layerItems. The lock spans both steps, so no render pass sees a half-filled
    // stack.
    auto guard = layerManager->lockAgainstRendering();
    layerManager->removeLayers (false, false);
    for (auto* row : layerItems)
        layerManager->appendLayer (&row->layer);
}

void LayerController::mouseDown (const juce::MouseEvent& e)
{
    dragShadow.reset();
    if (!hasWorkingImage())
        return;
    // kNoMove stands above the real row indices, so the minimum taken during the drag works, and a
    // value still equal to it at release means that nothing moved.
    lowestMovedIndex = kNoMove;
    isDraggingLayers = false;

    juce::Component* c = e.eventComponent;
    juce::Component* p = c != nullptr ? c->getParentComponent() : nullptr;
    LayerItem* row = nullptr;
    // The event may come from a part of the name field, the field itself, a part of a row or the
    // row itself; these tests lead each of them back to its row. A pinned row or a press elsewhere
    // starts no drag.
    if (auto* name = dynamic_cast<LayerCenterItem*> (p))
        row = name->ownerItem;
    else if (auto* ownName = dynamic_cast<LayerCenterItem*> (c))
        row = ownName->ownerItem;
    else if (auto* parentRow = dynamic_cast<LayerItem*> (p))
        row = parentRow;
    else
        row = dynamic_cast<LayerItem*> (c);

    if (row == nullptr || row->layer.isPinned())
    {
        dragItem = nullptr;
        return;
    }
    dragItem = row;
    dragGeneration = rowGeneration;
    row->isBeingDragged = false;
    dragArmed = false;
    // Kept in the container's coordinates, as in mouseDrag, so that the difference between the two
    // is the distance to move.
    lastDragY = e.getEventRelativeTo (layerContainer).getPosition().y;
    // Resting for 400 ms turns the press into a reorder drag; moving earlier scrolls the list.
    startTimer (kArmTimer, 400);
    if (scroller != nullptr)
        scroller->mouseDown (e.getEventRelativeTo (scroller));
}

void LayerController::mouseDrag (const juce::MouseEvent& event)
{
    if (!hasWorkingImage() || layerContainer == nullptr)
        return;
    const auto e = event.getEventRelativeTo (layerContainer);
    bool justArmed = false;
    if (!isDraggingLayers && !dragArmed)
    {
        const auto pos = e.getPosition();
        // A pointer within x 88 to 163 and y 2 to 10 of the row container arms the reorder without
        // the wait, and justArmed also lifts the 8 pixel threshold below.
        dragArmed = pos.x >= 88 && pos.x <= 163 && pos.y >= 2 && pos.y <= 10;
        justArmed = dragArmed;
    }
    if (!(e.getDistanceFromDragStart() > 8 || isDraggingLayers || justArmed))
        return;
    // A rebuild since the press took the rows away: this drag is over.
    if (dragItem == nullptr || dragGeneration != rowGeneration)
        return;
    LayerItem* dragged = dragItem.getComponent();
    // Restarted at each movement, so while the drag is not armed the 400 ms count from the last
    // movement and a steady pull goes on scrolling.
    startTimer (kArmTimer, 400);

    if (!dragArmed)
    {
        dragged->isBeingDragged = true;
        if (scroller != nullptr)
            scroller->mouseDrag (event.getEventRelativeTo (scroller));
        return;
    }

    // Filled from the top down, so its last entry is the lowest row. Dragging an unselected row
    // moves that row alone and drops the selected ones gathered so far; dragging a selected row
    // takes the whole selection along.
    std::vector<LayerItem*> moving;
    for (auto it = layerItems.rbegin(); it != layerItems.rend(); ++it)
    {
        if (*it == dragged && !dragged->layer.isSelected())
        {
            moving = {dragged};
            break;
        }
        if ((*it)->layer.isSelected())
            moving.push_back (*it);
    }
    if (moving.empty())
        moving = {dragged};
    for (auto* row : moving)
        row->isBeingDragged = true;

    if (dragShadow == nullptr)
    {
        dragShadow = std::make_unique<SxComponent> (juce::String());
        // 15 pixels taller than the row, so the picture along the bottom sticks out below it.
        // Clicks pass through, so the shadow does not catch the pointer during the drag.
        dragShadow->setSize (dragged->getWidth(), dragged->getHeight() + 15);
        dragShadow->setInterceptsMouseClicks (false, false);
        auto* image = new juce::ImageComponent (juce::String());
        image->setComponentID ("topBarShadow");
        image->setImage (picture (Picture::dragShadow), juce::RectanglePlacement::stretchToFit);
        dragShadow->addAndMakeVisible (image);
        sxSetBounds (*image, "0, parent.height - 15, left + parent.width, top + 15");
        layerContainer->addAndMakeVisible (dragShadow.get());
    }

    isDraggingLayers = true;
    // Measured in the container, so the row also follows when the list scrolls under a pointer
    // that stands still.
    const int dy = e.getPosition().y - lastDragY;
    int dropIndex = 0;
    auto indexOf = [this] (LayerItem* row)
    { return static_cast<int> (std::find (layerItems.begin(), layerItems.end(), row) - layerItems.begin()); };

    if (moving.size() > 1)
        for (auto* row : moving)
            row->toFront (false);
    sxClearPositioner (*dragged);
    // Running slides jump to their ends first; otherwise the animation would go on moving the row
    // away from the pointer.
    if (animator.isAnimating (dragged))
        animator.cancelAllAnimations (true);
    dragged->setTopLeftPosition (dragged->getX(), dragged->getY() + dy);
    dragShadow->toFront (false);
    if (moving.size() == 1)
        dragged->toFront (false);
    else
        dragShadow->toBehind (dragged);
    dragShadow->setTopLeftPosition (dragged->getPosition());

    // The drop slot is measured at the lowest moving row. lowestMovedIndex keeps the smallest
    // index touched during the drag: a move from 4 to 2 gives 2, and the rendering after the drop
    // starts from there.
    LayerItem* lowest = moving.size() == 1 ? dragged : moving.back();
    dropIndex = findDropIndex (lowest);
    const int current = indexOf (lowest);
    if (dropIndex != current)
        lowestMovedIndex = std::min ({lowestMovedIndex, current, dropIndex});

    lastDragY = e.getPosition().y;
    dragLayerItem (dropIndex, moving, dragged);

    if (scroller != nullptr)
    {
        const auto at = event.getEventRelativeTo (scroller).getPosition();
        // Near an edge the list scrolls, and the auto-repeat sends further drag events every 50
        // ms, so it keeps scrolling while the pointer is still.
        if (scroller->autoScroll (at.x, at.y, 15, 30))
            juce::Desktop::getInstance().beginDragAutoRepeat (50);
    }
}

void LayerController::dragLayerItem (int dropIndex, const std::vector<LayerItem*>& moving, LayerItem* dragged)
{
    if (layerManager == nullptr || moving.empty())
        return;
    if (moving.size() == 1)
    {
        LayerItem* row = moving.front();
        auto it = std::find (layerItems.begin(), layerItems.end(), row);
        const int i = static_cast<int> (it - layerItems.begin());
        // A row that is not in the top-level list, such as a sub-row, or one already in its slot
        // changes nothing.
        if (it == layerItems.end() || i == dropIndex)
            return;
        layerItems.erase (it);
        // Applied after the erase, so dropIndex is the row's final index: moving A to 2 in A, B,
        // C, D gives B, C, A, D. Its layer then goes before D's, or to the top of the stack when
        // no row follows.
        const auto d = static_cast<size_t> (std::clamp (dropIndex, 0, rowCount()));
        layerItems.insert (layerItems.begin() + static_cast<std::ptrdiff_t> (d), row);
        {
            // Out and back in as one change: a pass sees the stack before or after it.
            auto guard = layerManager->lockAgainstRendering();
            layerManager->detachLayer (&row->layer);
            if (d + 1 < layerItems.size())
                layerManager->insertLayerBefore (&row->layer, &layerItems[d + 1]->layer);
            else
                layerManager->appendLayer (&row->layer);
        }
        // The other rows slide to their slots while the dragged one stays with the pointer, its
        // own slot left open by counting its height.
        int y = 0;
        for (auto rit = layerItems.rbegin(); rit != layerItems.rend(); ++rit)
        {
            if (*rit != row)
                animateRow (*rit, y, 1.0f);
            y += (*rit)->getTotalHeight() + 1;
        }
        return;
    }

    // Only the dragged row may carry the ID, because the other selected rows are placed by
    // expressions relative to draggingLayer and so follow it without further calls.
    for (auto* r : layerItems)
        r->setComponentID ({});
    dragged->setComponentID ("draggingLayer");
    moveDraggedLayers (moving, dragged);

    int above = 0;
    for (auto rit = layerItems.rbegin(); rit != layerItems.rend() && *rit != dragged; ++rit)
        if ((*rit)->layer.isSelected())
            ++above;
    // Distances from the dragged row. With rows 40 high and two selected above it, offset starts
    // at 82 and drops to 41 for the nearer one; below it acc grows 41, 82. Unselected rows slide
    // to the slot that y has reached.
    int offset = (dragged->getTotalHeight() + 1) * above, acc = 0, y = 0;
    bool pastDragged = false;
    for (auto rit = layerItems.rbegin(); rit != layerItems.rend(); ++rit)
    {
        LayerItem* r = *rit;
        if (r == dragged)
            pastDragged = true;
        else if (!r->layer.isSelected())
            animateRow (r, y, 1.0f);
        else if (!pastDragged)
        {
            r->setBounds ("0, draggingLayer.top - " + juce::String (offset) + ", left + width, top + " +
                          juce::String (r->getHeight()));
            offset -= r->getTotalHeight() + 1;
        }
        else
        {
            acc += r->getTotalHeight() + 1;
            r->setBounds ("0, draggingLayer.top + " + juce::String (acc) + ", left + width, top + " +
                          juce::String (r->getHeight()));
        }
        y += r->getTotalHeight() + 1;
    }
}

// Gathers the selected rows into one block around the dragged row and rebuilds layerItems and the
// stack in that order. The selection is read from the layers; the list passed in is not used.
void LayerController::moveDraggedLayers (const std::vector<LayerItem*>&, LayerItem* dragged)
{
    std::vector<LayerItem*> selected, others; // top-down
    for (auto rit = layerItems.rbegin(); rit != layerItems.rend(); ++rit)
        ((*rit)->layer.isSelected() ? selected : others).push_back (*rit);
    int aboveCount = 0;
    LayerItem* highest = nullptr;
    for (auto* r : selected)
    {
        if (r == dragged)
            break;
        if (highest == nullptr)
            highest = r;
        ++aboveCount;
    }
    // Height of the selected rows above the dragged one, taken as equally high; subtracting it
    // gives the top of the block.
    const int a = highest != nullptr ? aboveCount * highest->getTotalHeight() : 0;
    const int h = std::max (1, dragged->getTotalHeight());
    // k is the number of unselected rows that stay above the block, found by rounding the block's
    // top to whole rows. With h 40, the dragged row at y 130 and one selected row above it, (130 -
    // 40 + 20) / 40 = 2.75, cut to 2. The maximum of 1 for h avoids a division by zero, and the
    // clamp covers drags beyond either end.
    int k = static_cast<int> (static_cast<float> (dragged->getY() - a + h / 2) / static_cast<float> (h));
    k = std::clamp (k, 0, static_cast<int> (others.size()));

    std::vector<LayerItem*> order (others.begin(), others.begin() + k);
    order.insert (order.end(), selected.begin(), selected.end());
    order.insert (order.end(), others.begin() + k, others.end());
    // order was assembled top-down, while layerItems runs bottom-up.
    std::reverse (order.begin(), order.end());
    layerItems = order;
    restackFromRows();
}

void LayerController::mouseUp (const juce::MouseEvent& e)
{
    dragShadow.reset();
    stopTimer (kArmTimer);
    if (scroller == nullptr || !hasWorkingImage())
        return;
    for (auto* row : layerItems)
        row->isBeingDragged = false;
    // The scroller was handed the press and the movements too, so it needs the release to end its
    // own drag.
    scroller->mouseUp (e.getEventRelativeTo (scroller));

    const bool sameRows = dragGeneration == rowGeneration;
    juce::Component* pressedParent = e.eventComponent != nullptr ? e.eventComponent->getParentComponent() : nullptr;
    // Commits only a drag that really moved rows and whose rows still exist; after a rebuild the
    // generations differ and dragItem may be gone.
    if (isDraggingLayers && dragItem != nullptr && sameRows && layerManager != nullptr)
    {
        restackFromRows();
        Layer* pinned = layerManager->getPinnedLayer();
        // A pinned layer must stay the first effect layer. If the drag pushed it up, it returns to
        // index 1 of the stack, and its row to the start of layerItems to match.
        if (pinned != nullptr && pinned != layerManager->getFirstEffectLayer())
        {
            {
                auto guard = layerManager->lockAgainstRendering();
                layerManager->movePinnedLayerToIndexOne();
            }
            lowestMovedIndex = 1;
            if (auto* row = findLayerItem (pinned))
            {
                layerItems.erase (std::find (layerItems.begin(), layerItems.end(), row));
                layerItems.insert (layerItems.begin(), row);
            }
        }
        // Waits 160 ms so that the rendering and the undo step come after the 150 ms slide of the
        // rows into place.
        if (lowestMovedIndex < kNoMove)
            startTimer (kCommitTimer, 160);
        if (auto* sub = dynamic_cast<SubLayerItem*> (pressedParent))
        {
            if (sub->parentItem != nullptr)
                sub->parentItem->layoutSubLayerItems();
        }
        else
            layoutRows();
    }
    isDraggingLayers = false;
    dragItem = nullptr;
    // A release on a picture inside a sub-row is passed to the sub-row in its own coordinates,
    // whether or not a drag took place.
    if (dynamic_cast<juce::ImageComponent*> (e.eventComponent) != nullptr)
        if (auto* sub = dynamic_cast<SubLayerItem*> (pressedParent))
            sub->mouseUp (e.getEventRelativeTo (sub));
}
