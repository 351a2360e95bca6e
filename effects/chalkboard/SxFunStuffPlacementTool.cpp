/*
 * Lets the user select, move, turn, scale, duplicate and delete placed objects with the pointer
 * and keys, and paints their handles. A press stores its meaning in press, with activeItem and
 * pressPlacement; drags apply it, and the release commits it or runs the button. Hit tests on
 * objects use picture coordinates, while buttons and grab distances use canvas coordinates. The
 * list belongs to the callback, so remembered object pointers are looked up in it before they are
 * followed. Placement changes are made under lockPlacements and end with update().
 */
#include "effects/chalkboard/SxFunStuffPlacementTool.h"

#include "effects/chalkboard/SxFunItem.h"
#include "imaging/kernels/KernelMath.h"
#include "model/LayerHost.h"
#include "tools/ToolArtwork.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{
// Corner numbers run down the left side first: 0 top left, 1 bottom left, 2 top right, 3 bottom
// right.
SxPenPoint cornerOf (const SxPlacement& p, int index)
{
    SxPenPoint out;
    p.getHandlePosition (out, index);
    return out;
}

// Compares addresses without following the pointer, so it can be asked about an object that has
// since been deleted.
bool listed (const std::vector<SxFunItem*>& list, const SxFunItem* item)
{
    return item != nullptr && std::find (list.begin(), list.end(), item) != list.end();
}

bool inside (const SxPlacement& placement, const SxPenPoint& q)
{
    return placement.hitTest (q) >= 1.0f;
}

// The object a click at the picture point takes: the topmost unlocked object under it, else the
// topmost locked one, else null. The photo object lies across the whole board and under every
// other object as a person sees it, wherever selecting has moved it in the list: it comes last.
SxFunItem* topmostUnder (const std::vector<SxFunItem*>& list, const SxPenPoint& q)
{
    // Four passes in order of preference: unlocked objects, locked objects, the unlocked photo,
    // the locked photo. Each walks the list from its end, where the topmost object is.
    for (bool photo : {false, true})
        for (bool locked : {false, true})
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if ((*it)->isBoardPhoto() == photo && (*it)->isCurrentlyLocked == locked &&
                    inside (geometryCopy (**it), q))
                    return *it;
    return nullptr;
}

const juce::Image& buttonPicture (const char* name)
{
    // Decoded once and kept for the life of the process.
    static std::map<std::string, juce::Image> pictures;
    // The reference stays good as the map grows. A picture that failed to load remains invalid in
    // the map and is tried again at the next call.
    auto& picture = pictures[name];
    if (!picture.isValid())
        picture = toolArtwork (name);
    return picture;
}
} // namespace

SxFunStuffPlacementTool::SxFunStuffPlacementTool (const juce::String& name, const juce::Image& normal,
                                                  const juce::Image& over, const juce::Image& selectedPicture)
    : SxPlacementTool (name, normal, over, selectedPicture)
{
    selectedIndex = 0;
}

std::vector<SxFunItem*>& SxFunStuffPlacementTool::itemList()
{
    // Without a callback this is the tool's own noItems, so callers get a list to work on and need
    // no null test.
    return funStuffCallback != nullptr ? funStuffCallback->getItems (this) : noItems;
}

std::unique_lock<std::recursive_mutex> SxFunStuffPlacementTool::lockPlacements()
{
    // Without a callback the returned lock holds no mutex, and callers can keep it in scope all
    // the same.
    return funStuffCallback != nullptr ? funStuffCallback->lockItemsAgainstRendering()
                                       : std::unique_lock<std::recursive_mutex>();
}

SxBounds SxFunStuffPlacementTool::pictureBounds() const
{
    const SxPoint size = document != nullptr ? document->getImageSize() : SxPoint();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    // The edges are the last pixels, not one past them: an 800 x 600 image gives 0 to 799 and 0 to
    // 599.
    return {0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f};
}

void SxFunStuffPlacementTool::renderWhole (bool flag)
{
    const SxBounds whole = pictureBounds();
    getLayerHost().renderArea (&whole, flag);
}

//--------------------------------------------------------------------------------------------------
// Selection

void SxFunStuffPlacementTool::setSelected (bool shouldBeSelected)
{
    SxPlacementTool::setSelected (shouldBeSelected);
    if (!shouldBeSelected)
        return;
    auto& list = itemList();
    if (list.empty())
        return;
    for (auto* item : list)
        if (item->isSelected)
        {
            if (funStuffCallback != nullptr)
                funStuffCallback->itemSelected (this, item);
            return;
        }
    // With no object selected yet, the first in the list is taken, so the tool opens with handles
    // to grab.
    selectItem (list.front());
}

