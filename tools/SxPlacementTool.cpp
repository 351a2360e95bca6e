/*
 * Selects, moves, scales, rotates and nudges placements that belong to the callback. A press
 * compares the pointer with the handles and picks a mode, drags apply that mode step by step, and
 * the release reports the finished change and returns to idle. With two or more items selected,
 * the changes are made to groupBox and carried over to each item. Handles are hit in canvas
 * pixels, while the geometry is kept in picture coordinates. Arrow keys bypass the modes: they
 * gather moves into one nudge, which a timer commits.
 */
#include "tools/SxPlacementTool.h"

#include "imaging/kernels/KernelMath.h"
#include "model/LayerHost.h"
#include "tools/ToolArtwork.h"

#include <algorithm>
#include <cmath>

namespace
{
// An unrotated, unselected placement with scale 1 at the origin, to which the group box returns
// before a new selection is measured.
SxPlacement freshPlacement()
{
    SxPlacement p;
    p.center = {0.0f, 0.0f};
    p.scale = {1.0f, 1.0f};
    p.orientation = 0.0;
    p.isSelected = false;
    p.update();
    return p;
}

// Handle indices: 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right, then 4 to 7 for the
// middles of the top, bottom, left and right edges. The result is in picture coordinates.
SxPenPoint handleOf (const SxPlacement& p, int index)
{
    SxPenPoint out;
    p.getHandlePosition (out, index);
    return out;
}

bool inside (const SxPlacement& p, const SxPenPoint& q)
{
    return p.hitTest (q) >= 1.0f;
}

// Compares pointers and does not dereference p, so a remembered item can be looked up here before
// it is used again. The result is -1 if it is not in the list.
int indexIn (const std::vector<SxPlacement*>& list, const SxPlacement* p)
{
    const auto it = std::find (list.begin(), list.end(), p);
    return it == list.end() ? -1 : static_cast<int> (it - list.begin());
}

bool isCornerMode (SxPlacementTool::Mode m)
{
    using M = SxPlacementTool::Mode;
    return m == M::cornerTopLeft || m == M::cornerTopRight || m == M::cornerBottomLeft || m == M::cornerBottomRight;
}

// Returns the handle index of an edge mode and -1 for other modes, so callers can test and convert
// in one step.
int edgeHandleOf (SxPlacementTool::Mode m)
{
    using M = SxPlacementTool::Mode;
    switch (m)
    {
    case M::edgeTop:
        return 4;
    case M::edgeBottom:
        return 5;
    case M::edgeLeft:
        return 6;
    case M::edgeRight:
        return 7;
    default:
        return -1;
    }
}

// Corners in the order the press tests them: top-left, top-right, bottom-right, bottom-left
// (handle indices 0, 2, 3, 1).
constexpr int cornerOrder[4] = {0, 2, 3, 1};
// Runs parallel to cornerOrder: the press code uses one index for both tables, so they must be
// reordered together.
constexpr SxPlacementTool::Mode cornerModes[4] = {
    SxPlacementTool::Mode::cornerTopLeft, SxPlacementTool::Mode::cornerTopRight,
    SxPlacementTool::Mode::cornerBottomRight, SxPlacementTool::Mode::cornerBottomLeft};
// Edge midpoints in the order top, bottom, left, right (handle indices 4 to 7).
constexpr SxPlacementTool::Mode edgeModes[4] = {SxPlacementTool::Mode::edgeTop, SxPlacementTool::Mode::edgeBottom,
                                                SxPlacementTool::Mode::edgeLeft, SxPlacementTool::Mode::edgeRight};
} // namespace

// The limit is in picture pixels and shrinks as the zoom grows: 45 at zoom 1, 90 at zoom 0.5, and
// 21 at zoom 2, where 7.5 is cut to 7.
float smallestScaledSide (float zoom)
{
    return 3.0f * static_cast<float> (sx::truncToInt (15.0f / zoom));
}

// The factor is relative to the previous drag event and not to the press: moving from 100 to 120
// away from the centre gives 1.2.
float cornerStepRatio (float d, float lastDistance, float largerSide, float zoom)
{
    // A last distance of zero or NaN, or a distance that is not finite, would give a useless
    // factor; 1 leaves the size unchanged.
    if (!(lastDistance > 0.0f) || !std::isfinite (d))
        return 1.0f;
    const float ratio = d / lastDistance;
    // Stops shrinking but not growing: at zoom 1 a larger side of 50 with ratio 0.8 would become
    // 40, below 45, so the step is ignored. An item already below the limit can still be enlarged.
    if (ratio < 1.0f && largerSide * ratio < smallestScaledSide (zoom))
        return 1.0f;
    return ratio;
}

SxPlacementTool::SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& selectedPicture)
    : SxTool (name, normal, over, selectedPicture), groupBox (freshPlacement()), previousGroupBox (groupBox),
      groupBoxAtPress (groupBox), pressPlacement (groupBox), previousPlacement (groupBox)
{
}

SxPlacementTool::~SxPlacementTool()
{
    // A nudge still waiting for its commit is not reported when the tool goes away.
    stopTimer (kNudgeCommitTimer);
}

//--------------------------------------------------------------------------------------------------
// Helpers

std::vector<SxPlacement*> SxPlacementTool::items()
{
    // The list is fetched at each use and not stored, so items added or removed between events are
    // taken into account. Without a callback it is empty.
    return placementCallback != nullptr ? placementCallback->getItems (this) : std::vector<SxPlacement*>();
}

float SxPlacementTool::zoom() const
{
    return document != nullptr ? document->getZoom() : 1.0f;
}

int SxPlacementTool::pointerCount() const
{
    // Without a canvas this is 0, so presses choose no mode and drags return early.
    return document != nullptr ? static_cast<int> (document->getPointerEvents().size()) : 0;
}

SxPenPoint SxPlacementTool::canvasPoint (const SxPenPoint& picturePoint) const
{
    return document != nullptr ? document->toScreenPoint (picturePoint) : picturePoint;
}

SxPenPoint SxPlacementTool::picturePointOf (const juce::MouseEvent& e) const
{
    const SxPenPoint p (static_cast<float> (e.x), static_cast<float> (e.y));
    return document != nullptr ? document->toImagePoint (p) : p;
}

float SxPlacementTool::canvasDistance (const SxPenPoint& a, const SxPenPoint& b) const
{
    // Converts nothing: both points must already be in canvas coordinates, or the grab distances
    // would change with the zoom.
    return pointDistance (a, b);
}

void SxPlacementTool::repaintCanvas()
{
    if (document != nullptr)
        document->asComponent().repaint();
}

