// Slide-in panels: building, sliding in and anchoring, the two endings and their race, and the
// canvas left usable by the document-active variant.
#include "OverlayTestSupport.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxPanelComponent.h"
#include "ui/SxSlideInComponent.h"

namespace
{
// Keeps one list for each ending, so a test can tell how the panel ended and how often. The stored
// pointers serve only for comparing addresses, because the slide-in deletes itself once it has
// ended.
struct SlideInClient : SxSlideInComponentCallback
{
    void slideInClosed (SxSlideInComponent* s) override { closed.push_back (s); }
    void slideInDismissed (SxSlideInComponent* s) override { dismissed.push_back (s); }
    std::vector<SxSlideInComponent*> closed, dismissed;
};

struct SlideIn : sxtest::OverlayFixture
{
    juce::Component sidePanel;
    sxtest::TestCanvas canvas;
    SlideInClient client;
    // Both pointers turn null when their component is deleted, which is how the tests see the
    // slide-in and its content go.
    juce::Component::SafePointer<SxSlideInComponent> slideIn;
    juce::Component::SafePointer<juce::Component> content;

    void SetUp() override
    {
        host.root.setSize (1000, 600);
        host.root.addAndMakeVisible (canvas);
        host.root.addAndMakeVisible (sidePanel);
        canvas.setBounds (0, 0, 744, 600);
        sidePanel.setBounds (744, 0, 256, 600);
        // Set before the slide-in is opened, because the opened panel ends up as a child of this
        // side panel.
        host.effectControlComponent = &sidePanel;
        host.canvas = &canvas;
        content = new juce::Component ("wizardContent");
        slideIn = new SxSlideInComponentDocumentActive ("slideIn", &client);
        slideIn->open ("Source", content, "Apply", false);
    }
    void TearDown() override
    {
        // Null when a test has run the slide-in to its end. Otherwise its modal state is ended
        // first, and then it is deleted as a child of the side panel.
        if (slideIn != nullptr)
        {
            host.closeModalPanel (slideIn.getComponent());
            sidePanel.deleteAllChildren();
        }
        host.root.removeAllChildren();
    }

    // Searches the direct children by name. The result is null if none has that name or if the
    // match is no button, so callers check it before use.
    juce::Button* closeButton()
    {
        for (auto* c : slideIn->getChildren())
            if (c->getName() == "closeButton")
                return dynamic_cast<juce::Button*> (c);
        return nullptr;
    }

    // Calls the timer callbacks by hand and runs the animator in between, so no test waits for
    // real time. The anchor step comes last, since the panel is to follow its parent from its
    // final place.
    void slideInFully()
    {
        slideIn->timerCallback (SxSlideInComponent::slideInTimer);
        run (slideIn->animator, 300);
        slideIn->timerCallback (SxSlideInComponent::anchorTimer);
    }
};
} // namespace

TEST_F (SlideIn, OpensBeyondTheSidePanelsRightEdgeAsASilentModalPanel)
{
    EXPECT_EQ (slideIn->getParentComponent(), &sidePanel);
    // In the side panel's coordinates x 256 is its own width, so the panel starts exactly past the
    // visible area.
    EXPECT_EQ (slideIn->getBounds(), juce::Rectangle<int> (256, 0, 256, 600));
    EXPECT_TRUE (isModal (slideIn));
    EXPECT_FALSE (host.isAlertSoundEnabled);
    ASSERT_NE (slideIn->panel, nullptr);
    EXPECT_EQ (slideIn->panel->getBounds(), slideIn->getLocalBounds());
    ASSERT_NE (slideIn->panel->titleLabel, nullptr);
    EXPECT_EQ (slideIn->panel->titleLabel->getText(), "Source");
    ASSERT_NE (slideIn->contentHolder, nullptr);
    EXPECT_EQ (slideIn->contentHolder->getName(), "PanelInsideComponent");
    // A strip of 33 pixels stays free above and below the holder: 600 - 33 - 33 = 534.
    EXPECT_EQ (slideIn->contentHolder->getBounds(), juce::Rectangle<int> (0, 33, 256, 534));
    EXPECT_EQ (content->getParentComponent(), slideIn->contentHolder);
    auto* button = closeButton();
    ASSERT_NE (button, nullptr);
    // Centred across the panel: (256 - 100) / 2 = 78. It lies in the lower strip, which starts at
    // 567.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (78, 570, 100, 23));
    EXPECT_EQ (dynamic_cast<SxThreeImageButton*> (button)->getLabel()->getText(), "Apply");
}

