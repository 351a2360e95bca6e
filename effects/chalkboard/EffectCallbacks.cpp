// What the chalkboard effect answers to its tools and its placed objects: brush dabs, the outline
// of the selected objects while a brush is active, placement changes, selection, fitting and
// deletion, and the taking down of its controls and tools.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "model/LayerHost.h"
#include "ui/KitHost.h"

#include <algorithm>

namespace
{
constexpr int resizeTimer = 101;

bool isChalkDrawnItem (const SxFunItem& item)
{
    const juce::String name = item.getClassName();
    return name == "ChalkboardFunItem" || name == "ChalkboardBubbleItem";
}
} // namespace

void ChalkboardEffect::drawSegment (SxTool* tool, const SxPoint& to, const SxPoint&, SxBrush& brush, bool)
{
    strokeSegment (tool, to, brush);
}

void ChalkboardEffect::strokeEnded (SxTool* tool, const SxPoint* points, int count)
{
    if (tool == nullptr || (tool != brushOnTool && tool != brushOffTool) || points == nullptr || count <= 0)
        return;
    // A dab reaches as far as half the brush beyond its point.
    const float reach = 0.5f * (tool == brushOnTool ? paintBrushSize : eraseBrushSize) + 3.0f;
    for (auto* item : placedItems)
    {
        if (dynamic_cast<SxChalkboardFunItem*> (item) == nullptr)
            continue;
        const SxBounds box = quadBoundingBox (*item);
        for (int i = 0; i < count; ++i)
            if (points[i].x >= box.left - reach && points[i].x <= box.right + reach && points[i].y >= box.top - reach &&
                points[i].y <= box.bottom + reach)
            {
                pushUndo();
                return;
            }
    }
}

void ChalkboardEffect::paintToolOverlay (SxTool* tool, juce::Graphics& g, GenericAppDocument* canvas)
{
    drawItemOutlines (tool, g, canvas);
}

void ChalkboardEffect::strokeSegment (SxTool* tool, const SxPoint& position, SxBrush& brush)
{
    if (tool == nullptr || (tool != brushOnTool && tool != brushOffTool))
        return;
    // A pass that is drawing the objects must not see a half-written dab.
    auto guard = lockAgainstRendering();
    for (auto* item : placedItems)
    {
        auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
        if (chalkItem == nullptr)
            continue;
        if (tool == brushOnTool)
            chalkItem->paintStroke (position, brush, brushPaintColour, sxAlpha (brushPaintColour) == 0);
        else
            chalkItem->eraseStroke (position, brush, 255, false);
    }
}

void ChalkboardEffect::drawItemOutlines (SxTool* tool, juce::Graphics& g, GenericAppDocument*)
{
    if (tool == nullptr || (tool != brushOnTool && tool != brushOffTool))
        return;
    SxKitHost* host = getMainComponent();
    SxKitCanvas* canvas = host != nullptr ? host->getCanvas() : nullptr;
    g.setColour (juce::Colour (255, 120, 120));
    // Painted during a preview render too: from copies of the geometry, writing nothing.
    for (auto* item : placedItems)
    {
        if (!item->isSelected)
            continue;
        const SxPlacement shape = geometryCopy (*item);
        juce::Point<float> p[4];
        for (int corner = 0; corner < 4; ++corner)
        {
            SxPoint handle;
            shape.getHandlePosition (handle, corner);
            const juce::Point<float> imagePoint (handle.x, handle.y);
            p[corner] = canvas != nullptr ? canvas->imageToCanvasPoint (imagePoint) : imagePoint;
        }
        g.drawLine ({p[0], p[2]}, 1.1f);
        g.drawLine ({p[2], p[3]}, 1.1f);
        g.drawLine ({p[3], p[1]}, 1.1f);
        g.drawLine ({p[1], p[0]}, 1.1f);
    }
}

void ChalkboardEffect::placementChanged (SxTool*, SxFunItem* item, const SxPlacement& oldPlacement, const SxBounds&,
                                         bool changed)
{
    if (!changed || item == nullptr)
        return;
    const bool resized = item->scale.x != oldPlacement.scale.x || item->scale.y != oldPlacement.scale.y;
    if (resized && isChalkDrawnItem (*item))
    {
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        {
            // The release of a corner drag pressed before a preview render started comes during it.
            auto guard = lockAgainstRendering();
            chalkItem->maskDirty = true;
        }
        startTimer (resizeTimer, 50);
    }
    pushUndo();
}

