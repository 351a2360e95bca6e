// Requests to replace the document that wait for what stands in their way, in the frame with its
// project roads: a project the person answered "No" for is not asked about again when its read
// ends under a dialog, nor a photo or a project that waits for an alert shown under the question;
// a photo that waited for a question whose save was refused is asked about once the refusal's
// alert has closed; a photo handed over while Save Project's panel is open waits until the
// project named there has been written; and one handed over while Get Photo's panel is open is
// made once the choice there has opened nothing.
#include "FrameFixture.h"

#include "frame/GenericAppComponentLayers.h"
#include "imaging/ProjectFile.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "support/HeldRead.h"
#include "support/ProjectReads.h"
#include "ui/ModalInput.h"
#include "ui/SxDialogWindow.h"

using sxtest::FrameFixture;

namespace
{
// The frame with projects, whose next project read is held once the test asks for it.
class HeldReadsProduct : public GenericAppComponentLayers
{
public:
    ~HeldReadsProduct() override
    {
        if (next != nullptr)
            next->release();
    }
    std::shared_ptr<sxtest::HeldRead> holdNextRead()
    {
        next = std::make_shared<sxtest::HeldRead>();
        return next;
    }
    std::function<void()> projectReadHold() const override
    {
        if (next == nullptr)
            return {};
        return [read = next] { read->holdHere(); };
    }
    // Whether a photo is asked about over unsaved work, as the product asks.
    bool asksBeforePhotos = false;
    bool hasProjectToSave() const override { return asksBeforePhotos; }

private:
    std::shared_ptr<sxtest::HeldRead> next;
};

class RequestsThatWait : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new HeldReadsProduct(); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        main->addEffectPrototype (effectLayer.get());
        values().setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    }
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        FrameFixture::TearDown();
    }

    HeldReadsProduct& product() { return static_cast<HeldReadsProduct&> (*main); }
    sx::SettingsFile& values() { return *main->getUserSettings(); }
    juce::String documentOpen() { return values().getValue ("ImagePath"); }
    bool settled() { return !main->isReadingProject() && !main->isBusy(); }

    // The work: a photo of the given size, opened, and then changed (an unsaved change) unless
    // asked not to.
    void openTheWork (int width, bool changed = true)
    {
        work = sxtest::writeCameraPhoto (folder.child ("work " + juce::String (width) + ".jpg"), width, 30,
                                         "2019:08:07 06:05:04");
        main->openImage (work, false);
        ASSERT_EQ (documentOpen(), work.getFullPathName());
        ASSERT_TRUE (pumpUntil ([this] { return settled(); }));
        if (changed)
            main->pushUndoState();
        ASSERT_EQ (values().getBoolValue ("freshProject", true), !changed);
    }

    // A project written from the document shown.
    juce::File writeProject (const juce::String& name)
    {
        const auto file = folder.child (name);
        juce::String error;
        EXPECT_TRUE (main->saveProject (file, error)) << error;
        return file;
    }

    // The window of that title that is up: "Save Project?" or a kit dialog.
    template <typename Window> static Window* windowNamed (const juce::String& title)
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* window = dynamic_cast<Window*> (juce::TopLevelWindow::getTopLevelWindow (i));
                window != nullptr && window->getName() == title && window->isShowing())
                return window;
        return nullptr;
    }
    static juce::AlertWindow* question() { return windowNamed<juce::AlertWindow> ("Save Project?"); }
    static juce::DialogWindow* savePanel() { return windowNamed<juce::DialogWindow> ("Save Project"); }

    // Clicks the question's answer of that text; true once the question has gone.
    static bool answer (const juce::String& text)
    {
        juce::Component::SafePointer<juce::AlertWindow> asked (question());
        if (asked == nullptr)
            return false;
        for (auto* child : asked->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getButtonText() == text)
                button->triggerClick();
        return pumpUntil ([&] { return asked == nullptr; });
    }

    // The name typed into Save Project's panel over the one proposed, and Return pressed in it.
    static juce::FileBrowserComponent* browserIn (juce::Component& root)
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&root))
            return browser;
        for (auto* child : root.getChildren())
            if (auto* browser = browserIn (*child))
                return browser;
        return nullptr;
    }
    static bool nameTheProject (const juce::String& name)
    {
        auto* panel = savePanel();
        auto* browser = panel != nullptr ? browserIn (*panel) : nullptr;
        auto* box = browser != nullptr ? sx::fileNameBox (*browser) : nullptr;
        if (box == nullptr)
            return false;
        box->setText (name, true);
        box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return true;
    }

    std::vector<SxAlertComponent*> alertsShown()
    {
        std::vector<SxAlertComponent*> shown;
        for (auto* child : main->getChildren())
            if (auto* alert = dynamic_cast<SxAlertComponent*> (child); alert != nullptr && !alert->dismissed)
                shown.push_back (alert);
        return shown;
    }
    // Clicks OK on the alerts shown (again while a sheet still dropping in takes no click) until
    // none is left.
    bool dismissAlerts()
    {
        return pumpUntil (
            [this]
            {
                const auto shown = alertsShown();
                for (auto* alert : shown)
                    alert->buttonClicked (nullptr);
                return shown.empty() && juce::Component::getCurrentlyModalComponent() == nullptr;
            });
    }

    std::unique_ptr<sxtest::CountingLayer> effectLayer =
        std::make_unique<sxtest::CountingLayer> ("RequestsEffect");
    juce::File work;
};
} // namespace

