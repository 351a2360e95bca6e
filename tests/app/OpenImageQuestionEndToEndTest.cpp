// Opening a photo over unsaved work in a product that keeps projects, in the product's own window
// driven by real X input (xdotool): the photo is chosen as Get Photo chooses it, and the
// "Save Project?" question is answered by a click on Yes, No or Cancel, or by Escape. Cancel and
// Escape keep the work as it was; No opens the photo, and a photo that cannot be opened is refused
// without the work being counted as saved; Yes saves the work as a project first (in place when
// the work is a project already) and opens the photo only once it is saved, so a cancelled save
// dialog opens nothing. The product itself keeps no projects and opens a photo at once.
// Screenshots of the steps go to SX_E2E_SCREENSHOTS when it names a folder.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "imaging/ProjectFile.h"
#include "model/LayerManager.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "ui/SxAlertComponent.h"

#include <gtest/gtest.h>

namespace
{
// A product with a project to save: the photo opener asks before unsaved work goes.
class ProjectKeepingComponent : public sxtest::ProjectMenuComponent
{
public:
    bool hasProjectToSave() const override { return true; }
};

class ProjectKeepingApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new ProjectKeepingComponent(); }
};

class OpenImageQuestionEndToEnd : public sxtest::RealInputFixture
{
protected:
    // The application over a 400 x 300 photo (opened with nothing unsaved, so without a question),
    // the first launch's tips gone.
    void launch (std::unique_ptr<ChalkboardApp> application)
    {
        firstPhoto = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        otherPhoto = sxtest::writeCameraPhoto (folder.child ("street.jpg"), 320, 240, "2019:06:05 04:03:02");
        main = startApplication (std::move (application));
        ASSERT_NE (main, nullptr);
        values = main->getUserSettings();
        ASSERT_TRUE (openPhoto (*main, firstPhoto));
        ASSERT_EQ (question(), nullptr) << "asked although nothing was unsaved";
        effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        ASSERT_NE (effect, nullptr);
        ASSERT_TRUE (dismissTips());
    }

    // A change on the board, as a slider makes it, which leaves the work unsaved.
    void changeTheBoard (float tintStrength)
    {
        effect->chalkboardColorStrength = tintStrength;
        effect->pushUndo();
        effect->notifyChanged (nullptr);
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_FALSE (values->getBoolValue ("freshProject", true)) << "the change left the work unchanged";
    }

    // Chooses the photo as Get Photo does, the open panel answering with it.
    void choosePhoto (const juce::File& photo)
    {
        sx::setOpenPanelRunner ([photo] (const sx::OpenPanelRequest&) { return photo; });
        main->getPhoto();
        sx::setOpenPanelRunner (nullptr);
    }

    static juce::AlertWindow* question()
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Save Project?"; });
    }
    // The question once it shows and has the keyboard.
    static bool questionReady()
    {
        auto* shown = question();
        return shown != nullptr && shown->getPeer() != nullptr && shown->getPeer()->isFocused();
    }
    // Clicks the question's button of that text until the question has gone.
    static bool clickAnswer (const juce::String& text)
    {
        return clickUntil (
            [text]() -> juce::Component*
            {
                auto* shown = question();
                return shown != nullptr ? buttonIn (*shown, text) : nullptr;
            },
            [] { return question() == nullptr; });
    }

    // The open document is still the one the test opened, with its board and its unsaved work.
    void expectTheWorkKept (const juce::String& imagePath, const SxImageRgbaBytes* photo,
                            const std::string& board)
    {
        EXPECT_EQ (values->getValue ("ImagePath"), imagePath);
        EXPECT_EQ (main->getOriginalImage(), photo) << "the photo was replaced";
        EXPECT_TRUE (canvasPixels (*main) == board) << "the board changed";
        EXPECT_FALSE (values->getBoolValue ("freshProject", true)) << "the unsaved work counts as saved";
        EXPECT_EQ (values->getValue ("NeedsToLoadImagePath"), "");
        EXPECT_EQ (dialogNamed ("Save Project"), nullptr);
    }

    // The effect's tint strength as a project file keeps it.
    static juce::String storedTintStrength (const juce::File& project)
    {
        juce::String error;
        auto read = sx::project::readProjectFile (project, error);
        if (!read.has_value())
            return "unreadable: " + error;
        SxPropertySet settings;
        if (auto xml = read->body.getXmlValue ("EffectDictionary1"))
            settings.restoreFromXml (*xml);
        return settings.getValue ("chalkboardColorStrength");
    }

    // The alert sheet that shows and was not answered yet.
    static SxAlertComponent* shownAlert()
    {
        return findAnywhere<SxAlertComponent> ([] (SxAlertComponent& a) { return !a.dismissed; });
    }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    bool opened (const juce::File& photo, int width)
    {
        return values->getValue ("ImagePath") == photo.getFullPathName() &&
               main->getOriginalImage() != nullptr && main->getOriginalImage()->width == width &&
               !main->isBusy();
    }

    GenericAppComponent* main = nullptr;
    sx::SettingsFile* values = nullptr;
    ChalkboardEffect* effect = nullptr;
    juce::File firstPhoto, otherPhoto;
};
} // namespace