void SxFunStuffPlacementTool::selectItem (SxFunItem* item)
{
    auto& list = itemList();
    {
        // The lock covers just the flags and geometry; it is let go before the callback runs, and
        // bringToFront takes its own.
        auto guard = lockPlacements();
        selectOnly (list, item);
    }
    const auto it = std::find (list.begin(), list.end(), item);
    // Becomes -1 for null and for an object that is not listed; bringToFront then does nothing and
    // the callback is told null.
    selectedIndex = item != nullptr && it != list.end() ? static_cast<int> (it - list.begin()) : -1;
    if (bringToFrontOnSelect)
        bringToFront();
    // Read back through selectedIndex, since bringToFront may have moved the object and updated
    // the index.
    if (funStuffCallback != nullptr)
        funStuffCallback->itemSelected (this, selectedIndex >= 0 ? list[static_cast<size_t> (selectedIndex)] : nullptr);
}

void SxFunStuffPlacementTool::bringToFront()
{
    auto& list = itemList();
    if (selectedIndex < 0 || selectedIndex >= static_cast<int> (list.size()) || list.size() < 2)
        return;
    // Held across both list changes, so that a render pass never walks the list while the object
    // is out of it. With A, B, C and index 0 the list becomes B, C, A and the index 2. No redraw
    // is asked for here.
    auto guard = lockPlacements();
    SxFunItem* item = list[static_cast<size_t> (selectedIndex)];
    list.erase (list.begin() + selectedIndex);
    list.push_back (item);
    selectedIndex = static_cast<int> (list.size()) - 1;
}

void SxFunStuffPlacementTool::sendToBack()
{
    auto& list = itemList();
    if (selectedIndex < 0 || selectedIndex >= static_cast<int> (list.size()) || list.size() < 2)
        return;
    // The mirror of bringToFront: A, B, C with index 2 becomes C, A, B with index 0. The redraw is
    // again left to the caller.
    auto guard = lockPlacements();
    SxFunItem* item = list[static_cast<size_t> (selectedIndex)];
    list.erase (list.begin() + selectedIndex);
    list.insert (list.begin(), item);
    selectedIndex = 0;
}

//--------------------------------------------------------------------------------------------------
// Buttons

SxFunStuffPlacementTool::ButtonLayout SxFunStuffPlacementTool::layoutButtons (const SxFunItem& item)
{
    const SxPlacement shape = geometryCopy (item);
    // Laid out in canvas points, so the buttons keep their spacing on screen at any zoom, and
    // along the top edge's own direction, so they turn with the object.
    const SxPenPoint tl = canvasPoint (cornerOf (shape, 0)), tr = canvasPoint (cornerOf (shape, 2)),
                     bl = canvasPoint (cornerOf (shape, 1)), br = canvasPoint (cornerOf (shape, 3));
    const SxPenPoint m ((tl.x + tr.x) / 2.0f, (tl.y + tr.y) / 2.0f), b ((bl.x + br.x) / 2.0f, (bl.y + br.y) / 2.0f);
    const float edge = pointDistance (tl, tr);
    // An edge of zero length has no direction; the zero vector puts all the top buttons at its
    // middle instead of dividing by zero.
    const SxPenPoint u = edge > 0.0f ? SxPenPoint ((tr.x - tl.x) / edge, (tr.y - tl.y) / edge) : SxPenPoint (0.0f, 0.0f);
    const auto along = [&m, &u] (float k) { return SxPenPoint (m.x + k * u.x, m.y + k * u.y); };
    // Counts the places along the top edge: delete has one, duplicate one, and edit and lock share
    // one between them.
    const int n = 1 + (item.showsDuplicateButton ? 1 : 0) + (item.showsEditMenuButton || item.showsLockButton ? 1 : 0);
    const float s = kButtonSpacing;

    ButtonLayout layout;
    layout.longTopEdge = edge >= kLongEdge;
    // With three places they sit at -s, 0 and s, delete in the middle. With two, delete moves half
    // a spacing away from the other: to -s/2 beside duplicate at s/2, or to s/2 beside edit or
    // lock at -s/2. On a short edge the others are not drawn and delete stays in the middle.
    layout.remove = n == 2 && layout.longTopEdge ? along (item.showsDuplicateButton ? -s / 2.0f : s / 2.0f) : m;
    layout.editOrLock = along (n == 3 ? -s : -s / 2.0f);
    layout.duplicate = along (n == 3 ? s : s / 2.0f);
    layout.fit = b;
    return layout;
}