// The work changed and a project asked about; another handed over meanwhile waits for the answer.
// No gives the work up for it, and its read begins; Save Project's panel is opened while it runs
// and is still up when the read ends. Once the panel has gone the project opens, not asked about
// again: unless the work was changed after No, when the change is asked about.
TEST_F (RequestsThatWait, TheAnswerNoHoldsWhenTheReadItBeganEndsUnderADialog)
{
    for (const bool changedDuringTheRead : {false, true})
    {
        SCOPED_TRACE (changedDuringTheRead ? "a change made during the read" : "nothing changed since No");
        ASSERT_NO_FATAL_FAILURE (openTheWork (40));
        const auto asked = writeProject ("asked.jhp");
        const auto handed = writeProject ("handed.jhp");
        main->openProjectWithPrompt (asked);
        ASSERT_TRUE (pumpUntil ([] { return question() != nullptr; })) << "not asked before the work goes";
        main->openProjectWithPrompt (handed);
        EXPECT_EQ (documentOpen(), work.getFullPathName());

        const auto read = product().holdNextRead();
        ASSERT_TRUE (answer ("No"));
        ASSERT_TRUE (pumpUntil ([&] { return read->isHeld(); })) << "No began no read";
        static_cast<GenericAppComponentLayers&> (*main).saveProjectAs (false);
        ASSERT_TRUE (pumpUntil ([] { return savePanel() != nullptr; }));
        if (changedDuringTheRead)
            main->pushUndoState();
        read->release();
        ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingProject(); }));
        EXPECT_EQ (documentOpen(), work.getFullPathName()) << "opened under the panel";

        savePanel()->closeButtonPressed(); // cancelled: nothing is saved
        ASSERT_TRUE (pumpUntil (
            [&]
            { return question() != nullptr || (documentOpen() == handed.getFullPathName() && settled()); }));
        if (changedDuringTheRead)
        {
            ASSERT_NE (question(), nullptr) << "the change made after No was lost unasked";
            EXPECT_EQ (documentOpen(), work.getFullPathName());
            ASSERT_TRUE (answer ("No"));
            ASSERT_TRUE (pumpUntil ([&] { return documentOpen() == handed.getFullPathName() && settled(); }));
        }
        else
            EXPECT_EQ (question(), nullptr) << "asked again about the work No gave up";
        EXPECT_TRUE (values().getBoolValue ("freshProject", false));
        if (question() != nullptr)
            answer ("Cancel");
    }
}

