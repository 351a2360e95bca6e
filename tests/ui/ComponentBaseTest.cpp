// The component base: ownership of children, the modal-panel protocol, layout expressions and the
// pointer lookup. No window needed.
#include "TestHost.h"
#include "ui/SxComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
// Pins down the rules that components built on SxComponent rely on: who deletes children, how
// modal panels stack, how text expressions place a component and which component the pointer
// finds. The test host counts how often controls are disabled or restored and commands refreshed,
// and holds the alert-sound flag; the modal tests read these after each step. Showing a panel puts
// it on JUCE's modal stack and sets the flag, and controls come back only when the stack is empty
// again. An SxComponent deletes the children it still has, so the tests create most children with
// new and take locals out by hand.
struct ComponentBase : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TestKitHost host;
};

// Counts its own destruction in a number held by reference, so that number must outlive the
// object.
struct Tracked : SxComponent
{
    explicit Tracked (int& deathCount) : SxComponent ("tracked"), deaths (deathCount) {}
    ~Tracked() override { ++deaths; }
    int& deaths;
};
} // namespace

TEST_F (ComponentBase, DeletingARootDeletesEveryDescendantButNotAChildRemovedBefore)
{
    int deaths = 0;
    auto* root = new Tracked (deaths);
    auto* child = new Tracked (deaths);
    auto* removed = new Tracked (deaths);
    auto* plain = new juce::Component();
    // A plain JUCE component can't count its end, so a SafePointer watches it; it turns null when
    // the component is deleted.
    juce::Component::SafePointer<juce::Component> plainWatch (plain);
    root->addAndMakeVisible (child);
    child->addAndMakeVisible (new Tracked (deaths));
    child->addAndMakeVisible (plain);
    root->addAndMakeVisible (removed);
    root->removeChildComponent (removed);

    delete root;
    // Root, child and the unnamed grandchild. The fourth Tracked was removed before, so it belongs
    // to the test again and is deleted below.
    EXPECT_EQ (deaths, 3);
    EXPECT_EQ (plainWatch, nullptr);
    delete removed;
}

//==============================================================================
namespace
{
// One call to the host and the state expected right after it. The counts are totals since the host
// was made, not changes caused by this step.
struct ProtocolStep
{
    bool show; // else close
    int panel; // index into the panels, -1 for null
    bool alertSound;
    bool flagAfter; // alert-sound flag afterwards
    int modalAfter; // modal components afterwards
    int restoredAfter;
};

// The steps of a case run in order on one host, so each builds on the state left by the step
// before.
struct ProtocolCase
{
    const char* name;
    std::vector<ProtocolStep> steps;
};
} // namespace

TEST_F (ComponentBase, ModalProtocolKeepsTheChoiceOfThePanelShownLast)
{
    // In both two-panel cases, closing the front panel leaves the flag false, whichever choice the
    // remaining panel was shown with. Only the closing that empties the stack sets it back to
    // true. Null panels leave the modal stack and the flag alone, but closing null with nothing
    // open still restores the controls.
    const std::vector<ProtocolCase> cases = {
        {"silent panel", {{true, 0, false, false, 1, 0}, {false, 0, false, true, 0, 1}}},
        {"beeping panel", {{true, 1, true, true, 1, 0}, {false, 1, false, true, 0, 1}}},
        {"beeping dialog over a silent pop-over",
         {{true, 0, false, false, 1, 0},
          {true, 1, true, true, 2, 0},
          {false, 1, false, false, 1, 0},
          {false, 0, false, true, 0, 1}}},
        {"silent pop-over over a beeping dialog: the dialog's choice is not restored",
         {{true, 1, true, true, 1, 0},
          {true, 0, false, false, 2, 0},
          {false, 0, false, false, 1, 0},
          {false, 1, false, true, 0, 1}}},
        {"null panels", {{true, -1, false, true, 0, 0}, {false, -1, false, true, 0, 1}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A host for each case, so its counters start from zero.
        sxtest::TestKitHost caseHost;
        SxComponent panels[2]{SxComponent ("popover"), SxComponent ("dialog")};
        int refreshes = 0;
        for (const auto& step : c.steps)
        {
            auto* panel = step.panel < 0 ? nullptr : &panels[step.panel];
            // Commands are refreshed when a real panel is shown and when a closing leaves no
            // panel, but not when a closing leaves another one open or when null is shown. Showing
            // two panels and closing both gives 1, 2, 2, 3.
            const bool othersRemain = !step.show && step.modalAfter > 0;
            if (step.show)
                caseHost.showModalPanel (panel, step.alertSound);
            else
                caseHost.closeModalPanel (panel);
            if (!othersRemain && !(step.show && panel == nullptr))
                ++refreshes;

            EXPECT_EQ (caseHost.isAlertSoundEnabled, step.flagAfter);
            EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), step.modalAfter);
            EXPECT_EQ (caseHost.controlsRestored, step.restoredAfter);
            EXPECT_EQ (caseHost.commandRefreshes, refreshes);
        }
        // Controls are disabled once for each real panel shown, even over another one, but
        // restored only once at the end: the two-panel cases have 2 against 1.
        const int shown = static_cast<int> (
            std::count_if (c.steps.begin(), c.steps.end(), [] (auto& s) { return s.show && s.panel >= 0; }));
        EXPECT_EQ (caseHost.controlsDisabled, shown);
    }
}