void SxFunStuffPlacementTool::paintButtons (juce::Graphics& g, const SxFunItem& item)
{
    const ButtonLayout layout = layoutButtons (item);
    const auto draw = [&g] (const char* name, const SxPenPoint& at)
    {
        // Centres a 23 pixel picture on the point and cuts to whole pixels so it stays sharp: a
        // centre at 100.6 gives a left edge of 89.
        g.drawImage (buttonPicture (name), juce::Rectangle<float> (static_cast<float> (sx::truncToInt (at.x - 11.0f)),
                                                                   static_cast<float> (sx::truncToInt (at.y - 11.0f)),
                                                                   23.0f, 23.0f));
    };
    if (item.showsDeleteButton)
        draw (toolart::handleDelete, layout.remove);
    if (item.showsDuplicateButton && layout.longTopEdge)
        draw (toolart::handleDuplicate, layout.duplicate);
    if (item.showsLockButton && layout.longTopEdge)
        draw (item.isCurrentlyLocked ? toolart::handleLockClosed : toolart::handleLockOpen, layout.editOrLock);
    else if (item.showsEditMenuButton && layout.longTopEdge)
        draw (toolart::handleEdit, layout.editOrLock);
    if (item.showsFitButton)
        draw (toolart::handleFit, layout.fit);
}

//--------------------------------------------------------------------------------------------------
// Painting

void SxFunStuffPlacementTool::paintOverlay (juce::Graphics& g, const SxBounds&)
{
    auto& list = itemList();
    if (list.empty())
        return;
    // Painted at every repaint, during a preview render too: from copies of the geometry.
    const juce::Colour lockedGrey (150, 150, 150);
    for (auto* item : list)
    {
        // The selected object is left for the end, so its outline and handles lie over the other
        // outlines.
        if (item->isSelected)
            continue;
        if (outlineAllItems)
            paintOutline (g, geometryCopy (*item),
                          item->isCurrentlyLocked ? lockedGrey : juce::Colours::white, 2.0f);
        else if (item == hoverItem && outlineHoverItem)
            paintOutline (
                g, geometryCopy (*item),
                (item->isCurrentlyLocked ? lockedGrey : juce::Colours::white).withAlpha ((juce::uint8)150),
                1.1f);
    }
    // The index is worked out anew from the flags, as the list may have changed since the last
    // paint. With no flag set it stays 0, a valid place in this non-empty list, and the test below
    // then ends the painting.
    selectedIndex = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->isSelected)
            selectedIndex = static_cast<int> (i);
    SxFunItem& chosen = *list[static_cast<size_t> (selectedIndex)];
    if (!chosen.isSelected)
        return;
    const juce::Colour face = chosen.isCurrentlyLocked ? lockedGrey : juce::Colours::white;
    const SxPlacement shape = geometryCopy (chosen);
    paintOutline (g, shape, face, 2.0f);
    paintButtons (g, chosen);
    for (int c = 0; c < 4; ++c)
        paintDot (g, canvasPoint (cornerOf (shape, c)), 16.0f, 14.0f, face);
    paintDot (g, canvasPoint (shape.center), 16.0f, 14.0f, face);
}

//--------------------------------------------------------------------------------------------------
// Press

