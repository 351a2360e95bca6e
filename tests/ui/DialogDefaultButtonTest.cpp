// The dialogs' default button (Save, Open, Print): Return pressed in its window presses it only when
// the control with the keyboard focus does not use Return; in a text box, a combo box, a list or on
// another button Return works that control alone. Keys go in through the window's peer, to the
// focused component, as the window system delivers them.
#include "WindowTestSupport.h"
#include "support/WaitUntil.h"
#include "ui/SxDialogDefaultButton.h"
#include "ui/looks/SxDialogLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct ThreeRows : juce::ListBoxModel
{
    int getNumRows() override { return 3; }
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    void returnKeyPressed (int row) override { returnedRows.push_back (row); }
    std::vector<int> returnedRows;
};

// A dialog's content: a name box, a format box, a file list, a slider, Cancel and the default button.
struct DialogContent : juce::Component
{
    DialogContent()
    {
        setWantsKeyboardFocus (true);
        nameBox.onReturnKey = [this] { ++nameBoxReturns; };
        formatBox.addItemList ({"JPEG", "JPEG2000", "PNG", "TIFF"}, 1);
        formatBox.setSelectedItemIndex (0, juce::dontSendNotification);
        list.setModel (&rows);
        list.setWantsKeyboardFocus (true);
        slider.setWantsKeyboardFocus (true); // as a slider that takes the arrow keys
        cancelButton.onClick = [this] { ++cancels; };
        saveButton.onClick = [this] { ++saves; };
        for (juce::Component* c : std::initializer_list<juce::Component*>{
                 &nameBox, &formatBox, &list, &slider, &cancelButton, &saveButton})
            addAndMakeVisible (c);
        nameBox.setBounds (10, 10, 200, 24);
        formatBox.setBounds (10, 40, 200, 24);
        list.setBounds (10, 70, 200, 90);
        slider.setBounds (10, 170, 200, 24);
        cancelButton.setBounds (10, 210, 90, 28);
        saveButton.setBounds (110, 210, 90, 28);
        setBounds (60, 60, 260, 260);
    }

    juce::TextEditor nameBox;
    juce::ComboBox formatBox;
    ThreeRows rows;
    juce::ListBox list{"files", nullptr};
    juce::Slider slider;
    juce::TextButton cancelButton{"Cancel"};
    SxDialogDefaultButton saveButton{"Save"};
    int saves = 0, cancels = 0, nameBoxReturns = 0;
};

struct DialogDefaultButton : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        dialog = std::make_unique<DialogContent>();
        dialog->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        dialog->setVisible (true);
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dialog.reset();
    }

    // Gives the component the keyboard focus (the window comes up first) and presses the key there.
    bool pressIn (juce::Component& c, const juce::KeyPress& key)
    {
        if (!sxtest::waitUntil (
                [&]
                {
                    c.grabKeyboardFocus();
                    return c.hasKeyboardFocus (false);
                },
                5000))
            return false;
        dialog->getPeer()->handleKeyPress (key);
        settle();
        return true;
    }
    // The button's click and the combo box's list come asynchronously.
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (60); }

    const juce::KeyPress returnKey{juce::KeyPress::returnKey};
    std::unique_ptr<DialogContent> dialog;
};
} // namespace

TEST_F (DialogDefaultButton, ReturnWhereNoControlUsesItPressesTheButton)
{
    ASSERT_TRUE (pressIn (dialog->slider, returnKey));
    EXPECT_EQ (dialog->saves, 1);
    ASSERT_TRUE (pressIn (*dialog, returnKey));
    EXPECT_EQ (dialog->saves, 2);
    // Return with a modifier is no Return for the button.
    ASSERT_TRUE (
        pressIn (*dialog, juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (dialog->saves, 2);
    // Disabled, it is not pressed.
    dialog->saveButton.setEnabled (false);
    ASSERT_TRUE (pressIn (dialog->slider, returnKey));
    EXPECT_EQ (dialog->saves, 2);
    // The button itself, focused, is pressed once.
    dialog->saveButton.setEnabled (true);
    ASSERT_TRUE (pressIn (dialog->saveButton, returnKey));
    EXPECT_EQ (dialog->saves, 3);
}

TEST_F (DialogDefaultButton, ReturnInAControlThatUsesItWorksThatControlAlone)
{
    // The name box: its own Return.
    ASSERT_TRUE (pressIn (dialog->nameBox, returnKey));
    EXPECT_EQ (dialog->nameBoxReturns, 1);
    // The format box: its list opens, and the button stays unpressed while it shows and after.
    ASSERT_TRUE (pressIn (dialog->formatBox, returnKey));
    EXPECT_TRUE (sxtest::waitUntil ([&] { return dialog->formatBox.isPopupActive(); }))
        << "Return in the combo box did not open its list";
    // The list comes up asynchronously: closed once it shows.
    ASSERT_TRUE (sxtest::waitUntil ([] { return juce::PopupMenu::dismissAllActiveMenus(); }));
    EXPECT_TRUE (sxtest::waitUntil ([&] { return !dialog->formatBox.isPopupActive(); }));
    settle();
    // The list, with no row selected (the framework's list leaves Return unused then), and with one.
    ASSERT_TRUE (pressIn (dialog->list, returnKey));
    dialog->list.selectRow (1);
    ASSERT_TRUE (pressIn (dialog->list, returnKey));
    EXPECT_EQ (dialog->rows.returnedRows, std::vector<int> ({1}));
    // Another button: that button.
    ASSERT_TRUE (pressIn (dialog->cancelButton, returnKey));
    EXPECT_EQ (dialog->cancels, 1);

    EXPECT_EQ (dialog->saves, 0) << "Return in a control that uses it pressed the default button too";
}

TEST_F (DialogDefaultButton, TheControlsThatUseReturn)
{
    auto& save = dialog->saveButton;
    EXPECT_FALSE (save.isReturnUsedBy (nullptr));
    EXPECT_FALSE (save.isReturnUsedBy (dialog.get()));
    EXPECT_FALSE (save.isReturnUsedBy (&dialog->slider));
    EXPECT_FALSE (save.isReturnUsedBy (&save));
    EXPECT_TRUE (save.isReturnUsedBy (&dialog->nameBox));
    EXPECT_TRUE (save.isReturnUsedBy (&dialog->formatBox));
    EXPECT_TRUE (save.isReturnUsedBy (&dialog->list));
    EXPECT_TRUE (save.isReturnUsedBy (dialog->list.getViewport())); // inside the list
    EXPECT_TRUE (save.isReturnUsedBy (&dialog->cancelButton));
}

TEST_F (DialogDefaultButton, BehindAnotherModalWindowItIsNotPressed)
{
    juce::Component modal;
    modal.setBounds (400, 60, 100, 100);
    modal.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    modal.setVisible (true);
    modal.enterModalState (false);
    EXPECT_FALSE (dialog->saveButton.returnReachedWindow (returnKey));
    modal.exitModalState (0);
    settle();
    EXPECT_EQ (dialog->saves, 0);
}

TEST (DialogDefaultButtonLook, IsDrawnAsTheButtonReturnPresses)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SxDialogDefaultButton save ("Save");
    juce::TextButton cancel ("Cancel");
    EXPECT_TRUE (sxDrawsAsReturnButton (save));
    EXPECT_FALSE (sxDrawsAsReturnButton (cancel));
    EXPECT_FALSE (save.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)))
        << "the framework's shortcut fires whatever control took the key";
    cancel.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (sxDrawsAsReturnButton (cancel)); // as the alerts' buttons are marked
}
