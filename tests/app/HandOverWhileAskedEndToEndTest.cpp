// Files handed over while "Save Project?" asks about the open work, in the product's own window
// driven by real X input (xdotool), later launches of the product handing their files over as a
// desktop does. Nothing handed over replaces the work under the question: it waits for the
// answer. Yes saves the work the question was about in place, No gives it up, and then the last
// file handed over opens in place of the one asked about, with no question left behind; Cancel
// keeps the work, and the file that waited is asked about in its turn. A change made while the
// file is read again after Yes (the read held open by the test product) is asked about before the
// file replaces it. After every answer the keyboard is back in the window. A file handed over
// while "Saving Project..." shows waits for the save's end, as it does for an answer. A file
// dropped on the window from another program (a real drag) waits as one handed over does. A file
// handed over while a panel is open waits until the panel has closed and the person's choice in
// it has been acted on: a file chosen in Get Photo's panel is the later request and stays open,
// and nothing replaces the document, or is asked, while the Save Image panel is open. Nothing is
// asked or opened behind an alert: a file handed over or dropped while one shows opens, or is asked
// about, once it has closed.
// Screenshots of the steps go to SX_E2E_SCREENSHOTS when it names a folder.
#include "HelperProgram.h"
#include "RealInputFixture.h"
#include "RenderGate.h"
#include "app/ChalkboardAppComponent.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/ImageSavePanel.h"
#include "helpers/ProjectObjects.h"
#include "model/LayerManager.h"
#include "outreach/SxProShareController.h"
#include "platform/SingleInstance.h"
#include "support/CameraPhoto.h"
#include "support/HeldRead.h"
#include "support/ProcessLaunch.h"
#include "support/ProjectReads.h"
#include "ui/SxAlertComponent.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using sxtest::HeldRead;

// The product, whose next project read, or next project save on the worker of "Saving
// Project...", is held open once the test asks for it; with the share menu's Save Project when
// the test asks for that too.
class HeldReadComponent : public ChalkboardAppComponent
{
public:
    ~HeldReadComponent() override
    {
        for (const auto& read : reads)
            read->release();
    }
    // The next project save is held, before it reads the document, until the one given is let go.
    std::shared_ptr<HeldRead> holdNextSave()
    {
        const std::lock_guard<std::mutex> guard (saveLock);
        nextSave = std::make_shared<HeldRead>();
        reads.push_back (nextSave);
        return nextSave;
    }
    bool projectMenu = false;
    bool hasProjectMenu() const override { return projectMenu; }
    bool saveProject (const juce::File& file, juce::String& error) override
    {
        std::shared_ptr<HeldRead> save;
        {
            const std::lock_guard<std::mutex> guard (saveLock);
            save = std::exchange (nextSave, nullptr);
        }
        if (save != nullptr)
            save->holdHere();
        return ChalkboardAppComponent::saveProject (file, error);
    }
    // The next project read started is held until the read given is let go.
    std::shared_ptr<HeldRead> holdNextRead()
    {
        next = std::make_shared<HeldRead>();
        reads.push_back (next);
        return next;
    }
    std::function<void()> projectReadHold() const override
    {
        if (next == nullptr)
            return {};
        return [read = std::exchange (next, nullptr)] { read->holdHere(); };
    }

private:
    mutable std::shared_ptr<HeldRead> next;
    std::mutex saveLock;
    std::shared_ptr<HeldRead> nextSave;
    std::vector<std::shared_ptr<HeldRead>> reads;
};

class HeldReadApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new HeldReadComponent(); }
};

class HandOverWhileAskedEndToEnd : public sxtest::RealInputFixture
{
protected:
    // This test's window is the running copy: later launches hand their files to it.
    void SetUp() override
    {
        RealInputFixture::SetUp();
        if (IsSkipped())
            return;
        useOwnRuntimeFolder();
        sx::SingleInstance::Outcome outcome;
        juce::String problem;
        auto primary = sx::SingleInstance::claim (ChalkboardApp::kProductName, {}, outcome, problem);
        ASSERT_EQ (outcome, sx::SingleInstance::Outcome::primary) << problem;
        GenericApplication::setLaunchState (std::move (primary), {});
    }
    void TearDown() override
    {
        for (auto& gate : gates)
            gate.letGo = true;
        RealInputFixture::TearDown();
    }

    // The product over a photo, the first launch's tips gone. The projects: the work (the photo's
    // board, one object), the one the question is asked about and one handed over meanwhile, all
    // written from that board; and the photos: the work's and one to hand over.
    void launch (std::unique_ptr<ChalkboardApp> application)
    {
        main = startApplication (std::move (application));
        ASSERT_NE (main, nullptr);
        values = main->getUserSettings();
        workPhoto = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        handedPhoto = sxtest::writeCameraPhoto (folder.child ("street.jpg"), 320, 240, "2019:06:05 04:03:02");
        ASSERT_TRUE (openPhoto (*main, workPhoto));
        effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        ASSERT_NE (effect, nullptr);
        ASSERT_TRUE (dismissTips());
        juce::String error;
        ASSERT_TRUE (main->saveProject (board, error)) << error;
        ASSERT_EQ (sxtest::objectsInProject (board), 1);
        ASSERT_TRUE (board.copyFileTo (asked));
        ASSERT_TRUE (board.copyFileTo (handedProject));
    }

    int objectsShown() const { return static_cast<int> (effect->getItems().size()); }

    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // The work: the board opened as the project "Work.jhp", and clip art added to it from the
    // library by clicks, an unsaved change.
    void openTheWorkAndChangeIt()
    {
        ASSERT_NO_FATAL_FAILURE (openTheWork());
        ASSERT_NO_FATAL_FAILURE (addClipArt());
        ASSERT_TRUE (waitForRender (*main));
    }
    // The work as opened, unchanged.
    void openTheWork()
    {
        ASSERT_TRUE (work.deleteFile());
        ASSERT_TRUE (board.copyFileTo (work));
        ASSERT_TRUE (sxtest::loadProjectNow (*main, work));
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_EQ (objectsShown(), 1);
    }