void SxFunStuffPlacementTool::canvasMouseDown (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 2)
    {
        // Stays set until the last pointer is lifted, so the finger left over from a two-finger
        // gesture cannot grab an object.
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
        return;
    }
    if (count != 1 || twoPointerGesture)
        return;
    press = Press::none;
    auto& list = itemList();
    if (list.empty())
        return;
    pointerPosition = SxPenPoint (static_cast<float> (e.x), static_cast<float> (e.y));
    const SxPenPoint q = picturePointOf (e);
    // In picture coordinates, unlike pointerPosition just above; a press that turns out to be a
    // move replaces it with an offset from the object's centre.
    grabPoint = q;
    activeItem = nullptr;

    bool decided = false;
    for (auto* s : list)
    {
        if (!s->isSelected)
            continue;
        activeItem = s;
        const SxPlacement shape = geometryCopy (*s);
        // The placement before the gesture: the release compares against it and hands it to the
        // callback as the start of the change.
        pressPlacement = shape;
        const auto dist = [this] (const SxPenPoint& at) { return canvasDistance (pointerPosition, at); };
        const float dTL = dist (canvasPoint (cornerOf (shape, 0))),
                    dTR = dist (canvasPoint (cornerOf (shape, 2))),
                    dBL = dist (canvasPoint (cornerOf (shape, 1))),
                    dBR = dist (canvasPoint (cornerOf (shape, 3)));
        const float dC = dist (canvasPoint (shape.center));
        const ButtonLayout layout = layoutButtons (*s);
        const float dDel = dist (layout.remove), dEdit = dist (layout.editOrLock), dDup = dist (layout.duplicate),
                    dFit = dist (layout.fit);
        const bool cornerNear = std::min ({dTL, dTR, dBL, dBR}) < kGrab;
        const bool isInside = inside (shape, q);
        // The press is out of reach of this object and its handles, so it is left to another
        // selected object or to the selection step after the loop.
        if (!cornerNear && !isInside && dDel >= kGrab && dEdit >= kGrab && dDup >= kGrab && dFit >= kGrab)
            continue;
        // The nearest of the corners and the delete button; the branches below test for equality
        // with m, so where a corner and the button are both in reach the closer one gets the
        // press.
        float m = std::min ({5000.0f, dTL, dTR, dBL, dBR, dDel});
        // On a small object the corners crowd the middle, so the centre competes too. A press 8
        // from the centre and 12 from the nearest corner gives m = 8, no corner matches, and the
        // object can still be moved.
        if (pointDistance (canvasPoint (cornerOf (shape, 0)), canvasPoint (cornerOf (shape, 3))) < 50.0f)
            m = std::min (m, dC);
        // A locked object is refused here, and the chain breaks off before fit and move. Its
        // delete, edit, duplicate and lock buttons still answer. Any other press on it leaves
        // decided false and goes on to the selection step.
        if (!s->isCurrentlyLocked && cornerNear && (m == dTL || m == dTR || m == dBL || m == dBR))
        {
            press = Press::rotateAndScale;
            // The arguments are x then y, so the angle is measured from the y axis. The drag must
            // compute it the same way, as only the difference of the two is used.
            pressAngle = std::atan2 (q.x - s->center.x, q.y - s->center.y);
            lastDistance = pointDistance (q, s->center);
            pressOrientation = static_cast<float> (s->orientation);
            decided = true;
        }
        else if (s->showsDeleteButton && dDel < kGrab && m == dDel)
            press = Press::remove, decided = true;
        else if (dEdit < kGrab && s->showsEditMenuButton && layout.longTopEdge)
            press = Press::edit, decided = true;
        else if (dDup < kGrab && s->showsDuplicateButton && layout.longTopEdge)
            press = Press::duplicate, decided = true;
        else if (dEdit < kGrab && s->showsLockButton && layout.longTopEdge)
            press = Press::toggleLock, decided = true;
        else if (s->isCurrentlyLocked)
            break;
        else if (dFit < kGrab && s->showsFitButton)
            press = Press::fit, decided = true;
        // Inside the selected photo object, another object under the pointer takes the click.
        else if (isInside && (!s->isBoardPhoto() || topmostUnder (list, q) == s))
        {
            press = Press::move;
            // From here on the offset from centre to pointer, which keeps the object from jumping
            // to the pointer. Grabbed at (120, 80) with its centre at (100, 50) it is (20, 30);
            // dragging to (130, 90) puts the centre at (110, 60).
            grabPoint = {q.x - s->center.x, q.y - s->center.y};
            decided = true;
        }
        break;
    }

    if (!decided)
    {
        // Nothing selected took the press: the object under it (topmostUnder) becomes the
        // selection; the drag of this press does nothing.
        SxFunItem* hit = topmostUnder (list, q);
        press = Press::none;
        // With nothing under the pointer hit is null, and a click on empty board clears the
        // selection.
        selectItem (hit);
        activeItem = hit;
        repaintCanvas();
        return;
    }
    // Drawing starts with a whole-picture render, so the drags that follow need to render only the
    // area they change. It is skipped when the callback does not allow live redraw.
    if ((press == Press::move || press == Press::rotateAndScale) &&
        (funStuffCallback == nullptr || funStuffCallback->allowsLiveRedraw()))
        renderWhole (true);
}

//--------------------------------------------------------------------------------------------------
// Drag

