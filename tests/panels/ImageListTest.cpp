// The image list: the grid's arithmetic, where each thumbnail lands, the choice of an item by
// index and by name, and how a click reaches the owner (at once inline; after the slide with
// auto-close; not at all for a button that names no item).
#include "../ui/TestHost.h"
#include "panels/ImageList.h"
#include "ui/KitArtwork.h"

#include <gtest/gtest.h>

namespace
{
struct ListOwner : GenericImageListCallback
{
    void imageChosen (GenericImageList*, int index) override { reports.push_back (index); }
    std::vector<int> reports;
};

// Seven named items with no pictures (the thumbnails are not needed for the layout).
void fill (ImageList& list, int count)
{
    list.itemNames.clear();
    for (int i = 0; i < count; ++i)
        list.itemNames.add ("item-" + juce::String (i));
}

void runListMessagesFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

juce::Point<int> topLeft (const ImageList& list, int i)
{
    return list.itemButtons[static_cast<size_t> (i)]->getPosition();
}

struct ImageListTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    ListOwner owner;

    std::unique_ptr<ImageList> slideOut (int count)
    {
        auto list = std::make_unique<ImageList>();
        fill (*list, count);
        list->callback = &owner;
        list->plainPanel = true;
        list->columns = 3;
        list->itemSize = 65;
        list->title = "Erased Board";
        list->setSize (50, 50);
        list->rebuild();
        return list;
    }
};
} // namespace

TEST (ImageListGridTest, ItemSizeGapAndFirstColumn)
{
    const struct
    {
        int width, height, columns, rows;
        bool inset;
        int itemSize, gap, firstX;
        bool strip;
    } cases[] = {
        {254, 400, 3, 0, false, 67, 13, 13, false}, // the sliders' slide-out lists
        {440, 200, 4, 0, true, 94, 12, 8, false},   // "Fun Stuff"
        {254, 400, 0, 0, false, 226, 14, 14, false}, // 0 columns act as 1
        {300, 100, 1, 2, false, 88, 15, 15, true},   // a horizontal strip of two rows
    };
    for (const auto& c : cases)
    {
        const ImageListGrid grid = computeImageListGrid (c.width, c.height, c.columns, c.rows, c.inset);
        EXPECT_EQ (grid.itemSize, c.itemSize) << c.width << " / " << c.columns;
        EXPECT_EQ (grid.gap, c.gap) << c.width << " / " << c.columns;
        EXPECT_EQ (grid.firstX, c.firstX) << c.width << " / " << c.columns;
        EXPECT_EQ (grid.horizontalStrip, c.strip);
    }
    // The scroll position prepared for an item: about one and a half rows above it.
    EXPECT_EQ (selectionScrollTop (85, 67), 85);
    EXPECT_EQ (selectionScrollTop (245, 67), 145);
    EXPECT_EQ (selectionScrollTop (5, 67), 0);
    EXPECT_EQ (selectionScrollTop (108, 67), 0) << "below 10 becomes 0";
}

TEST_F (ImageListTest, SlideOutGridLaysTheItemsOutInRows)
{
    auto list = slideOut (10);
    ASSERT_NE (list->scroller, nullptr);
    EXPECT_EQ (list->scroller->getWidth(), 254);
    EXPECT_EQ (list->scroller->getName(), "ImageListScroller");
    ASSERT_EQ (list->itemButtons.size(), 10u);
    const juce::Point<int> expected[] = {{13, 5}, {93, 5}, {173, 5}, {13, 85}, {93, 85}, {173, 85}, {13, 165}};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (topLeft (*list, i), expected[i]) << i;
        EXPECT_EQ (list->itemButtons[static_cast<size_t> (i)]->getName(), juce::String (i));
        EXPECT_EQ (list->itemButtons[static_cast<size_t> (i)]->getWidth(), 67);
    }
    // Four rows: the last one started and the grid is tall enough for it.
    EXPECT_EQ (list->grid->getHeight(), 5 + 4 * 80);
    ASSERT_NE (list->closedButton, nullptr);
    EXPECT_EQ (list->closedButton->getName(), "ImageButtonClosed");
    EXPECT_NE (list->closeButton, nullptr);
    EXPECT_NE (list->autoCloseCheckbox, nullptr);

    // Selecting from outside moves the frame and prepares the scroll position.
    list->selectIndex (3);
    EXPECT_EQ (list->selectionFrame->getPosition(), juce::Point<int> (10, 82));
    EXPECT_EQ (list->scrollPosition, juce::Point<int> (0, 85));
    list->selectIndex (9);
    EXPECT_EQ (list->scrollPosition, juce::Point<int> (0, 145));
    list->selectIndex (0);
    EXPECT_EQ (list->scrollPosition, juce::Point<int> (0, 0));
}

TEST_F (ImageListTest, InlineFunStuffListInsetsItsButtons)
{
    ImageList list;
    fill (list, 5);
    list.columns = 4;
    list.insetItems = true;
    list.itemDisplay = false;
    list.panelDisplay = false;
    list.setSize (440, 200);
    list.rebuild();
    ASSERT_EQ (list.itemButtons.size(), 5u);
    EXPECT_EQ (list.closedButton, nullptr);
    EXPECT_EQ (list.scroller->getParentComponent(), &list);
    const int xs[] = {12, 118, 224, 330};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (topLeft (list, i), juce::Point<int> (xs[i], 9)) << i;
    EXPECT_EQ (topLeft (list, 4), juce::Point<int> (12, 9 + 106));
    EXPECT_EQ (list.itemButtons[0]->getWidth(), 94);
    EXPECT_EQ (list.selectionFrame, nullptr);
    EXPECT_EQ (list.itemButtons[0]->getNumChildComponents(), 0) << "no number badges";
}

