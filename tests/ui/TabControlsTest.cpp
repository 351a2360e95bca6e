// Tab controls: the row's geometry and selection mark, the page stack kept in step with the row,
// the page index stored in the layer, the title bubble (placed, faded, then gone with its picture)
// and the tab buttons replaced without leaks.
#include "TestHost.h"
#include "model/Layer.h"
#include "ui/SxMainTabController.h"
#include "ui/SxTabTextAnimationComponent.h"

#include <gtest/gtest.h>

namespace
{
// A plain picture of 48 by 48 pixels. Tab buttons made from it come out 24 wide, half the
// picture's size.
juce::Image art (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 48, 48, true);
    image.clear (image.getBounds(), colour);
    return image;
}

struct PageRecorder : SxMainTabComponentCallback
{
    void pageSelected (juce::Component* page) override { pages.push_back (page); }
    std::vector<juce::Component*> pages;
};

struct TabControls : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    SxTabSegmentController row;
    SxMainTabController stack;
    Layer layer;
    // The test owns the pages; the stack works with plain pointers to them.
    std::vector<std::unique_ptr<SxMainTabComponent>> pages;

    TabControls()
    {
        host.root.setSize (400, 600);
        host.root.addAndMakeVisible (row);
        row.setBounds (0, 100, 256, 30);
        host.root.addAndMakeVisible (stack);
        stack.setBounds (0, 130, 256, 400);
        row.centred = false;
        // Row and stack point at each other, so a selection made in either can reach the other.
        // The layer receives the index of a selected page.
        row.mainTabController = &stack;
        stack.tabRow = &row;
        stack.pageStore = &layer;
    }

    // The pages are declared last and would be destroyed before the stack, so the stack has to let
    // go of them first.
    ~TabControls() override
    {
        stack.removeAllPages();
        pages.clear();
    }

    void addPages (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto page = std::make_unique<SxMainTabComponent> (0, 1);
            // Giving the images replaces the page's tab button, so it is done before the page
            // joins the row. Later, the row would go on holding the old button.
            page->setTabImages (art (juce::Colours::grey), art (juce::Colours::cyan),
                                art (juce::Colours::white));
            page->title = "Page " + juce::String (i);
            // The stack gets the bare pointer, and the vector takes over ownership afterwards;
            // moving the unique_ptr does not move the page.
            stack.addPage (page.get());
            pages.push_back (std::move (page));
        }
        // The layout runs once after all pages are in, because the row's width depends on their
        // number. It also selects the first page.
        stack.layoutTabs();
    }
};
} // namespace

TEST_F (TabControls, ALeftAlignedRowOfThreeTabsAndItsSelectionMark)
{
    addPages (3);
    ASSERT_NE (row.tabRow, nullptr);
    // Each tab takes 38 pixels of the row, so three need 114. The 24 pixel button sits 7 from the
    // left of its share, giving 7, 45 and 83, and (30 - 24) / 2 = 3 from the top.
    EXPECT_EQ (row.tabRow->getBounds(), juce::Rectangle<int> (0, 0, 114, 30));
    const int xs[] = {7, 45, 83};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (row.tabs[i]->getBounds(), juce::Rectangle<int> (xs[i], 3, 24, 24));
        EXPECT_EQ (row.tabs[i]->getName(), juce::String (static_cast<int> (i)));
        EXPECT_EQ (row.tabs[i]->title, "Page " + juce::String (static_cast<int> (i)));
    }
    EXPECT_TRUE (row.tabRow->isVisible());
    EXPECT_EQ (row.selectedTab, row.tabs[0]);
    EXPECT_EQ (stack.currentPage, 0);
    EXPECT_EQ (pages[0]->getAlpha(), 1.0f);
    EXPECT_EQ (pages[1]->getAlpha(), 0.0f);
    EXPECT_EQ (layer.selectedPageIndex, -1); // the layout's own selection is not stored

    row.selectTab (1, false, false);
    // The mark covers the tab's whole share of 38 pixels, not just the button, so tab 1 starts at
    // 1 * 38.
    EXPECT_EQ (row.selectionMarkArea(), juce::Rectangle<int> (38, 0, 38, 30));
    EXPECT_EQ (stack.currentPage, 0); // without notify the pages stay

    row.centred = true;
    // This deletes the old buttons as well, so the row is filled with new ones, this time without
    // going through the stack.
    row.removeAllTabs();
    for (size_t i = 0; i < pages.size(); ++i)
        row.addTab (sxCreateTabButton (art (juce::Colours::grey), art (juce::Colours::cyan),
                                       art (juce::Colours::white)));
    row.layoutTabs();
    // Centred in the row's 256 pixels: half of 256 is 128, less half of 114, gives 71.
    EXPECT_EQ (row.tabRow->getBounds(), juce::Rectangle<int> (128 - 57, 0, 114, 30));
}

