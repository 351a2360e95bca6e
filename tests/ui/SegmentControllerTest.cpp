// Segment bars: segment widths and variants, captions, selection clamping, clicks and their
// notification, click switching, the dimmed look, and the scrolling bar's arrows.
#include "TestHost.h"
#include "ui/SegmentController.h"
#include "ui/SxLabelSegmentController.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the index and the sender of each notification at the same position in two lists, in the
// order they came.
struct SegmentRecorder : SegmentControllerCallback
{
    void segmentSelected (int index, juce::Component* sender) override
    {
        indices.push_back (index);
        senders.push_back (sender);
    }
    std::vector<int> indices;
    std::vector<juce::Component*> senders;
};

struct SegmentBars : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    SegmentRecorder recorder;

    // The width is set before the buttons are built because theirs come from it. The recorder is
    // attached before the build too, so a notification sent while building would be caught.
    std::unique_ptr<SegmentController> plainBar (juce::uint8 style, int width, int segments,
                                                 const juce::String& title = {})
    {
        auto bar = std::make_unique<SegmentController> (style);
        bar->setSize (width, 27);
        bar->callback = &recorder;
        bar->addSegments (title, segments);
        bar->buildButtons();
        return bar;
    }

    void click (juce::Button* button)
    {
        // triggerClick only posts a message, so the click takes effect while the loop below runs;
        // without it the checks would come too early.
        button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
};

std::vector<int> widths (const SegmentController& bar)
{
    std::vector<int> w;
    for (auto* b : bar.buttons)
        w.push_back (b->getWidth());
    return w;
}
} // namespace

// The segments before the last have equal whole widths and the last fills the bar. In style 1, 236
// / 3 gives 78, 78 and 236 - 156 = 80; in style 0 they are 75 wide, which leaves 236 - 150 = 86.
TEST_F (SegmentBars, SegmentsShareTheWidthAndTheLastTakesTheRest)
{
    struct Case
    {
        juce::uint8 style;
        int width, segments;
        std::vector<int> expected;
    };
    const Case cases[] = {{1, 236, 3, {78, 78, 80}},
                          {0, 236, 3, {75, 75, 86}},
                          {1, 100, 1, {100}},
                          {1, 200, 4, {50, 50, 50, 50}}};
    for (const auto& c : cases)
    {
        auto bar = plainBar (c.style, c.width, c.segments);
        EXPECT_EQ (widths (*bar), c.expected);
        int x = 0;
        for (auto* b : bar->buttons)
        {
            // The buttons lie edge to edge: each starts where the widths before it end.
            EXPECT_EQ (b->getX(), x);
            EXPECT_EQ (b->getHeight(), 27);
            EXPECT_EQ (b->owner, bar.get());
            x += b->getWidth();
        }
    }
}

// The name is the index from 0, while the caption of an untitled segment counts from 1. The label
// is 5 pixels narrower than its button and centred in it: 73 in a button of 78.
TEST_F (SegmentBars, ButtonsAreTheEndAndMiddleVariantsNamedByIndexWithCentredCaptions)
{
    auto bar = plainBar (1, 236, 3);
    EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (bar->buttons[0]), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentCenterButton*> (bar->buttons[1]), nullptr);
    EXPECT_NE (dynamic_cast<SxSegmentRightButton*> (bar->buttons[2]), nullptr);
    const char* const captions[] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i)
    {
        auto* button = bar->buttons[static_cast<size_t> (i)];
        EXPECT_EQ (button->getName(), juce::String (i));
        auto* label = dynamic_cast<juce::Label*> (button->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getText(), captions[i]);
        EXPECT_EQ (label->getWidth(), button->getWidth() - 5);
        EXPECT_EQ (label->getBounds().getCentre(), button->getLocalBounds().getCentre());
    }
    auto single = plainBar (1, 100, 1, "Only");
    // A lone segment is both first and last, and it gets the left variant.
    EXPECT_NE (dynamic_cast<SxSegmentLeftButton*> (single->buttons[0]), nullptr);
}

// An index outside the bar picks the last segment, and that goes for -1 as well as for 7. Exactly
// one button is marked after each call, so the old mark has to be cleared.
TEST_F (SegmentBars, SettingTheSelectionIsSilentAndClampsToTheLastSegment)
{
    auto bar = plainBar (1, 236, 3);
    EXPECT_EQ (bar->getSelectedSegment(), 0); // after building
    struct Case
    {
        int requested, selected;
    };
    for (const Case c : {Case{1, 1}, Case{7, 2}, Case{0, 0}, Case{-1, 2}})
    {
        bar->setSelectedSegment (c.requested);
        EXPECT_EQ (bar->getSelectedSegment(), c.selected);
        int marked = 0;
        for (auto* b : bar->buttons)
            marked += b->selected ? 1 : 0;
        EXPECT_EQ (marked, 1);
    }
    EXPECT_TRUE (recorder.indices.empty());
}

