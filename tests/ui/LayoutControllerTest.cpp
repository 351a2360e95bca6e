// The layout column: heights, places, kept expressions, inserts, the animated pass and its timers.
#include "ui/SxKitClock.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxLayoutController.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test an empty column 300 wide with spacing 10 and a clock that stands at 5000 until a
// test advances it, so animation times can be checked to the millisecond. The column is declared
// last and so destroyed first, while the clock and JUCE are still there.
struct Column : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sx::SxScopedKitClock clock{5000};
    SxLayoutController column{10};

    // The top margin is 0 unless set, as the tests that make their own column show; here it is 10.
    Column()
    {
        column.setSize (300, 0);
        column.topMargin = 10;
    }

    // Items belong to the column once laid out; tests lay out every item they add.
    SxComponent* item (int height, const juce::String& name = "item")
    {
        // The width of 50 is deliberately not the column's, so a test can tell whether a layout
        // pass has set it.
        auto* c = new SxComponent (name);
        c->setSize (50, height);
        return c;
    }
    // Follows the column's own item order, not the order of the child components.
    std::vector<int> tops() const
    {
        std::vector<int> result;
        for (auto* c : column.getItems())
            result.push_back (c->getY());
        return result;
    }
};

using juce::Rectangle;
} // namespace

TEST_F (Column, StacksItemsFullWidthWithSpacingAndCountsTheSpacingAfterTheLastOnlyWhenAnimated)
{
    auto* a = item (30);
    auto* b = item (40);
    auto* c = item (50);
    for (auto* i : {a, b, c})
        column.addItem (i, false);

    // The height can be worked out before any item has been placed; the layout pass then arrives
    // at the same figure.
    column.computeContentHeight();
    EXPECT_EQ (column.getContentHeight(), 150); // 10 + 30 + 10 + 40 + 10 + 50
    column.layoutItems();
    EXPECT_EQ (column.getContentHeight(), 150);
    // Each top is the previous bottom plus the spacing: 10 + 30 + 10 = 50, then 50 + 40 + 10 =
    // 100.
    EXPECT_EQ (tops(), (std::vector<int>{10, 50, 100}));
    EXPECT_EQ (c->getBounds(), Rectangle<int> (0, 100, 300, 50));
    // The column places items by expression: left, top, right and bottom. The top is a fixed
    // number, while the right edge refers to the parent, which is how an item keeps up with a
    // change of width without another pass.
    EXPECT_EQ (c->boundsExpression, "0, 100, left + parent.width, top + 50");
    EXPECT_EQ (column.getNumChildComponents(), 3);

    column.setSize (400, 150); // items follow the column's width
    EXPECT_EQ (b->getWidth(), 400);

    // A duration of 0 places everything at once. The tops are the same, but the height also counts
    // the spacing after the last item: 150 + 10.
    column.layoutItemsAnimated (0, kEaseBackIn);
    EXPECT_EQ (column.getContentHeight(), 160);
    EXPECT_EQ (tops(), (std::vector<int>{10, 50, 100}));
}

TEST_F (Column, ExtraSpaceAboveAndBelowAnItem)
{
    auto* a = item (30);
    auto* b = item (40);
    column.addItem (a, false);
    column.addItem (b, false);
    column.setSpaceBelow (a, 7);
    column.setSpaceAbove (b, 5);
    column.setSpaceBelow (b, 20); // below the last item: only the animated pass counts it
    column.setSpaceAbove (b, 4);  // replaces the earlier value
    column.layoutItems();
    EXPECT_EQ (tops(), (std::vector<int>{10, 61})); // 10 + 30 + 7 + 10 + 4
    EXPECT_EQ (column.getContentHeight(), 101);
    column.layoutItemsAnimated (0, kEaseBackIn);
    // The plain pass ends at the last item's bottom, 61 + 40 = 101. The animated one adds the 20
    // set below it and the trailing spacing of 10.
    EXPECT_EQ (column.getContentHeight(), 131);
}

TEST_F (Column, ItemsWithoutHeightBecome45High)
{
    auto* full = item (0);
    // A full-width item gets its width and the default height as soon as it is added, before any
    // layout pass; the checks that follow rely on that.
    column.addFullWidthItem (full, false);
    EXPECT_EQ (full->getBounds().getWidth(), 300);
    EXPECT_EQ (full->getHeight(), 45);

    auto* plain = item (0);
    column.addItem (plain, false);
    column.layoutItems();
    EXPECT_EQ (plain->getHeight(), 45);
    EXPECT_EQ (column.getContentHeight(), 10 + 45 + 10 + 45);
}

