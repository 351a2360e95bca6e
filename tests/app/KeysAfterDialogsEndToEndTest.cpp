// The keyboard after every dialog, in the product's own window driven by real X input (xdotool):
// each dialog window (save, print, open), alert, sheet, call-out, the about box and the crop panel
// is opened and closed as a person does (Escape, Cancel, Return, a click), and then the main
// window holds the system's focus and Ctrl+Z, typed on the keyboard, takes back a change on the
// board. On the way: the save dialog takes the typed name or path whichever way it is confirmed
// and opens with its name box focused and its text selected, the dialogs wear the kit's dark look
// with their title in their own title bar, the board stays drawn behind the save dialog, a file
// that is no photo is refused with the "Cannot Open Photo" alert, and Escape in the crop panel
// after a handle was dragged leaves the photo and the interface as they were. A name typed with
// another format's extension is saved in that format, and the "Replace File?" question wears the
// kit's dark look, keeps the file on Escape and Return and replaces it only by its Replace button.
// A photo opened from its folder survives Return pressed twice after Ctrl+S and Return in the save
// dialog's Format box (which works that box alone). The about box, an alert raised from a menu and
// the start-up tips of a first launch answer Escape and Return before anything was clicked. The
// project save and open dialogs and the "Save Project?" question wear the kit's look and answer the
// keys, a project that cannot be opened is refused before anything is asked, and a project just
// opened counts as unchanged. A project typed into Get Photo's open dialog opens as a project,
// with "Save Project?" asked first over unsaved work as for a dropped one; the open project chosen
// again over its changes and Yes clicked opens as the save left it. "Replace Preset?", asked
// when a preset is saved under a name that exists, wears the kit's dark look too. A project or a
// preset that left an object out is saved over its own file only by Alt+R in the question that
// asks to replace it, the project's save dialog asked first. The menus are
// reached from the keyboard (F10, Alt with a menu's letter, the arrows, Return, Escape). The open
// dialog runs its own modal loop: its steps are scripted (sxtest::ScriptedInput).
// Screenshots of the steps go to SX_E2E_SCREENSHOTS when it names a folder.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/ImageSavePanel.h"
#include "frame/OrvixMainWindow.h"
#include "frame/PhotoSaveQueue.h"
#include "helpers/ProjectObjects.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "model/LayerManager.h"
#include "model/SubLayerStorage.h"
#include "panels/CropController.h"
#include "panels/ImageList.h"
#include "panels/PresetImageList.h"
#include "panels/PresetManager.h"
#include "platform/PhotoOpenPanel.h"
#include "platform/UrlOpener.h"
#include "support/CameraPhoto.h"
#include "support/PhotoReadBack.h"
#include "support/TestTimeouts.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxDialogWindow.h"
#include "ui/SxNamingDialog.h"
#include "ui/SxWizardController.h"
#include "ui/looks/SxKitPalette.h"

#include <gtest/gtest.h>

namespace
{
class KeysAfterDialogsEndToEnd : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        sx::setUrlOpenerProgram ({});
        RealInputFixture::TearDown();
    }

    // The product over a 400 x 300 photo, the first launch's tips gone, the keyboard in the window.
    void launch (std::unique_ptr<ChalkboardApp> application = nullptr)
    {
        const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        main = startApplication (std::move (application));
        ASSERT_NE (main, nullptr);
        ASSERT_TRUE (openPhoto (*main, photo)); // the real open dialog from then on
        effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        ASSERT_NE (effect, nullptr);
        ASSERT_TRUE (dismissTips());
        // Where the test starts: the person clicks the board once.
        ASSERT_TRUE (clickUntil ([this] { return main->getDocument(); }, [this] { return keyboardInMainWindow(); }));
    }

    // The naming dialog (Save Preset) while it is up.
    SxNamingDialog* namingDialog() const
    {
        for (auto* child : main->getChildren())
            if (auto* dialog = dynamic_cast<SxNamingDialog*> (child))
                return dialog;
        return nullptr;
    }

    void expectKeysWork (const juce::String& after) { RealInputFixture::expectKeysWork (*effect, after); }

    // The alert sheet that shows and was not answered yet.
    static SxAlertComponent* shownAlert()
    {
        return findAnywhere<SxAlertComponent> ([] (SxAlertComponent& a) { return !a.dismissed; });
    }
    // That sheet once it has dropped in: while it moves it takes no key or click (on a busy
    // machine the drop takes longer than its 300 ms).
    static bool alertAtRest()
    {
        auto* alert = shownAlert();
        return alert != nullptr && !alert->animator.isAnimating (alert);
    }
    static juce::String alertTitle (SxAlertComponent& alert)
    {
        auto* title = dynamic_cast<juce::Label*> (findShowingNamed (alert, "SxAlertLabel"));
        return title != nullptr ? title->getText() : juce::String();
    }

    static juce::StringArray clickArguments (juce::Component& c)
    {
        const auto p = c.getScreenBounds().getCentre();
        return {"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "click", "1"};
    }

    // Opens the save dialog with Ctrl+S and waits until it shows with its name box ready.
    sx::ImageSavePanelComponent* openSaveDialog()
    {
        key ("ctrl+s");
        sx::ImageSavePanelComponent* dialog = nullptr;
        pumpUntil (
            [&]
            {
                dialog = findAnywhere<sx::ImageSavePanelComponent>();
                return dialog != nullptr && nameBoxReady (*dialog);
            });
        return dialog;
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Save Preset as a person gives it: Ctrl+Shift+S, the name typed into the naming dialog's box,
    // Return; true once done holds.
    bool savePresetUnder (const juce::String& name, const std::function<bool()>& done)
    {
        key ("ctrl+shift+s");
        const auto ready = [&]
        {
            auto* dialog = namingDialog();
            return dialog != nullptr && !dialog->animator.isAnimating (dialog) &&
                   dialog->nameBox != nullptr && dialog->nameBox->hasKeyboardFocus (false);
        };
        const auto typed = [&]
        {
            auto* dialog = namingDialog();
            return dialog != nullptr && dialog->nameBox != nullptr && dialog->nameBox->getText() == name;
        };
        if (!pumpUntil (ready))
            return false;
        key ("ctrl+a BackSpace");
        typeText (name);
        if (!pumpUntil (typed))
            return false;
        key ("Return");
        return pumpUntil (done);
    }

    // A change on the board, as a slider makes it: the board's tint strength set anew and pushed
    // as an undo step; waits for its render.
    void changeTheBoard (float tintStrength)
    {
        effect->chalkboardColorStrength = tintStrength;
        effect->pushUndo();
        effect->notifyChanged (nullptr);
        ASSERT_TRUE (waitForRender (*main));
    }

    GenericAppComponent* main = nullptr;
    ChalkboardEffect* effect = nullptr;
};
} // namespace