// Repaints the canvas component only; new picture content needs renderArea() of the layer host.
void SxPlacementTool::repaintPictureArea (const SxBounds& area)
{
    if (document == nullptr || area.isEmptyValue())
        return;
    const SxPenPoint a = canvasPoint ({area.left, area.top}), b = canvasPoint ({area.right, area.bottom});
    document->asComponent().repaint (sx::truncToInt (a.x), sx::truncToInt (a.y), sx::truncToInt (b.x - a.x + 1.0f),
                                     sx::truncToInt (b.y - a.y + 1.0f));
}

SxBounds SxPlacementTool::widened (const SxBounds& area, float by)
{
    // An area that stands for nothing is returned as it is; widening it would turn it into a real
    // area around the origin.
    if (area.isEmptyValue() || area.isAllZero())
        return area;
    return {area.left - by, area.top - by, area.right + by, area.bottom + by};
}

SxBounds SxPlacementTool::unite (const SxBounds& a, const SxBounds& b)
{
    return unionOfBounds (a, b);
}

//--------------------------------------------------------------------------------------------------
// Selection

void SxPlacementTool::rebuildGroupBox (bool forSelectAll)
{
    SxBounds b;
    for (auto* p : items())
        if (p->isSelected)
            b = unite (b, quadBoundingBox (*p));
    // Starting from a fresh placement drops any rotation from an earlier drag, so the box around a
    // new selection is upright again.
    groupBox = freshPlacement();
    const float shift = forSelectAll ? 1.0f : 0.0f;
    // Bounds from 10 to 50 give a scale of 41 and a centre of 30, or 29.5 for select all.
    groupBox.center = {(b.left + b.right - shift) / 2.0f, (b.top + b.bottom - shift) / 2.0f};
    groupBox.scale = {std::trunc (b.right - b.left + 1.0f), std::trunc (b.bottom - b.top + 1.0f)};
    groupBox.update();
}

void SxPlacementTool::selectItem (SxPlacement* p, bool toggle)
{
    const auto list = items();
    groupBox = freshPlacement();
    // Clears the selection and leaves the group box fresh. selectedIndex is not touched here; the
    // callers that deselect set it to -1 themselves.
    if (p == nullptr)
    {
        for (auto* item : list)
            item->isSelected = false;
        if (placementCallback != nullptr)
            placementCallback->selectionChanged (this, nullptr);
        return;
    }
    if (!toggle)
        for (auto* item : list)
        {
            item->update();
            item->isSelected = false;
        }
    // Toggling changes this one item and keeps the others selected. Without it the loop above has
    // cleared them, and p becomes the only selected item.
    p->isSelected = toggle ? !p->isSelected : true;
    if (const int i = indexIn (list, p); i >= 0)
        selectedIndex = i;
    // The box is rebuilt before the callback runs, so the callback finds it in step with the
    // selection.
    rebuildGroupBox();
    if (placementCallback != nullptr)
        placementCallback->selectionChanged (this, p);
}

// Keeps the order of the item list. The drag code depends on this when it pairs the selected items
// with their copies from the press by index.
std::vector<SxPlacement*> SxPlacementTool::getSelectedItems()
{
    std::vector<SxPlacement*> sel;
    for (auto* p : items())
        if (p->isSelected)
            sel.push_back (p);
    return sel;
}

SxBounds SxPlacementTool::getItemsBounds (const std::vector<SxPlacement*>& list)
{
    // Returns the all-zero area, which widened() leaves unchanged.
    if (list.empty())
        return {0.0f, 0.0f, 0.0f, 0.0f};
    SxBounds b;
    for (auto* p : list)
        b = unite (b, quadBoundingBox (*p));
    return b;
}

void SxPlacementTool::setSelected (bool shouldBeSelected)
{
    SxTool::setSelected (shouldBeSelected);
    // The items may have changed while another tool was in use, so the box is measured again.
    if (shouldBeSelected)
        rebuildGroupBox();
}

void SxPlacementTool::repaintSelection()
{
    rebuildGroupBox();
    const SxPoint size = document != nullptr ? document->getImageSize() : SxPoint();
    // Right and bottom are the last pixels and not the size: a picture of 800 x 600 gives 799 and
    // 599.
    const SxBounds whole (0.0f, 0.0f, size.x - 1.0f, size.y - 1.0f);
    getLayerHost().renderArea (&whole, false);
}

void SxPlacementTool::addSnapper (SxPlacementSnapper* snapper)
{
    if (snapper == nullptr)
        return;
    // The tool does not delete snappers, so they must stay alive while it uses them. They are
    // asked in the order they were added, and the first one that returns true ends the search.
    snappers.push_back (snapper);
    snapper->tool = this;
}

//--------------------------------------------------------------------------------------------------
// Handles

SxPenPoint SxPlacementTool::getExtraHandlePosition (SxPlacement* p, int index)
{
    p->update();
    const SxPenPoint tl = canvasPoint (handleOf (*p, 0)), tr = canvasPoint (handleOf (*p, 2)),
                     br = canvasPoint (handleOf (*p, 3));
    // The middle of the top edge, in canvas pixels. The handles keep 24 pixels from it at all zoom
    // levels.
    const SxPenPoint m ((tl.x + tr.x) / 2.0f, (tl.y + tr.y) / 2.0f);
    const auto unit = [] (const SxPenPoint& from, const SxPenPoint& to)
    {
        // Corners that fall together give a zero vector instead of a division by zero; the handles
        // then lie on the middle point.
        const float len = pointDistance (from, to);
        return len > 0.0f ? SxPenPoint ((to.x - from.x) / len, (to.y - from.y) / len) : SxPenPoint (0.0f, 0.0f);
    };
    // The first vector runs along the top edge and the second down the right side, so the handles
    // turn with the item.
    const SxPenPoint u = unit (tl, tr), v = unit (tr, br);
    // For an upright item with the middle at (100, 50), handle 0 lies at (100, 26) if exactly one
    // switch is on and otherwise at (124, 50), to the right. Handle 1 lies at (76, 50) and handle
    // 2 at (100, 74).
    const int switchesOn = (toolOption1 ? 1 : 0) + (toolOption2 ? 1 : 0) + (toolOption3 ? 1 : 0);
    switch (index)
    {
    case 0:
        return switchesOn == 1 ? SxPenPoint (m.x - 24.0f * v.x, m.y - 24.0f * v.y)
                               : SxPenPoint (m.x + 24.0f * u.x, m.y + 24.0f * u.y);
    case 1:
        return {m.x - 24.0f * u.x, m.y - 24.0f * u.y};
    case 2:
        return {m.x + 24.0f * v.x, m.y + 24.0f * v.y};
    default:
        return m;
    }
}