    // Clip art from the library, by clicks: an unsaved change.
    void addClipArt()
    {
        const int before = objectsShown();
        ASSERT_TRUE (addClipArtFromLibrary (*effect)) << "no clip art came from the library";
        ASSERT_EQ (objectsShown(), before + 1);
        ASSERT_FALSE (values->getBoolValue ("freshProject", true)) << "the clip art left the work unchanged";
    }

    // A later launch of the product with the file on its command line: it hands the file over and
    // ends. The running copy posts what it received before it answers that launch, so once a
    // message posted afterwards has run, the hand-over has been acted on (and a project it named
    // has been read, unless the read is held).
    void launchAgainWith (const juce::File& file, bool readHeld = false)
    {
        std::string report;
        ASSERT_TRUE (handOver (file, report)) << report;
        auto handled = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        ASSERT_TRUE (pumpUntil ([&] { return *handled; }));
        if (!readHeld)
        {
            ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingProject(); }));
        }
    }

    // The later launch alone, run from any thread: true once it has handed the file over and ended
    // well, else false with how it ended.
    static bool handOver (const juce::File& file, std::string& report)
    {
        sxtest::ProcessLaunch::Options options;
        options.environment["ASAN_OPTIONS"] = sxtest::applicationAsanOptions();
        sxtest::ProcessLaunch later (
            {juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft").getFullPathName().toStdString(),
             file.getFullPathName().toStdString()},
            options);
        if (later.waitFor (sxtest::hangLimitMs) == 0)
            return true;
        report = later.endReport();
        return false;
    }

    // Types the name into the save dialog's name box (over the name selected there) and, once it
    // shows there, confirms it with Return; false when it never showed.
    static bool typeNameAndReturn (const std::function<juce::Component*()>& dialog, const juce::String& name)
    {
        typeText (name);
        if (!pumpUntil (
                [&]
                {
                    auto* shown = dialog();
                    return shown != nullptr && nameBoxOf (*shown)->getText() == name;
                }))
            return false;
        return key ("Return");
    }

    // What the window had once a file handed over from a thread of its own had been acted on.
    struct NotedAfterHandOver
    {
        std::atomic<bool> noted{false};
        bool handedOver = false, asked = false;
        std::string report;
        juce::String document;
    };
    // Hands the file over by a later launch run from a thread of its own once ready holds (asked
    // on that thread), so that the message thread may be inside a modal loop meanwhile (a panel, an
    // activity window's wait). A message posted once the launch has ended runs after the hand-over
    // has been acted on: it notes what the window has then into noted, then runs then.
    std::thread handOverOnceReady (const juce::File& file, std::function<bool()> ready,
                                   std::shared_ptr<NotedAfterHandOver> noted, std::function<void()> then = {})
    {
        return std::thread (
            [this, file, ready, noted, then]
            {
                if (sxtest::waitUntil (ready))
                    noted->handedOver = handOver (file, noted->report);
                else
                    noted->report = "the moment to hand the file over never came";
                juce::MessageManager::callAsync (
                    [this, noted, then]
                    {
                        noted->document = values->getValue ("ImagePath");
                        noted->asked = question() != nullptr;
                        noted->noted = true;
                        if (then)
                            then();
                    });
            });
    }

    // The "Save Project?" questions that show.
    static std::vector<juce::AlertWindow*> questions()
    {
        std::vector<juce::AlertWindow*> shown;
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* window = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
                window != nullptr && window->getName() == "Save Project?" && window->isShowing())
                shown.push_back (window);
        return shown;
    }
    static juce::AlertWindow* question()
    {
        const auto shown = questions();
        return shown.empty() ? nullptr : shown.front();
    }
    // The question shows with the system's keyboard.
    static bool questionReady()
    {
        auto* shown = question();
        return shown != nullptr && shown->hasKeyboardFocus (true) && shown->getPeer() != nullptr &&
               shown->getPeer()->isFocused();
    }

    // Answers the question that shows, once it has the keyboard, by a key as xdotool names it or
    // by a click on the button of that text; true once that question has gone.
    bool answer (const juce::String& keyOrButton, bool byClick)
    {
        if (!pumpUntil (questionReady))
            return false;
        juce::Component::SafePointer<juce::AlertWindow> asked (question());
        if (!byClick)
        {
            key (keyOrButton);
            return pumpUntil ([&] { return asked == nullptr; });
        }
        return clickUntil ([&]() -> juce::Component*
                           { return asked != nullptr ? buttonIn (*asked, keyOrButton) : nullptr; },
                           [&] { return asked == nullptr; });
    }

    // How a question is answered: a key as xdotool names it, or a click on the button of that text.
    struct Answer
    {
        const char* keyOrButton;
        bool byClick;
    };
    // Answers the questions that come one after the other over the work: each answer but the last
    // keeps the work, and what waited is then asked about in its turn, the work still open.
    void answerInTurn (const std::vector<Answer>& answers)
    {
        for (size_t i = 0; i < answers.size(); ++i)
        {
            ASSERT_TRUE (answer (answers[i].keyOrButton, answers[i].byClick))
                << "not answered by " << answers[i].keyOrButton;
            if (i + 1 < answers.size())
            {
                ASSERT_TRUE (pumpUntil (questionReady)) << "what waited was not asked about in its turn";
                EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName());
                EXPECT_EQ (questions().size(), 1u);
            }
        }
    }

    // Once no question is left and nothing is being read, the document is the file's, drawn.
    void expectOpened (const juce::File& document)
    {
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                return question() == nullptr && !main->isReadingProject() && !main->isBusy() &&
                       values->getValue ("ImagePath") == document.getFullPathName();
            }))
            << "the document is " << values->getValue ("ImagePath");
        ASSERT_TRUE (waitForRender (*main));
    }

    GenericAppComponent* main = nullptr;
    sx::SettingsFile* values = nullptr;
    ChalkboardEffect* effect = nullptr;
    std::deque<sxtest::RenderGate> gates; // of the holding objects added, let go when the test ends
    const juce::File board = folder.child ("board.jhp");
    const juce::File work = folder.child ("Work.jhp");
    const juce::File asked = folder.child ("Asked.jhp");
    const juce::File handedProject = folder.child ("Handed.jhp");
    juce::File workPhoto, handedPhoto;
};
} // namespace