TEST_F (KeysAfterDialogsEndToEnd, SaveOpenAndPrintDialogsGiveTheKeysBackAndTakeTypedPaths)
{
    ASSERT_NO_FATAL_FAILURE (launch());

    // The save dialog: its name box focused with the proposed name selected, the kit's dark look,
    // the board still drawn behind it; Escape closes it.
    auto* saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr) << "Ctrl+S opened no save dialog with its name box ready";
    EXPECT_EQ (nameBoxOf (*saveDialog)->getText(), "garden.jpg");
    {
        pump (300);
        const auto screen = grabScreen ("save-dialog");
        const auto area = saveDialog->getTopLevelComponent()->getScreenBounds();
        expectKitDialogLook (screen, *saveDialog, "Save");
        // The board beside the dialog is chalk on slate, not an empty canvas.
        auto* canvas = main->getDocument();
        const auto canvasArea = canvas->getScreenBounds().getIntersection (
            juce::Rectangle<int> (0, 0, screen.getWidth(), screen.getHeight()));
        const auto uncovered = canvasArea.withRight (juce::jmax (canvasArea.getX(), area.getX()));
        ASSERT_GT (uncovered.getWidth(), 20) << "the dialog covers the whole board";
        juce::Colour first = screen.getPixelAt (uncovered.getX() + 2, uncovered.getCentreY());
        int differing = 0;
        for (int x = uncovered.getX(); x < uncovered.getRight(); x += 2)
            for (int y = uncovered.getY(); y < uncovered.getBottom(); y += 4)
                differing += screen.getPixelAt (x, y) != first ? 1 : 0;
        EXPECT_GT (differing, 50) << "the board went blank behind the save dialog";
    }
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the save dialog's Escape"));

    // Cancel, clicked.
    saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    xdo (clickArguments (*buttonIn (*saveDialog, "Cancel")));
    ASSERT_TRUE (pumpUntil ([] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; }));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the save dialog's Cancel"));

    // A typed path names the file, whether Save is clicked or Return pressed: an absolute path
    // into another folder, a relative one below the folder shown (the extension added).
    const auto elsewhere = folder.child ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    struct Typed
    {
        juce::String text;
        bool clickSave;
        juce::File expected; // empty: below the folder shown
        juce::String below;
    };
    const Typed typedPaths[] = {
        {elsewhere.getChildFile ("typed board.jpg").getFullPathName(), true, elsewhere.getChildFile ("typed board.jpg"), {}},
        {"inner/relative", false, {}, "inner/relative.jpg"},
    };
    for (const auto& typed : typedPaths)
    {
        SCOPED_TRACE (typed.text.toStdString());
        saveDialog = openSaveDialog();
        ASSERT_NE (saveDialog, nullptr);
        const auto target =
            typed.expected != juce::File() ? typed.expected : saveDialog->getBrowser().getRoot().getChildFile (typed.below);
        target.getParentDirectory().createDirectory();
        // The name is selected: typing replaces it.
        xdo ({"type", "--delay", "5", typed.text});
        ASSERT_TRUE (pumpUntil ([&] { return nameBoxOf (*saveDialog)->getText() == typed.text; }))
            << nameBoxOf (*saveDialog)->getText();
        if (typed.clickSave)
            xdo (clickArguments (*buttonIn (*saveDialog, "Save")));
        else
            key ("Return");
        ASSERT_TRUE (pumpUntil ([] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; }));
        ASSERT_TRUE (pumpUntil ([&] { return target.existsAsFile() && target.getSize() > 1000; }))
            << target.getFullPathName() << " was not written";
        photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs));
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (target).isValid());
        ASSERT_NO_FATAL_FAILURE (expectKeysWork ("saving to a typed path"));
    }

    // The print dialog: its title in its own title bar; Escape and Cancel close it.
    for (const bool clickCancel : {false, true})
    {
        key ("ctrl+p");
        juce::DialogWindow* print = nullptr;
        ASSERT_TRUE (pumpUntil ([&] { return (print = dialogNamed ("Print")) != nullptr; }));
        pump (300);
        if (!clickCancel)
        {
            const auto screen = grabScreen ("print-dialog");
            const auto bar = print->getScreenBounds().withHeight (print->getTitleBarHeight());
            int light = 0;
            for (int x = bar.getX(); x < bar.getRight(); ++x)
                for (int y = bar.getY(); y < bar.getBottom(); ++y)
                    light += screen.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
            EXPECT_GT (print->getTitleBarHeight(), 10);
            EXPECT_GT (light, 20) << "no title drawn in the print dialog's title bar";
            key ("Escape");
        }
        else
            xdo (clickArguments (*buttonIn (*print, "Cancel")));
        ASSERT_TRUE (pumpUntil ([] { return dialogNamed ("Print") == nullptr; }));
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (clickCancel ? "the print dialog's Cancel" : "the print dialog's Escape"));
    }

    // The open dialog runs a modal loop of its own: its input comes from a script (see
    // sxtest::ScriptedInput). Ctrl+O, then Cancel clicked once the name box has the keys.
    const auto openDialogReady = []
    {
        auto* dialog = dialogNamed ("Open");
        auto* box = dialog != nullptr ? nameBoxOf (*dialog) : nullptr;
        return box != nullptr && box->hasKeyboardFocus (false);
    };
    {
        sxtest::ScriptedInput script (
            {{openDialogReady, [] { return clickArguments (*buttonIn (*dialogNamed ("Open"), "Cancel")); }}});
        key ("ctrl+o");
        ASSERT_TRUE (pumpUntil ([&] { return script.finished() && dialogNamed ("Open") == nullptr; }))
            << "the open dialog's script stopped after step " << script.stepsDone();
    }
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the open dialog's Cancel"));

    // A file that is no photo, typed into the open dialog and confirmed with Return: the "Cannot
    // Open Photo" alert, dismissed with Return, leaves the board as it was.
    const auto notAPhoto = folder.child ("not a photo.jpg");
    ASSERT_TRUE (notAPhoto.replaceWithText ("these bytes are no picture"));
    const auto board = canvasPixels (*main);
    ASSERT_TRUE (typePathIntoOpenDialog ("Open", notAPhoto, [this] { key ("ctrl+o"); }));
    ASSERT_TRUE (pumpUntil (alertAtRest)) << "no alert after a file that is no photo";
    EXPECT_EQ (alertTitle (*shownAlert()), "Cannot Open Photo");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return findAnywhere<SxAlertComponent>() == nullptr; }))
        << "Return did not dismiss the alert";
    EXPECT_TRUE (canvasPixels (*main) == board) << "the failed open changed the board";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the \"Cannot Open Photo\" alert's Return"));
}

TEST_F (KeysAfterDialogsEndToEnd, ATypedExtensionChoosesTheFormatAndTheReplaceQuestionIsAKitAlert)
{
    ASSERT_NO_FATAL_FAILURE (launch());

    // "drawing.png" typed while the pop-up says JPEG (the proposed name is garden.jpg): a PNG
    // named as typed, and no "drawing.png.jpg".
    auto* saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    ASSERT_EQ (saveDialog->getFormatBox().getText(), "JPEG");
    const auto drawing = saveDialog->getBrowser().getRoot().getChildFile ("drawing.png");
    const auto appended = drawing.getSiblingFile ("drawing.png.jpg");
    xdo ({"type", "--delay", "5", "drawing.png"});
    ASSERT_TRUE (pumpUntil ([&] { return nameBoxOf (*saveDialog)->getText() == "drawing.png"; }))
        << "the name box holds \"" << nameBoxOf (*saveDialog)->getText() << "\"";
    key ("Return");
    ASSERT_TRUE (pumpUntil ([] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; }));
    ASSERT_TRUE (pumpUntil ([&] { return sxtest::photoFormatByMagic (drawing) == "PNG"; }))
        << drawing.getFullPathName() << " was not written as a PNG";
    photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs));
    EXPECT_FALSE (appended.existsAsFile());
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("saving a typed PNG name"));

    // The same name again: the "Replace File?" question, in the kit's dark dialog look with the
    // Cancel pill, the one Return presses, in the kit's blue. Escape answers Cancel and leaves the
    // save dialog with the keys: Return in it asks again, and Return keeps the file too. Only a
    // click on Replace replaces it.
    ASSERT_TRUE (drawing.replaceWithText ("the earlier drawing"));
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Replace File?"; });
    };
    saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    xdo ({"type", "--delay", "5", "drawing.png"});
    ASSERT_TRUE (pumpUntil ([&] { return nameBoxOf (*saveDialog)->getText() == "drawing.png"; }));
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; })) << "no question before replacing";
    pump (300);
    {
        const auto screen = grabScreen ("replace-file");
        auto* alert = question();
        ASSERT_NE (alert, nullptr);
        expectKitDialogLook (screen, *alert, "Cancel");
    }
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }))
        << "Escape did not answer the question";
    pump (300);
    ASSERT_EQ (findAnywhere<sx::ImageSavePanelComponent>(), saveDialog) << "Cancel closed the save dialog";
    EXPECT_EQ (drawing.loadFileAsString(), "the earlier drawing");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; }))
        << "Return in the save dialog after the question did not ask again";
    pump (300);
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }))
        << "Return did not answer the question";
    pump (300);
    ASSERT_EQ (findAnywhere<sx::ImageSavePanelComponent>(), saveDialog) << "Return replaced the file";
    EXPECT_EQ (drawing.loadFileAsString(), "the earlier drawing");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; })) << "no question the third time";
    pump (300);
    xdo (clickArguments (*buttonIn (*question(), "Replace")));
    ASSERT_TRUE (pumpUntil ([] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; }))
        << "a click on Replace did not replace";
    ASSERT_TRUE (pumpUntil ([&] { return sxtest::photoFormatByMagic (drawing) == "PNG"; }))
        << "the file was not replaced";
    photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs));
    EXPECT_FALSE (appended.existsAsFile());
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the \"Replace File?\" question's Replace"));
}