// Tells a press on an item or handle from one on empty space, where a rubber band may start. q is
// a picture point, while the handle tests use pointerPosition, so the caller must set that first.
bool SxPlacementTool::isPointOverItem (const SxPenPoint& q)
{
    const auto list = items();
    for (auto* p : list)
    {
        p->update();
        if (inside (*p, q))
            return true;
    }
    // Handles can be grabbed from outside the quad, so missing all items does not settle the
    // matter yet.
    const auto sel = getSelectedItems();
    const auto near = [this] (const SxPenPoint& canvasAt) { return canvasDistance (pointerPosition, canvasAt) < kGrab; };
    if (sel.size() >= 2)
    {
        for (int c = 0; c < 4; ++c)
            if (near (canvasPoint (handleOf (groupBox, c))))
                return true;
        if (near (getExtraHandlePosition (&groupBox, 0)) || inside (groupBox, q))
            return true;
        if (groupBoxEdgeHandles)
            for (int h = 4; h < 8; ++h)
                if (near (canvasPoint (handleOf (groupBox, h))))
                    return true;
        return false;
    }
    if (sel.size() == 1)
    {
        SxPlacement* p = sel.front();
        for (int c = 0; c < 4; ++c)
            if (near (canvasPoint (handleOf (*p, c))))
                return true;
        if (edgeHandles)
            for (int h = 4; h < 8; ++h)
                if (near (canvasPoint (handleOf (*p, h))))
                    return true;
        // The switches are not in handle order: handle 0 belongs to toolOption2, handle 1 to
        // toolOption1 and handle 2 to toolOption3.
        const bool enabled[3] = {toolOption2, toolOption1, toolOption3};
        for (int i = 0; i < 3; ++i)
            if (enabled[i] && near (getExtraHandlePosition (p, i)))
                return true;
        return inside (*p, q);
    }
    return false;
}

//--------------------------------------------------------------------------------------------------
// Painting

const juce::Image& SxPlacementTool::extraHandlePicture (int index)
{
    // Loaded at the first call and shared by all tools of this class. The order delete, edit,
    // duplicate must match the callbacks that the release calls for handles 0, 1 and 2.
    static const juce::Image pictures[3] = {toolArtwork (toolart::handleDelete), toolArtwork (toolart::handleEdit),
                                            toolArtwork (toolart::handleDuplicate)};
    return pictures[juce::jlimit (0, 2, index)];
}

void SxPlacementTool::paintDot (juce::Graphics& g, const SxPenPoint& at, float outer, float inner,
                                juce::Colour innerColour)
{
    // The grey disc lies under the coloured one: sizes 12 and 10 leave a grey rim 1 pixel wide.
    g.setColour (juce::Colour (128, 128, 128));
    g.fillEllipse (at.x - outer / 2.0f, at.y - outer / 2.0f, outer, outer);
    g.setColour (innerColour);
    g.fillEllipse (at.x - inner / 2.0f, at.y - inner / 2.0f, inner, inner);
}

void SxPlacementTool::paintOutline (juce::Graphics& g, const SxPlacement& p, juce::Colour colour, float width)
{
    // The corners are mapped first and joined on the canvas, so the line width does not change
    // with the zoom and a rotated item gets a rotated frame.
    const SxPenPoint tl = canvasPoint (handleOf (p, 0)), tr = canvasPoint (handleOf (p, 2)),
                     br = canvasPoint (handleOf (p, 3)), bl = canvasPoint (handleOf (p, 1));
    g.setColour (colour);
    g.drawLine (tl.x, tl.y, tr.x, tr.y, width);
    g.drawLine (tr.x, tr.y, br.x, br.y, width);
    g.drawLine (br.x, br.y, bl.x, bl.y, width);
    g.drawLine (bl.x, bl.y, tl.x, tl.y, width);
}

void SxPlacementTool::paintItemFrame (juce::Graphics& g, const SxBounds& area, SxPlacement* p, bool withHandles,
                                      float opacity)
{
    if (p == nullptr || !p->isSelected)
        return;
    p->update();
    paintOutline (g, *p, juce::Colour::fromRGBA (0, 0, 0, static_cast<juce::uint8> (sx::truncToInt (opacity * 100.0f))),
                  3.0f);
    paintOutline (g, *p,
                  juce::Colour::fromRGBA (255, 255, 255, static_cast<juce::uint8> (sx::truncToInt (opacity * 255.0f))),
                  2.0f);
    if (!withHandles)
        return;
    for (int c = 0; c < 4; ++c)
        paintDot (g, canvasPoint (handleOf (*p, c)), 12.0f, 10.0f, juce::Colours::white);
    paintDot (g, canvasPoint (p->center), 12.0f, 10.0f, juce::Colours::white);
    paintEdgeHandles (g, area, p);
}

void SxPlacementTool::paintEdgeHandles (juce::Graphics& g, const SxBounds&, SxPlacement* p)
{
    if (!edgeHandles || p == nullptr)
        return;
    for (int h = 4; h < 8; ++h)
        paintDot (g, canvasPoint (handleOf (*p, h)), 12.0f, 10.0f, juce::Colours::white);
}

void SxPlacementTool::paintRotateHandle (juce::Graphics& g, const SxBounds&, SxPlacement* p)
{
    if (p == nullptr)
        return;
    p->update();
    const SxPenPoint c = canvasPoint (p->center);
    // Half the item's height on the canvas plus 25 pixels: a height of 100 at zoom 2 gives 125.
    // Orientation 0 puts the knob straight below the centre, as the angle is measured from the
    // downward axis.
    const float r = zoom() * p->scale.y * 0.5f + 25.0f;
    const auto theta = static_cast<float> (p->orientation);
    const SxPenPoint knob (c.x + r * std::sin (theta), c.y + r * std::cos (theta));
    g.setColour (juce::Colours::white);
    g.drawLine (c.x, c.y, knob.x, knob.y, 2.0f);
    paintDot (g, knob, 12.0f, 10.0f, juce::Colours::white);
}

void SxPlacementTool::paintExtraHandles (juce::Graphics& g, const SxBounds&, SxPlacement* p)
{
    if (p == nullptr)
        return;
    // Edit and duplicate are shown for a single item only, while delete is also shown for a group.
    const bool single = getSelectedItems().size() == 1;
    const bool shown[3] = {toolOption2, toolOption1 && single, toolOption3 && single};
    for (int i = 0; i < 3; ++i)
        if (shown[i])
        {
            const SxPenPoint at = getExtraHandlePosition (p, i);
            // An offset of 11 centres the 23 pixel picture on the handle. Positions are cut to
            // whole pixels: 100.7 gives a left edge of 89.
            g.drawImage (extraHandlePicture (i), juce::Rectangle<float> (static_cast<float> (sx::truncToInt (at.x - 11.0f)),
                                                                           static_cast<float> (sx::truncToInt (at.y - 11.0f)),
                                                                           23.0f, 23.0f));
        }
}