// The work changed, a project handed over and "Save Project?" up; then a later launch hands over
// a photo or a project. It waits for the answer, and what opens is what was handed over last.
TEST_F (HandOverWhileAskedEndToEnd, AFileHandedOverWhileAskedWaitsForTheAnswerAndTheLastOneOpens)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ChalkboardApp>()));
    const struct
    {
        const char* name;
        bool askedByDrop;            // the asked project dropped on the window, not handed over
        bool handsAPhoto;            // what the later launch hands over: a photo, or a project
        std::vector<Answer> answers; // each but the last keeps the work and is asked again
        bool handedOpens;            // otherwise the work stays
        bool workSaved;              // the work's file holds the clip art
    } rows[] = {
        {"a photo, Yes clicked", false, true, {{"Yes", true}}, true, true},
        {"a photo, Alt+N", false, true, {{"alt+n", false}}, true, false},
        {"a project, Return", false, false, {{"Return", false}}, true, true},
        {"a project over a dropped one, No clicked", true, false, {{"No", true}}, true, false},
        {"a photo, Cancel clicked, asked again, Escape",
         false,
         true,
         {{"Cancel", true}, {"Escape", false}},
         false,
         false},
        {"a project, Escape, asked again, Alt+N",
         false,
         false,
         {{"Escape", false}, {"alt+n", false}},
         true,
         false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (openTheWorkAndChangeIt());
        const auto workBytes = bytesOf (work);
        if (row.askedByDrop)
            dynamic_cast<GenericAppComponentLayers&> (*main).filesDropped ({asked.getFullPathName()}, 10, 10);
        else
            ASSERT_NO_FATAL_FAILURE (launchAgainWith (asked));
        ASSERT_TRUE (pumpUntil (questionReady)) << "not asked before the unsaved work goes";

        const auto& handed = row.handsAPhoto ? handedPhoto : handedProject;
        ASSERT_NO_FATAL_FAILURE (launchAgainWith (handed));
        if (&row == rows)
            screenshot ("hand-over-while-asked");
        EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName())
            << "the work was replaced under the question";
        EXPECT_EQ (objectsShown(), 2);
        EXPECT_EQ (questions().size(), 1u) << "more than one question";

        ASSERT_NO_FATAL_FAILURE (answerInTurn (row.answers));
        ASSERT_NO_FATAL_FAILURE (expectOpened (row.handedOpens ? handed : work));
        pump (300); // nothing more is asked
        EXPECT_EQ (question(), nullptr) << "a question was left behind";
        EXPECT_EQ (dialogNamed ("Save Project"), nullptr) << "Yes asked for a name for the open project";
        EXPECT_EQ (values->getBoolValue ("freshProject", false), row.handedOpens);
        EXPECT_EQ (objectsShown(), row.handedOpens ? 1 : 2) << "the board shown";
        if (row.workSaved)
            EXPECT_EQ (sxtest::objectsInProject (work), 2) << "Yes did not save the work it was asked about";
        else
            EXPECT_TRUE (bytesOf (work) == workBytes) << "the work's file was written";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}

// The work changed and a project handed over; "Save Project?" answered Yes with a click, which
// saves the work in place and reads the project again. While that read is held open, clip art is
// added by clicks: once the read is let go the change is asked about, as any unsaved change.
TEST_F (HandOverWhileAskedEndToEnd, AChangeMadeWhileTheFileIsReadAfterYesIsAskedAbout)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<HeldReadApp>()));
    auto& product = dynamic_cast<HeldReadComponent&> (*main);
    const struct
    {
        const char* name;
        const char* answer; // to the question about the change: a key as xdotool names it
        bool askedOpens;    // otherwise the work stays, the change with it
        int workHolds;      // the objects in the work's file afterwards
    } rows[] = {
        {"Escape keeps the change", "Escape", false, 2},
        {"Alt+Y saves it too", "alt+y", true, 3},
        {"Alt+N gives it up", "alt+n", true, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (openTheWorkAndChangeIt());
        ASSERT_NO_FATAL_FAILURE (launchAgainWith (asked));
        const auto readAfterYes = product.holdNextRead();
        ASSERT_TRUE (answer ("Yes", true));
        ASSERT_TRUE (pumpUntil ([&] { return readAfterYes->isHeld(); }))
            << "the project was not read again after Yes";
        EXPECT_EQ (sxtest::objectsInProject (work), 2) << "Yes did not save the work";
        EXPECT_TRUE (values->getBoolValue ("freshProject", false));

        ASSERT_NO_FATAL_FAILURE (addClipArt());
        EXPECT_EQ (objectsShown(), 3);
        if (&row == rows)
            screenshot ("change-during-read-after-yes");
        readAfterYes->release();
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                return question() != nullptr || (!main->isReadingProject() &&
                                                 values->getValue ("ImagePath") == asked.getFullPathName());
            }));
        ASSERT_NE (question(), nullptr) << "the change made during the read was lost without a word";
        EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName());
        ASSERT_TRUE (answer (row.answer, false));

        ASSERT_NO_FATAL_FAILURE (expectOpened (row.askedOpens ? asked : work));
        EXPECT_EQ (objectsShown(), row.askedOpens ? 1 : 3) << "the board shown";
        EXPECT_EQ (sxtest::objectsInProject (work), row.workHolds) << "the work's file";
        EXPECT_EQ (values->getBoolValue ("freshProject", false), row.askedOpens);
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}