// With one page there is nothing to choose, so the row is hidden and its mark is empty, yet the
// tab and its page still exist.
TEST_F (TabControls, ASinglePageHidesTheRowAndTheMarkButIsShown)
{
    addPages (1);
    EXPECT_FALSE (row.tabRow->isVisible());
    EXPECT_TRUE (row.selectionMarkArea().isEmpty());
    EXPECT_EQ (pages[0]->getAlpha(), 1.0f);
}

TEST_F (TabControls, SelectionsOutsideTheTabsOrOfTheCurrentPageChangeNothing)
{
    addPages (3);
    PageRecorder recorder;
    // Connected after the layout, so the first selection made there is not recorded.
    for (auto& page : pages)
        page->pageCallback = &recorder;

    // With three tabs the valid indexes are 0 to 2, so 3 is the first one past the end.
    row.selectTab (3, true, true);
    row.selectTab (-1, true, true);
    EXPECT_EQ (row.selectedTab, row.tabs[0]);
    // Choosing the current page again must neither store the index nor call back; the same goes
    // for a page that was never added.
    stack.selectPageByPointer (pages[0].get());
    SxMainTabComponent stranger (0, 1);
    stack.selectPageByPointer (&stranger);
    stack.selectPage (5, true);
    EXPECT_EQ (stack.currentPage, 0);
    EXPECT_EQ (layer.selectedPageIndex, -1);
    EXPECT_TRUE (recorder.pages.empty());

    stack.selectPageByPointer (pages[2].get());
    EXPECT_EQ (stack.currentPage, 2);
    EXPECT_EQ (row.selectedTab, row.tabs[2]);
    EXPECT_EQ (layer.selectedPageIndex, 2);
    // One report only, although row and stack pass the selection to each other. It also proves
    // that the recorder was connected during the silent checks above.
    EXPECT_EQ (recorder.pages, std::vector<juce::Component*>{pages[2].get()});
}

TEST_F (TabControls, AClickShowsThePageStoresItAndFloatsTheTitleWhichThenGoesAway)
{
    addPages (3);
    // Children are appended at the end, so this count is also the index at which the bubble will
    // appear.
    const int childrenBefore = host.root.getNumChildComponents();
    row.tabs[1]->triggerClick();
    EXPECT_TRUE (sxtest::waitUntil ([&] { return stack.currentPage == 1; })); // the click is posted

    EXPECT_EQ (stack.currentPage, 1);
    EXPECT_EQ (pages[0]->getAlpha(), 0.0f);
    EXPECT_EQ (pages[1]->getAlpha(), 1.0f);
    EXPECT_EQ (layer.selectedPageIndex, 1);
    EXPECT_EQ (row.selectedTab, row.tabs[1]);
    bool clicks = true, childClicks = true;
    row.tabs[1]->getInterceptsMouseClicks (clicks, childClicks);
    // The selected tab stops taking clicks, so a second click cannot select it again. Both flags
    // start as true, so the false must come from the button.
    EXPECT_FALSE (clicks);

    ASSERT_EQ (host.root.getNumChildComponents(), childrenBefore + 1);
    auto* bubble = host.root.getChildComponent (childrenBefore);
    auto* label = dynamic_cast<juce::Label*> (bubble->getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "Page 1");
    EXPECT_EQ (bubble->getBottom(), 100 + 3 - 9); // 9 pixels above the tab

    // Fade in, a second on show, fade out, then the bubble leaves the main component.
    juce::Component::SafePointer<juce::Component> watch (bubble);
    // The bubble deletes itself on its own timers, so only the safe pointer may be asked from here
    // on.
    EXPECT_TRUE (sxtest::waitUntil ([&] { return watch == nullptr; }, sxtest::hangLimitMs, 50));
    EXPECT_EQ (host.root.getNumChildComponents(), childrenBefore);
}

