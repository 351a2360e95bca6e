// The general placement tool over a recording callback with several placements: extra handles,
// selection and the group box, hit tests, the press decision tree, edge stretching, the rubber
// band and the arrow-key nudge with its delayed commit.
#include "ToolTestSupport.h"
#include "tools/SxPlacementTool.h"

#include <gtest/gtest.h>

#include <memory>

using sxtest::FakeToolCanvas;
using sxtest::OnePointer;
using sxtest::RenderRecorder;

namespace
{
struct Change
{
    SxPlacement* placement;
    bool committed;
};

struct RecordingPlacements : SxPlacementToolCallback
{
    SxPlacement* add (float cx, float cy, float w, float h)
    {
        auto p = std::make_unique<SxPlacement>();
        p->center = {cx, cy};
        p->scale = {w, h};
        p->update();
        owned.push_back (std::move (p));
        return owned.back().get();
    }
    std::vector<SxPlacement*> getItems (SxPlacementTool*) override
    {
        std::vector<SxPlacement*> list;
        for (auto& p : owned)
            list.push_back (p.get());
        return list;
    }
    void placementChanged (SxPlacementTool*, SxPlacement* p, const SxPlacement&, bool committed) override
    {
        changes.push_back ({p, committed});
    }
    void selectionChanged (SxPlacementTool*, SxPlacement* p) override { selections.push_back (p); }
    void deleteSelection (SxPlacementTool*) override
    {
        std::erase_if (owned, [] (const std::unique_ptr<SxPlacement>& p) { return p->isSelected; });
    }
    int committedChanges() const
    {
        return static_cast<int> (std::count_if (changes.begin(), changes.end(), [] (const Change& c) { return c.committed; }));
    }