TEST_F (KeysAfterDialogsEndToEnd, StrayReturnsKeepThePhotoAndOnlyReplaceReplacesIt)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    // The photo was opened from its folder (the test's scratch folder), and the save dialog
    // proposes that folder and that name ("Use Image Location" is on): Save would write over it.
    const auto photo = folder.child ("garden.jpg");
    juce::MemoryBlock original;
    ASSERT_TRUE (photo.loadFileAsData (original));
    const auto photoKept = [&]
    {
        juce::MemoryBlock now;
        return photo.loadFileAsData (now) && now == original;
    };
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Replace File?"; });
    };
    const auto saveDialogGone = [] { return findAnywhere<sx::ImageSavePanelComponent>() == nullptr; };
    const auto closeSaveDialog = [&] (const char* what)
    {
        key ("Escape");
        ASSERT_TRUE (pumpUntil (saveDialogGone)) << "Escape did not close the save dialog " << what;
        ASSERT_TRUE (pumpUntil ([this] { return keyboardInMainWindow(); }));
        photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs));
        EXPECT_TRUE (photoKept()) << "the photo was written over " << what;
    };

    // Ctrl+S, Return (Save), Return: the question keeps the photo, and the save dialog stays.
    auto* saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    ASSERT_EQ (saveDialog->getBrowser().getRoot(), folder.get());
    ASSERT_EQ (nameBoxOf (*saveDialog)->getText(), "garden.jpg");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; })) << "no question before the photo";
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }))
        << "Return did not answer the question";
    pump (300);
    ASSERT_EQ (findAnywhere<sx::ImageSavePanelComponent>(), saveDialog)
        << "the second Return replaced the photo";
    ASSERT_NO_FATAL_FAILURE (closeSaveDialog ("by Ctrl+S, Return, Return"));

    // Ctrl+S, Tab (to the Format box), Return: the box opens its list and nothing else happens,
    // neither then nor when Escape has closed the list; Return again opens the list again.
    saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    auto* formatBox = &saveDialog->getFormatBox();
    const auto listShows = [&] { return !saveDialogGone() && formatBox->isPopupActive(); };
    key ("Tab");
    ASSERT_TRUE (pumpUntil ([&] { return formatBox->hasKeyboardFocus (false); }))
        << "Tab did not take the keys to the Format box";
    key ("Return");
    ASSERT_TRUE (pumpUntil (listShows)) << "Return did not open the Format box's list";
    pump (300);
    screenshot ("format-list-by-return");
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return saveDialogGone() || !formatBox->isPopupActive(); }));
    pump (300);
    EXPECT_EQ (question(), nullptr) << "the save started when the Format box's list closed";
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return saveDialogGone() || formatBox->isPopupActive(); }));
    ASSERT_FALSE (saveDialogGone()) << "Return after the Format box's list replaced the photo";
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return !formatBox->isPopupActive(); }));
    ASSERT_NO_FATAL_FAILURE (closeSaveDialog ("by Ctrl+S, Tab, Return, Escape, Return"));

    // Ctrl+S, Tab, Down (JPEG 2000), Return, Escape: no JPEG 2000 copy is written.
    const auto copy = folder.child ("garden.jp2");
    saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    formatBox = &saveDialog->getFormatBox();
    key ("Tab");
    ASSERT_TRUE (pumpUntil ([&] { return formatBox->hasKeyboardFocus (false); }));
    key ("Down");
    ASSERT_TRUE (pumpUntil ([&] { return formatBox->getText() == "JPEG2000"; }));
    key ("Return");
    ASSERT_TRUE (pumpUntil (listShows));
    pump (300);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return saveDialogGone() || !formatBox->isPopupActive(); }));
    pump (300);
    ASSERT_FALSE (saveDialogGone()) << "Return in the Format box saved a JPEG 2000 copy";
    ASSERT_NO_FATAL_FAILURE (closeSaveDialog ("after Down and Return in the Format box"));
    EXPECT_FALSE (copy.existsAsFile());

    // Replace, clicked, still replaces the photo with the drawing.
    saveDialog = openSaveDialog();
    ASSERT_NE (saveDialog, nullptr);
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr; }));
    pump (300);
    xdo (clickArguments (*buttonIn (*question(), "Replace")));
    ASSERT_TRUE (pumpUntil (saveDialogGone)) << "a click on Replace did not replace";
    ASSERT_TRUE (pumpUntil ([&] { return !photoKept(); })) << "the photo was not replaced";
    photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs));
    EXPECT_EQ (sxtest::photoFormatByMagic (photo), "JPEG");
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("replacing the photo"));
}

TEST_F (KeysAfterDialogsEndToEnd, SheetsCallOutsAndCropGiveTheKeysBack)
{
    ASSERT_NO_FATAL_FAILURE (launch());

    // The preferences sheet: Ctrl+, opens it, Escape closes it.
    key ("ctrl+comma");
    ASSERT_TRUE (pumpUntil ([this] { return main->preferencesPanel != nullptr; }));
    pump (400);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([this] { return main->preferencesPanel == nullptr; }))
        << "Escape did not close the preferences";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the preferences"));

    // The about box (Help > About), closed with a click beside it.
    main->getCommandManager().invokeDirectly (GenericAppComponent::kCommandAbout, false);
    juce::Component* about = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (about = findShowingNamed (*main, "aboutBox")) != nullptr; }));
    pump (300);
    grabScreen ("about-box");
    const auto beside =
        about->getScreenBounds().getBottomLeft() + juce::Point<int> (about->getWidth() / 2, 30);
    ASSERT_TRUE (tryUntil ([&] { clickAt (beside); },
                           [this] { return findShowingNamed (*main, "aboutBox") == nullptr; }));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the about box"));

    // The clip-art library's call-out, closed with Escape.
    const auto libraryOpen = []
    { return findAnywhere<juce::Component> ([] (juce::Component& c) { return c.getName() == "funStuffPopOverContainer"; }) != nullptr; };
    ASSERT_TRUE (clickUntil ([this] { return findShowingNamed (*main, "addFunStuffButton"); }, libraryOpen));
    pump (300);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return !libraryOpen(); }));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the library call-out"));

    // The preset list's delete mode (a long press), left with Escape.
    auto& list = *main->getPresetBrowser()->imageList;
    ASSERT_FALSE (list.presetButtons.isEmpty());
    ASSERT_TRUE (clickUntil ([&] { return list.presetButtons[0]; }, [&] { return list.isInDeleteMode(); }, true));
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return !list.isInDeleteMode(); })) << "Escape did not leave delete mode";
    pump (400);
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the preset list's delete mode"));

    // The crop panel: a corner handle dragged, then Escape: the photo as it was, every control on.
    const auto board = canvasPixels (*main);
    const auto photoWidth = main->getWorkingImage()->width;
    CropController* crop = nullptr;
    ASSERT_TRUE (clickUntil ([this] { return findShowingNamed (*main, "cropButton"); },
                             [&] { return (crop = findAnywhere<CropController>()) != nullptr; }));
    pump (400);
    const auto rect = crop->view->getGeometry().cropRect;
    const auto corner = crop->view->localPointToGlobal (
        juce::Point<int> (static_cast<int> (rect.right) - 2, static_cast<int> (rect.bottom) - 2));
    const auto before = crop->view->getGeometry().cropRect;
    dragAt (corner, corner - juce::Point<int> (60, 50));
    crop = findAnywhere<CropController>();
    ASSERT_NE (crop, nullptr);
    EXPECT_LT (crop->view->getGeometry().cropRect.right, before.right) << "the handle did not move";
    grabScreen ("crop-dragged");
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([] { return findAnywhere<CropController>() == nullptr; }));
    ASSERT_TRUE (pumpUntil ([this] { return main->areControlsEnabled() && !main->isBusy(); }))
        << "the interface stayed disabled after Escape in the crop panel";
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (main->getSavePhotoButton()->isEnabled());
    EXPECT_EQ (main->getWorkingImage()->width, photoWidth);
    EXPECT_TRUE (canvasPixels (*main) == board) << "Escape changed the photo";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("Escape in the crop panel after a drag"));
}

