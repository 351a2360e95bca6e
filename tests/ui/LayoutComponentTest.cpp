// The scrollable layout panel: its tree and widths, bound controls, and the animated re-layout.
#include "TestHost.h"
#include "ui/SxKitClock.h"
#include "ui/SxLayoutComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct LayoutPanel : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sx::SxScopedKitClock clock{5000};
    sxtest::TestKitHost host;

    static SxComponent* item (int height)
    {
        auto* c = new SxComponent ("item");
        c->setSize (50, height);
        return c;
    }
};

// A bound control: shows an int of its owner's model. A user change writes the model, then tells
// the owner; updateComponent only re-reads.
struct BoundCounter : SxComponent
{
    BoundCounter (int* value, std::vector<BoundCounter*>* refreshLog)
        : SxComponent ("counter"), model (value), log (refreshLog)
    {
        setSize (50, 30);
    }
    void updateComponent() override
    {
        shown = *model;
        log->push_back (this);
    }
    void userIncrements()
    {
        *model += 1;
        shown = *model;
        owner->controlChanged (this);
    }
    int* model;
    int shown = 0;
    std::vector<BoundCounter*>* log;
    SxControlChangedCallback* owner = nullptr;
};
} // namespace

TEST_F (LayoutPanel, BuildsItsTreeAndSizesTheColumnByStyle)
{
    struct Case
    {
        juce::uint8 style;
        juce::Rectangle<int> content, column;
    };
    // Items 30 + 40 with spacing 10 and top margin 10: the column is 90 high, the content 95.
    // Style 1 leaves the width of the 10-pixel scroll bar, shown or not.
    for (const auto& c :
         {Case{1, {0, 0, 290, 95}, {0, 0, 290, 95}}, Case{0, {0, 0, 292, 95}, {5, 0, 279, 95}},
          Case{7, {0, 0, 292, 95}, {5, 0, 279, 95}}})
    {
        SCOPED_TRACE (int (c.style));
        SxLayoutComponent panel (c.style, 1);
        panel.setSize (300, 400);
        ASSERT_NE (panel.scroller, nullptr);
        EXPECT_EQ (panel.scroller->getName(), "SxLayoutComponentScroller");
        EXPECT_EQ (panel.scroller->getBounds(), juce::Rectangle<int> (0, 0, 300, 400));
        EXPECT_EQ (panel.content->getName(), "SxLayoutComponentScrollerInsideComponent");
        EXPECT_EQ (panel.scroller->getViewedComponent(), panel.content);
        EXPECT_EQ (panel.controller->getParentComponent(), panel.content);

        panel.addItem (item (30), false);
        panel.addItem (item (40), false);
        panel.layoutItems();
        EXPECT_EQ (panel.content->getBounds(), c.content);
        EXPECT_EQ (panel.controller->getBounds(), c.column);
        EXPECT_EQ (panel.controller->getItems()[1]->getWidth(), c.column.getWidth());
    }
}

TEST_F (LayoutPanel, ScrollableFlagDecidesBarsAndDragScrolling)
{
    for (juce::uint8 scrollable : {0, 1})
    {
        SxLayoutComponent panel (1, scrollable);
        panel.setSize (300, 100);
        for (int i = 0; i < 5; ++i)
            panel.addItem (item (40), false);
        panel.layoutItems();
        EXPECT_FALSE (panel.scroller->horizontal);
        EXPECT_EQ (panel.scroller->dragScrollEnabled, scrollable == 1);
        EXPECT_EQ (panel.scroller->isVerticalScrollBarShown(), scrollable == 1);
        EXPECT_FALSE (panel.scroller->isHorizontalScrollBarShown());
        EXPECT_EQ (panel.scroller->getScrollBarThickness(), 10);
        EXPECT_EQ (panel.scroller->getVerticalScrollBar().isVisible(), scrollable == 1);
    }
}