TEST_F (OpenImageQuestionEndToEnd, CancelAndEscapeKeepTheWorkAndNoOpensOnlyAPhotoThatOpens)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ProjectKeepingApp>()));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.3f));
    const auto imagePath = values->getValue ("ImagePath");
    const auto* photo = main->getOriginalImage();
    const auto board = canvasPixels (*main);

    // Cancel, clicked or pressed as Escape: nothing is saved and nothing opens.
    struct Cancelling
    {
        const char* how;
        std::function<bool()> answer;
    };
    const Cancelling cancellings[] = {
        {"a click on Cancel", [] { return clickAnswer ("Cancel"); }},
        {"Escape", [] { return tryUntil ([] { key ("Escape"); }, [] { return question() == nullptr; }); }},
    };
    for (const auto& cancelling : cancellings)
    {
        SCOPED_TRACE (cancelling.how);
        choosePhoto (otherPhoto);
        ASSERT_TRUE (pumpUntil (questionReady)) << "no question before unsaved work goes";
        pump (300);
        screenshot ("open-image-question");
        ASSERT_TRUE (cancelling.answer()) << "the question stayed";
        pump (300);
        expectTheWorkKept (imagePath, photo, board);
    }

    // No with a file that is no photo: refused with an alert, and the work stays unsaved, so the
    // next opening asks again.
    const auto notAPhoto = folder.child ("notes.jpg");
    ASSERT_TRUE (notAPhoto.replaceWithText ("milk, bread, chalk"));
    choosePhoto (notAPhoto);
    ASSERT_TRUE (pumpUntil (questionReady));
    ASSERT_TRUE (clickAnswer ("No"));
    ASSERT_TRUE (pumpUntil ([] { return shownAlert() != nullptr; }))
        << "the file that is no photo was not refused";
    auto* title = dynamic_cast<juce::Label*> (findShowingNamed (*shownAlert(), "SxAlertLabel"));
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Cannot Open Photo");
    expectTheWorkKept (imagePath, photo, board);
    ASSERT_TRUE (clickUntil (
        []
        {
            auto* alert = shownAlert();
            return alert != nullptr ? findIn<juce::Button> (*alert, [] (juce::Button&) { return true; })
                                    : nullptr;
        },
        [] { return shownAlert() == nullptr; }))
        << "the alert stayed";

    // No with a photo: it opens without a save, and the work it replaced is gone on purpose.
    choosePhoto (otherPhoto);
    ASSERT_TRUE (pumpUntil (questionReady)) << "no question after a refused photo";
    ASSERT_TRUE (clickAnswer ("No"));
    ASSERT_TRUE (pumpUntil ([&] { return opened (otherPhoto, 320); })) << "No did not open the photo";
    EXPECT_TRUE (values->getBoolValue ("freshProject", false));
    EXPECT_EQ (values->getValue ("NeedsToLoadImagePath"), "");
    EXPECT_EQ (dialogNamed ("Save Project"), nullptr);
    EXPECT_TRUE (folder.get().findChildFiles (juce::File::findFiles, true, "*.jhp").isEmpty())
        << "No saved a project";

    // Nothing unsaved now: the next photo opens without a question.
    choosePhoto (firstPhoto);
    EXPECT_EQ (question(), nullptr) << "asked with nothing unsaved";
    ASSERT_TRUE (pumpUntil ([&] { return opened (firstPhoto, 400); }));
}