TEST_F (KeysAfterDialogsEndToEnd, TheAboutBoxFromTheMenuAnswersEscapeAndReturn)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    const auto aboutShows = [this] { return findShowingNamed (*main, "aboutBox") != nullptr; };
    for (const juce::String closing : {"Escape", "Return"})
    {
        SCOPED_TRACE (closing.toStdString());
        // Help > About, both chosen with the mouse; then the key alone closes the box.
        ASSERT_TRUE (chooseFromMenu ("Help", "About Slatecraft"));
        ASSERT_TRUE (pumpUntil (aboutShows));
        pump (300);
        screenshot ("about-box-from-the-menu");
        key (closing);
        ASSERT_TRUE (pumpUntil ([&] { return !aboutShows(); }))
            << closing << " did not close the about box";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (closing + " in the about box"));
    }
}

TEST_F (KeysAfterDialogsEndToEnd, AnAlertRaisedFromAMenuAnswersEscapeAndReturn)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    // Help > Parlume Info with no browser to open the page: the "Cannot Open Web Page" alert comes
    // up after the menu has gone, and the key alone answers it. The pointer has left the window
    // meanwhile: with no window manager the keys then go where the pointer is, unless the window
    // takes the keyboard, as the alert must.
    sx::setUrlOpenerProgram ("false");
    const auto window = app->getMainWindow()->getScreenBounds();
    const auto away = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getBottomRight() -
                      juce::Point<int> (5, 5);
    ASSERT_FALSE (window.contains (away)) << "the screen has no room beside the window";
    for (const juce::String closing : {"Escape", "Return"})
    {
        SCOPED_TRACE (closing.toStdString());
        ASSERT_TRUE (chooseFromMenu ("Help", "Parlume Info"));
        moveTo (away, 200);
        ASSERT_TRUE (pumpUntil (alertAtRest)) << "no alert when no browser started";
        EXPECT_EQ (alertTitle (*shownAlert()), "Cannot Open Web Page");
        screenshot ("web-page-alert-from-the-menu");
        key (closing);
        ASSERT_TRUE (pumpUntil ([] { return findAnywhere<SxAlertComponent>() == nullptr; }))
            << closing << " did not answer the alert";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (closing + " in the \"Cannot Open Web Page\" alert"));
    }
}

TEST_F (KeysAfterDialogsEndToEnd, TheStartUpTipsAnswerReturnAndEscape)
{
    const auto tips = [] { return findAnywhere<SxWizardController>(); };
    // The first launch, on an empty settings folder: the tips cover the window, nothing clicked.
    main = startApplication (nullptr, false);
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return tips() != nullptr; }))
        << "no start-up tips at the first launch";
    pump (700);
    screenshot ("start-up-tips");
    // Return on the tips' last (and only) page closes them.
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return tips() == nullptr; }))
        << "Return did not close the start-up tips";
    // The keys reach the window: Ctrl+, opens the preferences, Escape closes them.
    key ("ctrl+comma");
    ASSERT_TRUE (pumpUntil ([this] { return main->preferencesPanel != nullptr; }))
        << "the keys did not reach the window after the tips";
    pump (400);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([this] { return main->preferencesPanel == nullptr; }));

    // Help > Product Tips shows them again over a photo; Escape closes them and the keys work on
    // the board.
    const auto photo =
        sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    ASSERT_TRUE (openPhoto (*main, photo));
    effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    ASSERT_TRUE (chooseFromMenu ("Help", "Product Tips"));
    ASSERT_TRUE (pumpUntil ([&] { return tips() != nullptr; }));
    pump (300);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return tips() == nullptr; })) << "Escape did not close the tips";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("Escape in the tips"));
}