SxBounds SxPlacementTool::rubberBandRect() const
{
    // Puts the corners in order, so the band can be dragged in any direction: from (50, 50) to
    // (20, 80) gives left 20, top 50, right 50, bottom 80.
    return {std::min (rubberBandAnchor.x, rubberBandEnd.x), std::min (rubberBandAnchor.y, rubberBandEnd.y),
            std::max (rubberBandAnchor.x, rubberBandEnd.x), std::max (rubberBandAnchor.y, rubberBandEnd.y)};
}

void SxPlacementTool::paintOverlay (juce::Graphics& g, const SxBounds& area)
{
    const auto list = items();
    // Without items the callback's own overlay at the end is skipped too.
    if (list.empty())
        return;
    const auto sel = getSelectedItems();
    if (sel.size() <= 1)
    {
        for (auto* p : sel)
        {
            paintItemFrame (g, area, p, true, 1.0f);
            paintExtraHandles (g, area, p);
        }
    }
    else
    {
        if (outlineEachSelected)
            for (auto* p : sel)
                paintItemFrame (g, area, p, false, 0.65f);
        if (!groupBoxEdgeHandles)
        {
            paintOutline (g, groupBox, juce::Colour::fromRGBA (40, 40, 40, 100), 3.0f);
            paintOutline (g, groupBox, juce::Colour::fromRGBA (255, 255, 255, 225), 1.0f);
            for (int c = 0; c < 4; ++c)
                paintDot (g, canvasPoint (handleOf (groupBox, c)), 12.0f, 10.0f, juce::Colours::white);
            paintDot (g, canvasPoint (groupBox.center), 12.0f, 10.0f, juce::Colours::white);
        }
        else
        {
            // paintItemFrame() ignores unselected placements and the group box starts out
            // unselected, so it must be marked before the call.
            groupBox.isSelected = true;
            paintItemFrame (g, area, &groupBox, true, 1.0f);
        }
        paintExtraHandles (g, area, &groupBox);
    }
    if (outlineHoverPlacement && hoverPlacement != nullptr && !hoverPlacement->isSelected &&
        indexIn (list, hoverPlacement) >= 0)
        paintOutline (g, *hoverPlacement, juce::Colour::fromRGBA (255, 255, 255, 150), 1.1f);
    if (mode == Mode::rubberBand && document != nullptr)
    {
        const SxBounds r = rubberBandRect();
        const SxPenPoint a = canvasPoint ({r.left, r.top}), b = canvasPoint ({r.right, r.bottom});
        const int x = sx::truncToInt (a.x), y = sx::truncToInt (a.y);
        const int w = sx::truncToInt (b.x - static_cast<float> (x) + 1.0f),
                  h = sx::truncToInt (b.y - static_cast<float> (y) + 1.0f);
        g.setColour (juce::Colour::fromRGBA (255, 255, 255, 85));
        g.fillRect (x, y, w, h);
        g.setColour (juce::Colour::fromRGBA (0, 0, 0, 55));
        g.drawRect (x, y, w, h, 1);
        g.setColour (juce::Colours::white);
        // This white frame lies 1 pixel outside the dark one and the next dark frame 2 pixels
        // outside, so the band stands out on light and dark pictures.
        g.drawRect (x - 1, y - 1, w + 2, h + 2, 1);
        g.setColour (juce::Colour::fromRGBA (0, 0, 0, 55));
        g.drawRect (x - 2, y - 2, w + 4, h + 4, 1);
    }
    if (placementCallback != nullptr)
        placementCallback->paintOverlay (this, g, document);
}

//--------------------------------------------------------------------------------------------------
// Press

void SxPlacementTool::canvasMouseDown (const juce::MouseEvent& e)
{
    mode = Mode::idle;
    const int count = pointerCount();
    if (count == 2)
    {
        twoPointerGesture = true;
        SxTool::canvasMouseDown (e);
    }
    if (count == 1 && !twoPointerGesture)
    {
        const SxPenPoint q = picturePointOf (e);
        // Must be set before isPointOverItem(), which measures the distances to the handles from
        // it.
        pointerPosition = SxPenPoint (static_cast<float> (e.x), static_cast<float> (e.y));
        pressImagePoint = q;
        // A press on empty space starts the band and returns at once; the selection stays as it
        // was until the release.
        if (rubberBandEnabled && !isPointOverItem (q))
        {
            mode = Mode::rubberBand;
            rubberBandAnchor = rubberBandEnd = q;
            return;
        }
        const bool command = e.mods.isCommandDown();
        // Exactly one path is taken: pressSingle() by default, pressGroup() for a plain press with
        // several items selected, or toggling with the command key when something is selected.
        // Both single and selectByClick are then false only after a selected item was toggled off
        // or the group was grabbed.
        bool single = true, selectByClick = false, toggling = false;
        if (multipleSelection)
        {
            const auto sel = getSelectedItems();
            const auto n = sel.size();
            if (command && n >= 1)
            {
                single = false;
                SxPlacement* hit = nullptr;
                for (auto* p : sel)
                    if (inside (*p, q))
                    {
                        hit = p;
                        break;
                    }
                // A command press on a selected item deselects it. Elsewhere clickSelect() looks
                // for an item to add.
                if (hit != nullptr)
                    selectItem (hit, true);
                else
                    selectByClick = toggling = true;
            }
            else if (!command && n >= 2)
            {
                single = false;
                pressGroup (e, q, selectByClick);
            }
        }
        if (single)
            pressSingle (q);
        if (selectByClick)
            clickSelect (q, toggling);
    }
    rubberBandAnchor = pressImagePoint;
    selectionAtPress.clear();
    // Copied after the press has settled the selection, one copy for each selected item in list
    // order; dragGroup() pairs them by index.
    for (auto* p : getSelectedItems())
        selectionAtPress.push_back (*p);
}