// The work changed and a photo or a project asked about; an alert shows while the question is up
// (a render that failed meanwhile). No gives the work up for the file, which does not open behind
// the alert: it opens once the alert has been closed, not asked about again.
TEST_F (RequestsThatWait, TheAnswerNoHoldsForAFileThatWaitsForAnAlertShownMeanwhile)
{
    for (const bool aPhoto : {true, false})
    {
        SCOPED_TRACE (aPhoto ? "a photo" : "a project");
        ASSERT_NO_FATAL_FAILURE (openTheWork (40));
        const auto asked =
            aPhoto ? sxtest::writeCameraPhoto (folder.child ("asked.jpg"), 64, 48, "2020:01:02 03:04:05")
                   : writeProject ("asked.jhp");
        // A photo asked about as the product asks, until the row's end.
        const juce::ScopedValueSetter<bool> asks (product().asksBeforePhotos, aPhoto);
        if (aPhoto)
            main->openImage (asked, false);
        else
            main->openProjectWithPrompt (asked);
        ASSERT_TRUE (pumpUntil ([] { return question() != nullptr; })) << "not asked before the work goes";
        main->showErrorAlert ("Cannot Render Picture", "The picture could not be rendered.");

        ASSERT_TRUE (answer ("No"));
        ASSERT_TRUE (sxtest::deliverPostedMessages());
        ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingProject(); }));
        EXPECT_EQ (documentOpen(), work.getFullPathName()) << "opened behind the alert";
        ASSERT_EQ (alertsShown().size(), 1u);

        ASSERT_TRUE (dismissAlerts());
        ASSERT_TRUE (pumpUntil (
            [&]
            { return question() != nullptr || (documentOpen() == asked.getFullPathName() && settled()); }))
            << "the file No was given for never opened";
        EXPECT_EQ (question(), nullptr) << "asked again about the work No gave up";
        if (question() != nullptr)
            answer ("Cancel");
    }
}

// The work an open project, changed, and another project asked about; a photo handed over meanwhile
// waits for the answer. Yes's save in place is refused ("Cannot Save Project"), so the work is
// kept: the photo waits for the alert, and is then asked about, not opened over the work unasked
// (as photos otherwise open in this product).
TEST_F (RequestsThatWait, APhotoThatWaitedForARefusedSaveIsAskedAboutOnceItsAlertHasClosed)
{
    ASSERT_NO_FATAL_FAILURE (openTheWork (40, false));
    const auto place = folder.child ("place");
    ASSERT_TRUE (place.createDirectory());
    const auto project = place.getChildFile ("work.jhp");
    {
        juce::String error;
        ASSERT_TRUE (main->saveProject (project, error)) << error;
    }
    ASSERT_TRUE (sxtest::loadProjectNow (*main, project));
    main->pushUndoState(); // the unsaved change
    const auto asked = writeProject ("asked.jhp");
    const auto handed = sxtest::writeCameraPhoto (folder.child ("handed.jpg"), 64, 48, "2020:01:02 03:04:05");
    main->openProjectWithPrompt (asked);
    ASSERT_TRUE (pumpUntil ([] { return question() != nullptr; })) << "not asked before the work goes";
    main->openImage (handed, false);
    // The project's folder gone, a file in its place: the save in place cannot be written.
    ASSERT_TRUE (place.deleteRecursively());
    ASSERT_TRUE (place.replaceWithText ("not a folder"));

    ASSERT_TRUE (answer ("Yes"));
    ASSERT_TRUE (pumpUntil ([this] { return !alertsShown().empty() && settled(); }))
        << "the refusal was not told";
    EXPECT_EQ (alertsShown()[0]->getTitle(), "Cannot Save Project");
    EXPECT_EQ (documentOpen(), project.getFullPathName()) << "opened behind the alert";
    ASSERT_TRUE (dismissAlerts());
    ASSERT_TRUE (
        pumpUntil ([&] { return question() != nullptr || documentOpen() != project.getFullPathName(); }));
    EXPECT_EQ (documentOpen(), project.getFullPathName()) << "the photo replaced the work unasked";
    ASSERT_NE (question(), nullptr) << "the photo was not asked about";
    ASSERT_TRUE (answer ("Cancel"));
    EXPECT_EQ (documentOpen(), project.getFullPathName());
    EXPECT_FALSE (values().getBoolValue ("freshProject", true)) << "the work's change was lost";
}