TEST_F (KeysAfterDialogsEndToEnd, TheProjectDialogsAndQuestionAreKitDialogsAndABadProjectIsRefusedFirst)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<sxtest::ProjectMenuApp>()));
    auto* values = main->getUserSettings();
    const auto photoPath = values->getValue ("ImagePath");
    values->setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    const auto saveDialog = [] { return dialogNamed ("Save Project"); };
    const auto openSaveDialog = [&]
    {
        main->getCommandManager().invokeDirectly (GenericAppComponent::kCommandSaveProject, false);
        return pumpUntil (
            [&]
            {
                auto* dialog = saveDialog();
                return dialog != nullptr && nameBoxReady (*dialog);
            });
    };
    // Types over the selected name; when the keys went elsewhere part way (seen under the
    // sanitizers), clicks into the name box and types the whole name again, as a person would.
    const auto typeTheName = [&] (const juce::String& name)
    {
        const auto typed = [&]
        {
            auto* dialog = saveDialog();
            return dialog != nullptr && nameBoxOf (*dialog)->getText() == name;
        };
        typeText (name);
        if (pumpUntil (typed, 5000))
            return true;
        return tryUntil (
            [&]
            {
                if (auto* dialog = saveDialog())
                {
                    clickAt (screenCentre (*nameBoxOf (*dialog)));
                    key ("ctrl+a");
                    typeText (name);
                }
            },
            typed);
    };
    const auto alertWindowNamed = [] (const juce::String& title)
    { return findAnywhere<juce::AlertWindow> ([&] (juce::AlertWindow& a) { return a.getName() == title; }); };

    // Save Project: the kit's save dialog with the proposed name selected; a name typed over it and
    // Return save the project into the folder shown.
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.3f));
    ASSERT_TRUE (openSaveDialog()) << "no save dialog with its name box ready";
    EXPECT_EQ (nameBoxOf (*saveDialog())->getText(), "Project.jhp");
    ASSERT_TRUE (typeTheName ("Evening")) << "typed: " << nameBoxOf (*saveDialog())->getText();
    key ("Return");
    const auto project = folder.child ("Evening.jhp");
    ASSERT_TRUE (pumpUntil (
        [&] {
            return saveDialog() == nullptr && project.existsAsFile() &&
                   values->getBoolValue ("freshProject", false);
        }))
        << "the project was not saved";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the project save dialog's Return"));

    // The same name again: the dialog in the kit's look, then "Replace File?" in it too, with Cancel
    // as its default answer. Return answers Cancel and leaves the dialog, which Escape then closes;
    // the project stays as it was.
    const auto savedBytes = bytesOf (project);
    ASSERT_TRUE (openSaveDialog());
    ASSERT_TRUE (typeTheName ("Evening")) << "typed: " << nameBoxOf (*saveDialog())->getText();
    pump (300);
    expectKitDialogLook (grabScreen ("project-save-dialog"), *saveDialog()->getContentComponent(), "Save");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return alertWindowNamed ("Replace File?") != nullptr; }))
        << "no question before replacing a project";
    pump (300);
    expectKitDialogLook (grabScreen ("project-replace-question"), *alertWindowNamed ("Replace File?"),
                         "Cancel");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return alertWindowNamed ("Replace File?") == nullptr; }));
    pump (300);
    ASSERT_NE (saveDialog(), nullptr) << "Cancel in the question closed the save dialog";
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return saveDialog() == nullptr; }))
        << "Escape did not close the save dialog";
    EXPECT_TRUE (bytesOf (project) == savedBytes) << "the project was replaced";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the project save dialog's Escape"));

    // With unsaved changes, projects that cannot be opened (cut short, not a project at all) are
    // refused with "Cannot Open Project" before anything is asked: one chosen in the open dialog
    // (File > Open Project), one handed over as a drop or a later launch hands it.
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.8f));
    ASSERT_FALSE (values->getBoolValue ("freshProject", true));
    const auto cut = folder.child ("Cut.jhp");
    ASSERT_TRUE (cut.replaceWithData (savedBytes.getData(), savedBytes.getSize() / 2));
    const auto notAProject = folder.child ("Shopping.jhp");
    ASSERT_TRUE (notAProject.replaceWithText ("milk, bread, chalk"));
    const auto board = canvasPixels (*main);
    const auto expectRefusedUnasked = [&] (const juce::String& what)
    {
        SCOPED_TRACE (what.toStdString());
        ASSERT_TRUE (pumpUntil (alertAtRest)) << "no alert";
        EXPECT_EQ (alertTitle (*shownAlert()), "Cannot Open Project");
        EXPECT_EQ (alertWindowNamed ("Save Project?"), nullptr) << "asked before refusing";
        key ("Return");
        ASSERT_TRUE (pumpUntil ([] { return findAnywhere<SxAlertComponent>() == nullptr; }));
        EXPECT_EQ (values->getValue ("ImagePath"), photoPath);
        EXPECT_TRUE (canvasPixels (*main) == board) << "the refused project changed the board";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork ("a refused project"));
    };
    ASSERT_TRUE (typePathIntoOpenDialog (
        "Open Project", cut,
        [this]
        { main->getCommandManager().invokeDirectly (GenericAppComponent::kCommandOpenProject, false); }));
    ASSERT_NO_FATAL_FAILURE (expectRefusedUnasked ("a project cut short, from the open dialog"));
    main->openProjectWithPrompt (notAProject);
    ASSERT_NO_FATAL_FAILURE (expectRefusedUnasked ("a file that is no project, handed over"));

    // A good project: "Save Project?" in the kit's look, Yes the blue pill. Escape answers Cancel:
    // nothing opens.
    const auto question = [&] { return alertWindowNamed ("Save Project?"); };
    main->openProjectWithPrompt (project);
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr && question()->hasKeyboardFocus (true); }))
        << "no question before unsaved work goes";
    pump (300);
    expectKitDialogLook (grabScreen ("save-project-question"), *question(), "Yes");
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }))
        << "Escape did not answer the question";
    EXPECT_EQ (values->getValue ("ImagePath"), photoPath);
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the \"Save Project?\" question's Escape"));

    // Alt+N answers No: the project opens, and stays unchanged until a change, so opening another
    // right after asks nothing.
    main->openProjectWithPrompt (project);
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr && question()->hasKeyboardFocus (true); }));
    pump (300);
    key ("alt+n");
    ASSERT_TRUE (
        pumpUntil ([&] { return values->getValue ("ImagePath") == project.getFullPathName(); }))
        << "No did not open the project";
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_TRUE (values->getBoolValue ("freshProject", false));
    const auto copy = folder.child ("Evening copy.jhp");
    ASSERT_TRUE (project.copyFileTo (copy));
    main->openProjectWithPrompt (copy);
    ASSERT_TRUE (pumpUntil ([&] { return values->getValue ("ImagePath") == copy.getFullPathName(); }));
    EXPECT_EQ (question(), nullptr) << "asked right after a project was opened";
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("opening a project"));

    // Return answers Yes: the open project (the copy) is saved in place with the change, then the
    // other one opens.
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.1f));
    const auto copyBefore = bytesOf (copy);
    main->openProjectWithPrompt (project);
    ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr && question()->hasKeyboardFocus (true); }));
    pump (300);
    key ("Return");
    ASSERT_TRUE (
        pumpUntil ([&] { return values->getValue ("ImagePath") == project.getFullPathName(); }))
        << "Yes did not open the project after saving";
    EXPECT_FALSE (bytesOf (copy) == copyBefore) << "the open project was not saved first";
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the \"Save Project?\" question's Return"));
}