TEST_F (SegmentBars, AClickOnAnotherSegmentSelectsItAndNotifiesOnceTheSelectedOneIsIgnored)
{
    auto bar = plainBar (1, 236, 3);
    click (bar->buttons[0]);
    EXPECT_TRUE (recorder.indices.empty());
    click (bar->buttons[2]);
    EXPECT_EQ (recorder.indices, std::vector<int>{2});
    EXPECT_EQ (recorder.senders.front(), bar.get());
    EXPECT_EQ (bar->getSelectedSegment(), 2);

    bar->setEnabled (false); // clicks only
    // The bar's switch is separate from JUCE's enabled flag, which stays on. That flag therefore
    // does not hold the click back; the bar itself has to ignore it.
    EXPECT_TRUE (bar->isEnabled());
    click (bar->buttons[1]);
    EXPECT_EQ (recorder.indices.size(), 1u);
    EXPECT_EQ (bar->getSelectedSegment(), 2);
    bar->setEnabled (true);
    click (bar->buttons[1]);
    EXPECT_EQ (recorder.indices, (std::vector<int>{2, 1}));
}

// Disabling the parent draws the segments at 0.4. Being selected spares only the right end:
// segment 0 is selected at first and is dimmed all the same, while segment 2 returns to 1.0 once
// selected.
TEST_F (SegmentBars, InsideADisabledParentSegmentsDimExceptASelectedRightEnd)
{
    juce::Component parent;
    auto bar = plainBar (1, 236, 3);
    parent.addAndMakeVisible (bar.get());
    for (auto* b : bar->buttons)
        EXPECT_EQ (b->drawingOpacity(), 1.0f);
    bar->setEnabled (false); // the bar's own switch does not dim it
    for (auto* b : bar->buttons)
        EXPECT_EQ (b->drawingOpacity(), 1.0f);

    parent.setEnabled (false);
    EXPECT_EQ (bar->buttons[0]->drawingOpacity(), 0.4f);
    EXPECT_EQ (bar->buttons[2]->drawingOpacity(), 0.4f);
    bar->setSelectedSegment (2);
    EXPECT_EQ (bar->buttons[0]->drawingOpacity(), 0.4f);
    EXPECT_EQ (bar->buttons[2]->drawingOpacity(), 1.0f);
    parent.removeChildComponent (bar.get());
}

TEST_F (SegmentBars, ASecondBuildStartsAfresh)
{
    auto bar = plainBar (1, 236, 3);
    bar->setSelectedSegment (2);
    // Builds again from the segments already added: the old row and its buttons are replaced, not
    // added to, and the selection returns to 0.
    bar->buildButtons();
    EXPECT_EQ (bar->buttons.size(), 3u);
    EXPECT_EQ (bar->getSelectedSegment(), 0);
    EXPECT_EQ (bar->getNumChildComponents(), 1); // one row
}

//==============================================================================
namespace
{
// Two segments of 100 pixels make a content 200 wide, whatever the bar's own width. Width,
// callback and segments are all set before the build.
std::unique_ptr<SxScrollingSegmentController> scrollingBar (SegmentRecorder& recorder, int width)
{
    auto bar = std::make_unique<SxScrollingSegmentController> (1);
    bar->setSize (width, 27);
    bar->callback = &recorder;
    bar->segmentWidth = 100;
    bar->addSegment ("Custom");
    bar->addSegment ("Square");
    bar->buildComponents();
    return bar;
}
} // namespace

// At 256 the 200 pixels of segments would fit the bar itself, but 30 pixels kept at each end leave
// only 196, so the right arrow shows. At 300 they fit and are centred: (300 - 200) / 2 = 50. The
// left arrow stays hidden because the view is at the start.
TEST_F (SegmentBars, AScrollingBarShowsArrowsOnlyWhenTheSegmentsDoNotFit)
{
    struct Case
    {
        int width;
        bool arrows;
        juce::Rectangle<int> scroller;
    };
    for (const Case c : {Case{256, true, {30, 0, 196, 27}}, Case{300, false, {50, 0, 200, 27}}})
    {
        auto bar = scrollingBar (recorder, 200);
        // Resized after the build, so the layout has to follow the new width.
        bar->setSize (c.width, 27);
        EXPECT_EQ (bar->rightArrow->isVisible(), c.arrows) << c.width;
        EXPECT_FALSE (bar->leftArrow->isVisible());
        EXPECT_EQ (bar->scroller->getBounds(), c.scroller) << c.width;
        EXPECT_EQ (bar->content->getWidth(), 200);
    }
}