TEST_F (Column, ATransparentItemTakesNoRoom)
{
    auto* a = item (30);
    auto* hidden = item (40);
    auto* c = item (50);
    hidden->setAlpha (0.0f);
    for (auto* i : {a, hidden, c})
        column.addItem (i, false);

    column.layoutItems();
    // The hidden item is placed at 10 + 30 + 10 = 50 but does not move the position on, so the
    // next one also starts at 50 and the content ends at 50 + 50 = 100.
    EXPECT_EQ (tops(), (std::vector<int>{10, 50, 50})); // placed, and the next lies on top of it
    EXPECT_EQ (column.getContentHeight(), 100);

    // The last pass left a bounds expression on the item. It has to go first, or it could move the
    // item back when the column changes size, and the check could not tell whether the animated
    // pass had skipped it.
    sxClearPositioner (*hidden);
    hidden->setBounds (7, 7, 7, 7);
    column.layoutItemsAnimated (0, kEaseBackIn); // skipped: left where it was
    EXPECT_EQ (hidden->getBounds(), Rectangle<int> (7, 7, 7, 7));
    EXPECT_EQ (c->getY(), 50);
    EXPECT_EQ (column.getContentHeight(), 110);

    // A combined row counts as transparent when none of its controls shows.
    auto* x = item (20);
    // The two ways of not showing are mixed on purpose: one control is made invisible and the
    // other transparent. The row is laid out while both still show, so its bounds are real ones
    // that the animated pass must leave alone.
    auto* y = item (20);
    column.addCombinedPair (x, y, false);
    column.layoutItems();
    x->setVisible (false);
    y->setAlpha (0.0f);
    auto* row = column.getItems().getLast();
    const auto rowBounds = row->getBounds();
    column.layoutItemsAnimated (0, kEaseBackIn);
    EXPECT_EQ (row->getBounds(), rowBounds);
    EXPECT_EQ (column.getContentHeight(), 110);
}