// "Save Project?" over unsaved work, with a project handed over as a later launch hands it: the
// answer Return presses is always the one drawn as chosen (the blue pill follows Tab and Shift+Tab
// round Yes and Cancel, so the moved focus shows), and No, which throws the work away, is taken
// only by a click on it or by Alt+N: Tab then Return, and a plain "n" typed while the question
// comes up, keep the work.
TEST_F (KeysAfterDialogsEndToEnd, TheSaveProjectQuestionDiscardsTheWorkOnlyByAClickOnNoOrAltN)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<sxtest::ProjectMenuApp>()));
    auto* values = main->getUserSettings();
    values->setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    const auto project = folder.child ("Handed.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;
    // Clear of the question, whose buttons a pointer above them would light up.
    const auto away = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getBottomRight() -
                      juce::Point<int> (5, 5);
    ASSERT_FALSE (app->getMainWindow()->getScreenBounds().contains (away));
    moveTo (away);

    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a) { return a.getName() == "Save Project?"; });
    };
    // The answer drawn as the blue pill on the screen ("" for none, "+" joins several).
    const auto drawnAnswer = [&]
    {
        const auto screen = grabScreen();
        juce::StringArray blue;
        if (auto* q = question())
            for (const auto* text : {"Yes", "No", "Cancel"})
                if (auto* button = buttonIn (*q, text))
                {
                    const auto bounds = button->getScreenBounds();
                    if (colourNear (screen.getPixelAt (bounds.getX() + 6, bounds.getCentreY()),
                                    sx::palette::alertButtonBlue, 20))
                        blue.add (text);
                }
        return blue.joinIntoString ("+");
    };

    enum class Outcome
    {
        keeps,      // answers Cancel: nothing opens
        savesFirst, // answers Yes: the save dialog asks where the work goes (Escaped here)
        unanswered, // the question stays up (Escaped here)
        discards,         // answers No: the handed project replaces the work
        discardsOnRelease // the same once the keys, held down first, are released
    };
    const struct
    {
        const char* name;
        const char* moves;  // keys before the answer, as xdotool names them
        const char* drawn;  // the answer drawn as chosen after them
        const char* answer; // the answering key; none: a click on No
        Outcome outcome;
    } rows[] = {
        {"Return", "", "Yes", "Return", Outcome::savesFirst},
        {"Tab, Return", "Tab", "Cancel", "Return", Outcome::keeps},
        {"Tab, Tab, Return", "Tab Tab", "Yes", "Return", Outcome::savesFirst},
        {"Shift+Tab, Return", "shift+Tab", "Cancel", "Return", Outcome::keeps},
        {"n", "", "Yes", "n", Outcome::unanswered},
        {"Tab, n", "Tab", "Cancel", "n", Outcome::unanswered},
        {"Alt+N", "", "Yes", "alt+n", Outcome::discards},
        {"Alt+N held", "", "Yes", "alt+n", Outcome::discardsOnRelease},
        {"a click on No", "", "Yes", nullptr, Outcome::discards},
    };
    float tint = 0.2f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (changeTheBoard (tint = tint > 0.5f ? 0.2f : 0.9f));
        ASSERT_FALSE (values->getBoolValue ("freshProject", true));
        const auto workPath = values->getValue ("ImagePath");
        const auto handed = folder.child (juce::String ("Handed ") + row.name + ".jhp");
        ASSERT_TRUE (project.copyFileTo (handed));
        app->anotherInstanceStarted (handed.getFullPathName().quoted());
        ASSERT_TRUE (pumpUntil ([&] { return question() != nullptr && question()->hasKeyboardFocus (true); }))
            << "no question with the keyboard before unsaved work goes";
        ASSERT_TRUE (pumpUntil ([&] { return drawnAnswer() == "Yes"; })) << "drawn: " << drawnAnswer();
        if (&row == rows)
            screenshot ("save-project-question");
        if (*row.moves != 0)
        {
            key (row.moves);
            EXPECT_TRUE (pumpUntil ([&] { return drawnAnswer() == row.drawn; }))
                << "after " << row.moves << " the drawn answer is " << drawnAnswer() << ", not " << row.drawn;
            screenshot (juce::String ("save-project-question-after-") + row.moves);
        }
        if (row.outcome == Outcome::discardsOnRelease)
        {
            // While the keys are down the question stays, so that their release reaches it and
            // the main window does not take Alt as still held.
            xdo ({"keydown", row.answer});
            pump (500);
            EXPECT_NE (question(), nullptr) << "answered before the keys came up";
            xdo ({"keyup", row.answer});
        }
        else if (row.answer != nullptr)
            key (row.answer);
        else
            ASSERT_TRUE (clickUntil ([&]() -> juce::Component* { return question() != nullptr ? buttonIn (*question(), "No") : nullptr; },
                                     [&] { return question() == nullptr; }));

        const auto workKept = [&]
        {
            EXPECT_EQ (values->getValue ("ImagePath"), workPath) << "the handed project replaced the work";
            EXPECT_FALSE (values->getBoolValue ("freshProject", true)) << "the work is no longer unsaved";
        };
        switch (row.outcome)
        {
        case Outcome::keeps:
            ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; })) << "not answered";
            pump (500);
            EXPECT_EQ (dialogNamed ("Save Project"), nullptr) << "answered Yes, drawn was Cancel";
            workKept();
            break;
        case Outcome::savesFirst:
            ASSERT_TRUE (pumpUntil ([&] { return dialogNamed ("Save Project") != nullptr || (question() == nullptr && values->getValue ("ImagePath") != workPath); }));
            ASSERT_NE (dialogNamed ("Save Project"), nullptr) << "not answered Yes";
            pump (300);
            key ("Escape");
            ASSERT_TRUE (pumpUntil ([&] { return dialogNamed ("Save Project") == nullptr; }));
            pump (300);
            workKept();
            break;
        case Outcome::unanswered:
            pump (500);
            EXPECT_NE (question(), nullptr) << "a plain letter answered the question";
            workKept();
            if (question() != nullptr)
            {
                key ("Escape");
                ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }));
            }
            break;
        case Outcome::discards:
        case Outcome::discardsOnRelease:
            ASSERT_TRUE (pumpUntil ([&] { return values->getValue ("ImagePath") == handed.getFullPathName(); }))
                << "No did not open the handed project";
            ASSERT_TRUE (waitForRender (*main));
            EXPECT_TRUE (values->getBoolValue ("freshProject", false));
            // Ctrl+Z typed next is Ctrl+Z, not Ctrl+Alt+Z.
            if (row.answer != nullptr)
            {
                ASSERT_NO_FATAL_FAILURE (expectKeysWork (row.name));
            }
            break;
        }
        ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr && !main->isBusy(); }));
    }
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the \"Save Project?\" question"));
}

// Get Photo (Ctrl+O) with a project this program saved, its path typed into the open dialog: the
// project opens, by the road a dropped project takes. Over unsaved work "Save Project?" is asked
// first, as for a drop of the same project: Escape keeps the work, Alt+N opens the project. Over
// work just opened nothing is asked, as for a drop.
TEST_F (KeysAfterDialogsEndToEnd, AProjectChosenWithGetPhotoOpensAsADroppedProjectDoes)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    auto* values = main->getUserSettings();
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.3f));
    const auto project = folder.child ("Kept Board.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.9f));
    ASSERT_FALSE (values->getBoolValue ("freshProject", true));
    const auto workPath = values->getValue ("ImagePath");
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Save Project?"; });
    };
    const auto questionReady = [&] { return question() != nullptr && question()->hasKeyboardFocus (true); };
    // The title of the alert sheet that shows, if one does.
    const auto told = []
    {
        auto* alert = shownAlert();
        return alert != nullptr ? alertTitle (*alert) : juce::String();
    };
    const auto getPhoto = [&] (const juce::File& file)
    { return typePathIntoOpenDialog ("Open", file, [this] { key ("ctrl+o"); }); };
    const auto expectWorkKept = [&]
    {
        EXPECT_EQ (values->getValue ("ImagePath"), workPath) << "the project replaced the unsaved work";
        EXPECT_FALSE (values->getBoolValue ("freshProject", true));
        EXPECT_NEAR (effect->chalkboardColorStrength, 0.9f, 1e-6f);
        EXPECT_EQ (shownAlert(), nullptr) << "told: " << told();
    };

    // The drop asks over the unsaved work; Escape keeps it.
    auto* dropTarget = dynamic_cast<GenericAppComponentLayers*> (main);
    ASSERT_NE (dropTarget, nullptr);
    dropTarget->filesDropped ({project.getFullPathName()}, 10, 10);
    ASSERT_TRUE (pumpUntil (questionReady)) << "a dropped project asked nothing over unsaved work";
    pump (300);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }));
    expectWorkKept();

    // Get Photo asks the same; Escape keeps the work, and Alt+N opens the project.
    ASSERT_TRUE (getPhoto (project));
    ASSERT_TRUE (pumpUntil ([&] { return questionReady() || shownAlert() != nullptr; }));
    ASSERT_TRUE (questionReady()) << "not asked before unsaved work goes; told: " << told();
    pump (300);
    screenshot ("save-project-question-from-get-photo");
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; }));
    expectWorkKept();
    ASSERT_TRUE (getPhoto (project));
    ASSERT_TRUE (pumpUntil (questionReady)) << "not asked again";
    pump (300);
    key ("alt+n");
    ASSERT_TRUE (pumpUntil ([&] { return values->getValue ("ImagePath") == project.getFullPathName(); }))
        << "Alt+N did not open the project";
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (app->getMainWindow()->getName(), project.getFileName());
    EXPECT_NEAR (effect->chalkboardColorStrength, 0.3f, 1e-6f) << "the project's board did not come back";
    EXPECT_TRUE (values->getBoolValue ("freshProject", false));
    EXPECT_EQ (shownAlert(), nullptr) << "told: " << told();
    screenshot ("project-from-get-photo");

    // Over work just opened: nothing asked, the project opens at once.
    const auto copy = folder.child ("Copied Board.jhp");
    ASSERT_TRUE (project.copyFileTo (copy));
    ASSERT_TRUE (values->getBoolValue ("freshProject", false));
    ASSERT_TRUE (getPhoto (copy));
    ASSERT_TRUE (pumpUntil ([&] { return values->getValue ("ImagePath") == copy.getFullPathName(); }))
        << "the project did not open; told: " << told();
    EXPECT_EQ (question(), nullptr);
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (app->getMainWindow()->getName(), copy.getFileName());
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("a project opened with Get Photo"));
}

