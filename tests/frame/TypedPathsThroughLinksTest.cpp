// A name typed into the file dialogs (Save Image, the project save dialog, the open dialog) lands
// where the system would put it: ".." after a symbolic link to a folder leads to the parent of the
// folder the link names, as it does on the command line, not back to the folder holding the link.
#include "frame/ImageSavePanel.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxOpenDialog.h"
#include "ui/SxSaveDialog.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace
{
// The kit dialog window titled title that is up now, or null.
juce::DialogWindow* typedPathsDialogNamed (const juce::String& title)
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title && window->isShowing())
                return window;
    return nullptr;
}

juce::TextEditor* typedPathsNameBox (juce::Component& root)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&root))
        return sx::fileNameBox (*browser);
    for (auto* child : root.getChildren())
        if (auto* box = typedPathsNameBox (*child))
            return box;
    return nullptr;
}

// Types text over the name box of the dialog titled title and presses Return in it, as a person
// would; false when no such dialog or box is up.
bool typeIntoDialogAndReturn (const juce::String& title, const juce::String& text)
{
    auto* dialog = typedPathsDialogNamed (title);
    auto* box = dialog != nullptr ? typedPathsNameBox (*dialog) : nullptr;
    if (box == nullptr)
        return false;
    box->setText (text, true);
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    return true;
}

class TypedPathsThroughLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";
        // out/link names photos/deeper: "out/link/.." is photos, not out.
        ASSERT_TRUE (folder.child ("photos/deeper").createDirectory());
        ASSERT_TRUE (folder.child ("out").createDirectory());
        ASSERT_EQ (::symlink (folder.child ("photos/deeper").getFullPathName().toRawUTF8(),
                              folder.child ("out/link").getFullPathName().toRawUTF8()),
                   0);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
};
} // namespace

TEST_F (TypedPathsThroughLinks, DotDotAfterALinkLeadsWhereTheSystemLeads)
{
    const auto root = folder.get();
    const auto whereTheSystemSays = folder.child ("photos/viaLink.png");
    const auto besideTheLink = folder.child ("out/viaLink.png");
    const juce::String typedTexts[] = {
        "out/link/../viaLink.png",
        "./out/link/./../viaLink.png",
        root.getFullPathName() + "/out/link/../viaLink.png",
    };

    struct Dialog
    {
        const char* name;
        std::function<juce::File (const juce::String& typed)> chooseTyping;
    };
    const Dialog dialogs[] = {
        {"Save Image",
         [&] (const juce::String& typed)
         {
             auto panel = sx::ImageSavePanel::savePanel();
             panel->setDirectoryURL (root);
             panel->setNameFieldStringValue ("board.png");
             panel->configureSavePanel();
             int response = -1;
             sx::ImageSavePanelComponent dialog (panel, [&] (int r) { response = r; });
             dialog.typeName (typed);
             dialog.save();
             return response == sx::ImageSavePanel::okResponse ? panel->URL() : juce::File();
         }},
        {"the project save dialog",
         [&] (const juce::String& typed)
         {
             juce::File chosen;
             bool answered = false;
             sxLaunchSaveDialog ({"Save Project", root, "board.png", "png"}, nullptr,
                                 [&] (const juce::File& file)
                                 {
                                     chosen = file;
                                     answered = true;
                                 });
             EXPECT_TRUE (sxtest::waitUntil ([&] { return typeIntoDialogAndReturn ("Save Project", typed); }));
             EXPECT_TRUE (sxtest::waitUntil ([&] { return answered; }));
             return chosen;
         }},
        {"the open dialog",
         [&] (const juce::String& typed)
         {
             // Both files exist, so the dialog opens whichever the text names.
             whereTheSystemSays.replaceWithText ("photo");
             besideTheLink.replaceWithText ("photo");
             // The dialog runs a modal loop of its own: the typing comes from a message inside it.
             std::function<void()> typeWhenUp;
             typeWhenUp = [&]
             {
                 if (!typeIntoDialogAndReturn ("Open", typed))
                     juce::MessageManager::callAsync ([&] { typeWhenUp(); });
             };
             juce::MessageManager::callAsync ([&] { typeWhenUp(); });
             const auto chosen = sxRunOpenDialog ({"Open", root, "*.png"});
             whereTheSystemSays.deleteFile();
             besideTheLink.deleteFile();
             return chosen;
         }},
    };
    for (const auto& dialog : dialogs)
        for (const auto& typed : typedTexts)
        {
            SCOPED_TRACE (juce::String (dialog.name) + ": " + typed);
            EXPECT_EQ (dialog.chooseTyping (typed).getFullPathName(), whereTheSystemSays.getFullPathName());
        }
}

// What else the name box takes keeps its meaning: a home folder first, spaces around dropped,
// "." and ".." without links, nothing for nothing.
TEST (TypedPathNames, HomeFoldersSpacesAndPlainDotsKeepTheirMeaning)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const juce::File shown ("/photos/trip");
    const struct
    {
        const char* typed;
        juce::File expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"~", home},
        {"~/", home},
        {"~/boards/../board.png", home.getChildFile ("board.png")},
        {"  board.png  ", shown.getChildFile ("board.png")},
        {"../board.png", juce::File ("/photos/board.png")},
        {"./a/./b.png", shown.getChildFile ("a/b.png")},
        {"/../../board.png", juce::File ("/board.png")},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::fileForTypedText (shown, c.typed).getFullPathName(), c.expected.getFullPathName()) << c.typed;
}