void SxFunStuffPlacementTool::canvasMouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 2)
    {
        SxTool::canvasMouseDrag (e);
        return;
    }
    auto& list = itemList();
    // The lookup comes before activeItem is followed, because the object may have been deleted
    // since the press.
    if (count != 1 || twoPointerGesture || list.empty() || !listed (list, activeItem) ||
        (press != Press::move && press != Press::rotateAndScale))
        return;
    SxFunItem& item = *activeItem;
    const SxPenPoint q = picturePointOf (e);
    const SxBounds old = quadBoundingBox (item);
    if (press == Press::rotateAndScale)
    {
        const float a = std::atan2 (q.x - item.center.x, q.y - item.center.y);
        const float d = pointDistance (q, item.center);
        // Scaling goes step by step from the last event's distance, while the angle below is taken
        // from the press, so the turn gathers no rounding over a long drag.
        const float ratio = cornerStepRatio (d, lastDistance, std::max (item.scale.x, item.scale.y), zoom());
        lastDistance = d;
        auto guard = lockPlacements();
        // Both sides take the same ratio, which keeps the object's aspect.
        item.scale = {item.scale.x * ratio, item.scale.y * ratio};
        // Holding shift scales without turning. Otherwise a pointer angle going from 0.5 at the
        // press to 0.7 adds 0.2 to the orientation of the press.
        if (!e.mods.isShiftDown())
            item.orientation = pressOrientation - (pressAngle - a);
        item.update();
    }
    else
    {
        const SxPoint size = document != nullptr ? document->getImageSize() : SxPoint();
        const SxPenPoint c (q.x - grabPoint.x, q.y - grabPoint.y);
        // Without a document the size is 0 x 0 and every move is refused.
        if (c.x <= 0.0f || c.x > size.x || c.y <= 0.0f || c.y > size.y)
            return; // the centre stays on the picture
        auto guard = lockPlacements();
        item.center.x = c.x;
        item.center.y = c.y;
        item.update();
    }
    const SxBounds fresh = quadBoundingBox (item);
    // Takes in the place the object left as well as the one it reached, or its old image would
    // remain. The margin is 25 canvas pixels whatever the zoom: 50 picture pixels at a zoom of
    // 0.5.
    const SxBounds area = widened (fresh.isEmptyValue() ? old : unite (old, fresh), 25.0f / zoom());
    if (funStuffCallback != nullptr)
    {
        funStuffCallback->placementChanged (this, &item, pressPlacement, area, false);
        // Without live redraw just the canvas is repainted, so that the handles follow the
        // pointer; the picture is rendered at the release.
        if (!funStuffCallback->allowsLiveRedraw())
        {
            repaintPictureArea (area);
            return;
        }
    }
    getLayerHost().renderArea (&area, true);
}

//--------------------------------------------------------------------------------------------------
// Release

void SxFunStuffPlacementTool::duplicate (SxFunItem& original)
{
    // Asked before anything changes, so a refusal leaves the original selected and the list as it
    // was.
    if (funStuffCallback != nullptr && !funStuffCallback->allowsNewItem())
        return;
    SxFunItem* copy = nullptr;
    {
        // The copy reads the original's masks and picture, which a pass makes and lets go, and
        // joining the list may move the list a pass walks.
        auto guard = lockPlacements();
        // Cleared first so that the original and the copy are not both selected once the copy
        // joins the list.
        original.isSelected = false;
        copy = original.clone();
        copy->copyFrom (original);
        copy->isSelected = true;
        // Shifted by 30 picture pixels each way, so the copy does not hide the original exactly;
        // the corners must then be recomputed by update().
        copy->center.x += 30.0f;
        copy->center.y += 30.0f;
        copy->update();
        itemList().push_back (copy);
    }
    if (funStuffCallback != nullptr)
    {
        funStuffCallback->itemSelected (this, copy);
        // One user action, one undo snapshot: the committed change records it.
        funStuffCallback->placementChanged (this, copy, *copy, quadBoundingBox (*copy), true);
    }
    const SxBounds area = quadBoundingBox (*copy);
    getLayerHost().renderArea (&area, false);
    repaintCanvas();
}