// Two projects handed over one after the other by later launches, the first still being read
// (held open by the test product): the later takes its place. The first never opens, over saved
// work or unsaved, and over unsaved work the one question asked is about the later.
TEST_F (HandOverWhileAskedEndToEnd, AProjectHandedOverWhileAnotherIsReadTakesItsPlace)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<HeldReadApp>()));
    auto& product = dynamic_cast<HeldReadComponent&> (*main);
    for (const bool workChanged : {false, true})
    {
        SCOPED_TRACE (workChanged ? "over unsaved work" : "over saved work");
        ASSERT_NO_FATAL_FAILURE (openTheWorkAndChangeIt());
        if (!workChanged)
            main->saveProjectAs (false); // in place, as Save Project does
        ASSERT_EQ (values->getBoolValue ("freshProject", false), !workChanged);
        const auto firstRead = product.holdNextRead();
        ASSERT_NO_FATAL_FAILURE (launchAgainWith (asked, true));
        ASSERT_TRUE (pumpUntil ([&] { return firstRead->isHeld(); }));
        const auto laterRead = product.holdNextRead();
        ASSERT_NO_FATAL_FAILURE (launchAgainWith (handedProject, true));
        firstRead->release();
        ASSERT_TRUE (pumpUntil ([&] { return laterRead->isHeld(); }));
        pump (300); // nothing is asked or opened for the first
        EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName()) << "the earlier project opened";
        EXPECT_EQ (question(), nullptr) << "asked about the earlier project";
        laterRead->release();
        if (workChanged)
        {
            ASSERT_TRUE (pumpUntil (questionReady)) << "not asked before the unsaved work goes";
            EXPECT_EQ (questions().size(), 1u);
            ASSERT_TRUE (answer ("alt+n", false));
        }
        ASSERT_NO_FATAL_FAILURE (expectOpened (handedProject));
        EXPECT_TRUE (values->getBoolValue ("freshProject", false));
    }
    ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, "the later project opened"));
}

// The work a photo, changed, and a project handed over: Yes asks where to save the work. A photo
// handed over by a later launch while the save dialog shows waits for the save: once the work is
// saved under the name typed, the photo opens in place of the project asked about. With the
// dialog cancelled nothing is saved, and the photo is asked about in its turn.
TEST_F (HandOverWhileAskedEndToEnd, AFileHandedOverWhileYesAsksWhereToSaveWaitsForTheSave)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ChalkboardApp>()));
    values->setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    const auto saved = folder.child ("Saved Work.jhp");
    const auto saveDialog = [] { return dialogNamed ("Save Project"); };
    for (const bool cancelled : {false, true})
    {
        SCOPED_TRACE (cancelled ? "the save dialog cancelled" : "the work saved");
        ASSERT_TRUE (openPhoto (*main, workPhoto));
        ASSERT_NO_FATAL_FAILURE (addClipArt());
        ASSERT_TRUE (waitForRender (*main));
        const auto projects = [this]
        { return folder.get().findChildFiles (juce::File::findFiles, false, "*.jhp"); };
        const auto projectsBefore = projects().size();
        ASSERT_NO_FATAL_FAILURE (launchAgainWith (asked));
        ASSERT_TRUE (answer ("Yes", true));
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                auto* dialog = saveDialog();
                return dialog != nullptr && nameBoxReady (*dialog);
            }))
            << "Yes asked for no name";
        ASSERT_NO_FATAL_FAILURE (launchAgainWith (handedPhoto));
        EXPECT_EQ (values->getValue ("ImagePath"), workPhoto.getFullPathName())
            << "the work was replaced while the dialog asked where to save it";
        if (!cancelled)
        {
            ASSERT_TRUE (typeNameAndReturn (saveDialog, saved.getFileNameWithoutExtension()))
                << "the name was not typed";
            ASSERT_NO_FATAL_FAILURE (expectOpened (handedPhoto));
            EXPECT_EQ (sxtest::objectsInProject (saved), 2) << "the work was not saved first";
            EXPECT_TRUE (values->getBoolValue ("freshProject", false));
        }
        else
        {
            ASSERT_TRUE (tryUntil ([] { key ("Escape"); }, [&] { return saveDialog() == nullptr; }));
            ASSERT_TRUE (pumpUntil (questionReady)) << "the photo was not asked about in its turn";
            EXPECT_EQ (values->getValue ("ImagePath"), workPhoto.getFullPathName());
            ASSERT_TRUE (answer ("Escape", false));
            ASSERT_NO_FATAL_FAILURE (expectOpened (workPhoto));
            EXPECT_EQ (objectsShown(), 2) << "the work lost its change";
            EXPECT_FALSE (values->getBoolValue ("freshProject", true));
            EXPECT_EQ (projects().size(), projectsBefore) << "a project was saved";
        }
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, cancelled ? "the cancelled save" : "the save"));
    }
}