void SxPlacementTool::pressGroup (const juce::MouseEvent&, const SxPenPoint& q, bool& selectByClick)
{
    // Two copies with different lives: groupBoxAtPress stays fixed for the final report and for
    // edge drags, while previousGroupBox moves on with each drag event.
    groupBoxAtPress = previousGroupBox = groupBox;
    groupBox.update();
    float dCorner[4];
    for (int i = 0; i < 4; ++i)
        dCorner[i] = canvasDistance (pointerPosition, canvasPoint (handleOf (groupBox, cornerOrder[i])));
    const float dC = canvasDistance (pointerPosition, canvasPoint (groupBox.center));
    const float dE = canvasDistance (pointerPosition, getExtraHandlePosition (&groupBox, 0));
    float dEdge[4];
    for (int i = 0; i < 4; ++i)
        dEdge[i] = canvasDistance (pointerPosition, canvasPoint (handleOf (groupBox, 4 + i)));
    const bool anyCorner = std::any_of (dCorner, dCorner + 4, [] (float d) { return d < kGrab; });
    const bool anyEdge = std::any_of (dEdge, dEdge + 4, [] (float d) { return d < kGrab; });
    // The press is away from the box and all its handles, so it selects by click instead of
    // dragging the group.
    if (!anyCorner && dE >= kGrab && !inside (groupBox, q) && !anyEdge)
    {
        selectByClick = true;
        return;
    }
    // The smallest corner distance. The corner test below needs one corner to equal it exactly,
    // which works because the value is copied and not computed again.
    float m = std::min ({5000.0f, dCorner[0], dCorner[1], dCorner[2], dCorner[3]});
    const float diagonal = canvasDistance (canvasPoint (handleOf (groupBox, 0)), canvasPoint (handleOf (groupBox, 3)));
    // On a small box the grab circles of the corners overlap the middle. If the centre is nearer
    // than all corners, m takes its distance, no corner matches, and the press can move the group.
    if (diagonal < 50.0f)
        m = std::min (m, dC);
    // Handle 0 wins over the corners within 7 pixels. The wider grab distance counts for it only
    // after corners and edges, further down.
    if (dE < 7.0f)
    {
        mode = Mode::extraHandle0;
        return;
    }
    if (anyCorner && std::any_of (dCorner, dCorner + 4, [m] (float d) { return d == m; }))
    {
        // atan2 gets x before y, so angles are measured from the vertical axis; dragGroup() must
        // use the same order for the difference to be right.
        pressAngle = std::atan2 (q.x - groupBox.center.x, q.y - groupBox.center.y);
        pressDistance = pointDistance (q, groupBox.center);
        pressOrientation = static_cast<float> (groupBox.orientation);
        for (int i = 0; i < 4; ++i)
            if (dCorner[i] < kGrab)
            {
                mode = cornerModes[i];
                return;
            }
    }
    if (edgeHandles && groupBoxEdgeHandles)
        for (int i = 0; i < 4; ++i)
            if (dEdge[i] < kGrab)
            {
                mode = edgeModes[i];
                return;
            }
    if (dE < kGrab)
        mode = Mode::extraHandle0;
    else if (inside (groupBox, q))
        mode = Mode::move;
    else
        selectByClick = true;
}

void SxPlacementTool::pressSingle (const SxPenPoint& q)
{
    const auto list = items();
    // The first pass looks at selected items only, since only they show handles. A selected item
    // therefore keeps the press even where an unselected one later in the list covers it.
    for (int i = static_cast<int> (list.size()) - 1; i >= 0; --i)
    {
        SxPlacement* p = list[static_cast<size_t> (i)];
        p->update();
        if (!p->isSelected)
            continue;
        // pressPlacement is the state for the final report, and previousPlacement the state before
        // the next drag step.
        pressPlacement = previousPlacement = *p;
        const SxPenPoint centre = canvasPoint (p->center);
        const auto near = [this] (const SxPenPoint& at, float within) { return canvasDistance (pointerPosition, at) < within; };
        Mode chosen = Mode::idle;
        // The order decides where grab circles overlap: the centre comes first, so a small item
        // can still be moved, then handle 0 within 7.5 pixels, corners, edges, the extra handles
        // at full distance, and last the inside of the quad.
        if (near (centre, kGrab))
            chosen = Mode::move;
        else if (toolOption2 && near (getExtraHandlePosition (p, 0), 7.5f))
            chosen = Mode::extraHandle0;
        if (chosen == Mode::idle)
            for (int c = 0; c < 4; ++c)
                if (near (canvasPoint (handleOf (*p, cornerOrder[c])), kGrab))
                {
                    chosen = cornerModes[c];
                    break;
                }
        if (chosen == Mode::idle && edgeHandles)
            for (int h = 0; h < 4; ++h)
                if (near (canvasPoint (handleOf (*p, 4 + h)), kGrab))
                {
                    chosen = edgeModes[h];
                    break;
                }
        if (chosen == Mode::idle)
        {
            const bool enabled[3] = {toolOption2, toolOption1, toolOption3};
            const Mode handles[3] = {Mode::extraHandle0, Mode::extraHandle1, Mode::extraHandle2};
            for (int x = 0; x < 3 && chosen == Mode::idle; ++x)
                if (enabled[x] && near (getExtraHandlePosition (p, x), kGrab))
                    chosen = handles[x];
        }
        if (chosen == Mode::idle && inside (*p, q))
            chosen = Mode::move;
        pressOrientation = static_cast<float> (p->orientation);
        pressAngle = std::atan2 (pointerPosition.x - centre.x, pointerPosition.y - centre.y);
        // Keeps the item from jumping under the pointer: centre (100, 100) pressed at (110, 95)
        // gives (-10, 5), so a drag to (120, 95) puts the centre at (110, 100).
        pressOffset = {p->center.x - q.x, p->center.y - q.y};
        pressDistance = pointDistance (q, p->center);
        if (chosen != Mode::idle)
        {
            mode = chosen;
            selectedIndex = i;
            return;
        }
    }
    // The second pass goes from last to first and selects the item that is hit. The mode stays
    // idle, so this press does not drag it; moving it takes another press.
    for (int i = static_cast<int> (list.size()) - 1; i >= 0; --i)
    {
        SxPlacement* p = list[static_cast<size_t> (i)];
        p->update();
        if (inside (*p, q))
        {
            selectItem (p, false);
            pressPlacement = previousPlacement = *p;
            repaintCanvas();
            return;
        }
    }
    // From here on the press hit nothing. With the option on, such presses switch between no
    // selection and the item selected before.
    if (!cycleSelectionOnEmptyPress)
        return;
    // The value -2 means that no empty press has been handled yet.
    if (emptyPressIndex == -2)
        emptyPressIndex = selectedIndex;
    if (selectedIndex >= 0)
    {
        emptyPressIndex = selectedIndex;
        selectedIndex = -1;
        selectItem (nullptr, false);
    }
    else if (!list.empty())
    {
        // The list may have become shorter since the index was remembered; an index out of range
        // falls back to the first item.
        const int r = emptyPressIndex >= 0 && emptyPressIndex < static_cast<int> (list.size()) ? emptyPressIndex : 0;
        selectItem (list[static_cast<size_t> (r)], false);
        selectedIndex = r;
    }
    repaintCanvas();
}

