// Alert sheets: dropping in, the OK button, keeping centred, and the plug-in sheet's three buttons.
#include "OverlayTestSupport.h"
#include "ui/SxAlertComponent.h"

namespace
{
// Each test builds a real sheet under the fake host's root and then drives it by hand: run() steps
// the slide and direct timerCallback calls stand in for the timers. The order in a test is
// therefore the order of the sheet's life: drop in, rest, click, slide, report, delete.
struct Alerts : sxtest::OverlayFixture
{
    sxtest::ChangeRecorder owner;

    // The sheets are 600 wide, so a root 800 wide puts a centred one at x = (800 - 600) / 2 = 100.
    void SetUp() override { host.root.setSize (800, 600); }
    void TearDown() override
    {
        if (host.root.getNumChildComponents() > 0) // a test that leaves a sheet up
        {
            // The modal state is ended for every child before any is deleted, so no sheet is
            // destroyed while the host still has it as a modal panel.
            for (auto* c : host.root.getChildren())
                host.closeModalPanel (c);
            host.root.deleteAllChildren();
        }
    }

    // Searches direct children only. The result is null when no child has the name, or when the
    // one that has it is not a button.
    juce::Button* button (juce::Component& sheet, const juce::String& name)
    {
        for (auto* c : sheet.getChildren())
            if (c->getName() == name)
                return dynamic_cast<juce::Button*> (c);
        return nullptr;
    }
};
} // namespace

TEST_F (Alerts, DropsInAndRestsCentredWithItsTopHiddenAsABeepingModalPanel)
{
    // The sheet adds itself to the host's root, so nothing here has to place it. A SafePointer
    // turns null when its component is deleted, which lets a test see a sheet go without touching
    // freed memory.
    juce::Component::SafePointer<SxAlertComponent> alert (
        new SxAlertComponent ("alert", "Title", "Message", &owner));
    ASSERT_EQ (alert->getParentComponent(), &host.root);
    // At y -201 with a height of 200 the bottom edge is at -1, so the sheet starts just out of
    // sight above the root.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -201, 600, 200));
    EXPECT_TRUE (isModal (alert));
    EXPECT_TRUE (host.isAlertSoundEnabled);
    auto* ok = button (*alert, "sxAlertDoneButton");
    ASSERT_NE (ok, nullptr);
    // Centred across the sheet: (600 - 97) / 2 is 251.5, cut to 251.
    EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (251, 149, 97, 31));

    run (alert->animator, 300);
    alert->timerCallback (SxAlertComponent::restTimer);
    // At rest 25 of the 200 pixels stay above the root's top edge.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (100, -25, 600, 200));
    // No call is made on the sheet: the parent's resize alone must centre it again, at (1000 -
    // 600) / 2 = 200, with y unchanged.
    host.root.setSize (1000, 700);
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, -25, 600, 200));
}

TEST_F (Alerts, OkSlidesUpThenEndsTheModalStateThenReportsThenGoes)
{
    juce::Component::SafePointer<SxAlertComponent> alert (
        new SxAlertComponent ("alert", "Title", "Message", &owner));
    auto* ok = button (*alert, "sxAlertDoneButton");
    alert->buttonClicked (ok); // while dropping in: ignored
    // The report timer is what an accepted click leads to, so finding it stopped shows that the
    // click had no effect.
    EXPECT_FALSE (alert->isTimerRunning (SxAlertComponent::reportTimer));

    run (alert->animator, 300);
    alert->timerCallback (SxAlertComponent::restTimer);
    // Starts as true so that the check below also fails if the callback never runs.
    bool modalWhenTold = true;
    // Samples the modal state from inside the callback, because a check made after the report
    // could not tell which of the two came first.
    owner.onChange = [&] (juce::Component* c) { modalWhenTold = c->isCurrentlyModal (false); };
    alert->buttonClicked (ok);
    alert->buttonClicked (ok); // a second click is ignored
    run (alert->animator, 300);
    // The slide goes from the rest position up by the sheet's height and 47 more: y ends at -272
    // and the bottom edge at -72.
    EXPECT_EQ (alert->getY(), -25 - 200 - 47);
    // The end of the slide reports nothing by itself; the owner is told when the report timer
    // fires.
    EXPECT_TRUE (owner.changed.empty());
    alert->timerCallback (SxAlertComponent::reportTimer);
    EXPECT_EQ (owner.changed, (std::vector<juce::Component*>{alert.getComponent()}));
    EXPECT_FALSE (modalWhenTold);
    EXPECT_TRUE (host.isAlertSoundEnabled);
    // The sheet still exists between its report and its deletion, so a click in that gap must not
    // start a second report.
    alert->buttonClicked (ok);
    EXPECT_FALSE (alert->isTimerRunning (SxAlertComponent::reportTimer));
    alert->timerCallback (SxAlertComponent::deleteTimer);
    EXPECT_EQ (alert, nullptr);
    EXPECT_EQ (host.root.getNumChildComponents(), 0);
}