// The open project saved in place by a click on the share menu's Save Project, its worker held
// under "Saving Project..." before it reads the document; meanwhile a later launch hands over a
// photo or a project. What was handed over waits until the save is done: the document saved is
// the work, nothing is asked during the save, and then what was handed over opens without a
// question, the work being saved.
TEST_F (HandOverWhileAskedEndToEnd, AFileHandedOverWhileTheProjectIsSavedWaitsForTheSave)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<HeldReadApp>()));
    auto& product = dynamic_cast<HeldReadComponent&> (*main);
    product.projectMenu = true;
    const struct
    {
        const char* name;
        bool workChanged; // otherwise the work is saved as it was opened (nothing left to ask about)
        bool handsAPhoto; // otherwise a project
    } rows[] = {
        {"the work as opened, a photo", false, true},
        {"the work changed, a photo", true, true},
        {"the work changed, a project", true, false},
    };
    const auto findShareButton = [this] { return findShowingNamed (*main, "savePhotoButton"); };
    const auto saveProjectItem = []
    {
        return findAnywhere<juce::Button> (
            [] (juce::Button& b)
            {
                return b.getName() == juce::String (GenericAppComponentLayers::kShareSaveProject) &&
                       b.findParentComponentOfClass<SxProShareController>() != nullptr;
            });
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (row.workChanged ? openTheWorkAndChangeIt() : openTheWork());
        const auto& handed = row.handsAPhoto ? handedPhoto : handedProject;
        const auto save = product.holdNextSave();
        ASSERT_TRUE (clickUntil (findShareButton, [&] { return saveProjectItem() != nullptr; }))
            << "no share menu";
        pump (400);

        // Once the save is held the file is handed over; what the window has once that has been
        // acted on is noted still inside the save's wait, and the save let go.
        auto during = std::make_shared<NotedAfterHandOver>();
        std::thread handing = handOverOnceReady (
            handed, [save] { return save->isHeld(); }, during, [save] { save->release(); });
        const bool saveStarted = clickUntil (saveProjectItem, [&] { return save->isHeld(); });
        if (!saveStarted)
            save->release();
        const bool noted = saveStarted && pumpUntil ([&] { return during->noted && !main->isBusy(); });
        handing.join();
        ASSERT_TRUE (saveStarted) << "Save Project saved nothing";
        ASSERT_TRUE (during->handedOver) << during->report;
        ASSERT_TRUE (noted);

        EXPECT_EQ (during->document, work.getFullPathName()) << "the work was replaced while it was saved";
        EXPECT_FALSE (during->asked) << "asked about the work while it was saved";
        EXPECT_EQ (sxtest::objectsInProject (work), row.workChanged ? 2 : 1) << "the work's file";
        ASSERT_NO_FATAL_FAILURE (expectOpened (handed));
        pump (300); // nothing more is asked
        EXPECT_EQ (question(), nullptr) << "asked about the saved work";
        EXPECT_TRUE (values->getBoolValue ("freshProject", false));
        EXPECT_EQ (objectsShown(), 1) << "the board shown";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}

// The work open, as opened or changed, and Get Photo's panel open (a click on the get-photo
// button); a later launch hands a photo or a project over meanwhile, and then the person chooses a
// file in the panel (its path typed, Return). The choice is the later request: the chosen file is
// what opens and stays (over unsaved work once "Save Project?", asked about the chosen project, is
// answered No). With the panel cancelled the file handed over is acted on as a request made then:
// it opens, or over unsaved work a project is asked about.
TEST_F (HandOverWhileAskedEndToEnd, AFileChosenInGetPhotosPanelAfterAHandOverIsWhatOpens)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ChalkboardApp>()));
    const auto chosenPhoto =
        sxtest::writeCameraPhoto (folder.child ("astronaut.jpg"), 360, 270, "2020:07:06 05:04:03");
    const struct
    {
        const char* name;
        bool workChanged;
        bool handsAPhoto;         // otherwise a project
        const juce::File* chosen; // null: the panel cancelled with Escape
        const char* answer;       // to "Save Project?" (a key as xdotool names it), when it is asked
        const juce::File* opens;  // null: the work stays
    } rows[] = {
        {"the work as opened, a photo handed over, a photo chosen", false, true, &chosenPhoto, nullptr,
         &chosenPhoto},
        {"the work changed, a photo handed over, a photo chosen", true, true, &chosenPhoto, nullptr,
         &chosenPhoto},
        {"the work changed, a project handed over, a project chosen, Alt+N", true, false, &asked, "alt+n",
         &asked},
        {"the work as opened, a photo handed over, the panel cancelled", false, true, nullptr, nullptr,
         &handedPhoto},
        {"the work changed, a project handed over, the panel cancelled, Escape", true, false, nullptr,
         "Escape", nullptr},
    };
    const auto getPhotoButton = [this] { return findShowingNamed (*main, "getPhotoButton"); };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (row.workChanged ? openTheWorkAndChangeIt() : openTheWork());
        const auto& handed = row.handsAPhoto ? handedPhoto : handedProject;

        // The panel up with the keys in its name box, the file is handed over; once that has been
        // acted on, the panel is answered.
        std::atomic<bool> panelUp{false};
        auto during = std::make_shared<NotedAfterHandOver>();
        std::thread handing = handOverOnceReady (
            handed, [&panelUp] { return panelUp.load(); }, during);
        const auto handedOverMeanwhile = [&]
        {
            panelUp = true;
            return during->noted.load();
        };
        const auto openThePanel = [&]
        {
            if (auto* button = getPhotoButton())
                click (*button);
        };
        if (row.chosen != nullptr)
        {
            typePathIntoOpenDialog ("Open", *row.chosen, openThePanel, handedOverMeanwhile);
        }
        else
        {
            sxtest::ScriptedInput script ({{[&]
                                            {
                                                auto* dialog = dialogNamed ("Open");
                                                auto* box = dialog != nullptr ? nameBoxOf (*dialog) : nullptr;
                                                return box != nullptr && box->hasKeyboardFocus (false) &&
                                                       handedOverMeanwhile();
                                            },
                                            [] {
                                                return juce::StringArray{"key", "Escape"};
                                            }}});
            openThePanel();
            EXPECT_TRUE (pumpUntil ([&] { return script.finished() && dialogNamed ("Open") == nullptr; }))
                << "the open dialog's script stopped after step " << script.stepsDone();
        }
        if (!during->noted)
            panelUp = true; // the panel never came: the thread is let go
        handing.join();
        ASSERT_TRUE (during->handedOver) << during->report;
        ASSERT_TRUE (during->noted);
        EXPECT_EQ (during->document, work.getFullPathName()) << "what was handed over opened under the panel";
        EXPECT_FALSE (during->asked) << "asked under the panel";

        // The document shown, by the window's title (a cancelled panel leaves the settings'
        // "ImagePath" empty).
        const auto shown = [this] { return app->getMainWindow()->getName(); };
        if (row.answer != nullptr)
        {
            ASSERT_TRUE (pumpUntil (questionReady)) << "not asked before the unsaved work goes";
            EXPECT_EQ (questions().size(), 1u) << "more than one question";
            EXPECT_EQ (shown(), work.getFileName());
            ASSERT_TRUE (answer (row.answer, false));
        }
        if (row.opens != nullptr)
        {
            ASSERT_NO_FATAL_FAILURE (expectOpened (*row.opens));
        }
        else
        {
            ASSERT_TRUE (pumpUntil (
                [&] { return question() == nullptr && !main->isReadingProject() && !main->isBusy(); }));
            EXPECT_EQ (objectsShown(), 2) << "the work lost its change";
            EXPECT_FALSE (values->getBoolValue ("freshProject", true));
        }
        if (&row == rows)
            screenshot ("chosen-after-a-hand-over");
        const auto opened = row.opens != nullptr ? row.opens->getFileName() : work.getFileName();
        pump (500); // nothing more opens or is asked
        EXPECT_EQ (shown(), opened) << "what was handed over while the panel was open took the place of "
                                    << opened.quoted();
        EXPECT_EQ (question(), nullptr) << "a question was left behind";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}

