// The kit's combo box: its colours, the selected text shown in the font it names, the change
// announced also for the first selection, and a user's choice from the pop-up list.
#include "WindowTestSupport.h"
#include "support/WaitUntil.h"
#include "ui/SxComboBox.h"

#include <gtest/gtest.h>
#include <functional>

namespace
{
// Checks how the combo box looks, how it shows its text and whom it tells about a selection.
// ChangeCounter listens on two channels and keeps them apart: ids holds the selections announced
// to JUCE listeners, chosen holds the calls to the box's own callback. Selections made in code
// reach the first channel only, while a choice from the pop-up list reaches both. The fixture's
// tests need no display; the last test opens a real window, drives the pop-up with key presses and
// is skipped where there is no display.
struct ChangeCounter : juce::ComboBox::Listener, SxComboBoxCallback
{
    void comboBoxChanged (juce::ComboBox* box) override { ids.push_back (box->getSelectedId()); }
    void comboBoxItemChosen (juce::Component* box) override { chosen.push_back (box); }
    std::vector<int> ids;
    std::vector<juce::Component*> chosen;
};

struct ComboBoxes : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChangeCounter counter;

    // Builds a box with three entries, one of them a family that is not installed. Ids start at 1
    // because JUCE uses 0 for "nothing selected". The box keeps plain pointers to counter, which
    // outlives it because it belongs to the fixture.
    std::unique_ptr<SxComboBox> make (bool fontChooser = false)
    {
        auto box = std::make_unique<SxComboBox> ("fontComboBox", fontChooser);
        box->setSize (160, 24);
        box->addItem ("DejaVu Sans", 1);
        box->addItem ("No Such Family", 2);
        box->addItem ("DejaVu Serif", 3);
        box->addListener (&counter);
        box->callback = &counter;
        return box;
    }
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }
};
} // namespace

TEST_F (ComboBoxes, TakesTheKitColoursAndALookOfItsOwn)
{
    auto box = make (true);
    // Compares addresses: the box must use the look it owns, not the shared default, or its
    // colours would leak into other widgets.
    EXPECT_EQ (&box->getLookAndFeel(), &box->getComboLook());
    EXPECT_TRUE (box->getComboLook().fontPreview);
    EXPECT_EQ (box->findColour (juce::ComboBox::backgroundColourId), juce::Colour (65, 65, 65));
    EXPECT_EQ (box->findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (65, 65, 65));
    // Asked of the look rather than the box, since JUCE draws a pop-up menu with the colours of
    // its look and feel.
    EXPECT_EQ (box->getComboLook().findColour (juce::PopupMenu::highlightedBackgroundColourId),
               juce::Colour (119, 119, 119));
    EXPECT_EQ (box->getComboLook().findColour (juce::ComboBox::arrowColourId), juce::Colour (180, 180, 180));
    ASSERT_NE (box->getTextLabel(), nullptr);
    EXPECT_EQ (box->getTextLabel()->findColour (juce::Label::textColourId), juce::Colours::white);

    // This constructor takes a number as well, which comes back unchanged as popupOption.
    SxComboBox kept ("paintComboBox", 7, false);
    EXPECT_EQ (kept.popupOption, 7);
    EXPECT_FALSE (kept.getComboLook().fontPreview);
}

TEST_F (ComboBoxes, TheFirstSelectionIsAnnouncedTheSameOneAgainIsNot)
{
    auto box = make();
    // The synchronous form calls the listener before it returns, so no settle() is needed here.
    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.ids, std::vector<int>{2}); // also from an empty box
    box->setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.ids.size(), 1u);
    // A silent selection changes the text but not the list of announcements.
    box->setSelectedId (3, juce::dontSendNotification);
    EXPECT_EQ (counter.ids.size(), 1u);
    EXPECT_EQ (box->getText(), "DejaVu Serif");
    box->setSelectedId (1, juce::sendNotificationSync);
    // Id 3 is missing because it was set silently, yet the step from 3 to 1 still counts as a
    // change.
    EXPECT_EQ (counter.ids, (std::vector<int>{2, 1}));
    EXPECT_TRUE (counter.chosen.empty()); // only the user's choices go to the callback
}