void SxPlacementTool::clickSelect (const SxPenPoint& q, bool toggling)
{
    // A click selection never starts a drag.
    mode = Mode::idle;
    const auto list = items();
    for (int i = static_cast<int> (list.size()) - 1; i >= 0; --i)
    {
        SxPlacement* p = list[static_cast<size_t> (i)];
        p->update();
        if (inside (*p, q))
        {
            selectItem (p, toggling);
            repaintCanvas();
            return;
        }
    }
    // With the command key a miss keeps the selection, so items already gathered are not lost to a
    // press beside them.
    if (!toggling && cycleSelectionOnEmptyPress)
    {
        selectedIndex = -1;
        selectItem (nullptr, false);
        repaintCanvas();
    }
}

//--------------------------------------------------------------------------------------------------
// Drag

void SxPlacementTool::canvasMouseDrag (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 2)
    {
        SxTool::canvasMouseDrag (e);
        return;
    }
    if (count != 1 || twoPointerGesture)
        return;
    const SxPenPoint q = picturePointOf (e);
    if (mode == Mode::rubberBand)
    {
        // The old rectangle is joined with the new one, so the former outline is erased when the
        // band shrinks. The margin is 50 canvas pixels: 25 picture pixels at zoom 2.
        const SxBounds before = rubberBandRect();
        rubberBandEnd = q;
        repaintPictureArea (widened (unite (before, rubberBandRect()), 50.0f / zoom()));
        return;
    }
    const auto sel = getSelectedItems();
    if (sel.empty())
        return;
    if (sel.size() >= 2)
        dragGroup (e, q, sel);
    else
        dragSingle (e, q, sel);
}

// Changes the group box first and then gives each item the same change. The areas before and after
// are joined, so the places the items have left are drawn again.
void SxPlacementTool::dragGroup (const juce::MouseEvent& e, const SxPenPoint& q, const std::vector<SxPlacement*>& sel)
{
    SxBounds oldArea = quadBoundingBox (groupBox);
    for (auto* p : sel)
        oldArea = unite (oldArea, quadBoundingBox (*p));
    groupBox.update();
    const SxPlacement before = groupBox;
    const bool shift = e.mods.isShiftDown();
    if (isCornerMode (mode))
    {
        const float a = std::atan2 (q.x - groupBox.center.x, q.y - groupBox.center.y);
        const float d = pointDistance (q, groupBox.center);
        const float ratio =
            cornerStepRatio (d, pressDistance, std::max (groupBox.scale.x, groupBox.scale.y), zoom());
        pressDistance = d;
        // Rotation is measured from the press and scale from the previous event. With a press
        // angle of 0.5 and a present angle of 0.2, the box turns to 0.3 less than its orientation
        // at the press.
        groupBox.orientation = pressOrientation - (pressAngle - a);
        // With Shift held the corner only rotates and the sizes stay.
        if (!shift)
            groupBox.scale = {groupBox.scale.x * ratio, groupBox.scale.y * ratio};
        groupBox.update();
        const double turn = groupBox.orientation - previousGroupBox.orientation;
        for (auto* p : sel)
        {
            p->orientation += turn;
            if (!shift)
                p->scale = {p->scale.x * ratio, p->scale.y * ratio};
            float u = p->center.x, v = p->center.y;
            // The centre is taken out of the box as it was at the previous event and put into the
            // present one, so the item keeps its relative place while the box turns and grows.
            previousGroupBox.unmapPoint (u, v);
            groupBox.mapPoint (u, v);
            p->center.x = u;
            p->center.y = v;
            p->update();
        }
        // Snappers run after all items have moved; the first one that reports a snap ends the
        // search.
        for (auto* s : snappers)
            if (s->snapGroupTransform (sel, selectionAtPress, groupBox, before))
                break;
    }
    else if (mode == Mode::move)
    {
        const float dx = q.x - pressImagePoint.x, dy = q.y - pressImagePoint.y;
        for (auto* p : sel)
        {
            p->center.x += dx;
            p->center.y += dy;
            p->update();
        }
        groupBox.center.x += dx;
        groupBox.center.y += dy;
        for (auto* s : snappers)
            if (s->snapGroupMove (sel, selectionAtPress, groupBox, before))
                break;
        groupBox.update();
        // During a group move this holds the pointer of the previous event, as the differences
        // above are added step by step.
        pressImagePoint = q;
    }
    else if (const int edge = edgeHandleOf (mode); edge >= 0)
    {
        const SxPenPoint minimum = placementCallback != nullptr ? placementCallback->getMinimumSize()
                                                                : SxPenPoint (50.0f, 50.0f);
        groupBox.handleGeometry (edge, q, shift, minimum);
        // Enforces the minimum once more after the handle geometry, so neither side of the box
        // falls below it.
        groupBox.scale = {std::max (groupBox.scale.x, minimum.x), std::max (groupBox.scale.y, minimum.y)};
        groupBox.update();
        previousGroupBox.update();
        // Starts again from the copies made at the press instead of the current values, so
        // repeated stretching does not build up errors. The lists pair by index; the second test
        // guards against different lengths.
        for (size_t i = 0; i < sel.size() && i < selectionAtPress.size(); ++i)
        {
            SxPlacement mapped = selectionAtPress[i];
            mapped.update();
            mapped.setFromMappedQuad (groupBox, groupBoxAtPress);
            // Only the geometry is taken over; the selection flag of the item stays untouched.
            sel[i]->center = mapped.center;
            sel[i]->scale = mapped.scale;
            sel[i]->orientation = mapped.orientation;
            sel[i]->update();
        }
        for (auto* s : snappers)
            if (s->snapGroupTransform (sel, selectionAtPress, groupBox, before))
                break;
    }
    else
        return;
    SxBounds newArea = quadBoundingBox (groupBox);
    for (auto* p : sel)
        newArea = unite (newArea, quadBoundingBox (*p));
    // Frames and handles are drawn outside the quads, so the area grows by 95 canvas pixels on
    // each side.
    const SxBounds area = widened (unite (oldArea, newArea), 95.0f / zoom());
    // Without a callback live rendering is allowed. If the callback forbids it, only the canvas is
    // repainted and the picture content waits for the release.
    if (placementCallback == nullptr || placementCallback->isLiveRedrawAllowed (this))
        getLayerHost().renderArea (&area, true);
    else
        repaintPictureArea (area);
    // The next event measures its turn and mapping from here; leaving this out would apply earlier
    // steps again.
    previousGroupBox = groupBox;
}