// Ctrl+S on a changed board: Save's full-resolution render (held inside the board's own work by
// the test), then the Save Image panel. A photo or a project handed over during the render waits
// while the panel is open: nothing replaces the document and nothing is asked on top of the
// panel. Once the panel has closed (cancelled with Escape, or the picture saved with Return), what
// was handed over is acted on as a request made then: a photo opens, a project is asked about
// over the unsaved work.
TEST_F (HandOverWhileAskedEndToEnd, AFileHandedOverDuringSaveWaitsUntilTheSaveImagePanelHasClosed)
{
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ChalkboardApp>()));
    values->setValue ("LastDirectoryForSave", folder.get().getFullPathName());
    const struct
    {
        const char* name;
        bool handsAPhoto;     // otherwise a project
        bool savesThePicture; // Return with a name typed; otherwise Escape
        const char* answer;   // to "Save Project?" asked about the project (a key as xdotool names it)
        bool handedOpens;     // otherwise the work stays
    } rows[] = {
        {"a photo, the panel cancelled", true, false, nullptr, true},
        {"a photo, the picture saved", true, true, nullptr, true},
        {"a project, the picture saved, Alt+N", false, true, "alt+n", true},
        {"a project, the panel cancelled, Escape", false, false, "Escape", false},
    };
    const auto savePanel = [] { return findAnywhere<sx::ImageSavePanelComponent>(); };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (openTheWork());
        ASSERT_TRUE (
            clickUntil ([this] { return main->getDocument(); }, [this] { return keyboardInMainWindow(); }));
        // The change: an object that holds the next render that draws it once its gate is armed.
        auto& gate = gates.emplace_back();
        gate.armed = false;
        sxtest::addHoldingObject (*effect, gate);
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_FALSE (values->getBoolValue ("freshProject", true));
        gate.armed = true;
        const auto& handed = row.handsAPhoto ? handedPhoto : handedProject;
        const auto picture = folder.child (juce::String ("picture ") + juce::String (&row - rows) + ".jpg");

        // Once the render holds, the file is handed over; what the window has once that has been
        // acted on is noted inside the render's wait, and the render let go.
        auto during = std::make_shared<NotedAfterHandOver>();
        std::thread handing = handOverOnceReady (
            handed, [&gate] { return gate.held.load(); }, during, [&gate] { gate.letGo = true; });
        key ("ctrl+s");
        const bool panelShown = pumpUntil ([&] { return during->noted && savePanel() != nullptr; });
        if (!during->noted)
            gate.letGo = true;
        handing.join();
        ASSERT_TRUE (gate.held) << "Ctrl+S rendered nothing";
        ASSERT_TRUE (during->handedOver) << during->report;
        ASSERT_TRUE (panelShown) << "no Save Image panel";
        EXPECT_EQ (during->document, work.getFullPathName()) << "the work was replaced during the render";
        EXPECT_FALSE (during->asked) << "asked during the render";

        pump (500); // the panel open: nothing opens or is asked
        if (&row == rows + 2)
            screenshot ("save-image-panel-after-a-hand-over");
        EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName())
            << "the work was replaced while the Save Image panel was open";
        EXPECT_EQ (objectsShown(), 2);
        EXPECT_EQ (question(), nullptr) << "asked on top of the Save Image panel";
        ASSERT_TRUE (pumpUntil ([&] { return savePanel() != nullptr && nameBoxReady (*savePanel()); }))
            << "the Save Image panel went, or does not have the keys";

        if (row.savesThePicture)
        {
            ASSERT_TRUE (typeNameAndReturn (savePanel, picture.getFileNameWithoutExtension()))
                << "the name was not typed";
        }
        else
            key ("Escape");
        ASSERT_TRUE (pumpUntil ([&] { return savePanel() == nullptr; })) << "the Save Image panel stayed";
        if (row.answer != nullptr)
        {
            ASSERT_TRUE (pumpUntil (questionReady)) << "the project handed over was not asked about";
            EXPECT_EQ (questions().size(), 1u) << "more than one question";
            EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName());
            ASSERT_TRUE (answer (row.answer, false));
        }
        ASSERT_NO_FATAL_FAILURE (expectOpened (row.handedOpens ? handed : work));
        if (row.savesThePicture)
        {
            EXPECT_TRUE (pumpUntil ([&] { return picture.existsAsFile() && picture.getSize() > 1000; }))
                << picture.getFullPathName() << " was not written";
        }
        pump (300); // nothing more is asked
        EXPECT_EQ (question(), nullptr) << "a question was left behind";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}

