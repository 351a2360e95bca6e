// The pop-over list: its height and rows, the choice reported before the call-out closes, the
// dismissal reported once, shared texts and clean deletion while open.
#include "KitTestSupport.h"
#include "ui/SxPopoverComboBox.h"

#include <gtest/gtest.h>

namespace
{
// Notes what the list reports and, at the moment of a choice, whether the call-out is still open.
// That order can only be seen from inside the callback.
struct ComboRecorder : SxPopoverComboBoxCallback
{
    void itemSelected (SxPopoverComboBox* popover, int index) override
    {
        chosen.push_back (index);
        callOutOpenWhenChosen =
            popover->getCallOut() != nullptr && popover->getCallOut()->isCurrentlyModal (false);
    }
    void popoverDismissed (SxPopoverComboBox*) override { ++dismissals; }
    std::vector<int> chosen;
    bool callOutOpenWhenChosen = false;
    int dismissals = 0;
};

struct PopoverComboBox : ::testing::Test
{
    // Declared first so that JUCE starts before the components below are made and shuts down after
    // they are destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
    juce::TextButton anchor;
    ComboRecorder recorder;

    PopoverComboBox()
    {
        host.root.setSize (600, 500);
        host.mainWindow = &host.root;
        host.root.addAndMakeVisible (anchor);
        anchor.setBounds (20, 20, 80, 30);
    }

    // Makes a list 100 wide with rows "Item 0", "Item 1" and so on. It holds a plain pointer to
    // the recorder, which outlives it because each test keeps the list in a local variable.
    std::unique_ptr<SxPopoverComboBox> make (int items, int maxHeight = 150)
    {
        auto popover = std::make_unique<SxPopoverComboBox> ("testPopover", 100, maxHeight, true);
        popover->popoverCallback = &recorder;
        for (int i = 0; i < items; ++i)
            popover->addItem ("Item " + juce::String (i), 14.0f, juce::Colours::white);
        return popover;
    }
};
} // namespace

TEST_F (PopoverComboBox, TheListIsAsHighAsItsRowsUpToTheMaximumAndScrollsBeyond)
{
    struct Case
    {
        int items, listHeight, contentHeight;
    };
    // Rows are 35 apart: ten need 350, so the list stops at the maximum of 150 and scrolls, while
    // three need 105 and fit without scrolling.
    for (const Case c : {Case{10, 150, 350}, Case{3, 105, 105}})
    {
        auto popover = make (c.items);
        popover->showPopover (&anchor);
        EXPECT_EQ (popover->getScroller()->getHeight(), c.listHeight);
        EXPECT_EQ (popover->getScroller()->getWidth(), 100);
        EXPECT_EQ (popover->getListComponent()->getHeight(), c.contentHeight);
        EXPECT_EQ (popover->getScroller()->getParentComponent(), popover->getCallOut());
        // Each button is 32 high in its step of 35, which leaves a gap of 3; row 2, for example,
        // starts at y = 70.
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ (popover->getItemButton (i)->getBounds(), juce::Rectangle<int> (0, i * 35, 100, 32));
        EXPECT_TRUE (popover->getCallOut()->isVerticalOnly());
        EXPECT_TRUE (popover->getCallOut()->isCurrentlyModal (false));
    }
    // Each pop-over was destroyed while open, at the end of its pass through the loop.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0); // the pop-overs took their call-outs
}

TEST_F (PopoverComboBox, AChoiceIsReportedBeforeTheCallOutClosesAndThenItIsGone)
{
    auto popover = make (3);
    popover->showPopover (&anchor);
    popover->getItemButton (2)->triggerClick();
    // triggerClick only posts the click, so nothing is chosen until the messages run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (recorder.chosen, std::vector<int>{2});
    EXPECT_TRUE (recorder.callOutOpenWhenChosen);
    EXPECT_EQ (popover->getCallOut(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.isAlertSoundEnabled);
    // Closing after a choice does not count as a dismissal; the owner hears of one or the other.
    EXPECT_EQ (recorder.dismissals, 0);
}

TEST_F (PopoverComboBox, ADismissalIsReportedOnce)
{
    auto popover = make (3);
    popover->showPopover (&anchor);
    // Kept because the call-out is used again after Escape, which hides it but does not delete it
    // at once.
    auto* box = popover->getCallOut();
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // A click outside is the other way to dismiss the list; coming after Escape, it must not
    // report a second time.
    box->inputReleasedWhenModal();
    EXPECT_EQ (recorder.dismissals, 1);
    EXPECT_TRUE (recorder.chosen.empty());
    EXPECT_FALSE (box->isVisible());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST_F (PopoverComboBox, DeletingItWhileOpenEndsItsModalPanel)
{
    auto popover = make (3);
    popover->showPopover (&anchor);
    // Deletes the list with its call-out still modal. A modal state left behind would go on
    // blocking input to the rest of the host.
    popover.reset();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.isAlertSoundEnabled);
    EXPECT_EQ (host.root.getNumChildComponents(), 1); // only the anchor
}

TEST_F (PopoverComboBox, RowsAreNamedByIndexAndSharedTextsChangeTogether)
{
    // Starts empty so that the rows below get the indexes 0 to 3; the heading takes one as well.
    auto popover = make (0);
    popover->addItem ("Open", 14.0f, juce::Colours::white);
    popover->addHeading ("Layers", 12.0f, juce::Colours::grey);
    popover->addItem ("Open", 14.0f, juce::Colours::white);
    popover->addImageItem ("Picture", juce::Image (juce::Image::ARGB, 8, 8, true));

    for (int i = 0; i < popover->getNumItems(); ++i)
    {
        auto* button = popover->getItemButton (i);
        EXPECT_EQ (button->getName(), juce::String (i));
        ASSERT_EQ (button->getNumChildComponents(), 1);
        auto* label = dynamic_cast<juce::Label*> (button->getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getName(), "popovercomboBoxLabel" + juce::String (i));
        EXPECT_EQ (label->getText(), popover->getItemText (i));
        // Both start as true, so the check below passes only if the label really has them switched
        // off. The label covers its button, and a click on the text has to reach the button
        // beneath.
        bool clicks = true, childClicks = true;
        label->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks || childClicks);
    }
    EXPECT_FALSE (popover->getItemButton (1)->isEnabled()); // the heading

    // Items are found by their text, so this one call disables both "Open" rows, 0 and 2, and
    // leaves the picture row alone.
    popover->setItemEnabled ("Open", false);
    EXPECT_FALSE (popover->getItemButton (0)->isEnabled());
    EXPECT_FALSE (popover->getItemButton (2)->isEnabled());
    EXPECT_TRUE (popover->getItemButton (3)->isEnabled());

    EXPECT_EQ (popover->getItemText (3), "Picture");
    // With four rows, 4 is the first index past the end; it and -1 give an empty text.
    EXPECT_EQ (popover->getItemText (4), juce::String());
    EXPECT_EQ (popover->getItemText (-1), juce::String());
}