TEST_F (ComponentBase, InputCloseOverlayIsASilentModalPanelThatReportsThenDeletesItself)
{
    sxtest::ReleaseRecorder recorder;
    auto* overlay = new SxInputCloseComponent ("aboutBox");
    juce::Component::SafePointer<SxComponent> watch (overlay);
    // Adding the overlay is enough to make it modal and silent; the test never calls
    // showModalPanel for it.
    host.root.addAndMakeVisible (overlay);
    EXPECT_TRUE (overlay->isCurrentlyModal (false));
    EXPECT_FALSE (host.isAlertSoundEnabled);
    EXPECT_EQ (host.controlsDisabled, 1);

    bool closedBeforeReport = false;
    // Looks at the state from inside the report, the only moment that shows the order: first the
    // modal state ends and the flag returns, then the report is made, then the overlay is deleted.
    // Code in a callback may therefore still use the pointer it is given, but must not keep it.
    struct Checking : sxtest::ReleaseRecorder
    {
        bool* closedFirst = nullptr;
        void modelInputReleased (SxComponent* modal) override
        {
            // Still alive, no longer modal, flag already back.
            *closedFirst = !modal->isCurrentlyModal (false) && getMainComponent()->isAlertSoundEnabled;
            ReleaseRecorder::modelInputReleased (modal);
        }
    } checking;
    checking.closedFirst = &closedBeforeReport;
    overlay->modelInputCallback = &checking;

    // The overlay is gone when this returns. From here on only the SafePointer may be asked about
    // it, and of the recorded reports only their number is used.
    overlay->inputReleasedWhenModal();
    ASSERT_EQ (checking.reports.size(), 1u);
    EXPECT_TRUE (closedBeforeReport);
    EXPECT_EQ (watch, nullptr);
    EXPECT_EQ (host.root.getNumChildComponents(), 0);
    EXPECT_TRUE (host.isAlertSoundEnabled);
    EXPECT_EQ (host.controlsRestored, 1);
}

TEST_F (ComponentBase, InputCloseOverlayDeletedWithItsParentEndsItsModalPanel)
{
    auto* parent = new SxComponent ("parent");
    // The parent isn't on the host's root; being added to any visible-child list already starts
    // the modal state.
    parent->addAndMakeVisible (new SxInputCloseComponent ("overlay"));
    EXPECT_FALSE (host.isAlertSoundEnabled);
    // Nobody released the overlay, so its destruction has to end the modal panel. Otherwise the
    // alert sound would stay off and the controls disabled.
    delete parent;
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.isAlertSoundEnabled);
    EXPECT_EQ (host.controlsRestored, 1);
}

TEST_F (ComponentBase, ReleaseReportGoesToTheFrontModalComponentsCallback)
{
    sxtest::ReleaseRecorder recorder;
    SxComponent back ("back"), front ("front");
    // Both panels share one recorder, so the recorded pointer tells which of them was reported.
    back.modelInputCallback = &recorder;
    front.modelInputCallback = &recorder;
    host.showModalPanel (&back, true);
    host.showModalPanel (&front, false);

    // Only the front panel is reported, and it stays modal: the same call reaches it again below.
    sx::modal::internalModalInputRelease();
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0], &front);

    front.modelInputCallback = nullptr; // a null callback skips the report
    sx::modal::internalModalInputRelease();
    EXPECT_EQ (recorder.reports.size(), 1u);
    // The panels are locals, so they leave the modal stack before they are destroyed, front one
    // first.
    host.closeModalPanel (&front);
    host.closeModalPanel (&back);
}

//==============================================================================
namespace
{
// The text gives left, top, right and bottom, not a width and height: "40, 40, 170, 170" is 130 by
// 130. A positioner is expected as soon as the text refers to anything, even only to its own left
// and top; plain numbers get none.
struct ExpressionCase
{
    const char* text;
    juce::Rectangle<int> before;      // parent 400 x 300, topBar 400 x 40
    juce::Rectangle<int> afterResize; // parent 500 x 200, topBar 500 x 60
    bool hasPositioner;
};

// Notes true when a positioner is set and false when it is cleared, then passes the call on so
// that the layout still works.
struct PositionerSpy : SxComponent
{
    PositionerSpy() : SxComponent ("spy") {}
    void setPositioner (juce::Component::Positioner* p) override
    {
        calls.push_back (p != nullptr);
        SxComponent::setPositioner (p);
    }
    std::vector<bool> calls;
};
} // namespace