void SxFunStuffPlacementTool::canvasMouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 1)
        SxTool::canvasMouseUp (e);
    // Acts only when the last pointer has gone, no two-finger gesture was under way and the object
    // is still in the list.
    if (count == 0 && !twoPointerGesture && listed (itemList(), activeItem))
    {
        SxFunItem& item = *activeItem;
        const bool click = e.mouseWasClicked();
        switch (press)
        {
        case Press::remove:
            // Buttons act on release and only for a click, so dragging off a button cancels it.
            if (click && funStuffCallback != nullptr)
            {
                // Both remembered pointers are dropped before the callback deletes the object, so
                // that neither is left pointing at it.
                activeItem = nullptr;
                if (hoverItem == &item)
                    hoverItem = nullptr;
                funStuffCallback->deleteItem (&item);
            }
            break;
        case Press::edit:
            if (click)
                item.openEditMenu();
            break;
        case Press::fit:
            if (click && funStuffCallback != nullptr)
                funStuffCallback->fitItem (&item);
            break;
        case Press::duplicate:
            if (click)
                duplicate (item);
            break;
        case Press::toggleLock:
            if (click)
            {
                item.toggleLock();
                repaintCanvas();
            }
            break;
        // A step of undo only for a placement that changed: a press held still and let go (slow
        // enough not to count as a click) leaves the object where it was and is no step.
        case Press::rotateAndScale:
            if (funStuffCallback != nullptr && !samePlacement (item, pressPlacement))
                funStuffCallback->placementChanged (this, &item, pressPlacement, quadBoundingBox (item), true);
            renderWhole (false);
            break;
        case Press::move:
            // A click whose drift stayed under 10 picture pixels counts as a click on the object
            // and commits no change: a drift of (3, 4) is 5.
            if (pointDistance (item.center, pressPlacement.center) < 10.0f && click)
                item.itemClicked (e);
            else if (funStuffCallback != nullptr && !samePlacement (item, pressPlacement))
                funStuffCallback->placementChanged (this, &item, pressPlacement, quadBoundingBox (item), true);
            renderWhole (false);
            break;
        case Press::none:
            break;
        }
    }
    // Reset for every release, handled or not, so that a later drag cannot go on with a finished
    // gesture.
    press = Press::none;
    if (count == 0)
        twoPointerGesture = false;
}

//--------------------------------------------------------------------------------------------------
// Hover

void SxFunStuffPlacementTool::canvasMouseMove (const juce::MouseEvent& e)
{
    auto& list = itemList();
    if (list.empty())
        return;
    pointerPosition = SxPenPoint (static_cast<float> (e.x), static_cast<float> (e.y));
    const SxPenPoint q = picturePointOf (e);
    grabPoint = q;
    // The object hovered last may have been deleted; null then stands for it, so the repaint never
    // follows a stale pointer.
    SxFunItem* previous = listed (list, hoverItem) ? hoverItem : nullptr;
    hoverItem = topmostUnder (list, q);
    repaintHoverChange (previous, hoverItem);
}

//--------------------------------------------------------------------------------------------------
// Keys

std::vector<SxPlacement*> SxFunStuffPlacementTool::items()
{
    const auto& list = itemList();
    return {list.begin(), list.end()};
}

void SxFunStuffPlacementTool::reportNudge (SxPlacement* first, const SxPlacement& start, bool committed)
{
    auto& list = itemList();
    // Finds the placed object behind the plain placement without a cast, and drops a report about
    // one that is no longer listed.
    const auto found = std::find_if (list.begin(), list.end(), [first] (SxFunItem* item) { return item == first; });
    if (found == list.end() || funStuffCallback == nullptr)
        return;
    SxFunItem& item = **found;
    // The area joins the start and the present place, so both are redrawn.
    funStuffCallback->placementChanged (this, &item, start, unite (quadBoundingBox (start), quadBoundingBox (item)),
                                        committed);
}

bool SxFunStuffPlacementTool::keyPressed (const juce::KeyPress& key)
{
    const bool plain = key.getModifiers().withoutMouseButtons() == juce::ModifierKeys();
    const int code = key.getKeyCode();
    SxFunItem* chosen = nullptr;
    // Should several be selected, the last in the list is taken, as in paintOverlay.
    for (auto* item : itemList())
        if (item->isSelected)
            chosen = item;
    if (plain && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
    {
        // Returning false leaves the key unused, so it can go on to another handler.
        if (chosen == nullptr || funStuffCallback == nullptr || !chosen->showsDeleteButton)
            return false;
        // A pending nudge of the object goes with it.
        cancelNudge();
        // As with the delete button, remembered pointers are cleared before the object goes.
        if (activeItem == chosen)
            activeItem = nullptr;
        if (hoverItem == chosen)
            hoverItem = nullptr;
        funStuffCallback->deleteItem (chosen);
        return true;
    }
    const bool arrow = code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey ||
                       code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    // Reported as used, so the base tool does not nudge the object and the key goes no further.
    if (plain && arrow && chosen != nullptr && chosen->isCurrentlyLocked)
        return true; // a locked object stays where it is
    return SxPlacementTool::keyPressed (key);
}