TEST_F (ImageListTest, SelectByNameIgnoresPathExtensionAndCaseAndTheLastMatchWins)
{
    auto list = slideOut (0);
    list->itemNames = {"Slate", "Blue Dust", "haze", "blue dust"};
    list->deletePanel();
    list->rebuild();
    const struct
    {
        const char* name;
        int index;
    } cases[] = {
        {"haze", 2}, {"/packs/Smudges/HAZE.jpg", 2}, {"Blue Dust.PNG", 3}, {"slate", 0}, {"nothing", 0},
    };
    for (const auto& c : cases)
    {
        list->selectByName (c.name);
        EXPECT_EQ (list->selectedIndex, c.index) << c.name;
    }

    // A list of an image-store table: no match gives -1 and the frame leaves the view.
    struct Store : ImageStoreSource
    {
        juce::StringArray listKeys (const juce::String&, const juce::String&) override { return {"a", "b"}; }
        juce::Image loadImage (const juce::String&, const juce::String&, const juce::String&) override { return {}; }
    } store;
    setImageStoreSource (&store);
    auto stored = slideOut (0);
    stored->setContent ("Pictures", "store.db");
    stored->deletePanel();
    stored->rebuild();
    setImageStoreSource (nullptr);
    ASSERT_EQ (stored->itemButtons.size(), 2u);
    stored->selectByName ("b.png");
    EXPECT_EQ (stored->selectedIndex, -1) << "store keys are compared as given";
    EXPECT_EQ (stored->selectionFrame->getPosition(), juce::Point<int> (-200, -200));
}

TEST_F (ImageListTest, InlineClicksReportOnceWithTheLastIndexAndIgnoreForeignButtons)
{
    ImageList list;
    fill (list, 4);
    list.callback = &owner;
    list.columns = 4;
    list.setSize (440, 200);
    list.rebuild();

    list.itemButtons[2]->triggerClick();
    list.itemButtons[1]->triggerClick();
    runListMessagesFor (50);
    EXPECT_EQ (owner.reports, std::vector<int> ({1})) << "clicks before the delivery give one report";
    EXPECT_EQ (list.selectedIndex, 1);

    // A button whose name is not a number, or an index past the items, picks nothing.
    for (const char* name : {"ImageListMainComponent", "two", "4", "-1", "1x"})
    {
        juce::TextButton stray (name);
        list.buttonClicked (&stray);
    }
    runListMessagesFor (50);
    EXPECT_EQ (owner.reports, std::vector<int> ({1}));
    EXPECT_EQ (list.selectedIndex, 1);
}

TEST_F (ImageListTest, SlideOutOpensOverTheEffectPanelAndReportsAfterTheSlide)
{
    sxtest::TestKitHost host;
    host.root.setSize (1024, 700);
    juce::Component effectPanel;
    effectPanel.setComponentID ("effectControlComponent");
    host.root.addAndMakeVisible (effectPanel);
    effectPanel.setBounds (768, 33, 256, 600);
    host.effectControlComponent = &effectPanel;

    auto list = slideOut (6);
    host.root.addAndMakeVisible (*list);
    list->toggleList();
    ASSERT_NE (list->panel, nullptr);
    EXPECT_TRUE (list->isOpen());
    EXPECT_EQ (list->panel->getParentComponent(), &host.root);
    EXPECT_EQ (list->closedButton->getName(), "ImageButtonOpened");
    EXPECT_TRUE (list->panel->isCurrentlyModal (false));

    // Escape during the slide does nothing.
    list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), list->panel.get());
    EXPECT_TRUE (list->isOpen());
    runListMessagesFor (ImageList::slideMs + 150);
    EXPECT_EQ (list->panel->getX(), 1024 - 256);
    EXPECT_EQ (list->panel->getHeight(), 600);

    // A click with auto-close (the default): the panel slides away; the owner hears 350 ms later.
    list->itemButtons[4]->triggerClick();
    runListMessagesFor (100);
    EXPECT_TRUE (owner.reports.empty());
    EXPECT_FALSE (list->isOpen());
    runListMessagesFor (ImageList::reportDelayMs + 150);
    EXPECT_EQ (owner.reports, std::vector<int> ({4}));
    EXPECT_EQ (list->panel->getParentComponent(), nullptr) << "taken off after the slide";
    EXPECT_FALSE (list->panel->isCurrentlyModal (false));

    // With auto-close off the panel stays and the owner hears at once.
    host.getApplicationProperties().getUserSettings()->setValue ("shouldCloseImageList", false);
    list->toggleList();
    runListMessagesFor (ImageList::slideMs + 150);
    list->itemButtons[2]->triggerClick();
    runListMessagesFor (50);
    EXPECT_EQ (owner.reports, std::vector<int> ({4, 2}));
    EXPECT_TRUE (list->isOpen());
    // Escape when the slide is over closes it.
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), list->panel.get()));
    EXPECT_FALSE (list->isOpen());
    runListMessagesFor (ImageList::slideMs + 150);
    EXPECT_EQ (list->panel->getParentComponent(), nullptr);
}

TEST (ImageListArtworkTest, EveryPictureHasItsSize)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const struct
    {
        const char* name;
        int width, height;
    } cases[] = {{"list-closed-default", 100, 100}, {"list-closed-overlay", 110, 110}, {"list-item-tile", 220, 220},
                 {"list-number-badge", 60, 59},     {"list-selection-frame", 108, 108}, {"list-close", 194, 62},
                 {"list-close-down", 194, 62},      {"list-top-shadow", 82, 16}};
    for (const auto& c : cases)
    {
        const juce::Image image = sxKitArtwork (c.name);
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
    }
}