TEST_F (TabControls, TheTitleBubbleStaysInsideTheMainComponent)
{
    struct Case
    {
        juce::Rectangle<int> target;
        int width, x;
    };
    // The bubble is centred first: 100 + 12 - 30 = 82. At 380 that gives 362, which would end at
    // 422, so it moves back to 400 - 60 = 340. For the 500 wide bubble the right limit gives -100,
    // so the limit at 0 has to be applied last.
    const Case cases[] = {
        {{100, 200, 24, 24}, 60, 82},  // centred over the tab
        {{380, 200, 24, 24}, 60, 340}, // pushed left to end at the right edge
        {{0, 200, 24, 24}, 60, 0},     // never left of 0
        {{0, 200, 24, 24}, 500, 0},    // wider than the main component
    };
    for (const auto& c : cases)
    {
        const auto p = sxTabBubblePosition (c.target, c.width, 20, 400, -5);
        EXPECT_EQ (p.x, c.x) << c.target.toString();
        // Counted up from the tab's top: the offset of -5, the bubble's height of 20 and a gap of
        // 4 give 171.
        EXPECT_EQ (p.y, 200 - 5 - 20 - 4);
    }
}

TEST_F (TabControls, TheBubbleFadesOnItsTimersAndTakesItsPictureWithIt)
{
    auto* animation = new SxTabTextAnimationComponent();
    // The row, the stack and the new bubble, which joins the main component during construction.
    ASSERT_EQ (host.root.getNumChildComponents(), 3);
    juce::Component::SafePointer<juce::ImageComponent> bubble (animation->getBubble());
    EXPECT_EQ (bubble->getParentComponent(), &host.root);
    animation->setText ("Adjust");
    animation->placeNear (&row, -5);
    animation->fadeIn (300);
    EXPECT_FALSE (animation->fadingOut);
    animation->timerCallback (SxTabTextAnimationComponent::fadeOutTimer);
    EXPECT_TRUE (animation->fadingOut);
    // The animation must not be used after this call. Its bubble goes with it, which leaves the
    // row and the stack.
    animation->timerCallback (SxTabTextAnimationComponent::endTimer); // deletes the animation
    EXPECT_EQ (bubble, nullptr);
    EXPECT_EQ (host.root.getNumChildComponents(), 2);
}

TEST_F (TabControls, ReplacedTabButtonsAreDeletedUnlessTheRowOwnsThem)
{
    SxMainTabComponent page (0, 1);
    juce::Component::SafePointer<SxTabSegmentButton> home (page.tabButton.getComponent());
    ASSERT_NE (home, nullptr);
    EXPECT_EQ (home->getName(), "SxHomeTabButton");
    EXPECT_EQ (home->getWidth(), 24);
    page.setName ("Adjust");
    // Naming the page passes the name on to its current tab as the title.
    EXPECT_EQ (home->title, "Adjust");

    page.setTabImages (art (juce::Colours::grey), art (juce::Colours::cyan), art (juce::Colours::white));
    EXPECT_EQ (home, nullptr); // the page's own default tab is gone
    EXPECT_EQ (page.title, juce::String());
    EXPECT_EQ (page.tabButton->getName(), "SxHomeTabButton");
    EXPECT_EQ (page.tabButton->getWidth(), 24);

    juce::Component::SafePointer<SxTabSegmentButton> owned (page.tabButton.getComponent());
    // From here the row owns the button, and the page must not delete it when it is replaced.
    // Otherwise the row would keep a pointer to a deleted button.
    row.addTab (owned.getComponent());
    page.setTabImages (art (juce::Colours::grey), art (juce::Colours::cyan), art (juce::Colours::white));
    EXPECT_NE (owned, nullptr); // the row's until it lets go of its tabs
    row.removeAllTabs();
    EXPECT_EQ (owned, nullptr);
}

TEST_F (TabControls, RemovingThePagesDetachesThemAndDeletesTheirTabs)
{
    addPages (2);
    juce::Component::SafePointer<SxTabSegmentButton> tab (pages[0]->tabButton.getComponent());
    stack.removeAllPages();
    EXPECT_EQ (tab, nullptr);
    EXPECT_EQ (pages[0]->tabButton, nullptr);
    // The pages are only detached, since the test still owns them; their tab buttons, which the
    // row owned, are deleted.
    EXPECT_EQ (pages[0]->getParentComponent(), nullptr);
    // The value -1 stands for no page. The row's inner component is gone too, so code reading it
    // must allow for null until pages are added again.
    EXPECT_EQ (stack.currentPage, -1);
    EXPECT_EQ (row.tabRow, nullptr);
    EXPECT_TRUE (row.tabs.empty());
}