TEST_F (ComponentBase, LayoutExpressionsFollowTheirParentAndNamedSiblings)
{
    // In the centred case the left edge is 400 / 2 - 50 = 150 and the top 300 - 30 = 270; at 500
    // by 200 they become 200 and 170. Fractions are rounded outwards: 40.5 to 170.2 becomes 40 to
    // 171, so 131 wide. Uneven spacing and tabs must not matter.
    const ExpressionCase cases[] = {
        {"0, 0, left + parent.width, top + parent.height", {0, 0, 400, 300}, {0, 0, 500, 200}, true},
        {"0, 0, left + parent.width, top+parent.height", {0, 0, 400, 300}, {0, 0, 500, 200}, true},
        {"40, 40, 170, 170", {40, 40, 130, 130}, {40, 40, 130, 130}, false},
        {"40.5, 40.5, 170.2, 170.2", {40, 40, 131, 131}, {40, 40, 131, 131}, false},
        {"(parent.width / 2) - (100 / 2), parent.height - 30, left + 100, top + 23",
         {150, 270, 100, 23},
         {200, 170, 100, 23},
         true},
        {"0, topBar.bottom, left + parent.width, parent.height", {0, 40, 400, 260}, {0, 60, 500, 140}, true},
        {"topBar.width - 60, 5, left + 50, top + 20", {340, 5, 50, 20}, {440, 5, 50, 20}, true},
        {"0, 0, left + 100, top + 23", {0, 0, 100, 23}, {0, 0, 100, 23}, true},
        {"0,\t10, left + parent.width - 5, top +\t34", {0, 10, 395, 34}, {0, 10, 495, 34}, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SxComponent parent ("parent");
        parent.setSize (400, 300);
        juce::Component topBar;
        // Expressions find a sibling by its component ID, so this must be set to the name used in
        // the text.
        topBar.setComponentID ("topBar");
        topBar.setBounds (0, 0, 400, 40);
        parent.addAndMakeVisible (topBar);
        auto* child = new SxComponent ("child");
        parent.addAndMakeVisible (child);

        // Applied only after the child has its parent, because "parent" and "topBar" are looked up
        // through it.
        child->setBounds (juce::String (c.text));
        EXPECT_EQ (child->boundsExpression, c.text);
        EXPECT_EQ (child->getBounds(), c.before);
        EXPECT_EQ (child->getPositioner() != nullptr, c.hasPositioner);

        // Both things an expression can refer to change here, and the child must follow without a
        // new call to setBounds.
        topBar.setSize (500, 60);
        parent.setSize (500, 200);
        EXPECT_EQ (child->getBounds(), c.afterResize);
        // topBar is a local, while the parent deletes the children it still holds, so it is taken
        // out before the parent ends.
        parent.removeChildComponent (&topBar);
    }
}

TEST_F (ComponentBase, ReapplyingTheSameExpressionKeepsThePositionerAndClearingItLetsNumbersStick)
{
    SxComponent parent ("parent");
    parent.setSize (400, 300);
    auto* child = new PositionerSpy();
    parent.addAndMakeVisible (child);

    child->setBounds ("0, 0, left + parent.width, top + parent.height");
    auto* first = child->getPositioner();
    child->setBounds ("0, 0, left+parent.width, top +parent.height"); // same rectangle, other spacing
    // The new text is stored, but an equal result must not replace the positioner: the spy has
    // seen one call only.
    EXPECT_EQ (child->getPositioner(), first);
    EXPECT_EQ (child->boundsExpression, "0, 0, left+parent.width, top +parent.height");
    EXPECT_EQ (child->calls, (std::vector<bool>{true}));

    // Moved by numbers while positioned: put back.
    child->setBounds (10, 10, 20, 20);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));

    // Without this step the numbers below would be overridden as they were above. Once it is
    // cleared, neither the expression nor a new parent size moves the child.
    sxClearPositioner (*child);
    child->setBounds (10, 10, 20, 20);
    parent.setSize (300, 300);
    EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (10, 10, 20, 20));
    EXPECT_EQ (child->calls, (std::vector<bool>{true, false}));
}