TEST_F (SegmentBars, AScrollingBarIgnoresSelectionsOutsideItsSegmentsAndArrowClicksDoNotNotify)
{
    auto bar = scrollingBar (recorder, 256);
    EXPECT_EQ (bar->getSelectedSegment(), 0);
    // Unlike the plain bar, which clamps, this one keeps its selection when the index is out of
    // range.
    bar->setSelectedSegment (2);
    EXPECT_EQ (bar->getSelectedSegment(), 0);
    bar->setSelectedSegment (1);
    EXPECT_EQ (bar->getSelectedSegment(), 1);

    // buttonClicked is called directly, so it takes effect at once and no message loop is needed.
    bar->buttonClicked (bar->rightArrow);
    bar->buttonClicked (bar->leftArrow);
    EXPECT_TRUE (recorder.indices.empty());

    bar->buttonClicked (bar->buttons[1]); // the selected one still reports
    bar->buttonClicked (bar->buttons[0]);
    EXPECT_EQ (recorder.indices, (std::vector<int>{1, 0}));
    EXPECT_EQ (recorder.senders.front(), bar.get());
    bar->setEnabled (false);
    bar->buttonClicked (bar->buttons[1]);
    EXPECT_EQ (recorder.indices.size(), 2u);
    EXPECT_EQ (bar->getSelectedSegment(), 0);
}

//==============================================================================
namespace
{
// Records the bound value as it is when the owner is told.
struct BoundOwner : SxControlChangedCallback
{
    void controlChanged (juce::Component* c) override
    {
        senders.push_back (c);
        valuesSeen.push_back (*value);
    }
    // Must be set before the first notification, since controlChanged reads through it.
    int* value = nullptr;
    std::vector<juce::Component*> senders;
    std::vector<int> valuesSeen;
};

// The bar keeps the pointer and reads it again in updateComponent, so the bound int must outlive
// the bar. It may be null. The tooltip is set before the rebuild, which makes the buttons that
// carry it.
std::unique_ptr<SxLabelSegmentController> labelledBar (int* bound, juce::uint8 layout, bool compact)
{
    auto bar =
        std::make_unique<SxLabelSegmentController> ("Shade Style", "Shade Style", bound, layout, compact);
    bar->setSize (256, 50);
    bar->addSegment ("Normal", 1);
    bar->addSegment ("Reverse", 1);
    bar->setSegmentTooltip ("How the chalk shades");
    bar->rebuildSegments();
    return bar;
}
} // namespace

TEST_F (SegmentBars, ALabelledBarWritesTheBoundIndexBeforeTellingItsOwner)
{
    int style = 0;
    auto bar = labelledBar (&style, 0, false);
    BoundOwner owner;
    owner.value = &style;
    bar->changeCallback = &owner;
    EXPECT_EQ (bar->segmentBar->getName(), "presetSegmentController");
    // In layout 0 the bar sits below the caption, 8 pixels in, and runs to the right edge: 256 - 8
    // = 248.
    EXPECT_EQ (bar->segmentBar->getBounds(), juce::Rectangle<int> (8, 20, 248, 27));
    EXPECT_EQ (bar->segmentBar->buttons[1]->getTooltip(), "How the chalk shades");

    click (bar->segmentBar->buttons[1]);
    EXPECT_EQ (owner.valuesSeen, std::vector<int>{1});
    // The owner is given the labelled bar as the sender, not the segment bar inside it that was
    // clicked.
    EXPECT_EQ (owner.senders, std::vector<juce::Component*>{bar.get()});
    EXPECT_EQ (bar->currentIndex, 1);

    style = 0;
    bar->updateComponent();
    EXPECT_EQ (bar->segmentBar->getSelectedSegment(), 0);
    style = 1;
    bar->updateComponent();
    EXPECT_EQ (bar->segmentBar->getSelectedSegment(), 1);
    EXPECT_EQ (owner.senders.size(), 1u); // updates tell nobody

    auto unbound = labelledBar (nullptr, 0, true);
    // Setting the inner bar directly is silent, so the labelled bar's index stays 0. With no bound
    // value, updateComponent has nothing to show and leaves the display alone.
    unbound->segmentBar->setSelectedSegment (1);
    unbound->updateComponent();
    EXPECT_EQ (unbound->currentIndex, 0);
    EXPECT_EQ (unbound->segmentBar->getSelectedSegment(), 1); // the display stays
    EXPECT_EQ (unbound->segmentBar->getHeight(), 22);
}

TEST_F (SegmentBars, OnOneLineTheBarStartsAfterTheCaption)
{
    int value = 0;
    auto bar = labelledBar (&value, 1, false);
    // Measured rather than fixed, because the text width depends on the font. If it were 60, the
    // bar would start at 65 and be 191 wide, ending at the right edge, 256.
    const int t = bar->captionLabel->getTextWidth();
    EXPECT_EQ (bar->captionLabel->getPosition(), juce::Point<int> (0, 3));
    EXPECT_EQ (bar->segmentBar->getBounds(), juce::Rectangle<int> (t + 5, 0, 256 - t - 5, 27));
}