TEST_F (SlideIn, SlidesInThenFollowsItsParent)
{
    slideInFully();
    EXPECT_EQ (slideIn->getBounds(), juce::Rectangle<int> (0, 0, 256, 600));
    sidePanel.setSize (300, 500);
    // The x is the new width less 256, so 300 - 256 = 44, while the size follows the parent in
    // full.
    EXPECT_EQ (slideIn->getBounds(), juce::Rectangle<int> (44, 0, 300, 500)); // anchored by 256 pixels
}

TEST_F (SlideIn, TheCloseButtonEndsItWithClosedAndItDeletesItselfAndTheContent)
{
    slideInFully();
    slideIn->buttonClicked (closeButton());
    run (slideIn->animator, 500);
    // One pixel beyond the side panel's width of 256, so nothing of the panel shows any more.
    EXPECT_EQ (slideIn->getX(), 257);
    // The end of the movement reports nothing by itself; the client hears of the ending from the
    // closed timer.
    EXPECT_TRUE (client.closed.empty());
    // The plain address is taken now, because the safe pointer is null after the timer callback.
    auto* ended = slideIn.getComponent();
    slideIn->timerCallback (SxSlideInComponent::closedTimer);
    EXPECT_EQ (client.closed, (std::vector<SxSlideInComponent*>{ended}));
    EXPECT_TRUE (client.dismissed.empty());
    EXPECT_EQ (slideIn, nullptr);
    EXPECT_EQ (content, nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.isAlertSoundEnabled);
}

TEST_F (SlideIn, AReleaseOutsideEndsItWithDismissed)
{
    slideInFully();
    slideIn->inputReleasedWhenModal();
    // The animator has not been run here, so the dismissal timer ends the panel wherever it
    // stands.
    slideIn->timerCallback (SxSlideInComponent::dismissedTimer);
    EXPECT_EQ (client.dismissed.size(), 1u);
    EXPECT_TRUE (client.closed.empty());
    EXPECT_EQ (slideIn, nullptr);
}

TEST_F (SlideIn, OtherButtonsDoNothing)
{
    juce::TextButton other ("otherButton");
    slideIn->buttonClicked (&other);
    EXPECT_FALSE (slideIn->isTimerRunning (SxSlideInComponent::closedTimer));
}

TEST_F (SlideIn, CloseAndDismissalRacingEndItOnce)
{
    slideIn->close(); // before it has even slid in
    // The second ending starts while the first is still pending. Both can have a timer waiting,
    // yet the client must get one report and the panel must be deleted once.
    slideIn->inputReleasedWhenModal();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (900); // the real timers
    sxtest::waitUntil ([&] { return slideIn == nullptr; });          // later on a busy machine
    // The sum is checked because either ending may win.
    EXPECT_EQ (client.closed.size() + client.dismissed.size(), 1u);
    EXPECT_EQ (slideIn, nullptr);
}

TEST_F (SlideIn, TheDocumentActiveVariantLetsOnlyTheCanvasItselfThrough)
{
    juce::Component onCanvas;
    canvas.addAndMakeVisible (onCanvas);
    EXPECT_TRUE (slideIn->canModalEventBeSentToComponent (&canvas));
    // A child of the canvas is refused just like the side panel, so being inside the canvas is not
    // enough.
    EXPECT_FALSE (slideIn->canModalEventBeSentToComponent (&onCanvas));
    EXPECT_FALSE (slideIn->canModalEventBeSentToComponent (&sidePanel));
    canvas.removeChildComponent (&onCanvas);

    auto* plain = new SxSlideInComponent ("plain", &client);
    plain->open ("Plain", nullptr, "Done", true); // without a tab controller: over the side panel
    EXPECT_EQ (plain->getParentComponent(), &sidePanel);
    // Null content is allowed and leaves the holder empty.
    EXPECT_EQ (plain->contentHolder->getNumChildComponents(), 0);
    EXPECT_FALSE (plain->canModalEventBeSentToComponent (&canvas));
    // This second panel is taken through its own ending here, which leaves the fixture's slide-in
    // to TearDown.
    host.closeModalPanel (plain);
    plain->close();
    plain->timerCallback (SxSlideInComponent::closedTimer);
}
