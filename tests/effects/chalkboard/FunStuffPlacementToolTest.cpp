// The fun-stuff placement tool over a recording callback that holds placed objects: selecting,
// moving, turning and scaling, the buttons around the selected object, locked objects and
// duplicating.
#include "../../tools/ToolTestSupport.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "effects/chalkboard/SxFunItem.h"
#include "effects/chalkboard/SxFunStuffPlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using sxtest::FakeToolCanvas;
using sxtest::OnePointer;
using sxtest::RenderRecorder;

namespace
{
struct RecordingObjects : SxFunStuffPlacementToolCallback
{
    ~RecordingObjects() override
    {
        for (auto* item : list)
            delete item;
    }
    SxFunItem* add (float cx, float cy, float w, float h, SxFunItem* item = new SxFunItem())
    {
        item->center = {cx, cy};
        item->scale = {w, h};
        item->update();
        list.push_back (item);
        return item;
    }
    std::vector<SxFunItem*>& getItems (SxTool*) override { return list; }
    void placementChanged (SxTool*, SxFunItem* item, const SxPlacement& before, const SxBounds&, bool committed) override
    {
        changes.push_back ({item, before.center, committed});
    }
    void deleteItem (SxFunItem* item) override
    {
        const auto it = std::find (list.begin(), list.end(), item);
        if (it == list.end())
            return;
        list.erase (it);
        delete item;
        ++deletions;
    }
    SxFunItem* itemSelected (SxTool*, SxFunItem* item) override
    {
        selections.push_back (item);
        // As the chalkboard effect does: the selected object goes to the start of the list.
        if (const auto it = std::find (list.begin(), list.end(), item); selectedFirst && it != list.end())
            std::rotate (list.begin(), it, it + 1);
        return item;
    }
    void fitItem (SxFunItem* item) override { fitted.push_back (item); }
    bool allowsLiveRedraw() override { return live; }
    bool allowsNewItem() override { return allowsNew; }
    int committed() const
    {
        return static_cast<int> (std::count_if (changes.begin(), changes.end(), [] (const auto& c) { return c.committed; }));
    }

    struct Change
    {
        SxFunItem* item;
        SxPoint before;
        bool committed;
    };
    std::vector<SxFunItem*> list;
    std::vector<Change> changes;
    std::vector<SxFunItem*> selections, fitted;
    int deletions = 0;
    bool live = true;
    bool allowsNew = true;
    bool selectedFirst = false;
};

class FunStuffTool : public ::testing::Test
{
protected:
    FunStuffTool()
    {
        tool.funStuffCallback = &objects;
        tool.setDocument (&canvas);
    }