// The work changed and a project handed over, "Save Project?" up; then a photo or a project is
// dragged from another program and dropped on the window beside the question. It waits for the
// answer as a file handed over does: Yes saves the work in place and the dropped file opens, No
// gives the work up for it, Cancel keeps the work and asks about the dropped file in its turn.
// Dropped while "Saving Project..." runs after Yes (its worker held by the test), it waits for the
// save and then opens.
TEST_F (HandOverWhileAskedEndToEnd, AFileDroppedWhileAskedOrWhileTheWorkIsSavedWaitsAsAHandOverDoes)
{
    if (!sxtest::HelperProgram::canRun())
        GTEST_SKIP() << "needs python3-gi and gir1.2-gtk-3.0 (scripts/install-deps.sh) for the drag source";
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<HeldReadApp>()));
    auto& product = dynamic_cast<HeldReadComponent&> (*main);
    const struct
    {
        const char* name;
        bool dropsAPhoto;   // otherwise a project
        bool duringTheSave; // dropped while "Saving Project..." runs after Yes; else under the question
        std::vector<Answer> answers; // each but the last keeps the work and is asked again
        bool droppedOpens;           // otherwise the work stays
        bool workSaved;
    } rows[] = {
        {"a photo under the question, Yes clicked", true, false, {{"Yes", true}}, true, true},
        {"a project under the question, Alt+N", false, false, {{"alt+n", false}}, true, false},
        {"a photo under the question, Cancel clicked, asked again, Escape",
         true,
         false,
         {{"Cancel", true}, {"Escape", false}},
         false,
         false},
        {"a project during Saving Project... after Yes", false, true, {{"Yes", true}}, true, true},
        {"a photo during Saving Project... after Yes", true, true, {{"Yes", true}}, true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_NO_FATAL_FAILURE (openTheWorkAndChangeIt());
        const auto workBytes = bytesOf (work);
        const auto& dropped = row.dropsAPhoto ? handedPhoto : handedProject;
        // The drag source sits beside the program's window, in the display's free top-left corner;
        // the file is dropped on the canvas's left end, clear of the question and of the save's
        // overlay, both centred.
        sxtest::DragSource source (folder, dropped, {8, 8});
        ASSERT_FALSE (app->getMainWindow()->getScreenBounds().intersects (source.getArea()))
            << "no room beside the window";
        ASSERT_TRUE (source.waitUntilReady()) << source.output();
        const auto canvas = main->getDocument()->getScreenBounds();
        const juce::Point<int> dropAt (canvas.getX() + 40, canvas.getCentreY());

        ASSERT_NO_FATAL_FAILURE (launchAgainWith (asked));
        ASSERT_TRUE (pumpUntil (questionReady)) << "not asked before the unsaved work goes";
        ASSERT_FALSE (question()->getScreenBounds().contains (dropAt)) << "no room beside the question";
        if (!row.duringTheSave)
        {
            source.startDrag (dropAt);
            ASSERT_TRUE (source.waitForDrop()) << "the drag source said: " << source.output();
            ASSERT_TRUE (sxtest::deliverPostedMessages());
            if (&row == rows)
                screenshot ("drop-while-asked");
            EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName())
                << "the work was replaced under the question";
            EXPECT_EQ (questions().size(), 1u) << "more than one question";
        }
        std::thread dropping;
        auto during = std::make_shared<NotedAfterHandOver>();
        if (row.duringTheSave)
        {
            // Once the save is held the file is dropped; what the window has once the drop has
            // been taken is noted inside the save's wait, and the save let go.
            const auto save = product.holdNextSave();
            dropping = std::thread (
                [this, save, during, &source, dropAt]
                {
                    if (sxtest::waitUntil ([save] { return save->isHeld(); }))
                    {
                        source.startDrag (dropAt);
                        during->handedOver = source.waitForDrop();
                    }
                    juce::MessageManager::callAsync (
                        [this, save, during]
                        {
                            during->document = values->getValue ("ImagePath");
                            during->asked = question() != nullptr && question()->isCurrentlyModal();
                            during->noted = true;
                            save->release();
                        });
                });
        }

        ASSERT_NO_FATAL_FAILURE (answerInTurn (row.answers));
        if (row.duringTheSave)
        {
            const bool noted = pumpUntil ([&] { return during->noted.load(); });
            dropping.join();
            ASSERT_TRUE (noted);
            ASSERT_TRUE (during->handedOver) << "the drag source said: " << source.output();
            EXPECT_EQ (during->document, work.getFullPathName())
                << "the work was replaced while it was saved";
            EXPECT_FALSE (during->asked) << "asked while the work was saved";
        }
        ASSERT_NO_FATAL_FAILURE (expectOpened (row.droppedOpens ? dropped : work));
        pump (300); // nothing more is asked
        EXPECT_EQ (question(), nullptr) << "a question was left behind";
        EXPECT_EQ (values->getBoolValue ("freshProject", false), row.droppedOpens);
        if (row.workSaved)
            EXPECT_EQ (sxtest::objectsInProject (work), 2) << "Yes did not save the work it was asked about";
        else
            EXPECT_TRUE (bytesOf (work) == workBytes) << "the work's file was written";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}