TEST_F (Alerts, ANullCallbackIsSkipped)
{
    juce::Component::SafePointer<SxAlertComponent> alert (
        new SxAlertComponent ("alert", "Title", "Message", nullptr));
    run (alert->animator, 300);
    alert->buttonClicked (button (*alert, "sxAlertDoneButton"));
    // With no owner the report step must still pass without a call through the null pointer, and
    // the deletion after it must work as usual.
    alert->timerCallback (SxAlertComponent::reportTimer);
    alert->timerCallback (SxAlertComponent::deleteTimer);
    EXPECT_EQ (alert, nullptr);
}

TEST_F (Alerts, TheMessageWrapsInLargeLightText)
{
    auto* alert = new SxAlertComponent (
        "alert", "Title", "One two three four five six seven eight nine ten eleven twelve", &owner);
    SxAlertPaintComponent* text = nullptr;
    // Keeps the first child of the wanted type; later ones do not replace it.
    for (auto* c : alert->getChildren())
        text = text != nullptr ? text : dynamic_cast<SxAlertPaintComponent*> (c);
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getBounds(), juce::Rectangle<int> (150, 55, 435, 90));
    // The full width of 435 could hold much of the message on one line, so the component is
    // narrowed to force wrapping.
    text->setSize (200, 90);
    const auto image = sxtest::snapshot (*text);
    auto inkRows = 0;
    // Counts the pixel rows that hold at least one pixel of the text colour, which measures the
    // inked height without depending on the font's exact shapes.
    for (int y = 0; y < 90; ++y)
        inkRows += sxtest::hasColour (image, juce::Colour (250, 250, 250), {0, y, 200, 1}) ? 1 : 0;
    EXPECT_GT (inkRows, 17); // more than one 17-point line
}

//==============================================================================
namespace
{
// Starts each test with a plug-in sheet already at rest, so that its buttons accept clicks. The
// base SetUp must run first, because it sets a root size that is then replaced by 600 by 400.
struct PluginAlert : Alerts
{
    juce::Component::SafePointer<SxPluginAlertComponent> alert;

    void SetUp() override
    {
        Alerts::SetUp();
        host.root.setSize (600, 400);
        alert = new SxPluginAlertComponent ("quitAlert", "Quit or Apply?", "Apply the effect?", &owner);
        run (alert->animator, 300);
        alert->timerCallback (SxAlertComponent::restTimer);
    }
};
} // namespace

TEST_F (PluginAlert, ButtonsSitInARowBelowTheMessageAsItWasBuilt)
{
    // Apply ends at 473 + 97 = 570, 30 short of the sheet's right edge. Quit ends at 463, 10
    // before Apply, and Cancel stands apart, ending at 291.
    EXPECT_EQ (alert->applyButton->getBounds(), juce::Rectangle<int> (473, 135, 97, 31));
    EXPECT_EQ (alert->quitButton->getBounds(), juce::Rectangle<int> (366, 135, 97, 31));
    EXPECT_EQ (alert->cancelButton->getBounds(), juce::Rectangle<int> (194, 135, 97, 31));
    // Moves the message after construction. The buttons must not follow it at the next layout,
    // since their row is fixed by where the message was when the sheet was built.
    for (auto* c : alert->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c);
            label != nullptr && label->getText() == "Apply the effect?")
            label->setTopLeftPosition (220, 90);
    host.root.setSize (700, 400);
    EXPECT_EQ (alert->applyButton->getBounds(), juce::Rectangle<int> (473, 135, 97, 31));
    // The sheet itself is still centred again: (700 - 600) / 2 = 50.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (50, -25, 600, 200));
}