// The open project reopened over its changes: a project of three objects opened with Get Photo,
// clip art added from the library, the same project chosen with Get Photo again and "Save
// Project?" answered Yes with a click. The project is saved in place and what opens is what was
// saved: the board holds the clip art and counts as unchanged. A change, another project chosen
// with Get Photo and Alt+Y save that board over the file again, clip art and all.
TEST_F (KeysAfterDialogsEndToEnd, TheOpenProjectReopenedAfterYesShowsWhatWasSaved)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    auto* values = main->getUserSettings();
    const auto objectsIn = sxtest::objectsInProject;
    const auto objectsShown = [this] { return static_cast<int> (effect->getItems().size()); };
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Save Project?"; });
    };
    const auto questionReady = [&] { return question() != nullptr && question()->hasKeyboardFocus (true); };
    const auto getPhoto = [&] (const juce::File& file)
    { return typePathIntoOpenDialog ("Open", file, [this] { key ("ctrl+o"); }); };
    const auto opened = [&] (const juce::File& file)
    {
        return question() == nullptr && values->getValue ("ImagePath") == file.getFullPathName() &&
               values->getBoolValue ("freshProject", false) && !main->isBusy();
    };

    // The project: the photo object and two bubbles; another one beside it.
    effect->addBubbleItem();
    effect->addBubbleItem();
    ASSERT_TRUE (waitForRender (*main));
    const auto project = folder.child ("Three Objects.jhp");
    const auto other = folder.child ("Other Board.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;
    ASSERT_TRUE (project.copyFileTo (other));
    ASSERT_EQ (objectsIn (project), 3);

    // Opened with Get Photo over the unsaved photo: Alt+N.
    ASSERT_TRUE (getPhoto (project));
    ASSERT_TRUE (pumpUntil (questionReady));
    pump (300);
    key ("alt+n");
    ASSERT_TRUE (pumpUntil ([&] { return opened (project); })) << "the project did not open";
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_EQ (objectsShown(), 3);

    // Clip art from the library: the add button, then the library's first picture.
    ASSERT_TRUE (addClipArtFromLibrary (*effect)) << "no clip art came from the library";
    ASSERT_EQ (objectsShown(), 4);
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_FALSE (values->getBoolValue ("freshProject", true));
    screenshot ("reopen-1-clip-art-added");

    // The same project with Get Photo; Yes clicked: saved in place, then opened as saved.
    ASSERT_TRUE (getPhoto (project));
    ASSERT_TRUE (pumpUntil (questionReady)) << "not asked over the unsaved clip art";
    pump (300);
    screenshot ("reopen-2-question");
    ASSERT_TRUE (clickUntil ([&]() -> juce::Component*
                             { return question() != nullptr ? buttonIn (*question(), "Yes") : nullptr; },
                             [&] { return question() == nullptr; }));
    ASSERT_TRUE (pumpUntil ([&] { return opened (project); })) << "the project did not open after the save";
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (objectsIn (project), 4) << "the clip art was not saved";
    EXPECT_EQ (objectsShown(), 4) << "the board shown is not the one saved";
    EXPECT_EQ (shownAlert(), nullptr);
    screenshot ("reopen-3-reopened");
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the project reopened after Yes"));

    // A change, then another project with Get Photo and Alt+Y: the board goes over the file again.
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.7f));
    ASSERT_TRUE (getPhoto (other));
    ASSERT_TRUE (pumpUntil (questionReady)) << "not asked over the change";
    pump (300);
    key ("alt+y");
    ASSERT_TRUE (pumpUntil ([&] { return opened (other); })) << "the other project did not open";
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (objectsIn (project), 4) << "the clip art was lost from the saved project";
    EXPECT_EQ (objectsShown(), 3);
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("another project opened after Yes"));
}

// A preset saved under a name that exists (Ctrl+Shift+S, the name, Return) asks "Replace Preset?"
// in the kit's dark dialog look, as every other question, Cancel the blue pill Return presses;
// Escape keeps the preset.
TEST_F (KeysAfterDialogsEndToEnd, TheReplacePresetQuestionWearsTheKitDialogLook)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    const auto preset = main->getPresetFolder().getChildFile ("Kept Look.pre");
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Replace Preset?"; });
    };
    ASSERT_TRUE (
        savePresetUnder ("Kept Look", [&] { return preset.existsAsFile() && namingDialog() == nullptr; }))
        << "the preset was not saved";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("saving a preset"));
    const auto savedBytes = bytesOf (preset);
    ASSERT_TRUE (savePresetUnder ("Kept Look", [&]
                                  { return question() != nullptr && question()->hasKeyboardFocus (true); }))
        << "no question before the preset is replaced";
    pump (300);
    expectKitDialogLook (grabScreen ("replace-preset-question"), *question(), "Cancel");
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return question() == nullptr; })) << "Escape did not answer the question";
    EXPECT_TRUE (bytesOf (preset) == savedBytes) << "the preset was replaced";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("the \"Replace Preset?\" question's Escape"));
}