// A project cut short chosen in Get Photo's panel: "Cannot Open Project" shows. A file dropped on
// the window or handed over by a later launch while the alert shows waits until it has closed:
// over changed work, a project is not asked about over the alert (Return, pressed for the alert's
// OK, closes the alert and saves nothing), then it is, and the answer holds (Alt+N opens it, Escape
// keeps the work); over saved work, a photo or a project does not open behind the alert, and opens
// once OK has closed it, nothing asked.
TEST_F (HandOverWhileAskedEndToEnd, AFileDroppedOrHandedOverWhileAnAlertShowsIsAskedAboutOnceItHasClosed)
{
    if (!sxtest::HelperProgram::canRun())
        GTEST_SKIP() << "needs python3-gi and gir1.2-gtk-3.0 (scripts/install-deps.sh) for the drag source";
    ASSERT_NO_FATAL_FAILURE (launch (std::make_unique<ChalkboardApp>()));
    const auto cutShort = folder.child ("Cut Short.jhp");
    {
        const auto whole = bytesOf (board);
        ASSERT_TRUE (cutShort.replaceWithData (whole.getData(), whole.getSize() / 2));
    }
    const struct
    {
        const char* name;
        bool byDrop;      // otherwise handed over by a later launch
        bool handsAPhoto; // otherwise a project
        bool workChanged; // otherwise the work is saved
        // To "Save Project?" once the alert has closed (a key as xdotool names it); null when
        // nothing is asked.
        const char* answer;
        bool handedOpens; // otherwise the work stays
    } rows[] = {
        {"a project dropped, Alt+N", true, false, true, "alt+n", true},
        {"a project handed over, Escape", false, false, true, "Escape", false},
        {"a photo dropped over saved work", true, true, false, nullptr, true},
        {"a photo handed over over saved work", false, true, false, nullptr, true},
        {"a project handed over over saved work", false, false, false, nullptr, true},
    };
    const auto alert = [] { return findAnywhere<SxAlertComponent> ([] (auto& a) { return !a.dismissed; }); };
    // The alert rests, and has the keys in the active window.
    const auto alertHasTheKeys = [&]
    {
        auto* shown = alert();
        return shown != nullptr && !shown->animator.isAnimating (shown) && shown->hasKeyboardFocus (true) &&
               mainWindowActive();
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        if (row.workChanged)
            ASSERT_NO_FATAL_FAILURE (openTheWorkAndChangeIt());
        else
            ASSERT_NO_FATAL_FAILURE (openTheWork());
        const auto workBytes = bytesOf (work);
        const auto& handed = row.handsAPhoto ? handedPhoto : handedProject;
        std::optional<sxtest::DragSource> source;
        if (row.byDrop)
        {
            // Beside the window, in the display's free top-left corner.
            source.emplace (folder, handed, juce::Point<int> (8, 8));
            ASSERT_FALSE (app->getMainWindow()->getScreenBounds().intersects (source->getArea()))
                << "no room beside the window";
            ASSERT_TRUE (source->waitUntilReady()) << source->output();
        }

        ASSERT_TRUE (typePathIntoOpenDialog ("Open", cutShort,
                                             [this]
                                             {
                                                 if (auto* button =
                                                         findShowingNamed (*main, "getPhotoButton"))
                                                     click (*button);
                                             }));
        ASSERT_TRUE (pumpUntil (alertHasTheKeys)) << "no alert with the keys";
        EXPECT_EQ (alert()->getTitle(), "Cannot Open Project");

        if (row.byDrop)
        {
            // On the canvas's left end, clear of the alert at the top.
            const auto canvas = main->getDocument()->getScreenBounds();
            const juce::Point<int> dropAt (canvas.getX() + 40, canvas.getCentreY());
            ASSERT_FALSE (alert()->getScreenBounds().contains (dropAt)) << "no room beside the alert";
            source->startDrag (dropAt);
            ASSERT_TRUE (source->waitForDrop()) << "the drag source said: " << source->output();
            ASSERT_TRUE (sxtest::deliverPostedMessages());
        }
        else
            ASSERT_NO_FATAL_FAILURE (launchAgainWith (handed));
        ASSERT_TRUE (pumpUntil ([this] { return !main->isReadingProject(); }));
        pump (300); // nothing is asked or opened while the alert shows
        if (&row == rows)
            screenshot ("drop-while-an-alert-shows");
        EXPECT_EQ (question(), nullptr) << "asked on top of the alert";
        EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName()) << "opened behind the alert";
        ASSERT_NE (alert(), nullptr) << "the alert went";

        ASSERT_TRUE (pumpUntil (alertHasTheKeys)) << "the alert lost the keys";
        key ("Return");
        ASSERT_TRUE (pumpUntil ([&] { return alert() == nullptr; })) << "Return did not close the alert";
        if (row.answer != nullptr)
        {
            ASSERT_TRUE (pumpUntil (questionReady)) << "not asked about once the alert had closed";
            EXPECT_EQ (questions().size(), 1u) << "more than one question";
            EXPECT_EQ (values->getValue ("ImagePath"), work.getFullPathName());
            EXPECT_TRUE (bytesOf (work) == workBytes) << "the Return meant for the alert saved the work";
            ASSERT_TRUE (answer (row.answer, false));
        }

        ASSERT_NO_FATAL_FAILURE (expectOpened (row.handedOpens ? handed : work));
        pump (300); // nothing more is asked
        EXPECT_EQ (question(), nullptr) << "a question was left behind";
        EXPECT_EQ (values->getBoolValue ("freshProject", false), row.handedOpens || !row.workChanged);
        if (!row.handsAPhoto)
        {
            EXPECT_EQ (objectsShown(), row.handedOpens || !row.workChanged ? 1 : 2) << "the board shown";
        }
        EXPECT_TRUE (bytesOf (work) == workBytes) << "the work's file was written";
        ASSERT_NO_FATAL_FAILURE (expectKeysWork (*effect, row.name));
    }
}
