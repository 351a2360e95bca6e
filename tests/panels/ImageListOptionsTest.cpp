// The image list's options that no list of the program turns on, each once: the panel in a call-out
// at the closed-state button, the panel over the whole main component, the panel built at each
// opening and deleted after each closing, and the preview of an item while the pointer rests on it.
#include "../ui/TestHost.h"
#include "panels/ImageList.h"
#include "panels/PresetImageList.h"

#include <gtest/gtest.h>

namespace
{
// The indices are kept in the order they arrive, so a test can tell which item was reported as
// well as how often. A repeated report would show as a second entry.
struct Owner : GenericImageListCallback
{
    void imageChosen (GenericImageList*, int index) override { reports.push_back (index); }
    std::vector<int> reports;
};

// Clicks made with triggerClick(), timers and slides need the message loop, which does not run by
// itself in a test. Checks placed before this call see what happened at once; checks after it also
// see what was posted.
void runMessagesFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Members are destroyed in reverse order, so the owner and the host go while JUCE is still
// initialised. The lists are locals of the test bodies and are gone before the owner that their
// callback points to.
struct ImageListOptions : ::testing::Test
{
    // The positions expected below follow from this size, such as 1025 for a panel just past the
    // right edge.
    ImageListOptions() { host.root.setSize (1024, 700); }

