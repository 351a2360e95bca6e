// Titled panels, the busy overlay and the naming dialog.
#include "OverlayTestSupport.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxActivityContainer.h"
#include "ui/SxPanelComponent.h"

namespace
{
struct Panels : sxtest::OverlayFixture
{
};

// Looks through the direct children only and returns the first with that name, or null, so callers
// assert on the result before they use it.
juce::Component* child (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}
} // namespace

TEST_F (Panels, BodyPiecesFollowTheTwoFlags)
{
    struct Case
    {
        bool noTitleBar, buttonRoom;
        juce::Rectangle<int> centreInset, fill;
    };
    // All for a 300 x 200 panel: the inset keeps 3 pixels at each side (300 - 6 = 294), the fill 5
    // (290). Button room takes 10 more from the bottom, as 27 + 146 ends at 173 and 27 + 136 at
    // 163. Without a title bar the body starts at 23 and runs to 196, but only if no button room
    // is asked for: the last row equals the second.
    const Case cases[] = {{false, false, {3, 27, 294, 146}, {5, 27, 290, 146}},
                          {false, true, {3, 27, 294, 136}, {5, 27, 290, 136}},
                          {true, false, {3, 23, 294, 173}, {5, 23, 290, 173}},
                          {true, true, {3, 27, 294, 136}, {5, 27, 290, 136}}};
    for (const auto& c : cases)
    {
        SxPanelComponent panel (c.noTitleBar, c.buttonRoom);
        panel.setSize (300, 200);
        panel.setTitle ("Title");
        // The title is set before there is a label to show it, so the panel has to keep the text
        // until createBody makes the label.
        EXPECT_EQ (panel.titleLabel, nullptr);
        panel.createBody();
        auto* container = child (panel, "mainContainer");
        ASSERT_NE (container, nullptr);
        EXPECT_EQ (container->getBounds(), panel.getLocalBounds());
        auto* inset = child (*container, "centerInsetImgComp");
        ASSERT_NE (inset, nullptr);
        EXPECT_EQ (inset->getBounds(), c.centreInset) << c.noTitleBar << c.buttonRoom;
        // The fill is found by position, not by name, so it must stay the last child added to the
        // container.
        auto* fill = container->getChildren().getLast();
        EXPECT_EQ (fill->getBounds(), c.fill) << c.noTitleBar << c.buttonRoom;
        EXPECT_TRUE (fill->isOpaque());

        ASSERT_NE (panel.titleLabel, nullptr);
        EXPECT_EQ (panel.titleLabel->getText(), "Title");
        // With no title bar the label is still made and still follows setTitle, but it is not a
        // child of the panel.
        EXPECT_EQ (panel.titleLabel->getParentComponent() == &panel, !c.noTitleBar);
        if (!c.noTitleBar)
        {
            EXPECT_EQ (panel.titleLabel->getBounds(), juce::Rectangle<int> (55, 3, 190, 23));
        }
        panel.setTitle ("Changed");
        EXPECT_EQ (panel.titleLabel->getText(), "Changed");
    }
}

TEST_F (Panels, APanelShowsItsTilesAndTitle)
{
    SxPanelComponent panel (false, false);
    panel.setSize (300, 200);
    panel.createBody();
    // Here the title comes after the body, the reverse of the order in the test above; both must
    // work.
    panel.setTitle ("Title");
    const auto image = sxtest::snapshot (panel, juce::Colours::red);
    EXPECT_EQ (sxtest::rgb (image, 150, 100), 0x202020u); // the body fill
    EXPECT_TRUE (sxtest::hasColour (image, juce::Colour (250, 250, 250), {55, 3, 190, 23}));
    // The area spans the full width but leaves out the top and bottom 20 rows, so nothing is asked
    // of the panel's corners.
    EXPECT_FALSE (sxtest::hasColour (image, juce::Colours::red, {0, 20, 300, 160})); // opaque down the sides
}

TEST_F (Panels, BusyOverlayIsHalfItsBackgroundWithTheSpinnerAndStatusLine)
{
    SxActivityContainer busy;
    EXPECT_EQ (busy.getBounds(), juce::Rectangle<int> (0, 0, 236, 169));
    EXPECT_EQ (busy.indicator->getBounds(), juce::Rectangle<int> (65, 15, 100, 100));
    // Only the centre is checked: 118 is half the width of 236, whatever size the label has.
    EXPECT_EQ (busy.label->getBounds().getCentre(), juce::Point<int> (118, 135));
    busy.setTitle ("Saving...");
    EXPECT_EQ (busy.label->getText(), "Saving...");
    busy.setIndicatorValue (true);
    EXPECT_TRUE (busy.indicator->still);
    // The still flag set above does not keep the timer from running; the two are separate states.
    busy.startActivity();
    EXPECT_TRUE (busy.indicator->isTimerRunning());
    busy.stopActivity();
    EXPECT_FALSE (busy.indicator->isTimerRunning());
}

//==============================================================================
namespace
{
// Keeps every report in order, empty names and repeats included, so the size of the list tells how
// often the dialog reported.
struct NameRecorder : SxNamingDialogCallback
{
    void nameEntered (const juce::String& name, SxNamingDialog* dialog) override
    {
        names.add (name);
        dialogs.push_back (dialog);
    }
    juce::StringArray names;
    std::vector<SxNamingDialog*> dialogs;
};

struct NamingDialog : sxtest::OverlayFixture
{
    NameRecorder owner;
    // Turns null when the dialog is deleted, which is how the tests see that a closed dialog has
    // gone.
    juce::Component::SafePointer<SxNamingDialog> dialog;