TEST_F (OpenImageQuestionEndToEnd, YesSavesTheWorkFirstAndOpensThePhotoOnlyOnceItIsSaved)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ProjectKeepingApp>()));
    values->setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.3f));
    const auto imagePath = values->getValue ("ImagePath");
    const auto* photo = main->getOriginalImage();
    const auto board = canvasPixels (*main);
    const auto saveDialog = [] { return dialogNamed ("Save Project"); };
    // The other photo chosen and Yes clicked: the save dialog shows, ready for a name.
    const auto yesAsksForAName = [&]
    {
        choosePhoto (otherPhoto);
        return pumpUntil (questionReady) && clickAnswer ("Yes") &&
               pumpUntil (
                   [&]
                   {
                       auto* dialog = saveDialog();
                       return dialog != nullptr && nameBoxReady (*dialog);
                   });
    };

    // Yes over a photo asks where to save; the photo waits for the save. Escape in the save
    // dialog saves nothing and opens nothing.
    ASSERT_TRUE (yesAsksForAName()) << "Yes asked for no project name";
    EXPECT_EQ (values->getValue ("NeedsToLoadImagePath"), otherPhoto.getFullPathName());
    ASSERT_TRUE (tryUntil ([] { key ("Escape"); }, [&] { return saveDialog() == nullptr; }));
    pump (300);
    expectTheWorkKept (imagePath, photo, board);
    EXPECT_TRUE (folder.get().findChildFiles (juce::File::findFiles, true, "*.jhp").isEmpty());

    // Yes again and a name: the work is saved as that project, then the photo opens.
    ASSERT_TRUE (yesAsksForAName());
    // Typed over the selected name; when the keys went elsewhere part way, the name box is clicked
    // and the whole name typed again, as a person would.
    const auto typed = [&]
    {
        auto* dialog = saveDialog();
        return dialog != nullptr && nameBoxOf (*dialog)->getText() == "Before Street";
    };
    const auto retype = [&]
    {
        if (auto* dialog = saveDialog())
        {
            click (*nameBoxOf (*dialog));
            key ("ctrl+a");
            typeText ("Before Street");
        }
    };
    typeText ("Before Street");
    const bool typedAtOnce = pumpUntil (typed, 5000);
    ASSERT_TRUE (typedAtOnce || tryUntil (retype, typed)) << "the name was not typed";
    ASSERT_TRUE (clickUntil (
        [&]() -> juce::Component*
        {
            auto* dialog = saveDialog();
            return dialog != nullptr ? buttonIn (*dialog, "Save") : nullptr;
        },
        [&] { return saveDialog() == nullptr; }));
    const auto project = folder.child ("Before Street.jhp");
    ASSERT_TRUE (pumpUntil ([&] { return opened (otherPhoto, 320); }))
        << "the photo did not open after the save";
    ASSERT_TRUE (project.existsAsFile()) << "the work was not saved";
    EXPECT_EQ (storedTintStrength (project), "0.3");
    EXPECT_TRUE (values->getBoolValue ("freshProject", false));
    EXPECT_EQ (values->getValue ("NeedsToLoadImagePath"), "");

    // Over a project, Yes saves the project in place without asking for a name, then opens the
    // photo.
    main->openProjectWithPrompt (project);
    ASSERT_TRUE (pumpUntil (
        [&] { return values->getValue ("ImagePath") == project.getFullPathName() && !main->isBusy(); }))
        << "the project did not open";
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.8f));
    const auto projectBefore = bytesOf (project);
    choosePhoto (firstPhoto);
    ASSERT_TRUE (pumpUntil (questionReady));
    ASSERT_TRUE (clickAnswer ("Yes"));
    ASSERT_TRUE (pumpUntil ([&] { return opened (firstPhoto, 400); }))
        << "the photo did not open after saving the project";
    EXPECT_EQ (saveDialog(), nullptr) << "asked for a name for a project that has one";
    EXPECT_FALSE (bytesOf (project) == projectBefore) << "the project was not saved first";
    EXPECT_EQ (storedTintStrength (project), "0.8");
    EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, true, "*.jhp").size(), 1);
}

// The product keeps no projects: unsaved work or not, a chosen photo opens at once.
TEST_F (OpenImageQuestionEndToEnd, TheProductOpensAPhotoAtOnce)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ChalkboardApp>()));
    ASSERT_NO_FATAL_FAILURE (changeTheBoard (0.3f));
    choosePhoto (otherPhoto);
    EXPECT_EQ (question(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return opened (otherPhoto, 320); })) << "the photo did not open";
    EXPECT_EQ (question(), nullptr) << "the product asked about a project";
}