    void click (float x, float y)
    {
        pointer.press (x, y);
        pointer.release (x, y);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    RenderRecorder renders;
    FakeToolCanvas canvas; // 1000 x 800 picture at zoom 1
    RecordingObjects objects;
    SxFunStuffPlacementTool tool{"placementTool", {}, {}, {}};
    OnePointer pointer{tool, canvas, {}};
};
} // namespace

// A press on an unselected object only selects it; the next press moves it and the release
// commits once, against the placement at the press.
TEST_F (FunStuffTool, SelectFirstThenDrag)
{
    SxFunItem* a = objects.add (300, 300, 200, 100);
    pointer.press (300, 310);
    EXPECT_TRUE (a->isSelected);
    EXPECT_EQ (objects.selections, (std::vector<SxFunItem*>{a}));
    pointer.drag (340, 330);
    pointer.release (340, 330);
    EXPECT_EQ (a->center, SxPoint (300, 300));
    EXPECT_TRUE (objects.changes.empty());

    pointer.press (300, 310);
    EXPECT_EQ (tool.getPress(), SxFunStuffPlacementTool::Press::move);
    pointer.drag (340, 330);
    EXPECT_EQ (a->center, SxPoint (340, 320));
    pointer.release (340, 330);
    ASSERT_EQ (objects.committed(), 1);
    EXPECT_EQ (objects.changes.back().before, SxPoint (300, 300));

    // A press on nothing clears the selection.
    click (900, 700);
    EXPECT_FALSE (a->isSelected);
    EXPECT_EQ (objects.selections.back(), nullptr);
}

// A press on the selected object or one of its corners, held still and let go, leaves it where it
// was and is no step of undo; the same press moved is one.
TEST_F (FunStuffTool, APressHeldStillIsNoStep)
{
    SxFunItem* a = objects.add (300, 300, 200, 100);
    tool.selectItem (a);
    struct Case
    {
        const char* what;
        float x, y;
        SxFunStuffPlacementTool::Press press;
    };
    for (const Case& c : {Case{"middle", 300.0f, 310.0f, SxFunStuffPlacementTool::Press::move},
                          Case{"corner", 400.0f, 350.0f, SxFunStuffPlacementTool::Press::rotateAndScale}})
    {
        SCOPED_TRACE (c.what);
        objects.changes.clear();
        pointer.press (c.x, c.y);
        EXPECT_EQ (tool.getPress(), c.press);
        pointer.hold();
        pointer.release (c.x, c.y);
        EXPECT_EQ (objects.committed(), 0);
        EXPECT_EQ (a->center, SxPoint (300, 300));
        EXPECT_EQ (a->scale, SxPoint (200, 100));

        pointer.press (c.x, c.y);
        pointer.drag (c.x - 20.0f, c.y - 10.0f);
        pointer.release (c.x - 20.0f, c.y - 10.0f);
        EXPECT_EQ (objects.committed(), 1);
        a->center = {300, 300};
        a->scale = {200, 100};
        a->orientation = 0.0;
        a->update();
    }
}

// Under the pointer, the topmost unlocked object wins over a locked one above it (press and hover).
TEST_F (FunStuffTool, UnlockedObjectsWinOverLockedOnesAbove)
{
    SxFunItem* below = objects.add (300, 300, 200, 200);
    SxFunItem* above = objects.add (320, 320, 200, 200);
    above->isCurrentlyLocked = true;
    const auto move = sxtest::pointerEvent (canvas, {330, 330}, {330, 330});
    tool.canvasMouseMove (move);
    EXPECT_EQ (tool.getHoverItem(), below);
    click (330, 330);
    EXPECT_TRUE (below->isSelected);
    EXPECT_FALSE (above->isSelected);
    click (415, 300); // only the locked one here
    EXPECT_TRUE (above->isSelected);
}

// The photo object lies across the whole board: a press or the pointer takes it only where no
// other object lies, wherever the others are in the list, and even while it is selected itself
// (its corners and buttons still take their presses). Selecting a bubble puts it first in the
// list (drawn first), under the photo object for a search from the end; after a click beside the
// board or on the photo it must still be the one a click on it selects.
TEST_F (FunStuffTool, ThePhotoObjectIsTakenOnlyWhereNoOtherObjectLies)
{
    objects.selectedFirst = true;
    auto* photoObject = new SxChalkboardImageItem();
    photoObject->savePlacementImageToPreset = false; // its picture is the photo itself
    SxFunItem* photo = objects.add (500, 400, 1000, 800, photoObject);
    SxFunItem* bubble = objects.add (300, 300, 200, 100, new SxChalkboardBubbleItem());
    SxFunItem* clip = objects.add (700, 500, 100, 100, new SxChalkboardFunItem());
    tool.selectItem (bubble);
    ASSERT_EQ (objects.list, (std::vector<SxFunItem*>{bubble, photo, clip}));

    const SxPoint offThePicture (-50, -50), onThePhotoAlone (100, 700);
    using Press = SxFunStuffPlacementTool::Press;
    const struct
    {
        const char* what;
        SxPoint before, at;
        bool locked;
        SxFunItem* taken;
        Press press; // of the click on the object
    } cases[] = {
        {"the bubble after a click beside the board", offThePicture, {300, 300}, false, bubble, Press::none},
        {"the bubble after a click on the photo", onThePhotoAlone, {300, 300}, false, bubble, Press::none},
        {"the clip art after a click on the photo", onThePhotoAlone, {700, 500}, false, clip, Press::none},
        {"a locked bubble after a click beside the board",
         offThePicture,
         {300, 300},
         true,
         bubble,
         Press::none},
        {"a locked bubble after a click on the photo",
         onThePhotoAlone,
         {300, 300},
         true,
         bubble,
         Press::none},
        {"the photo beside the others", offThePicture, {100, 700}, false, photo, Press::none},
        {"the selected photo beside the others", onThePhotoAlone, {100, 700}, false, photo, Press::move},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bubble->isCurrentlyLocked = c.locked;
        click (c.before.x, c.before.y);
        ASSERT_EQ (objects.selections.back(), c.before == offThePicture ? nullptr : photo);
        tool.canvasMouseMove (sxtest::pointerEvent (canvas, {c.at.x, c.at.y}, {c.at.x, c.at.y}));
        EXPECT_EQ (tool.getHoverItem(), c.taken);
        pointer.press (c.at.x, c.at.y);
        EXPECT_EQ (tool.getPress(), c.press);
        pointer.release (c.at.x, c.at.y);
        EXPECT_EQ (objects.selections.back(), c.taken);
        EXPECT_TRUE (c.taken->isSelected);
        EXPECT_EQ (objects.list.front(), c.taken) << "the list order is the callback's";
    }
}

// Where the buttons sit: along the top edge, 34 px apart, when it is at least 110 canvas pixels
// long; the delete button alone in the middle of a short edge; fit in the middle of the bottom edge.
TEST_F (FunStuffTool, ButtonLayoutByEdgeLengthAndOffers)
{
    struct Case
    {
        const char* what;
        float width;
        bool duplicate, edit;
        float removeX, editX, duplicateX;
        bool longEdge;
    };
    for (const Case& c : {Case{"delete only", 200, false, false, 300, 283, 317, true},
                          Case{"delete, duplicate", 200, true, false, 283, 283, 317, true},
                          Case{"delete, edit", 200, false, true, 317, 283, 317, true},
                          Case{"all three", 200, true, true, 300, 266, 334, true},
                          Case{"all three, short edge", 100, true, true, 300, 266, 334, false},
                          Case{"edge of 110", 110, true, false, 283, 283, 317, true}})
    {
        SxFunItem item;
        item.center = {300, 300};
        item.scale = {c.width, 100};
        item.showsDuplicateButton = c.duplicate;
        item.showsEditMenuButton = c.edit;
        const auto layout = tool.layoutButtons (item);
        EXPECT_EQ (layout.longTopEdge, c.longEdge) << c.what;
        EXPECT_FLOAT_EQ (layout.remove.x, c.longEdge ? c.removeX : 300.0f) << c.what;
        EXPECT_FLOAT_EQ (layout.editOrLock.x, c.editX) << c.what;
        EXPECT_FLOAT_EQ (layout.duplicate.x, c.duplicateX) << c.what;
        EXPECT_EQ (layout.remove.y, 250.0f);
        EXPECT_EQ (layout.fit, SxPenPoint (300, 350)) << c.what;
    }
}

// The buttons act on a click; a press on a hidden button's place falls through to moving.
TEST_F (FunStuffTool, ButtonsActOnAClick)
{
    SxFunItem* a = objects.add (300, 300, 200, 100);
    a->showsFitButton = true;
    a->showsLockButton = true;
    tool.selectItem (a);

    click (300, 350); // fit
    EXPECT_EQ (objects.fitted, (std::vector<SxFunItem*>{a}));
    click (283, 250); // lock (with delete, two buttons: lock left of the middle)
    EXPECT_TRUE (a->isCurrentlyLocked);

    // Locked: no move, no fit, but the buttons still work.
    pointer.press (300, 300);
    pointer.drag (350, 300);
    pointer.release (350, 300);
    EXPECT_EQ (a->center, SxPoint (300, 300));
    click (300, 345); // the fit button's place, inside the object: the press only selects it
    EXPECT_EQ (objects.fitted.size(), 1u);
    EXPECT_TRUE (a->isSelected);
    pointer.press (283, 250);
    EXPECT_EQ (tool.getPress(), SxFunStuffPlacementTool::Press::toggleLock);
    pointer.release (283, 250);
    EXPECT_FALSE (a->isCurrentlyLocked);

    // A button pressed and dragged off does nothing.
    pointer.press (317, 250); // delete
    pointer.drag (330, 260);
    pointer.release (330, 260);
    EXPECT_EQ (objects.deletions, 0);
    click (317, 250);
    EXPECT_EQ (objects.deletions, 1);
    EXPECT_TRUE (objects.list.empty());

    // A small object shows only delete (middle of its top edge) and fit: the duplicate's place
    // is part of the object.
    SxFunItem* small = objects.add (600, 600, 100, 100);
    small->showsDuplicateButton = true;
    tool.selectItem (small);
    click (617, 555);
    EXPECT_EQ (objects.list.size(), 1u);
    pointer.press (617, 555);
    EXPECT_EQ (tool.getPress(), SxFunStuffPlacementTool::Press::move);
    pointer.release (617, 555);
}

// Duplicate: the copy 30 px right and down, selected, one committed change (one undo snapshot).
TEST_F (FunStuffTool, DuplicateIsOneUndoStep)
{
    SxFunItem* a = objects.add (300, 300, 200, 100);
    a->showsDuplicateButton = true;
    tool.selectItem (a);
    click (317, 250);
    ASSERT_EQ (objects.list.size(), 2u);
    SxFunItem* copy = objects.list.back();
    EXPECT_EQ (copy->center, SxPoint (330, 330));
    EXPECT_EQ (copy->scale, SxPoint (200, 100));
    EXPECT_TRUE (copy->isSelected);
    EXPECT_FALSE (a->isSelected);
    EXPECT_EQ (objects.selections.back(), copy);
    EXPECT_EQ (objects.committed(), 1);
}

// A duplicate asks first whether another object may join (a board holds a most): refused, the
// button copies nothing and changes nothing.
TEST_F (FunStuffTool, DuplicateAddsNothingWhenNoObjectMayJoin)
{
    SxFunItem* a = objects.add (300, 300, 200, 100);
    a->showsDuplicateButton = true;
    tool.selectItem (a);
    objects.allowsNew = false;
    click (317, 250);
    EXPECT_EQ (objects.list.size(), 1u);
    EXPECT_TRUE (a->isSelected);
    EXPECT_EQ (objects.committed(), 0);
}

// A corner turns and scales about the centre (Shift: scales only); shrinking stops at
// 3 x trunc(15 / zoom); a move whose centre would leave the picture is refused.
TEST_F (FunStuffTool, CornerDragsAndTheEdgeOfThePicture)
{
    SxFunItem* a = objects.add (300, 300, 200, 200); // bottom-right corner (400, 400)
    tool.selectItem (a);
    pointer.press (400, 400);
    ASSERT_EQ (tool.getPress(), SxFunStuffPlacementTool::Press::rotateAndScale);
    pointer.drag (500, 500); // twice as far from the centre, same direction
    EXPECT_NEAR (a->scale.x, 400.0f, 1e-3f);
    EXPECT_NEAR (a->orientation, 0.0, 1e-6);
    pointer.drag (583, 300); // about the same distance (whole pixels), turned by 45 degrees
    EXPECT_NEAR (a->scale.x, 400.0f, 0.5f);
    EXPECT_NEAR (std::abs (a->orientation), juce::MathConstants<double>::pi / 4.0, 1e-5);
    const float before = a->scale.x;
    pointer.drag (302, 300); // far too small: the step keeps the size
    EXPECT_EQ (a->scale.x, before);
    EXPECT_TRUE (std::isfinite (a->scale.x) && std::isfinite (a->scale.y));
    pointer.release (302, 300);
    EXPECT_EQ (objects.committed(), 1);

    SxFunItem* b = objects.add (100, 100, 60, 60);
    tool.selectItem (b);
    pointer.press (100, 100);
    pointer.drag (40, 100);
    EXPECT_EQ (b->center, SxPoint (40, 100));
    pointer.drag (-5, 100); // the centre would leave the picture
    EXPECT_EQ (b->center, SxPoint (40, 100));
    pointer.release (-5, 100);
}

// A corner scales an object up to eight times the picture's larger side (8000 on this 1000 x 800
// picture), its shape kept; further out it stays there, and back in it shrinks again.
TEST_F (FunStuffTool, CornerDragsScaleNoObjectPastEightTimesThePicture)
{
    SxFunItem* a = objects.add (300, 300, 200, 100); // bottom-right corner (400, 350)
    tool.selectItem (a);
    pointer.press (400, 350);
    ASSERT_EQ (tool.getPress(), SxFunStuffPlacementTool::Press::rotateAndScale);
    pointer.drag (300 + 100 * 60, 300 + 50 * 60); // sixty times as far out: 12000 wide
    EXPECT_EQ (a->scale.x, 8000.0f);
    EXPECT_NEAR (a->scale.y, 4000.0f, 0.01f);
    pointer.drag (300 + 100 * 90, 300 + 50 * 90);
    EXPECT_EQ (a->scale.x, 8000.0f);
    EXPECT_NEAR (a->scale.y, 4000.0f, 0.01f);
    pointer.drag (300 + 100 * 45, 300 + 50 * 45); // half as far as the last step
    EXPECT_NEAR (a->scale.x, 4000.0f, 0.5f);
    EXPECT_NEAR (a->scale.y, 2000.0f, 0.5f);
    pointer.release (300 + 100 * 45, 300 + 50 * 45);
}

// Selecting leaves the list order to the callback unless bringToFrontOnSelect is switched on.
TEST_F (FunStuffTool, BringToFrontOnSelectIsOffUnlessSwitchedOn)
{
    SxFunItem* a = objects.add (100, 100, 50, 50);
    SxFunItem* b = objects.add (300, 300, 50, 50);
    SxFunStuffPlacementTool fresh ("placementTool", {}, {}, {});
    EXPECT_FALSE (fresh.bringToFrontOnSelect);
    tool.selectItem (a);
    EXPECT_EQ (objects.list, (std::vector<SxFunItem*>{a, b}));
    tool.bringToFrontOnSelect = true;
    tool.selectItem (a);
    EXPECT_EQ (objects.list, (std::vector<SxFunItem*>{b, a}));
    EXPECT_EQ (objects.selections.back(), a);
}

// The keys on the selected object: the arrows nudge it (one committed change a second after the
// last key is released, against its place before the first key), a locked object stays, and
// Delete or Backspace deletes it through the callback.
TEST_F (FunStuffTool, ArrowKeysNudgeAndDeleteKeysDeleteTheSelectedObject)
{
    SxFunItem* a = objects.add (300, 300, 200, 100);
    SxFunItem* b = objects.add (600, 500, 100, 100);
    tool.selectItem (b);

    struct Step
    {
        int key;
        SxPoint centre;
    };
    for (const auto& step : {Step{juce::KeyPress::rightKey, {601, 500}}, Step{juce::KeyPress::rightKey, {602, 500}},
                             Step{juce::KeyPress::downKey, {602, 501}}, Step{juce::KeyPress::upKey, {602, 500}},
                             Step{juce::KeyPress::leftKey, {601, 500}}})
    {
        EXPECT_TRUE (tool.keyPressed (juce::KeyPress (step.key)));
        EXPECT_EQ (b->center, step.centre);
    }
    EXPECT_EQ (a->center, SxPoint (300, 300)) << "only the selected object moves";
    EXPECT_EQ (objects.committed(), 0);
    EXPECT_FALSE (objects.changes.empty());
    tool.keyStateChanged (false);
    tool.timerCallback (SxPlacementTool::kNudgeCommitTimer);
    ASSERT_EQ (objects.committed(), 1);
    EXPECT_EQ (objects.changes.back().item, b);
    EXPECT_EQ (objects.changes.back().before, SxPoint (600, 500));
    // A modified arrow is not a nudge.
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (b->center, SxPoint (601, 500));

    // Locked: the key is taken, the object stays.
    b->isCurrentlyLocked = true;
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (b->center, SxPoint (601, 500));
    b->isCurrentlyLocked = false;

    // Delete, with a nudge pending: the object goes and the nudge is never reported.
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    const auto reported = objects.changes.size();
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (objects.list, (std::vector<SxFunItem*>{a}));
    EXPECT_FALSE (tool.isNudgePending());
    tool.timerCallback (SxPlacementTool::kNudgeCommitTimer);
    EXPECT_EQ (objects.changes.size(), reported);
    // Backspace deletes the next selected one; with nothing selected the key is not used.
    tool.selectItem (a);
    EXPECT_TRUE (tool.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_TRUE (objects.list.empty());
    EXPECT_FALSE (tool.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (objects.deletions, 2);
}