    std::vector<std::unique_ptr<SxPlacement>> owned;
    std::vector<Change> changes;
    std::vector<SxPlacement*> selections;
};

class PlacementTool : public ::testing::Test
{
protected:
    PlacementTool()
    {
        tool.placementCallback = &placements;
        tool.setDocument (&canvas);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    RenderRecorder renders;
    FakeToolCanvas canvas;
    RecordingPlacements placements;
    SxPlacementTool tool{"placement", {}, {}, {}};
    OnePointer pointer{tool, canvas, {}};
};
} // namespace

// Extra handle 0 sits 24 px outside the middle of the top edge with one switch on; with two or
// three it moves 24 px right along the edge, handle 1 sits 24 px left, handle 2 24 px inside.
TEST_F (PlacementTool, ExtraHandlePositions)
{
    SxPlacement* p = placements.add (300, 300, 200, 100); // top edge y 250, middle x 300
    struct Case
    {
        bool edit, remove, duplicate;
        SxPoint handle0;
    };
    for (const Case& c : {Case{false, true, false, {300, 226}}, Case{true, true, false, {324, 250}},
                          Case{true, true, true, {324, 250}}, Case{false, false, true, {300, 226}}})
    {
        tool.toolOption1 = c.edit;
        tool.toolOption2 = c.remove;
        tool.toolOption3 = c.duplicate;
        const SxPenPoint h0 = tool.getExtraHandlePosition (p, 0);
        EXPECT_FLOAT_EQ (h0.x, c.handle0.x);
        EXPECT_FLOAT_EQ (h0.y, c.handle0.y);
    }
    EXPECT_EQ (tool.getExtraHandlePosition (p, 1), SxPenPoint (276, 250));
    EXPECT_EQ (tool.getExtraHandlePosition (p, 2), SxPenPoint (300, 274));
    canvas.zoom = 2.0f; // handles are canvas points: 24 canvas pixels at any zoom
    EXPECT_EQ (tool.getExtraHandlePosition (p, 1), SxPenPoint (576, 500));
}

// Selecting with toggle flips and still reports; the group box encloses the selected boxes.
TEST_F (PlacementTool, ToggleSelectionAndGroupBox)
{
    SxPlacement* a = placements.add (300, 300, 200, 100);
    SxPlacement* b = placements.add (600, 500, 100, 100);
    tool.selectItem (a, false);
    tool.selectItem (b, true);
    EXPECT_TRUE (a->isSelected && b->isSelected);
    EXPECT_EQ (tool.getGroupBox().center, SxPoint (424.5f, 399.5f));
    EXPECT_EQ (tool.getGroupBox().scale, SxPoint (450, 300));
    EXPECT_EQ (tool.getItemsBounds (tool.getSelectedItems()), (SxBounds (200, 250, 649, 549)));
    tool.selectItem (b, true);
    EXPECT_FALSE (b->isSelected);
    EXPECT_EQ (placements.selections, (std::vector<SxPlacement*>{a, b, b}));
    tool.selectItem (nullptr, false);
    EXPECT_FALSE (a->isSelected);
    EXPECT_EQ (placements.selections.back(), nullptr);
}

// What a press would grab: inside any placement; around the one selected placement its corners,
// edge midpoints and enabled extra handles within 15 canvas pixels.
TEST_F (PlacementTool, HitTestTable)
{
    SxPlacement* p = placements.add (300, 300, 200, 100);
    placements.add (700, 600, 100, 100);
    tool.toolOption2 = true; // delete handle at (300, 226)
    struct Case
    {
        const char* what;
        SxPoint at;
        bool selected, hit;
    };
    for (const Case& c : {Case{"inside, unselected", {300, 300}, false, true},
                          Case{"inside the other", {700, 600}, false, true},
                          Case{"near a corner, unselected", {190, 245}, false, false},
                          Case{"corner within 15", {190, 245}, true, true},
                          Case{"corner at 15", {185, 250}, true, false},
                          Case{"edge midpoint", {410, 300}, true, true},
                          Case{"delete handle", {300, 215}, true, true},
                          Case{"edit handle (off)", {276, 240}, true, false},
                          Case{"far outside", {50, 50}, true, false}})
    {
        tool.selectItem (c.selected ? p : nullptr, false);
        // isPointOverItem measures handles from the pointer's canvas point, which a press sets.
        tool.rubberBandEnabled = true;
        pointer.press (c.at.x, c.at.y);
        EXPECT_EQ (tool.getMode() == SxPlacementTool::Mode::rubberBand, !c.hit) << c.what;
        EXPECT_EQ (tool.isPointOverItem (c.at), c.hit) << c.what;
        pointer.release (c.at.x, c.at.y);
    }
}

// A press within 15 canvas pixels of the centre moves the placement even when a corner is as near.
TEST_F (PlacementTool, ThePressNearTheCentreMoves)
{
    SxPlacement* p = placements.add (500, 500, 30, 30); // bottom-right corner (515, 515)
    tool.selectItem (p, false);
    pointer.press (508, 508);
    EXPECT_EQ (tool.getMode(), SxPlacementTool::Mode::move);
    pointer.drag (548, 518);
    EXPECT_EQ (p->center, SxPoint (540, 510));
    EXPECT_EQ (p->scale, SxPoint (30, 30));
    pointer.release (548, 518);
    EXPECT_EQ (placements.committedChanges(), 1);
}

// A press on an unselected placement selects it without starting a drag.
TEST_F (PlacementTool, APressOnAnUnselectedPlacementOnlySelects)
{
    SxPlacement* p = placements.add (300, 300, 200, 100);
    pointer.press (300, 300);
    EXPECT_TRUE (p->isSelected);
    pointer.drag (350, 300);
    EXPECT_EQ (p->center, SxPoint (300, 300));
    pointer.release (350, 300);
    EXPECT_EQ (placements.committedChanges(), 0);
}

// Shift on an edge keeps the centre and changes the size twice as fast; the size never goes
// below 50 x 50, with or without Shift.
TEST_F (PlacementTool, EdgeStretchKeepsTheMinimum)
{
    SxPlacement* p = placements.add (300, 300, 200, 100); // right edge midpoint (400, 300)
    tool.selectItem (p, false);
    struct Case
    {
        bool shift;
        float toX, width, centreX;
    };
    for (const Case& c : {Case{true, 350, 100, 300}, Case{true, 230, 50, 300}, Case{false, 350, 150, 275},
                          Case{false, 210, 50, 225}})
    {
        p->scale = {200, 100};
        p->center = {300, 300};
        p->update();
        pointer.mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        pointer.press (400, 300);
        ASSERT_EQ (tool.getMode(), SxPlacementTool::Mode::edgeRight);
        pointer.drag (c.toX, 300);
        EXPECT_FLOAT_EQ (p->scale.x, c.width) << c.shift << " " << c.toX;
        EXPECT_FLOAT_EQ (p->center.x, c.centreX) << c.shift << " " << c.toX;
        EXPECT_FLOAT_EQ (p->scale.y, 100.0f);
        pointer.release (c.toX, 300);
    }
}

// A rubber band with the command key adds what it touches; without it, it replaces the selection.
TEST_F (PlacementTool, RubberBandSelects)
{
    tool.rubberBandEnabled = true;
    SxPlacement* a = placements.add (200, 200, 100, 100);
    SxPlacement* b = placements.add (600, 600, 100, 100);
    tool.selectItem (a, false);
    pointer.mods = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    pointer.press (700, 700); // right to left, bottom to top
    EXPECT_EQ (tool.getMode(), SxPlacementTool::Mode::rubberBand);
    pointer.drag (560, 560);
    pointer.release (560, 560);
    EXPECT_TRUE (a->isSelected);
    EXPECT_TRUE (b->isSelected);
    EXPECT_EQ (placements.selections.back(), nullptr); // several selected

    pointer.mods = {};
    pointer.press (700, 700);
    pointer.drag (560, 560);
    pointer.release (560, 560);
    EXPECT_FALSE (a->isSelected);
    EXPECT_TRUE (b->isSelected);
    EXPECT_EQ (placements.selections.back(), b);
}

// Arrow keys move 1 picture pixel per repeat for 20 repeats, then 5; the burst is committed once,
// a second after the key is released.
TEST_F (PlacementTool, NudgeStepsAndOneCommit)
{
    SxPlacement* p = placements.add (300, 300, 200, 100);
    tool.selectItem (p, false);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_FLOAT_EQ (p->center.x, 300.0f + 20.0f + 5.0f * 5.0f);
    EXPECT_EQ (placements.committedChanges(), 0);
    EXPECT_EQ (placements.changes.size(), 25u);
    EXPECT_TRUE (tool.keyStateChanged (false));
    EXPECT_TRUE (tool.isTimerRunning (SxPlacementTool::kNudgeCommitTimer));
    tool.timerCallback (SxPlacementTool::kNudgeCommitTimer);
    EXPECT_EQ (placements.committedChanges(), 1);
    EXPECT_FALSE (tool.isNudgePending());

    // The next burst starts at one pixel again.
    tool.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_FLOAT_EQ (p->center.y, 301.0f);
}

// Deleting the selection while a nudge waits for its commit cancels the commit: the freed
// placement is never reported.
TEST_F (PlacementTool, DeleteDuringTheNudgeWaitReportsNothing)
{
    SxPlacement* p = placements.add (300, 300, 200, 100);
    placements.add (700, 600, 100, 100);
    tool.selectItem (p, false);
    tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    tool.keyStateChanged (false);
    const auto before = placements.changes.size();
    tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (placements.owned.size(), 1u);
    EXPECT_FALSE (tool.isTimerRunning (SxPlacementTool::kNudgeCommitTimer));
    tool.timerCallback (SxPlacementTool::kNudgeCommitTimer);
    EXPECT_EQ (placements.changes.size(), before);
}

// A press on nothing alternately clears and restores the selection, with an index of each tool's
// own: another tool's presses do not change what comes back.
TEST_F (PlacementTool, EmptyPressesCycleTheSelectionPerTool)
{
    tool.cycleSelectionOnEmptyPress = true;
    placements.add (100, 100, 50, 50);
    placements.add (300, 100, 50, 50);
    SxPlacement* third = placements.add (500, 100, 50, 50);
    tool.selectItem (third, false);

    RecordingPlacements others;
    SxPlacement* theirs = others.add (100, 500, 50, 50);
    others.add (300, 500, 50, 50);
    SxPlacementTool other ("other", {}, {}, {});
    other.placementCallback = &others;
    other.cycleSelectionOnEmptyPress = true;
    OnePointer otherPointer{other, canvas, {}};
    other.selectItem (theirs, false);

    pointer.press (800, 700); // clears
    pointer.release (800, 700);
    EXPECT_TRUE (tool.getSelectedItems().empty());
    otherPointer.press (800, 700);
    otherPointer.release (800, 700);
    EXPECT_TRUE (other.getSelectedItems().empty());
    pointer.press (800, 700); // restores this tool's own
    pointer.release (800, 700);
    EXPECT_EQ (tool.getSelectedItems(), (std::vector<SxPlacement*>{third}));
    otherPointer.press (800, 700);
    otherPointer.release (800, 700);
    EXPECT_EQ (other.getSelectedItems(), (std::vector<SxPlacement*>{theirs}));
}

// The corner step: the distance ratio, held back when it would shrink the larger side below
// 3 x trunc(15 / zoom) picture pixels, and 1 when the last distance is 0.
TEST (PlacementGeometry, CornerStepRatio)
{
    struct Case
    {
        float d, last, larger, zoom, ratio;
    };
    for (const Case& c : {Case{20, 10, 200, 1, 2}, Case{5, 10, 200, 1, 0.5f}, Case{5, 10, 80, 1, 1},
                          Case{5, 10, 90, 1, 0.5f}, Case{5, 10, 160, 0.5f, 1}, Case{5, 10, 44, 2, 0.5f},
                          Case{5, 0, 200, 1, 1}, Case{0, 0, 200, 1, 1}})
        EXPECT_FLOAT_EQ (cornerStepRatio (c.d, c.last, c.larger, c.zoom), c.ratio)
            << c.d << " / " << c.last << " at " << c.zoom;
    EXPECT_FLOAT_EQ (smallestScaledSide (1.0f), 45.0f);
    EXPECT_FLOAT_EQ (smallestScaledSide (0.5f), 90.0f);
    EXPECT_FLOAT_EQ (smallestScaledSide (2.0f), 21.0f);
}

// Rubber bands and quads: overlap, touching and separation along a turned edge.
TEST (PlacementGeometry, QuadIntersectsRect)
{
    SxPlacement p;
    p.center = {100, 100};
    p.scale = {100, 100};
    p.orientation = juce::MathConstants<double>::pi / 4.0; // a diamond reaching 170.7 in x and y
    p.update();
    EXPECT_TRUE (quadIntersectsRect (p, {90, 90, 110, 110}));
    EXPECT_TRUE (quadIntersectsRect (p, {160, 95, 200, 105}));
    EXPECT_FALSE (quadIntersectsRect (p, {150, 150, 200, 200})); // beside the diamond's edge
    EXPECT_FALSE (quadIntersectsRect (p, {200, 0, 300, 300}));
}