    // A slide-out list of six pictureless items, as the image-list sliders configure theirs.
    std::unique_ptr<ImageList> list (bool fullWindow, bool callOut, const juce::String& bounds = {})
    {
        // The list is handed back unbuilt. A test first sets its remaining options, gives it a
        // parent and then calls rebuild() itself.
        auto made = std::make_unique<ImageList> (fullWindow, callOut, bounds);
        for (int i = 0; i < 6; ++i)
            made->itemNames.add ("item-" + juce::String (i));
        made->callback = &owner;
        made->plainPanel = true;
        made->columns = 3;
        made->itemSize = 65;
        made->title = "Chalk Fill";
        made->setSize (50, 50);
        return made;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    Owner owner;
};
} // namespace

TEST_F (ImageListOptions, ACallOutListOpensAtItsButtonAndAChoiceClosesIt)
{
    // The four parts are left, top, right and bottom. With left and top at 0, the right edge is
    // 300 and the bottom 260, which gives the 300 by 260 content checked below.
    auto callOut = list (false, true, "0, 0, left + 300, top + 260");
    host.root.addAndMakeVisible (*callOut);
    callOut->setTopLeftPosition (600, 100);
    callOut->rebuild();
    EXPECT_EQ (callOut->panel, nullptr) << "no slide-out panel";
    ASSERT_NE (callOut->callOutContent, nullptr);
    EXPECT_EQ (callOut->callOutContent->getBounds(), juce::Rectangle<int> (0, 0, 300, 260));
    EXPECT_EQ (callOut->scroller->getParentComponent(), callOut->callOutContent.get());
    // The scroller starts 27 pixels down and is 219 high, so it ends at 246 and leaves 14 of the
    // content's 260 pixels free at the bottom.
    EXPECT_EQ (callOut->scroller->getBounds(), juce::Rectangle<int> (0, 27, 300, 219));
    ASSERT_NE (callOut->closeButton, nullptr);
    EXPECT_FALSE (callOut->closeButton->isVisible());
    EXPECT_FALSE (callOut->autoCloseCheckbox->isVisible());

    callOut->toggleList();
    ASSERT_NE (callOut->callOutBox, nullptr);
    auto* box = callOut->callOutBox.getComponent();
    EXPECT_EQ (box->getParentComponent(), &host.root);
    EXPECT_TRUE (box->isParentOf (callOut->callOutContent.get()));
    // The list is 50 by 50 at (600, 100). The button lies 2 pixels inside each edge, which gives
    // (602, 102) and a side of 50 - 2 * 2 = 46.
    EXPECT_EQ (box->getTargetArea(), juce::Rectangle<int> (602, 102, 46, 46)) << "the closed-state button";
    EXPECT_TRUE (box->isCurrentlyModal (false));
    // Although the box is showing and modal, the list does not count as open and its button keeps
    // the closed name.
    EXPECT_FALSE (callOut->isOpen());
    EXPECT_EQ (callOut->closedButton->getName(), "ImageButtonClosed");

    // A choice is told at once and takes the call-out away.
    callOut->itemButtons[4]->triggerClick();
    runMessagesFor (50);
    EXPECT_EQ (owner.reports, std::vector<int> ({4}));
    // This pointer turns null when the box is deleted. The content belongs to the list and
    // outlives the box without a parent, ready for the next opening.
    EXPECT_EQ (callOut->callOutBox, nullptr);
    EXPECT_EQ (callOut->callOutContent->getParentComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // Opening again shows a new call-out; Escape (a dismissal) takes it away without a choice.
    callOut->toggleList();
    ASSERT_NE (callOut->callOutBox, nullptr);
    // The key goes straight to the box, so the test needs no keyboard focus. The box goes away
    // through a posted message, hence the wait before the checks.
    callOut->callOutBox->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessagesFor (50);
    EXPECT_EQ (callOut->callOutBox, nullptr);
    EXPECT_EQ (owner.reports.size(), 1u);
}

TEST_F (ImageListOptions, AFullWindowListCoversTheMainComponentAtOnceWithoutAModalPanel)
{
    auto full = list (true, false);
    host.root.addAndMakeVisible (*full);
    full->rebuild();
    full->toggleList();
    ASSERT_NE (full->panel, nullptr);
    EXPECT_EQ (full->panel->getParentComponent(), &host.root);
    EXPECT_EQ (full->panel->getBounds(), host.root.getLocalBounds());
    EXPECT_FALSE (full->panel->isCurrentlyModal (false));
    EXPECT_TRUE (full->isOpen());
    EXPECT_FALSE (full->autoCloseCheckbox->isVisible());
    // The Close button at half its picture's size, centred above the bottom.
    EXPECT_EQ (full->closeButton->getWidth(), 97);
    // The button is 31 high, half of the picture's 62. Its top lies 48 above the bottom edge, at
    // 652, so its bottom is at 683.
    EXPECT_EQ (full->closeButton->getBottom(), 700 - 48 + 31);
    runMessagesFor (50);
    EXPECT_EQ (full->panel->getBounds(), host.root.getLocalBounds()) << "it follows the main component";

    // Closing moves it beyond the right edge at once.
    full->closeList();
    // The root is 1024 wide, so 1025 is one pixel past its edge. This is read before any message
    // runs, which shows that there is no slide; the panel loses its parent only after the messages
    // have run.
    EXPECT_EQ (full->panel->getX(), 1025);
    EXPECT_FALSE (full->isOpen());
    runMessagesFor (50);
    EXPECT_EQ (full->panel->getParentComponent(), nullptr);
}

TEST_F (ImageListOptions, BuildOnOpenMakesThePanelForEachOpeningOnly)
{
    auto onOpen = list (false, false);
    // This has to be set before rebuild(), which would otherwise build the panel straight away.
    onOpen->buildOnOpen = true;
    host.root.addAndMakeVisible (*onOpen);
    onOpen->rebuild();
    EXPECT_EQ (onOpen->panel, nullptr);
    EXPECT_TRUE (onOpen->itemButtons.empty());
    ASSERT_NE (onOpen->closedButton, nullptr) << "the closed-state square stays";

    // The second round shows that a panel can be built again after the first one was deleted.
    for (int opening = 0; opening < 2; ++opening)
    {
        onOpen->toggleList();
        ASSERT_NE (onOpen->panel, nullptr);
        EXPECT_EQ (onOpen->itemButtons.size(), 6u);
        EXPECT_TRUE (onOpen->isOpen());
        // The opening slide has to end before the list is closed; the extra milliseconds are slack
        // for the timer.
        runMessagesFor (ImageList::slideMs + 100);
        onOpen->closeList();
        runMessagesFor (ImageList::slideMs + 150);
        EXPECT_EQ (onOpen->panel, nullptr) << "deleted after the closing slide";
        EXPECT_TRUE (onOpen->itemButtons.empty());
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }
}

TEST_F (ImageListOptions, HoverPreviewsShowOneItemAtATime)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    host.root.addToDesktop (0);
    host.root.setVisible (true);
    // The list is held by pointer so that the test can delete it while a preview is up. The name
    // ends in an underscore because inline is a keyword.
    auto inline_ = std::make_unique<ImageList>();
    for (int i = 0; i < 4; ++i)
        inline_->itemNames.add ("item-" + juce::String (i));
    inline_->hoverPreviews = true;
    inline_->columns = 4;
    inline_->setSize (440, 200);
    host.root.addAndMakeVisible (*inline_);
    inline_->rebuild();
    ASSERT_EQ (inline_->itemButtons.size(), 4u);

    // The button is both the target and the origin of the event, with the pointer at (5, 5) inside
    // it. The same event serves for entering and leaving.
    auto enter = [] (juce::Component& button)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, &button, &button, now, {5.0f, 5.0f}, now, 0, false);
        return e;
    };
    auto* first = dynamic_cast<ImageListButton*> (inline_->itemButtons[0]);
    auto* second = dynamic_cast<ImageListButton*> (inline_->itemButtons[1]);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // The handler is called directly, so the real pointer's place does not matter. No messages run
    // before the checks: the preview must exist when the call returns.
    first->mouseEnter (enter (*first));
    ASSERT_NE (first->hoverComponent, nullptr);
    EXPECT_EQ (first->hoverComponent->getName(), "hoverOverComponent");
    EXPECT_EQ (first->hoverComponent->getBounds().getWidth(), 300);
    ASSERT_NE (currentHoverBox, nullptr);
    EXPECT_TRUE (currentHoverBox->isParentOf (first->hoverComponent.get()));
    EXPECT_EQ (currentHoverBox->getParentComponent(), &host.root);

    // Entering the next item replaces the preview; leaving it takes the preview away.
    second->mouseEnter (enter (*second));
    // The first button was never told that the pointer left it, so entering the second must take
    // down the first one's preview by itself.
    EXPECT_EQ (first->hoverComponent, nullptr);
    ASSERT_NE (second->hoverComponent, nullptr);
    EXPECT_TRUE (currentHoverBox->isParentOf (second->hoverComponent.get()));
    second->mouseExit (enter (*second));
    EXPECT_EQ (second->hoverComponent, nullptr);
    EXPECT_EQ (currentHoverBox, nullptr);

    // A preview left up goes with its button.
    first->mouseEnter (enter (*first));
    ASSERT_NE (currentHoverBox, nullptr);
    // Deleting the list deletes the button whose preview is showing. The shared pointer must be
    // cleared with it, or it would point at a deleted box.
    inline_.reset();
    EXPECT_EQ (currentHoverBox, nullptr);
    host.root.removeFromDesktop();
}