SxFunItem* ChalkboardEffect::itemSelected (SxTool*, SxFunItem* item)
{
    if (itemControlsArea != nullptr)
        itemControlsArea->removeAllChildren();
    if (item == nullptr)
    {
        currentItem = nullptr;
        if (itemControlsArea != nullptr)
            itemControlsArea->fitToControls();
        return nullptr;
    }
    auto found = std::find (placedItems.begin(), placedItems.end(), item);
    if (found != placedItems.end() && found != placedItems.begin())
    {
        // The pass draws the list in order: it must not walk it while it is reordered.
        auto guard = lockAgainstRendering();
        std::rotate (placedItems.begin(), found, found + 1);
    }
    if (itemControlsArea != nullptr)
    {
        item->buildEditPopover (itemControlsArea);
        item->editPopoverShown();
        itemControlsArea->fitToControls();
    }
    currentItem = item;
    return item;
}

void ChalkboardEffect::fitNewItem (SxFunItem* item)
{
    if (item == nullptr)
        return;
    const SxPoint size = getWorkingSize();
    const int W = static_cast<int> (size.x), H = static_cast<int> (size.y);
    if (W <= 0 || H <= 0)
        return;
    {
        auto guard = lockAgainstRendering();
        const int64_t w0 = static_cast<int64_t> (item->scale.x - 1.0f);
        const int64_t h0 = static_cast<int64_t> (item->scale.y - 1.0f);
        if (w0 != 0 && h0 != 0)
        {
            int64_t w = W - 1;
            int64_t h = (W - 1) * h0 / w0;
            if (h > H - 1)
            {
                w = (H - 1) * w0 / h0;
                h = H - 1;
            }
            item->scale = {static_cast<float> (w + 1), static_cast<float> (h + 1)};
        }
        else
        {
            item->scale = {std::trunc (item->scale.x), std::trunc (item->scale.y)};
        }
        item->center = {static_cast<float> (W) / 2.0f, static_cast<float> (H) / 2.0f};
        item->orientation = 0.0;
        item->update();
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            chalkItem->maskDirty = true;
    }
    pushUndo();
    item->updateControls();
    notifyChanged (nullptr);
}

void ChalkboardEffect::deleteItem (SxFunItem* item)
{
    auto found = std::find (placedItems.begin(), placedItems.end(), item);
    if (item == nullptr || found == placedItems.end())
        return;
    if (itemControlsArea != nullptr)
        itemControlsArea->deleteAllChildren();
    const SxBounds area = quadBoundingBox (*item);
    {
        // A render pass may be drawing the object: wait for it, then take the object away.
        auto guard = lockAgainstRendering();
        placedItems.erase (found);
        if (currentItem == item)
            currentItem = nullptr;
        delete item;
    }
    if (!placedItems.empty())
        selectInPlacementTool (placedItems.front());
    getLayerHost().renderArea (&area, false);
    pushUndo();
    if (placementTool != nullptr)
        if (auto* canvasComponent = placementTool->getParentComponent(); canvasComponent != nullptr)
            canvasComponent->repaint();
    if (SxKitHost* host = getMainComponent())
        if (SxKitCanvas* canvas = host->getCanvas())
            canvas->asComponent().repaint();
}

void ChalkboardEffect::selectInPlacementTool (SxFunItem* item)
{
    EffectToolKit* kit = getEffectToolKit();
    if (kit != nullptr && placementTool != nullptr)
    {
        kit->selectItem (*placementTool, item);
        return;
    }
    // Without a placement tool the effect selects the object itself, as the tool would.
    {
        auto guard = lockAgainstRendering();
        selectOnly (placedItems, item);
    }
    itemSelected (nullptr, item);
}

void ChalkboardEffect::removeControls()
{
    closeLibraryCallOut();
    // The objects' controls belong to the objects, not to the page: take them out before the
    // page goes, then delete them.
    if (itemControlsArea != nullptr)
        itemControlsArea->removeAllChildren();
    Layer::removeControls();
    for (auto* item : placedItems)
    {
        delete item->popoverPanel.getComponent();
        item->popoverPanel = nullptr;
        item->controls.clear();
    }
    for (auto* tool : {&placementTool, &brushOnTool, &brushOffTool})
    {
        if (tool->getComponent() == nullptr)
            continue;
        getLayerHost().setActiveTool (nullptr);
        delete tool->getComponent();
        *tool = nullptr;
    }
    funStuffLibraryList.reset();
    boundControls.clear();
}