// A board that left an object out (told as "Damaged Project") is never saved over its own file
// unasked, by real keys: Return to "Save Project?", asked before a project handed over opens, shows
// the save dialog with the project's own name, and the file stays as it was until Alt+R answers
// "Replace File?"; then it is written and the handed project opens. File > Save Project asks the
// same, and once the file was replaced, the next Save Project writes it in place. A preset that
// left an object out, saved under its own name, is replaced only by Alt+R in "Replace Preset?".
TEST_F (KeysAfterDialogsEndToEnd, ABoardThatLeftAnObjectOutIsSavedOverItsFileOnlyWhenThePersonSaysSo)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<sxtest::ProjectMenuApp>()));
    auto* values = main->getUserSettings();
    // The board kept in tests/data/boards with its clip art (object 2 of 3) cut short, as a hand
    // editing the file may leave it: two projects of it and a preset; and the whole board.
    const auto whole =
        juce::File (SX_TEST_DATA_DIR).getChildFile ("boards/written-before-picture-checksums.jhp");
    juce::String error;
    auto read = sx::project::readProjectFile (whole, error);
    ASSERT_TRUE (read.has_value()) << error;
    SxPropertySet board;
    ASSERT_TRUE (readSettingsFromText (read->body, "EffectDictionary1", board));
    board.setString ("FunItemPreset_1",
                     board.getValue ("FunItemPreset_1").upToLastOccurrenceOf ("</dict>", false, false));
    storeSettingsAsText (read->body, "EffectDictionary1", board);
    const auto damaged = folder.child ("Board.jhp"), damagedCopy = folder.child ("Board copy.jhp");
    ASSERT_TRUE (
        sx::project::writeProjectFile (damaged, read->body, *read->photo, 72.0f, 72.0f, nullptr, error))
        << error;
    ASSERT_TRUE (damaged.copyFileTo (damagedCopy));
    const auto handed = folder.child ("Handed.jhp");
    ASSERT_TRUE (whole.copyFileTo (handed));
    const auto preset = main->getPresetFolder().getChildFile ("Board.pre");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    {
        juce::FileOutputStream out (preset);
        ASSERT_TRUE (sx::writePresetContainer (out, board, {}));
    }

    const auto windowNamed = [] (const juce::String& title)
    { return findAnywhere<juce::AlertWindow> ([&] (juce::AlertWindow& a) { return a.getName() == title; }); };
    const auto saveDialog = [] { return dialogNamed ("Save Project"); };
    // The alert that tells what the board left out, taken away with Return.
    const auto toldAndDismissed = [&] (const juce::String& title)
    {
        ASSERT_TRUE (pumpUntil (alertAtRest)) << "nothing was told";
        EXPECT_EQ (alertTitle (*shownAlert()), title);
        key ("Return");
        ASSERT_TRUE (pumpUntil ([] { return findAnywhere<SxAlertComponent>() == nullptr; }));
        ASSERT_TRUE (waitForRender (*main));
    };
    const auto openDamaged = [&] (const juce::File& project)
    {
        app->anotherInstanceStarted (project.getFullPathName().quoted());
        ASSERT_NO_FATAL_FAILURE (toldAndDismissed ("Damaged Project"));
        ASSERT_EQ (values->getValue ("ImagePath"), project.getFullPathName());
        ASSERT_EQ (effect->getItems().size(), 2u) << "the clip art was left out";
    };
    // The save dialog shows the project's own name, ready for the keys, and the file is as it was;
    // Return there asks "Replace File?", and the file still stays until Alt+R answers it.
    const auto savedOverOnlyByReplace = [&] (const juce::File& project, const juce::MemoryBlock& stored)
    {
        ASSERT_TRUE (pumpUntil (
            [&] {
                return (saveDialog() != nullptr && nameBoxReady (*saveDialog())) ||
                       bytesOf (project) != stored;
            }));
        ASSERT_NE (saveDialog(), nullptr) << "written over without asking where";
        EXPECT_EQ (nameBoxOf (*saveDialog())->getText(), project.getFileName());
        screenshot ("damaged-project-save-dialog");
        key ("Return");
        ASSERT_TRUE (pumpUntil ([&] { return windowNamed ("Replace File?") != nullptr; }))
            << "no question before the project's own file is replaced";
        pump (300);
        EXPECT_TRUE (bytesOf (project) == stored) << "written before \"Replace File?\" was answered";
        key ("alt+r");
        ASSERT_TRUE (pumpUntil ([&] { return saveDialog() == nullptr && bytesOf (project) != stored; }))
            << "not written after Replace";
    };

    // "Save Project?" before a handed project opens: Return answers Yes.
    ASSERT_NO_FATAL_FAILURE (openDamaged (damaged));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.7f));
    const auto stored = bytesOf (damaged);
    app->anotherInstanceStarted (handed.getFullPathName().quoted());
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            auto* q = windowNamed ("Save Project?");
            return q != nullptr && q->hasKeyboardFocus (true);
        }));
    pump (300);
    key ("Return");
    ASSERT_NO_FATAL_FAILURE (savedOverOnlyByReplace (damaged, stored));
    ASSERT_TRUE (pumpUntil ([&] { return values->getValue ("ImagePath") == handed.getFullPathName(); }))
        << "the handed project did not open after the save";
    ASSERT_TRUE (waitForRender (*main));

    // File > Save Project; then, the file replaced once, in place.
    ASSERT_NO_FATAL_FAILURE (openDamaged (damagedCopy));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.4f));
    const auto copyStored = bytesOf (damagedCopy);
    ASSERT_TRUE (chooseFromMenu ("File", "Save Project"));
    ASSERT_NO_FATAL_FAILURE (savedOverOnlyByReplace (damagedCopy, copyStored));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.6f));
    const auto replaced = bytesOf (damagedCopy);
    ASSERT_TRUE (chooseFromMenu ("File", "Save Project"));
    ASSERT_TRUE (pumpUntil (
        [&] { return bytesOf (damagedCopy) != replaced && values->getBoolValue ("freshProject", false); }))
        << "not saved in place";
    EXPECT_EQ (saveDialog(), nullptr);
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("saving a project over its own file"));

    // The preset, applied and saved under its own name.
    main->presetSelected (preset.getFullPathName());
    ASSERT_NO_FATAL_FAILURE (toldAndDismissed ("Damaged Preset"));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.3f));
    const auto presetStored = bytesOf (preset);
    ASSERT_TRUE (savePresetUnder (
        "Board",
        [&] { return windowNamed ("Replace Preset?") != nullptr || bytesOf (preset) != presetStored; }));
    ASSERT_NE (windowNamed ("Replace Preset?"), nullptr) << "written over without a question";
    pump (300);
    EXPECT_TRUE (bytesOf (preset) == presetStored) << "written before \"Replace Preset?\" was answered";
    key ("alt+r");
    ASSERT_TRUE (pumpUntil ([&] { return bytesOf (preset) != presetStored; })) << "not written after Replace";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("replacing a preset"));
}

// The canvas takes the keys a moment after the window is built (600 ms), unless something inside
// the window took them meanwhile: the naming dialog of a Ctrl+Shift+S typed at once keeps them, and
// the name typed next lands in its box.
TEST_F (KeysAfterDialogsEndToEnd, AShortcutTypedAsTheWindowComesUpKeepsItsDialogsKeys)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    key ("ctrl+shift+s");
    const auto boxHasKeys = [this]
    {
        auto* dialog = namingDialog();
        return dialog != nullptr && dialog->nameBox != nullptr && dialog->nameBox->hasKeyboardFocus (false);
    };
    ASSERT_TRUE (pumpUntil (boxHasKeys)) << "Ctrl+Shift+S brought no naming dialog with the keys";
    // The start-up's hand-over to the canvas comes due while the dialog is up.
    main->startTimer (GenericAppComponent::kTimerCanvasFocus, 1);
    pump (300);
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE (boxHasKeys()) << "the keys went to "
                               << (focused != nullptr ? typeid (*focused).name() : "nothing");

    typeText ("Typed At Once");
    key ("Return");
    EXPECT_TRUE (pumpUntil (
        [this] { return main->getPresetFolder().getChildFile ("Typed At Once.pre").existsAsFile(); }))
        << "the preset was not saved under the typed name";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("a preset named at once"));
}

TEST_F (KeysAfterDialogsEndToEnd, TheMenusAreReachedFromTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE (launch());
    const auto shows = [this] (const juce::String& item) { return menuItem (item) != nullptr; };
    const auto aboutShows = [this] { return findShowingNamed (*main, "aboutBox") != nullptr; };

    // F10 opens the first menu; Left goes round to the last (Help), Up lights its last item
    // (About) and Return runs it. Escape then closes the about box.
    key ("F10");
    ASSERT_TRUE (pumpUntil ([&] { return shows ("Get Photo..."); })) << "F10 opened no File menu";
    pump (200);
    screenshot ("menu-file-from-f10");
    key ("Left");
    ASSERT_TRUE (pumpUntil ([&] { return shows ("About Slatecraft") && !shows ("Get Photo..."); }))
        << "Left did not go to the Help menu";
    key ("Up");
    key ("Return");
    ASSERT_TRUE (pumpUntil (aboutShows)) << "Return on About did not show the about box";
    EXPECT_FALSE (shows ("About Slatecraft")) << "the menu stayed open";
    pump (300);
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return !aboutShows(); }));
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("About chosen from the keyboard"));

    // Right moves on from the first menu, Down and Return run an item there: Window > Zoom In
    // (after Edit) doubles the zoom.
    const float zoom = main->getDocument()->getZoom();
    key ("F10");
    ASSERT_TRUE (pumpUntil ([&] { return shows ("Get Photo..."); }));
    key ("Right Right");
    ASSERT_TRUE (pumpUntil ([&] { return shows ("Zoom In"); }))
        << "Right did not go to the Window menu";
    key ("Down");
    key ("Return");
    ASSERT_TRUE (
        pumpUntil ([&] { return !shows ("Zoom In") && main->getDocument()->getZoom() > zoom; }))
        << "Return on Zoom In did not zoom";
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("Zoom In chosen from the keyboard"));

    // Alt with a menu's letter opens that menu; Escape closes it and runs nothing.
    key ("alt+h");
    ASSERT_TRUE (pumpUntil ([&] { return shows ("About Slatecraft"); })) << "Alt+H opened no Help menu";
    key ("Escape");
    ASSERT_TRUE (pumpUntil ([&] { return !shows ("About Slatecraft"); }))
        << "Escape did not close the menu";
    pump (300);
    EXPECT_FALSE (aboutShows());
    ASSERT_NO_FATAL_FAILURE (expectKeysWork ("Escape in a menu"));
}