void SxPlacementTool::dragSingle (const juce::MouseEvent& e, const SxPenPoint& q, const std::vector<SxPlacement*>& sel)
{
    const auto list = items();
    // The caller passes a list with exactly one item here.
    SxPlacement* p = sel.back();
    selectedIndex = indexIn (list, p);
    p->update();
    const SxBounds old = quadBoundingBox (*p);
    const SxPlacement before = *p;
    const bool shift = e.mods.isShiftDown();
    if (isCornerMode (mode))
    {
        const float a = std::atan2 (q.x - p->center.x, q.y - p->center.y);
        const float d = pointDistance (q, p->center);
        const float ratio = cornerStepRatio (d, pressDistance, std::max (p->scale.x, p->scale.y), zoom());
        // Stored for the next event, so the ratios of all steps multiply: 100 to 120 and then to
        // 150 gives 1.2 x 1.25 = 1.5.
        pressDistance = d;
        if (!shift)
            p->scale = {p->scale.x * ratio, p->scale.y * ratio};
        p->orientation = pressOrientation - (pressAngle - a);
        for (auto* s : snappers)
            if (s->snapTransform (*p, before))
                break;
    }
    else if (mode == Mode::move)
    {
        // Derived from the pointer and not added to the old centre, so rounding and snap
        // corrections do not pile up over a drag.
        p->center.x = q.x + pressOffset.x;
        p->center.y = q.y + pressOffset.y;
        for (auto* s : snappers)
            if (s->snapMove (*p, before))
                break;
    }
    else if (const int edge = edgeHandleOf (mode); edge >= 0)
    {
        const SxPenPoint minimum = placementCallback != nullptr ? placementCallback->getMinimumSize()
                                                                : SxPenPoint (50.0f, 50.0f);
        p->handleGeometry (edge, q, shift, minimum);
        // Stretching about the centre can ask for less than the minimum; it never gets it.
        p->scale = {std::max (p->scale.x, minimum.x), std::max (p->scale.y, minimum.y)};
        for (auto* s : snappers)
            if (s->snapTransform (*p, before))
                break;
    }
    else
        return;
    // Needed after the snappers, which may have changed the placement, and before its new bounding
    // box is read.
    p->update();
    const SxBounds area = widened (unite (quadBoundingBox (*p), old), 50.0f / zoom());
    if (placementCallback != nullptr)
    {
        // The flag false marks a running change, reported against the previous step. The release
        // reports the whole change with true against the placement at the press.
        placementCallback->placementChanged (this, p, previousPlacement, false);
        previousPlacement = *p;
        if (placementCallback->isLiveRedrawAllowed (this))
            getLayerHost().renderArea (&area, true);
    }
    else
    {
        previousPlacement = *p;
        getLayerHost().renderArea (&area, true);
    }
    // Repaints the frame and handles even if the callback does not allow live rendering.
    repaintPictureArea (area);
}

//--------------------------------------------------------------------------------------------------
// Release and hover

void SxPlacementTool::releaseRubberBand (const juce::MouseEvent& e)
{
    const SxBounds r = rubberBandRect();
    const bool command = e.mods.isCommandDown();
    for (auto* p : items())
    {
        p->update();
        // Touching the band is enough; the item need not lie inside it.
        const bool hit = quadIntersectsRect (*p, r);
        // With the command key the band adds to the selection and removes nothing; without it the
        // band replaces the selection.
        if (command)
            p->isSelected = p->isSelected || hit;
        else
            p->isSelected = hit;
    }
    rebuildGroupBox();
    const auto sel = getSelectedItems();
    // The callback gets an item only if exactly one is selected, and null for none or several.
    if (placementCallback != nullptr)
        placementCallback->selectionChanged (this, sel.size() == 1 ? sel.front() : nullptr);
    repaintCanvas();
}

void SxPlacementTool::canvasMouseUp (const juce::MouseEvent& e)
{
    const int count = pointerCount();
    if (count == 1)
        SxTool::canvasMouseUp (e);
    // The gesture ends when the last pointer is up. A pinch gets here with its flag still set and
    // so reports no change.
    if (count == 0 && !twoPointerGesture)
    {
        const auto list = items();
        const auto sel = getSelectedItems();
        if (mode == Mode::rubberBand)
            releaseRubberBand (e);
        else if (mode == Mode::idle)
            repaintCanvas();
        else if (sel.size() <= 1)
        {
            if (!sel.empty())
                selectedIndex = indexIn (list, sel.back());
            // The index may be -1 or beyond a list that has become shorter; p is then null.
            SxPlacement* p = selectedIndex >= 0 && selectedIndex < static_cast<int> (list.size())
                                 ? list[static_cast<size_t> (selectedIndex)]
                                 : nullptr;
            if (mode == Mode::extraHandle0 || mode == Mode::extraHandle1 || mode == Mode::extraHandle2)
            {
                if (placementCallback != nullptr)
                {
                    // Handle clicks act on the release, going by the mode chosen at the press,
                    // without testing whether the pointer is still over the handle.
                    if (mode == Mode::extraHandle0)
                        placementCallback->deleteHandleClicked (this, p);
                    else if (mode == Mode::extraHandle1)
                        placementCallback->editHandleClicked (this, p);
                    else
                        placementCallback->duplicateHandleClicked (this, p);
                }
            }
            else if (p != nullptr)
            {
                repaintCanvas();
                p->update();
                // A press without movement leaves the placement equal to its copy, so no change is
                // reported.
                if (!samePlacement (*p, pressPlacement) && placementCallback != nullptr)
                    placementCallback->placementChanged (this, p, pressPlacement, true);
                const SxBounds area = quadBoundingBox (*p);
                getLayerHost().renderArea (&area, false);
            }
        }
        else
        {
            repaintCanvas();
            if (mode == Mode::extraHandle0)
            {
                // Null in place of an item stands for the whole group.
                if (placementCallback != nullptr)
                    placementCallback->deleteHandleClicked (this, nullptr);
            }
            else if (mode != Mode::extraHandle1 && mode != Mode::extraHandle2)
            {
                // The reported placement is the tool's own group box and not an item of the list,
                // so the callback must not look for it there.
                if (!samePlacement (groupBox, groupBoxAtPress) && placementCallback != nullptr)
                    placementCallback->placementChanged (this, &groupBox, groupBoxAtPress, true);
                const SxBounds area = quadBoundingBox (groupBox);
                getLayerHost().renderArea (&area, false);
            }
        }
        if (mode != Mode::rubberBand && mode != Mode::idle)
            pointerPosition = {};
    }
    // Any release ends the mode, even if another pointer is still down.
    mode = Mode::idle;
    if (count == 0)
        twoPointerGesture = false;
}

