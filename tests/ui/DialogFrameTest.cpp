// The kit's file dialog window and the focus the window system hands it late: on a busy machine the
// window gets it after the dialog has focused its file-name box, and the framework then gives it
// to the window itself, where typed keys did nothing. The window passes it on to the name box.
#include "WindowTestSupport.h"
#include "support/WaitUntil.h"
#include "ui/SxDialogWindow.h"

#include <gtest/gtest.h>

namespace
{
// A save dialog's content: a browser with a proposed name, focused as the kit's dialogs focus it.
struct SaveContent : juce::Component
{
    SaveContent()
        : browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                   juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("garden.jpg"),
                   nullptr, nullptr)
    {
        addAndMakeVisible (browser);
        setSize (500, 360);
        nameFocus.start (browser);
    }
    void resized() override { browser.setBounds (getLocalBounds()); }

    juce::FileBrowserComponent browser;
    sx::FileNameBoxFocus nameFocus;
};

struct DialogFrame : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;

    void SetUp() override
    {
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        auto owned = std::make_unique<SaveContent>();
        content = owned.get();
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Save Image";
        options.content.setOwned (owned.release());
        window = sx::launchDialogWindow (options);
    }
    void TearDown() override
    {
        if (window != nullptr)
            window->exitModalState (0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    juce::TextEditor& nameBox() const { return *sx::fileNameBox (content->browser); }

    SaveContent* content = nullptr;
    juce::Component::SafePointer<juce::DialogWindow> window;
};
} // namespace

TEST_F (DialogFrame, TheFocusTheSystemHandsTheWindowLateGoesOnToTheNameBox)
{
    ASSERT_TRUE (sxtest::waitUntil ([&] { return nameBox().hasKeyboardFocus (false); }))
        << "the name box never had the keyboard focus";
    ASSERT_EQ (nameBox().getHighlightedRegion(), juce::Range<int> (0, 10)) << nameBox().getText();

    // The window system's word that the window has the focus, arriving now, as the framework
    // handles it: the window would take the focus itself.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleFocusGain();
    EXPECT_TRUE (nameBox().hasKeyboardFocus (false))
        << "the focus went to "
        << (juce::Component::getCurrentlyFocusedComponent() != nullptr
                ? juce::Component::getCurrentlyFocusedComponent()->getName()
                : juce::String ("nothing"));

    // A key typed then replaces the selected name.
    peer->handleKeyPress (juce::KeyPress ('d', {}, 'd'));
    EXPECT_EQ (nameBox().getText(), "d");
}

// The window system hands the window the focus again while the person types (it lost it a moment,
// under load): what was typed stays, and the keys after it go on where they were typed. The
// framework's box selected its whole text on each such focus, and the next key replaced it.
TEST_F (DialogFrame, AFocusHandedBackWhileTypingKeepsWhatWasTyped)
{
    ASSERT_TRUE (sxtest::waitUntil ([&] { return nameBox().hasKeyboardFocus (false); }))
        << "the name box never had the keyboard focus";
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto type = [&] (const juce::String& text)
    {
        for (auto c : text)
            peer->handleKeyPress (juce::KeyPress (static_cast<int> (c), {}, c));
    };
    peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    type ("/tmp/holiday");
    peer->handleFocusLoss();
    peer->handleFocusGain();
    ASSERT_TRUE (nameBox().hasKeyboardFocus (false));
    type ("/beach.jpg");
    EXPECT_EQ (nameBox().getText(), "/tmp/holiday/beach.jpg");
}