TEST_F (Column, InsertsFindTheirTargetOrAppend)
{
    // With two items present, index 2 means that the new one was appended, which is also what
    // happens when the target is not in the column.
    struct Case
    {
        const char* name;
        int op;     // 0 after, 1 before, 2 at front
        int target; // -1: not in the column
        int expectedIndex;
    };
    const Case cases[] = {
        {"after the first", 0, 0, 1},   {"before the first", 1, 0, 0},   {"after the last", 0, 1, 2},
        {"after a stranger", 0, -1, 2}, {"before a stranger", 1, -1, 2}, {"at the front", 2, -1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxLayoutController col (10);
        auto* first = item (10);
        auto* second = item (10);
        auto* stranger = item (10);
        auto* added = item (10);
        col.addItem (first, false);
        col.addItem (second, false);
        // The stranger is created in every case but never added, so it stands for a target that
        // cannot be found. The insert at the front ignores the target.
        auto* target = c.target == 0 ? first : c.target == 1 ? second : stranger;
        if (c.op == 0)
            col.insertItemAfter (added, target, false);
        else if (c.op == 1)
            col.insertItemBefore (added, target, false);
        else
            col.insertItemAtFront (added, false);
        EXPECT_EQ (col.getItems().indexOf (added), c.expectedIndex);
        EXPECT_EQ (col.getItems().size(), 3);
        col.layoutItems(); // the column owns them now
        // Never part of the column, so no layout pass takes it over and the test has to delete it.
        delete stranger;
    }
}

TEST_F (Column, AKeptExpressionKeepsItsHorizontalPlacementAndGetsTheColumnsTop)
{
    auto* first = item (30);
    auto* centred = item (0);
    column.addAndMakeVisible (centred); // its expression needs the parent
    // Centres a width of 190: (300 - 190) / 2 = 55. The top of 3 is only a placeholder, which the
    // column replaces with 10 + 30 + 10 = 50.
    centred->setBounds ("(parent.width / 2) - (width / 2), 3, left + 190, top + 23");
    column.addItem (first, false);
    // The second argument marks the item as keeping its own expression; without it the column
    // would make the item as wide as itself.
    column.addItem (centred, true);

    column.layoutItems();
    EXPECT_EQ (centred->getBounds(), Rectangle<int> (55, 50, 190, 23));
    // Only the second term is replaced. The others are carried over as text with their leading
    // blanks, which accounts for the double spaces.
    EXPECT_EQ (centred->boundsExpression, "(parent.width / 2) - (width / 2), 50,  left + 190,  top + 23");
    // The kept expression still follows the parent: (400 - 190) / 2 = 105. The top stays at 50,
    // since no new pass has run.
    column.setSize (400, 100);
    EXPECT_EQ (centred->getBounds(), Rectangle<int> (105, 50, 190, 23));

    // The animated pass keeps the x too, and the mark survives clearing the column.
    column.clearItems();
    // Added with false this time, yet the item stays centred, because the earlier mark belongs to
    // the item and is not dropped by clearItems. Being the only item now, it starts at the top
    // margin of 10.
    column.addItem (centred, false);
    column.layoutItemsAnimated (0, kEaseBackIn);
    EXPECT_EQ (centred->getBounds(), Rectangle<int> (105, 10, 190, 23));
    column.layoutItems();
    EXPECT_EQ (centred->getBounds(), Rectangle<int> (105, 10, 190, 23));
    delete first; // detached by the last pass
}

TEST_F (Column, RemovingAndClearingDetachItemsAtTheNextPass)
{
    auto* twice = item (10);
    auto* other = item (10);
    column.addItem (twice, false);
    column.addItem (other, false);
    // An item may be listed more than once. One removeItem call drops each of its entries, so
    // three entries become one.
    column.addItem (twice, false);
    column.layoutItems();

    column.removeItem (twice);
    EXPECT_EQ (column.getItems().size(), 1);
    // Removing only changes the list. The component stays a child until the next layout pass
    // detaches it, so deleting it safely means running that pass first; from then on it belongs to
    // the caller.
    EXPECT_EQ (twice->getParentComponent(), &column); // until the next pass
    column.layoutItems();
    EXPECT_EQ (twice->getParentComponent(), nullptr);
    delete twice;

    // Extra space is remembered per item. Clearing must forget it too, or the item would come back
    // at 60 instead of 10 when it is added again.
    column.setSpaceAbove (other, 50);
    column.clearItems();
    column.layoutItems();
    // Detached but not deleted: the same item is added again below.
    EXPECT_EQ (column.getNumChildComponents(), 0);
    EXPECT_EQ (column.getContentHeight(), column.topMargin);
    column.addItem (other, false);
    column.layoutItems();
    EXPECT_EQ (other->getY(), 10); // the extra space went with the clearing
}

TEST_F (Column, CombinedRowsSplitTheirWidthIntoHalvesOrThirds)
{
    auto* left = item (30);
    auto* right = item (40);
    column.addCombinedPair (left, right, false);
    auto* pairRow = column.getItems().getLast();
    // The row is as high as its taller control, 40, and each control keeps its own height. Until a
    // layout pass it has a width of 253, so each half is 126.5 less half the gap of 10, or 121.5.
    // The left control spans 0 to 121.5 and the right one 131.5 to 253; rounded outwards, both are
    // 122 wide.
    EXPECT_EQ (pairRow->getBounds(), Rectangle<int> (0, 0, 253, 40));
    EXPECT_EQ (left->getBounds(), Rectangle<int> (0, 0, 122, 30)); // 126.5 - 5, rounded outwards
    EXPECT_EQ (right->getBounds(), Rectangle<int> (131, 0, 122, 40));

    auto* a = item (20);
    auto* b = item (25);
    auto* c = item (20);
    column.addCombinedTriple (a, b, c, false);
    column.layoutItems(); // the rows take the column's 300 pixels
    // At 300 the halves come out even: 150 - 5 = 145, with the right one starting at 155.
    EXPECT_EQ (left->getBounds(), Rectangle<int> (0, 0, 145, 30));
    EXPECT_EQ (right->getBounds(), Rectangle<int> (155, 0, 145, 40));
    // The tallest of the three controls decides the row's height, as in a pair.
    EXPECT_EQ (column.getItems().getLast()->getHeight(), 25);
    EXPECT_EQ (a->getBounds(), Rectangle<int> (0, 10, 105, 34));
    EXPECT_EQ (b->getBounds(), Rectangle<int> (105, 10, 95, 34));
    EXPECT_EQ (c->getBounds(), Rectangle<int> (200, 10, 100, 34));
}

TEST_F (Column, FindsItemsByPartOfTheirName)
{
    auto* brush = item (10, "brushSizeSlider");
    auto* other = item (10, "opacity");
    column.addItem (brush, false);
    column.addItem (other, false);
    column.layoutItems();
    // Matches any part of the name and is case-sensitive: "Size" occurs in "brushSizeSlider" but
    // "size" does not, and a search without a match gives null.
    EXPECT_EQ (column.findComponentByName ("Size"), brush);
    EXPECT_EQ (column.findComponentByName ("size"), nullptr);
    EXPECT_EQ (column.findComponentByName ("pacit"), other);
}

TEST_F (Column, NestedColumnsCountWithTheirOwnContentHeight)
{
    // This column has no top margin, so its content is 20 + 5 + 20 = 45.
    auto* nested = new SxLayoutController (5);
    nested->addItem (item (20), false);
    nested->addItem (item (20), false);
    nested->layoutItems();
    // A layout panel without items counts with its own height, 33.
    auto* emptyLayout = new SxLayoutComponent (1, 1);
    emptyLayout->setSize (100, 33);
    auto* fullLayout = new SxLayoutComponent (1, 1);
    // The height of 999 must not count: once a panel has items, its content height is used
    // instead, the margin of 10 plus 70.
    fullLayout->setSize (100, 999);
    fullLayout->addItem (item (70), false);
    fullLayout->layoutItems();

    column.addItem (nested, false);
    column.addItem (emptyLayout, false);
    column.addItem (fullLayout, false);
    column.computeContentHeight();
    // 10 + 45 (5 + 20 + 5 + 20... topMargin 0) + 10 + 33 + 10 + 80 (10 + 70)
    EXPECT_EQ (column.getContentHeight(), 10 + 45 + 10 + 33 + 10 + 80);
    column.layoutItems();
}

TEST_F (Column, AnimatedLayoutStartsAfterTheDelayAndRunsTheFullDuration)
{
    struct Case
    {
        int duration, delay;
    };
    // The delay is not a fixed share of the duration: 300 and 700 wait 250 milliseconds less than
    // they run, while 200 waits its full length.
    for (const auto& c : {Case{200, 200}, Case{300, 50}, Case{700, 450}})
    {
        SCOPED_TRACE (c.duration);
        SxLayoutController col (10);
        col.setSize (300, 0);
        auto* a = item (30);
        auto* b = item (30);
        col.addItem (a, false);
        col.addItem (b, false);
        col.layoutItems();
        // Set after the layout pass, so b still lies at 30 + 10 = 40 and its new place is 40 + 40
        // = 80. Without a distance to cover there would be no animation to observe.
        col.setSpaceAbove (b, 40); // b has somewhere to go

        // Only starts the timer; nothing moves until it fires, as b's unchanged top shows.
        col.startLayoutAnimation (c.duration, true);
        ASSERT_TRUE (col.isTimerRunning (SxLayoutController::moveTimer));
        EXPECT_EQ (col.getTimerInterval (SxLayoutController::moveTimer), c.delay);
        EXPECT_EQ (b->getY(), 40);

        // Called directly instead of waiting for the message loop. The callback stops its own
        // timer, begins the movement and starts the end timer with the same interval.
        col.timerCallback (SxLayoutController::moveTimer);
        EXPECT_FALSE (col.isTimerRunning (SxLayoutController::moveTimer));
        EXPECT_EQ (col.getTimerInterval (SxLayoutController::endTimer), c.delay);
        EXPECT_TRUE (col.getAnimator().isAnimating (b));
        // The duration counts from the moment the movement begins, not from the request: one
        // millisecond before the end b is still moving, and with the last one it arrives.
        clock.advance (static_cast<juce::uint32> (c.duration - 1));
        col.getAnimator().timerCallback();
        EXPECT_TRUE (col.getAnimator().isAnimating (b));
        clock.advance (1);
        col.getAnimator().timerCallback();
        EXPECT_FALSE (col.getAnimator().isAnimating (b));
        EXPECT_EQ (b->getY(), 80);

        // The closing step stops its timer and leaves the items where the animation put them.
        col.timerCallback (SxLayoutController::endTimer);
        EXPECT_FALSE (col.isTimerRunning (SxLayoutController::endTimer));
        EXPECT_EQ (b->getY(), 80);
    }

    // The second call shows that false cancels a sequence still waiting for its delay, so a stale
    // timer cannot move items later.
    column.startLayoutAnimation (300, true);
    column.startLayoutAnimation (300, false); // stops the pending sequence, starts none
    EXPECT_FALSE (column.isTimerRunning (SxLayoutController::moveTimer));
}