void SxPlacementTool::canvasMouseMove (const juce::MouseEvent& e)
{
    const auto list = items();
    if (list.empty())
        return;
    const SxPenPoint q = picturePointOf (e);
    // The remembered item may have left the list; it is used for repainting only if it is still
    // there.
    SxPlacement* previous = indexIn (list, hoverPlacement) >= 0 ? hoverPlacement : nullptr;
    hoverPlacement = nullptr;
    // Searched from last to first as at a press, so the outlined item is the one a click would
    // select among unselected items.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        (*it)->update();
        if (inside (**it, q))
        {
            hoverPlacement = *it;
            break;
        }
    }
    repaintHoverChange (previous, hoverPlacement);
}

void SxPlacementTool::repaintHoverChange (const SxTransform* previous, const SxTransform* now)
{
    // Most pointer moves stay over the same item or over none, and then nothing needs repainting.
    if (previous == now)
        return;
    SxBounds area;
    if (previous != nullptr)
        area = quadBoundingBox (*previous);
    if (now != nullptr)
        area = unite (area, quadBoundingBox (*now));
    repaintPictureArea (widened (area, 5.0f * zoom()));
}

//--------------------------------------------------------------------------------------------------
// Keys

void SxPlacementTool::cancelNudge()
{
    // Forgets the nudge without reporting it or moving the items back.
    stopTimer (kNudgeCommitTimer);
    nudgePending = false;
    nudgeRepeatCount = 0;
    nudgeItems.clear();
    nudgeStartPlacements.clear();
}

bool SxPlacementTool::keyPressed (const juce::KeyPress& key)
{
    const bool plain = key.getModifiers().withoutMouseButtons() == juce::ModifierKeys();
    const int code = key.getKeyCode();
    if (plain && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
    {
        if (placementCallback != nullptr)
        {
            // The placements of a pending nudge may go with the selection: never report them.
            cancelNudge();
            placementCallback->deleteSelection (this);
        }
        // False lets the key go on to other handlers even though the deletion has been requested.
        return false;
    }
    if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
    {
        if (multipleSelection && placementCallback != nullptr)
        {
            const auto list = items();
            for (auto* p : list)
                p->isSelected = true;
            hoverPlacement = list.empty() ? nullptr : list.front();
            rebuildGroupBox (true);
            placementCallback->selectionChanged (this, nullptr);
            repaintCanvas();
        }
        return false;
    }
    const bool arrow = code == juce::KeyPress::rightKey || code == juce::KeyPress::leftKey ||
                       code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    if (!plain || !arrow)
        return false;
    const auto sel = getSelectedItems();
    // The arrow key counts as handled even with nothing selected, so it does not reach other
    // handlers.
    if (sel.empty())
        return true;
    // The first 20 key events of a run (counts 0 to 19) move by 1 picture pixel and later ones by
    // 5. Letting go of a key starts the count again.
    const float step = nudgeRepeatCount > 19 ? 5.0f : 1.0f;
    ++nudgeRepeatCount;
    // The start positions are taken once for each nudge, so all key presses before the commit
    // become a single change.
    if (!nudgePending)
    {
        nudgeItems = sel;
        nudgeStartPlacements.clear();
        for (auto* p : sel)
            nudgeStartPlacements.push_back (*p);
    }
    const SxBounds old = getItemsBounds (nudgeItems);
    {
        // A preview render's overlay takes the keys while it runs, so no pass waits here today;
        // the lock keeps a pass from reading a placement half moved all the same.
        auto guard = lockPlacements();
        for (auto* p : nudgeItems)
        {
            const SxPlacement before = *p;
            if (code == juce::KeyPress::rightKey)
                p->center.x += step;
            else if (code == juce::KeyPress::leftKey)
                p->center.x -= step;
            else if (code == juce::KeyPress::upKey)
                p->center.y -= step;
            else
                p->center.y += step;
            p->update();
            for (auto* s : snappers)
                if (s->snapMove (*p, before))
                    break;
        }
    }
    const SxBounds area = widened (unite (old, getItemsBounds (nudgeItems)), (nudgeItems.empty() ? 25.0f : 95.0f) / zoom());
    // The running nudge is reported through its first item with that item's start placement.
    if (!nudgeItems.empty())
        reportNudge (nudgeItems.front(), nudgeStartPlacements.front(), false);
    getLayerHost().renderArea (&area, true);
    // A new key press holds back the commit; the timer starts again when a key is released.
    stopTimer (kNudgeCommitTimer);
    nudgePending = true;
    return true;
}

bool SxPlacementTool::keyStateChanged (bool isKeyDown)
{
    if (isKeyDown || !nudgePending)
        return false;
    nudgeRepeatCount = 0;
    // Presses less than a second apart join the same nudge, as each one stops this timer before it
    // fires.
    startTimer (kNudgeCommitTimer, 1000);
    return true;
}

void SxPlacementTool::commitNudge()
{
    // The nudged placements are looked up again: one that left the list meanwhile is not reported.
    const auto list = items();
    std::vector<SxPlacement*> still;
    for (auto* p : nudgeItems)
        if (indexIn (list, p) >= 0)
            still.push_back (p);
    // The start placement at the front belongs to the first item, so the two must be reported
    // together. If that item is gone there is no report, but the remaining items are still
    // rendered.
    if (!nudgeItems.empty() && indexIn (list, nudgeItems.front()) >= 0)
        reportNudge (nudgeItems.front(), nudgeStartPlacements.front(), true);
    const SxBounds area = getItemsBounds (still);
    getLayerHost().renderArea (&area, false);
    // Reset at the end, so the next arrow key takes new start placements.
    nudgePending = false;
    nudgeItems.clear();
    nudgeStartPlacements.clear();
}

void SxPlacementTool::reportNudge (SxPlacement* first, const SxPlacement& start, bool committed)
{
    if (placementCallback != nullptr)
        placementCallback->placementChanged (this, first, start, committed);
}

void SxPlacementTool::timerCallback (int timerId)
{
    // Timers repeat until they are stopped; stopping here makes the commit happen once.
    stopTimer (timerId);
    if (timerId == kNudgeCommitTimer && nudgePending)
        commitNudge();
}