// The work changed, and Save Project's panel open; a photo handed over meanwhile waits while the
// panel is up, and still once the person has named the project there: the file holds the work,
// and then the photo opens.
TEST_F (RequestsThatWait, APhotoHandedOverWhileSaveProjectAsksWhereWaitsUntilTheProjectIsWritten)
{
    ASSERT_NO_FATAL_FAILURE (openTheWork (40));
    const auto handed = sxtest::writeCameraPhoto (folder.child ("handed.jpg"), 64, 48, "2020:01:02 03:04:05");
    static_cast<GenericAppComponentLayers&> (*main).saveProjectAs (false);
    ASSERT_TRUE (pumpUntil ([] { return savePanel() != nullptr; }));
    main->openImage (handed, true);
    EXPECT_EQ (documentOpen(), work.getFullPathName()) << "opened under the panel";

    ASSERT_TRUE (pumpUntil ([] { return nameTheProject ("named"); }));
    const auto named = folder.child ("named.jhp");
    ASSERT_TRUE (pumpUntil ([&] { return documentOpen() == handed.getFullPathName() && settled(); }))
        << "the photo handed over never opened";
    juce::String error;
    const auto written = sx::project::readProjectFile (named, error);
    ASSERT_TRUE (written.has_value()) << error;
    EXPECT_EQ (written->photo->width, 40) << "the project named holds the photo handed over, not the work";
}

// A photo handed over while Get Photo's panel is open, and then a file chosen there. A choice that
// opens takes its place; one refused (a damaged photo, a project cut short) is told, and once the
// alert has been closed the photo handed over opens.
TEST_F (RequestsThatWait, AHandOverDuringGetPhotoIsMadeWhenTheChoiceOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE (openTheWork (40, false));
    const auto handed = sxtest::writeCameraPhoto (folder.child ("handed.jpg"), 64, 48, "2020:01:02 03:04:05");
    const auto goodPhoto =
        sxtest::writeCameraPhoto (folder.child ("chosen.jpg"), 50, 40, "2021:02:03 04:05:06");
    const auto damagedPhoto = folder.child ("damaged.jpg");
    ASSERT_TRUE (damagedPhoto.replaceWithText ("not a photo"));
    const auto cutShort = writeProject ("cut short.jhp");
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (cutShort.loadFileAsData (bytes));
        bytes.setSize (bytes.getSize() / 2);
        ASSERT_TRUE (cutShort.replaceWithData (bytes.getData(), bytes.getSize()));
    }
    const struct
    {
        const char* name;
        const juce::File* chosen;
        bool refused;
    } rows[] = {
        {"a photo that opens", &goodPhoto, false},
        {"a damaged photo", &damagedPhoto, true},
        {"a project cut short", &cutShort, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (openTheWork (40, false));
        juce::String openWhileChoosing;
        sx::setOpenPanelRunner (
            [&] (const sx::OpenPanelRequest&)
            {
                const sx::modal::NestedLoop panel;
                main->openImage (handed, true); // the later launch's hand-over
                openWhileChoosing = documentOpen();
                return *row.chosen;
            });
        main->getPhoto();
        EXPECT_EQ (openWhileChoosing, work.getFullPathName()) << "opened under the panel";
        if (row.refused)
        {
            ASSERT_TRUE (pumpUntil ([this] { return !alertsShown().empty(); })) << "the refusal was not told";
            ASSERT_TRUE (dismissAlerts());
            ASSERT_TRUE (pumpUntil ([&] { return documentOpen() == handed.getFullPathName() && settled(); }))
                << "the photo handed over was lost";
        }
        else
        {
            ASSERT_TRUE (
                pumpUntil ([&] { return documentOpen() == row.chosen->getFullPathName() && settled(); }));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // nothing more opens
            EXPECT_EQ (documentOpen(), row.chosen->getFullPathName())
                << "the photo handed over replaced the choice";
        }
    }
}