TEST_F (ComponentBase, FrameworkComponentsKeepTheirExpressionToo)
{
    juce::Component parent;
    parent.setSize (200, 100);
    juce::Label label;
    parent.addAndMakeVisible (label);
    // A juce::Label has no expression member of its own, so the free functions keep the text for
    // it. The right edge is 10 + 200 - 20 = 190, which makes it 180 wide.
    sxSetBounds (label, "10, 0, left + parent.width - 20, top + 20");
    EXPECT_EQ (sxBoundsExpression (label), "10, 0, left + parent.width - 20, top + 20");
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 0, 180, 20));
    // A component that was never given an expression answers with an empty string.
    EXPECT_EQ (sxBoundsExpression (parent), "");

    // Text the expression parser cannot read leaves a component where it is, positioner and all.
    for (const char* bad : {"((, top +", "10, 0, left + * 3, 20", "a b c d e"})
    {
        SCOPED_TRACE (bad);
        sxSetBounds (label, bad);
        // Unreadable text is still stored and returned, so the stored expression can differ from
        // the one the component is really placed by.
        EXPECT_EQ (sxBoundsExpression (label), bad);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (10, 0, 180, 20));
        EXPECT_NE (label.getPositioner(), nullptr);
    }
}

//==============================================================================
TEST_F (ComponentBase, PointerLookupPassesOverAlphaZeroAndDisabledComponents)
{
    // Names the layer that should answer. For upperTakes that is the child inside the upper page,
    // since the deepest component under the point wins.
    enum What
    {
        upperTakes,
        buttonTakes,
        lowerTakes
    };
    // setUp changes a finished, freshly built tree, so no case can influence another.
    struct Case
    {
        const char* name;
        std::function<void (SxComponent& upper, SxComponent& upperChild, SxComponent& button)> setUp;
        What expected;
    };
    // Alpha counts only when it is zero: at 0.05 the page still takes the pointer. A page passed
    // over takes its children with it, which is why the button below answers.
    const Case cases[] = {
        {"nothing special", [] (auto&, auto&, auto&) {}, upperTakes},
        {"upper page at alpha 0", [] (auto& u, auto&, auto&) { u.setAlpha (0.0f); }, buttonTakes},
        {"upper page disabled", [] (auto& u, auto&, auto&) { u.setEnabled (false); }, buttonTakes},
        {"upper page hidden", [] (auto& u, auto&, auto&) { u.setVisible (false); }, buttonTakes},
        {"upper page almost transparent", [] (auto& u, auto&, auto&) { u.setAlpha (0.05f); }, upperTakes},
        {"upper child at alpha 0 in a page that lets clicks through to children",
         [] (auto& u, auto& c, auto&)
         {
             // The page itself no longer takes clicks but its children may; with the child at
             // alpha 0 nothing in the upper page is left to answer.
             u.setInterceptsMouseClicks (false, true);
             c.setAlpha (0.0f);
         },
         buttonTakes},
        {"button disabled: its parent answers",
         [] (auto& u, auto&, auto& b)
         {
             // The upper page is hidden first, so that the disabled button is what the pointer
             // meets.
             u.setVisible (false);
             b.setEnabled (false);
         },
         lowerTakes},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxComponent root ("root");
        root.setSize (200, 200);
        // JUCE components start out invisible, and the lookup finds nothing in an invisible root.
        root.setVisible (true);
        auto* lower = new SxComponent ("lower");
        auto* button = new SxComponent ("button");
        auto* upper = new SxComponent ("upper");
        auto* upperChild = new SxComponent ("upperChild");
        root.addAndMakeVisible (lower);
        lower->setBounds (0, 0, 200, 200);
        lower->addAndMakeVisible (button);
        button->setBounds (50, 50, 100, 100);
        // Added after the lower page, so it lies in front of it.
        root.addAndMakeVisible (upper);
        upper->setBounds (0, 0, 200, 200);
        upper->addAndMakeVisible (upperChild);
        upperChild->setBounds (40, 40, 120, 120);

        c.setUp (*upper, *upperChild, *button);
        // The point (75, 75) lies in both pages, in the button (50 to 150) and in the upper child
        // (40 to 160), so the case's settings alone decide.
        auto* hit = root.getComponentAt (juce::Point<int> (75, 75));
        juce::Component* expected = c.expected == buttonTakes  ? button
                                    : c.expected == lowerTakes ? lower
                                                               : upperChild;
        EXPECT_EQ (hit, expected);
    }
}

TEST_F (ComponentBase, FrameworkWidgetsTakeThePointerRulesByDerivation)
{
    // A plain JUCE root and sibling, so the rules can come only from the button's wrapper.
    juce::Component root;
    root.setSize (100, 100);
    root.setVisible (true);
    juce::Component under;
    under.setBounds (0, 0, 100, 100);
    root.addAndMakeVisible (under);
    SxPointerRules<juce::TextButton> button;
    button.setBounds (0, 0, 100, 100);
    root.addAndMakeVisible (button);

    EXPECT_EQ (root.getComponentAt (juce::Point<int> (50, 50)), &button);
    // JUCE's own lookup takes no notice of the enabled state, so a bare TextButton would still be
    // found here; the wrapper lets the pointer through to the component beneath.
    button.setEnabled (false);
    EXPECT_EQ (root.getComponentAt (juce::Point<int> (50, 50)), &under);
}