TEST_F (PluginAlert, ApplyIsReportedAtOnceWithTheApplyButton)
{
    alert->buttonClicked (alert->applyButton);
    EXPECT_FALSE (isModal (alert));
    // Checked straight after the click, with no slide run and no timer fired. The owner receives
    // the button, not the sheet, and tells the choices apart by that pointer.
    EXPECT_EQ (owner.changed, (std::vector<juce::Component*>{alert->applyButton}));
    // The recorded pointer is read here while the sheet, and so its button, is still alive; after
    // the delete timer only the number of records is looked at.
    EXPECT_EQ (owner.changed.front()->getName(), "pluginQuitAlertApplyButton");
    // Once Apply has been reported, Quit must add no second report.
    alert->buttonClicked (alert->quitButton);
    alert->timerCallback (SxAlertComponent::deleteTimer);
    EXPECT_EQ (alert, nullptr);
    EXPECT_EQ (owner.changed.size(), 1u);
}

TEST_F (PluginAlert, QuitAndCancelAreReportedAfterTheSlide)
{
    struct Case
    {
        bool quit;
        int timer;
    };
    // Quit and Cancel report through different timers and with different components: Quit passes
    // its button, Cancel the sheet itself.
    for (const auto& c :
         {Case{true, SxAlertComponent::quitTimer}, Case{false, SxAlertComponent::reportTimer}})
    {
        // The first pass uses the sheet from SetUp. That one has been deleted by the end of the
        // pass, so the next pass builds its own.
        if (alert == nullptr)
        {
            alert = new SxPluginAlertComponent ("quitAlert", "Quit or Apply?", "Apply the effect?", &owner);
            run (alert->animator, 300);
        }
        owner.changed.clear();
        auto* clicked = c.quit ? alert->quitButton : alert->cancelButton;
        alert->buttonClicked (clicked);
        // The modal state ends with the click itself, while the report still waits for its timer.
        EXPECT_FALSE (isModal (alert));
        EXPECT_TRUE (owner.changed.empty());
        alert->timerCallback (c.timer);
        // The cast gives both branches one type, since a button pointer and a sheet pointer have
        // no common type that the conditional operator would find.
        juce::Component* expected =
            c.quit ? static_cast<juce::Component*> (alert->quitButton) : alert.getComponent();
        EXPECT_EQ (owner.changed, (std::vector<juce::Component*>{expected}));
        alert->timerCallback (SxAlertComponent::deleteTimer);
        EXPECT_EQ (alert, nullptr);
    }
}

// The sheets keep the keys: Return presses the blue button, whatever Tab did before it, so that a
// Tab never leaves Return on an unmarked button (Quit, which throws the host's edit away).
TEST_F (PluginAlert, ReturnAfterTabsPressesTheBlueButton)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    // Key presses enter through the native window's peer, which the root has only once it is on
    // the desktop.
    host.root.addToDesktop (0);
    host.root.setVisible (true);
    host.root.toFront (true);
    for (const int tabs : {1, 2, 3})
    {
        SCOPED_TRACE (juce::String (tabs) + " tabs");
        if (alert == nullptr)
        {
            alert = new SxPluginAlertComponent ("quitAlert", "Quit or Apply?", "Apply the effect?", &owner);
            run (alert->animator, 300);
        }
        owner.changed.clear();
        // The window system may grant focus late, so the grab is repeated until the sheet has it;
        // otherwise the keys would go elsewhere.
        ASSERT_TRUE (sxtest::waitUntil (
            [&]
            {
                alert->grabKeyboardFocus();
                return alert->hasKeyboardFocus (false);
            }));
        for (int i = 0; i < tabs; ++i)
            host.root.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
        host.root.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        // Runs what the key press left in the message queue before the result is checked.
        deliverMessages();
        EXPECT_EQ (owner.changed, (std::vector<juce::Component*>{alert->applyButton}));
        alert->timerCallback (SxAlertComponent::deleteTimer);
        // Stops the test here if the sheet survives, because the next pass builds a new one only
        // when this pointer is null.
        ASSERT_EQ (alert, nullptr);
    }
}