TEST_F (ComboBoxes, TheSelectedTextIsShownInTheFontItNamesAtSeventeenPoints)
{
    // The expected names depend on installed fonts, so the test skips itself instead of failing on
    // a machine without them.
    const auto families = juce::Font::findAllTypefaceNames();
    if (!families.contains ("DejaVu Sans"))
        GTEST_SKIP() << "needs the DejaVu fonts";
    // Made without the font chooser option: the text label follows the named font all the same.
    auto box = make();
    box->setSelectedId (1, juce::dontSendNotification);
    auto* label = box->getTextLabel();
    EXPECT_EQ (label->getFont().getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (label->getFont().getHeight(), 17.0f);

    box->setSelectedId (2, juce::dontSendNotification); // not installed: the default typeface
    // Compared with what a plain 17-point Font names, so no default font name is written into the
    // test.
    EXPECT_EQ (label->getFont().getTypefaceName(), juce::Font (17.0f).getTypefaceName());
    EXPECT_EQ (label->getFont().getHeight(), 17.0f);

    box->setSelectedId (3, juce::dontSendNotification);
    box->setSize (200, 30); // the look re-places the label with its own font; the item's comes back
    EXPECT_EQ (box->getTextLabel()->getFont().getTypefaceName(), "DejaVu Serif");

    // The up key moves from entry 3 to entry 2. Text and font are right at once, but the
    // announcement is queued, hence the settle() before ids is read. Only this step appears there,
    // because the earlier selections were silent.
    EXPECT_TRUE (box->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (box->getText(), "No Such Family");
    EXPECT_EQ (box->getTextLabel()->getFont().getTypefaceName(), juce::Font (17.0f).getTypefaceName());
    settle();
    EXPECT_EQ (counter.ids, std::vector<int>{2});
}

//==============================================================================
TEST (ComboBoxWindow, AChoiceFromThePopUpOfAnEmptyBoxIsReported)
{
    // There is no fixture here, so JUCE has to be started first and, as the first local, is shut
    // down last.
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    sxtest::TestWindow window (300, 200);
    ChangeCounter counter;
    SxComboBox box ("box", false);
    box.addItem ("One", 1);
    box.addItem ("Two", 2);
    box.addListener (&counter);
    box.callback = &counter;
    window.content.addAndMakeVisible (box);
    box.setBounds (20, 20, 150, 24);

    // Waits in short slices until the condition holds, so a loaded machine only makes it slower.
    const auto dispatchUntil = [] (const std::function<bool()>& condition)
    { return sxtest::waitUntil (condition); };
    // The point lies inside the box, which covers x 20 to 170 and y 20 to 44.
    window.click ({60.0f, 30.0f});
    ASSERT_TRUE (dispatchUntil ([&] { return box.isPopupActive(); }));
    // The pop-up is a window of its own: choose the second entry with the keyboard.
    juce::Component* popup = nullptr;
    // Looks through the desktop's top-level components for a showing one that isn't the test
    // window. It is polled because the list's window may take a moment to show.
    dispatchUntil ([&] {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &window.content && c->isShowing())
                popup = c;
        return popup != nullptr;
    });
    ASSERT_NE (popup, nullptr);
    // Nothing is selected, so the first down key marks "One", the second "Two", and Return takes
    // it. The loop runs after each key so that the menu has handled it before the next one. The
    // popup pointer isn't used after Return, which closes the list.
    for (const auto key : {juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey})
    {
        popup->getPeer()->handleKeyPress (juce::KeyPress (key));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    // The result is dropped on purpose: if the wait runs out, the checks below say which part is
    // missing.
    dispatchUntil ([&] { return !box.isPopupActive() && box.getSelectedId() == 2; });
    EXPECT_EQ (box.getSelectedId(), 2);
    // One entry on each channel: the choice is announced to listeners and passed to the callback,
    // once each.
    EXPECT_EQ (counter.ids, std::vector<int>{2});
    EXPECT_EQ (counter.chosen, std::vector<juce::Component*>{&box});
    EXPECT_FALSE (box.isPopupActive());
    window.content.removeChildComponent (&box);
}