    void SetUp() override
    {
        // The root needs its size before the dialog is made, since the dialog places itself by it:
        // (800 - 400) / 2 gives x = 200.
        host.root.setSize (800, 600);
        dialog = new SxNamingDialog ("PresetSaveDialog", &owner, "Save Preset");
    }
    void TearDown() override
    {
        // A dialog that was closed has deleted itself and left null here. One still open has its
        // modal state ended first and is then deleted with the root's children, while the host and
        // clock still exist.
        if (dialog != nullptr) // a test that leaves it open
        {
            host.closeModalPanel (dialog.getComponent());
            host.root.deleteAllChildren();
        }
    }

    // 450 ms is 45 steps of the clock, enough for the slide down to finish; until then the dialog
    // ignores its buttons.
    void openFully() { run (dialog->animator, 450); }
};
} // namespace

TEST_F (NamingDialog, HangsFromTheTopAsABeepingModalPanel)
{
    ASSERT_EQ (dialog->getParentComponent(), &host.root);
    // It starts wholly out of sight, its lower edge one pixel above the root: -151 + 150 = -1.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    EXPECT_TRUE (isModal (dialog));
    EXPECT_TRUE (host.isAlertSoundEnabled);
    EXPECT_EQ (dialog->nameBox->getBounds(), juce::Rectangle<int> (125, 60, 150, 25));
    EXPECT_EQ (dialog->cancelButton->getBounds(), juce::Rectangle<int> (124, 97, 71, 22));
    // The two buttons are centred as a pair: 71 + 10 + 71 = 152, which leaves 124 on either side
    // of 400.
    EXPECT_EQ (dialog->okButton->getBounds(), juce::Rectangle<int> (205, 97, 71, 22));
    auto* prompt = dynamic_cast<juce::Label*> (child (*dialog, "savePresetLabel"));
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getText(), "Save Preset");
    openFully();
    // At rest the top 25 pixels stay above the root's edge, so 125 of the 150 show.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -25, 400, 150));
}

TEST_F (NamingDialog, TheNameBoxTakesTwentyLettersDigitsUnderscoresHyphensAndSpaces)
{
    // The full stop and the slash are dropped and the rest is kept, which leaves 16 characters. Of
    // the ten inserted next only four fit.
    dialog->nameBox->insertTextAtCaret ("My chalk./look_2-b");
    EXPECT_EQ (dialog->nameBox->getText(), "My chalklook_2-b");
    dialog->nameBox->insertTextAtCaret ("abcdefghij");
    EXPECT_EQ (dialog->nameBox->getText().length(), 20);
}

TEST_F (NamingDialog, ReturnReportsTheNameOnceAfterTheSlideThenTheDialogGoes)
{
    openFully();
    dialog->nameBox->setText ("Blue Board");
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (isModal (dialog)); // the modal state ends as the slide starts
    deliverMessages();               // nothing is reported before the slide ends
    EXPECT_EQ (owner.names.size(), 0);
    run (dialog->animator, 400);
    // The slide up goes 47 pixels further than the dialog's own height from its resting place at
    // -25, to -222.
    EXPECT_EQ (dialog->getY(), -25 - 150 - 47);
    deliverMessages();
    EXPECT_EQ (owner.names, juce::StringArray ("Blue Board"));
    EXPECT_EQ (dialog, nullptr);
    // A second round of messages would bring out a report that had been posted twice.
    deliverMessages();
    EXPECT_EQ (owner.names.size(), 1);
    EXPECT_EQ (host.root.getNumChildComponents(), 0);
}

TEST_F (NamingDialog, AnEmptyNameIsReportedToo)
{
    openFully();
    dialog->buttonClicked (dialog->okButton);
    run (dialog->animator, 400);
    deliverMessages();
    // An array with one empty string differs from an empty array, so this fails if the dialog
    // keeps silent about an empty name.
    EXPECT_EQ (owner.names, juce::StringArray (""));
}

TEST_F (NamingDialog, EscapeAndCancelCloseWithoutAWord)
{
    for (bool byKey : {true, false})
    {
        // The first pass closes the dialog made in SetUp, so the second needs a new one.
        if (dialog == nullptr)
            dialog = new SxNamingDialog ("PresetSaveDialog", &owner, "Save Preset");
        openFully();
        dialog->nameBox->setText ("Unwanted");
        if (byKey)
            EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            dialog->buttonClicked (dialog->cancelButton);
        run (dialog->animator, 400);
        deliverMessages();
        EXPECT_EQ (dialog, nullptr);
        EXPECT_EQ (owner.names.size(), 0);
        EXPECT_TRUE (host.isAlertSoundEnabled);
    }
}

TEST_F (NamingDialog, ClosingIsIgnoredWhileItSlidesAndOnlyTheFirstCloseCounts)
{
    // The clock has not moved yet. The click is dropped, not kept for later: the dialog stays
    // modal and no button is noted as pressed.
    dialog->buttonClicked (dialog->okButton); // still sliding down
    EXPECT_TRUE (isModal (dialog));
    EXPECT_EQ (dialog->pressedButton, nullptr);
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));

    openFully();
    dialog->buttonClicked (dialog->cancelButton);
    run (dialog->animator, 400);
    // The dialog is still there because its deletion waits for the messages delivered below. This
    // OK must not turn the cancelled close into a report.
    dialog->buttonClicked (dialog->okButton); // after the slide, before the dialog goes
    run (dialog->animator, 400);
    deliverMessages();
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (owner.names.size(), 0);
}