TEST_F (LayoutPanel, UpdateComponentRefreshesBoundControlsSilentlyInTheOrderRecorded)
{
    int a = 1, b = 2, c = 3;
    std::vector<BoundCounter*> log;
    SxLayoutComponent panel (1, 1);
    panel.setSize (300, 400);
    auto* ca = new BoundCounter (&a, &log);
    auto* cb = new BoundCounter (&b, &log);
    auto* cc = new BoundCounter (&c, &log);
    auto* extra = new BoundCounter (&c, &log);
    for (auto* control : {ca, cb, cc, extra})
        control->owner = &host;

    panel.addItem (ca, false);
    panel.addCombinedPair (cb, new juce::Label(), false); // the label binds nothing
    panel.insertItemAfter (cc, ca, false);
    panel.addItem (ca, false); // recorded twice: refreshed twice
    panel.addAndMakeVisible (extra);
    panel.layoutItems();

    a = 10;
    b = 20;
    panel.updateComponent();
    EXPECT_EQ (log, (std::vector<BoundCounter*>{ca, cb, cc, ca, extra}));
    EXPECT_EQ (ca->shown, 10);
    EXPECT_EQ (cb->shown, 20);
    EXPECT_TRUE (host.changedControls.empty());

    cb->userIncrements();
    EXPECT_EQ (b, 21);
    EXPECT_EQ (host.changedControls, (std::vector<juce::Component*>{cb}));

    log.clear();
    panel.removeItem (ca);
    panel.updateComponent();
    EXPECT_EQ (log, (std::vector<BoundCounter*>{cb, cc, extra}));

    // Rebuilding forgets every control and deletes those attached to the old tree.
    juce::Component::SafePointer<juce::Component> attached (cc);
    panel.layoutItems();
    delete ca; // detached by that pass
    panel.createScroller (-2, 3);
    EXPECT_EQ (attached, nullptr);
    EXPECT_EQ (panel.controller->spacing, -2);
    EXPECT_EQ (panel.controller->topMargin, 3);
    log.clear();
    panel.updateComponent();
    EXPECT_TRUE (log.empty());

    panel.addFullWidthItem (nullptr, false); // ignored
    EXPECT_TRUE (panel.boundControls.isEmpty());
}

TEST_F (LayoutPanel, AnimatedLayoutGrowsAtOnceAndShrinks400MillisecondsSlower)
{
    SxLayoutComponent panel (1, 1);
    panel.setSize (300, 400);
    auto* a = item (30);
    auto* b = item (40);
    panel.addItem (a, false);
    panel.addItem (b, false);

    // Growing (the content is only 5 high so far): at once, and the items move later.
    panel.controller->computeContentHeight();
    panel.layoutAnimated (300, true);
    EXPECT_EQ (panel.content->getHeight(), 95);
    EXPECT_TRUE (panel.controller->isTimerRunning (SxLayoutController::moveTimer));
    panel.controller->timerCallback (SxLayoutController::moveTimer);

    // Shrinking: the container keeps its height and follows over 700 ms.
    panel.removeItem (b);
    panel.controller->computeContentHeight();
    panel.layoutAnimated (300, false);
    EXPECT_EQ (panel.content->getHeight(), 95);
    EXPECT_TRUE (panel.animator.isAnimating (panel.content));
    EXPECT_TRUE (panel.animator.isAnimating (panel.controller));
    clock.advance (699);
    panel.animator.timerCallback();
    EXPECT_GT (panel.content->getHeight(), 45);
    clock.advance (1);
    panel.animator.timerCallback();
    EXPECT_EQ (panel.content->getHeight(), 45);
    EXPECT_EQ (panel.controller->getHeight(), 45);

    // Duration 0: at once.
    panel.removeItem (a);
    panel.controller->computeContentHeight();
    panel.layoutAnimated (0, false);
    EXPECT_EQ (panel.content->getHeight(), 15);
    EXPECT_FALSE (panel.animator.isAnimating (panel.content));

    panel.controller->layoutItems(); // a and b are the test's again
    delete a;
    delete b;
}
