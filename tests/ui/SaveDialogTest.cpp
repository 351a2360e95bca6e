// The kit's save dialog offering the name of a file that exists in its folder (a project saved
// over its own file): a name typed at once, while the dialog still reads the folder, stays in the
// name box once the folder has been read and is the name saved; the file of the offered name stays.
#include "WindowTestSupport.h"
#include "support/FolderReadWatch.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxSaveDialog.h"
#include "ui/looks/SxDialogLookAndFeel.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace
{
// The kit dialog window open now (the last one made), and, when the test ends however it ends, its
// going before the framework does.
struct OpenDialog
{
    OpenDialog()
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0 && window == nullptr;)
            window = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
    }
    ~OpenDialog()
    {
        if (window != nullptr)
            window->exitModalState (0);
        sxtest::waitUntil ([this] { return window == nullptr; });
    }
    juce::Component::SafePointer<juce::DialogWindow> window;
};
} // namespace

TEST (SaveDialog, ANameTypedWhileTheFolderIsReadIsKeptAndSaved)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    sxtest::TempFolder folder;
    const auto offered = folder.child ("Board.jhp");
    ASSERT_TRUE (offered.replaceWithText ("the person's project"));
    // Enough other projects that the folder is still being read when the dialog has opened.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE (folder.child ("Trip " + juce::String (i) + ".jhp").create());

    juce::File chosen;
    bool answered = false;
    sxLaunchSaveDialog ({"Save Project", folder.get(), offered.getFileName(), "jhp"}, nullptr,
                        [&] (const juce::File& file)
                        {
                            chosen = file;
                            answered = true;
                        });
    const OpenDialog open;
    auto* dialog = open.window.getComponent();
    ASSERT_NE (dialog, nullptr);
    auto* browser = sxtest::firstPartOfType<juce::FileBrowserComponent> (*dialog);
    auto* list = browser != nullptr ? sxtest::firstPartOfType<juce::FileListComponent> (*browser) : nullptr;
    ASSERT_NE (list, nullptr);
    auto* box = sx::fileNameBox (*browser);
    ASSERT_EQ (box->getText(), offered.getFileName());

    {
        sxtest::FolderReadWatch watch (list->directoryContentsList);
        box->setText ("Mended", true); // before the message loop has come round once
        ASSERT_TRUE (sxtest::waitUntil ([&] { return watch.folderRead(); }));
    }
    ASSERT_EQ (box->getText(), "Mended") << "the file found in the folder took the name box";
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (sxtest::waitUntil ([&] { return answered; }));
    EXPECT_EQ (chosen, folder.child ("Mended.jhp"));
    EXPECT_EQ (offered.loadFileAsString(), "the person's project");
}

// A file dialog whose folder listing could not get its thread (the process at its thread limit)
// says so in its list rather than showing an empty folder, and lists the folder once a thread can
// be had.
TEST (SaveDialog, AFolderThatCannotBeListedIsToldAndListedOnceThreadsCanBeHad)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    sxtest::TempFolder folder;
    ASSERT_TRUE (folder.child ("Trip.jhp").create());

    std::optional<OpenDialog> open;
    {
        const sxtest::RefusedThreads refused;
        sxLaunchSaveDialog ({"Save Project", folder.get(), "Board.jhp", "jhp"}, nullptr, [] (const juce::File&) {});
        open.emplace();
    }
    auto* dialog = open->window.getComponent();
    ASSERT_NE (dialog, nullptr);
    auto* browser = sxtest::firstPartOfType<juce::FileBrowserComponent> (*dialog);
    auto* list = browser != nullptr ? sxtest::firstPartOfType<juce::FileListComponent> (*browser) : nullptr;
    ASSERT_NE (list, nullptr);
    auto note = [list]() -> juce::Label*
    {
        for (auto* child : list->getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->isVisible())
                return label;
        return nullptr;
    };
    ASSERT_NE (note(), nullptr) << "the folder that cannot be listed shows nothing, and says nothing";
    EXPECT_TRUE (note()->getText().contains ("no thread could be started"));
    EXPECT_EQ (list->directoryContentsList.getNumFiles(), 0);

    // Threads can be had again: the folder is listed and the note goes.
    ASSERT_TRUE (sxtest::waitUntil (
        [&] { return note() == nullptr && list->directoryContentsList.getNumFiles() > 0; }));
}

// The dialog's buttons show the keyboard focus: with it on Cancel, Cancel wears the ring and the
// blue of the button Return presses, Save neither, and Return cancels; back on the name box, Save
// is the default again.
TEST (SaveDialog, TheFocusedButtonIsDrawnAsTheOneReturnPresses)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    sxtest::TempFolder folder;
    juce::File chosen = folder.child ("none");
    bool answered = false;
    sxLaunchSaveDialog ({"Save Project", folder.get(), "Board.jhp", "jhp"}, nullptr,
                        [&] (const juce::File& file)
                        {
                            chosen = file;
                            answered = true;
                        });
    const OpenDialog open;
    auto* dialog = open.window.getComponent();
    ASSERT_NE (dialog, nullptr);
    juce::TextButton *save = nullptr, *cancel = nullptr;
    std::function<void (juce::Component&)> findButtons = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                (b->getButtonText() == "Save" ? save : b->getButtonText() == "Cancel" ? cancel : b) = b;
            findButtons (*child);
        }
    };
    findButtons (*dialog);
    ASSERT_TRUE (save != nullptr && cancel != nullptr);
    auto ringShows = [] (juce::Button& b)
    {
        const auto picture = b.createComponentSnapshot (b.getLocalBounds(), true, 1.0f);
        // The ring runs along the pill's top edge, two pixels in.
        return picture.getPixelAt (b.getWidth() / 2, 2).getBrightness() > 0.9f;
    };
    ASSERT_TRUE (sxtest::waitUntil ([&] { return sx::fileNameBox (*sxtest::firstPartOfType<juce::FileBrowserComponent> (*dialog))->hasKeyboardFocus (false); }));
    EXPECT_TRUE (sxDrawsAsReturnButton (*save));
    EXPECT_FALSE (ringShows (*save));
    EXPECT_FALSE (ringShows (*cancel));

    cancel->grabKeyboardFocus();
    ASSERT_TRUE (cancel->hasKeyboardFocus (false));
    EXPECT_TRUE (sxDrawsAsReturnButton (*cancel)) << "Return presses Cancel, which is not drawn as such";
    EXPECT_FALSE (sxDrawsAsReturnButton (*save)) << "Save is drawn as what Return presses";
    EXPECT_TRUE (ringShows (*cancel)) << "the focus is not drawn";
    EXPECT_FALSE (ringShows (*save));

    ASSERT_NE (cancel->getPeer(), nullptr);
    cancel->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)); // as typed
    ASSERT_TRUE (sxtest::waitUntil ([&] { return answered; }));
    EXPECT_EQ (chosen, juce::File()) << "Return on the focused Cancel did not cancel";
}
