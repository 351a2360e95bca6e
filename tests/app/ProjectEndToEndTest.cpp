// Projects in the product's window, driven by real X input (xdotool): crop the photo by
// dragging the crop handles, save the board as a project through the share menu's save dialog
// (the name typed), quit, start again with the project on the command line and find the same
// photo and settings, and the same board at every later opening, fitted into the canvas as a photo
// named there is; and a photo dropped on the window from another program (XDND) opens; with the
// project menu on, the get-photo button offers a photo or a project. Text another program put on
// the clipboard, a vertical tab and U+0001 in it, pasted into a text bubble, comes back exactly
// when the saved project is opened again. A project with a placed object that no longer reads
// opens without it and says which one; one whose paint layer only decoding shows damaged says so
// too, and its file is written over only once the person answers Replace.
#include "HelperProgram.h"
#include "RealInputFixture.h"
#include "app/ChalkboardApp.h"
#include "app/ChalkboardAppComponent.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/OrvixMainWindow.h"
#include "helpers/DamagedPictures.h"
#include "imaging/ProjectFile.h"
#include "imaging/StoredPictureText.h"
#include "model/LayerManager.h"
#include "model/SubLayerStorage.h"
#include "outreach/SxProShareController.h"
#include "panels/ImageList.h"
#include "panels/CropController.h"
#include "panels/PresetManager.h"
#include "platform/PhotoOpenPanel.h"
#include "platform/SingleInstance.h"
#include "support/CameraPhoto.h"
#include "support/ProcessLaunch.h"
#include "platform/SettingsFiles.h"
#include "support/PhotoFixtures.h"
#include "tools/SxBrush.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The entries of a stored settings text (a property list): key and value text.
juce::StringPairArray settingsEntries (const juce::String& text)
{
    juce::StringPairArray values;
    if (auto xml = juce::parseXML (text))
        if (auto* dict = xml->getChildByName ("dict"))
            for (auto* key = dict->getChildByName ("key"); key != nullptr; key = key->getNextElementWithTagName ("key"))
                if (auto* value = key->getNextElement())
                    values.set (key->getAllSubText(), value->getAllSubText());
    return values;
}

// The keys whose values differ between two settings texts, each with both values when asked.
juce::StringArray differingSettings (const juce::String& a, const juce::String& b, bool withValues = false)
{
    const auto x = settingsEntries (a), y = settingsEntries (b);
    juce::StringArray differing;
    for (const auto& key : x.getAllKeys())
        if (x[key] != y[key])
            differing.add (withValues ? key + " " + x[key] + " -> " + y[key] : key);
    for (const auto& key : y.getAllKeys())
        if (!x.containsKey (key))
            differing.add (key);
    return differing;
}

// The values of the placed board frame's settings that differ between two stacks.
juce::String placedFrameDifference (const SxPropertySet& a, const SxPropertySet& b)
{
    auto frame = [] (const SxPropertySet& stack)
    { return settingsEntries (stack.getValue ("EffectDictionary1"))["FunItemPreset_0"]; };
    return differingSettings (frame (a), frame (b), true).joinIntoString (", ");
}

using sxtest::HelperProgram;
using sxtest::ProjectMenuApp;

class ProjectEndToEnd : public sxtest::RealInputFixture
{
protected:
    // Starts the application as the process entry does, with the paths of its command line, and
    // waits until start-up is complete; the first launch's tips count as seen.
    template <typename App = ChalkboardApp>
    GenericAppComponent* startApplication (std::vector<juce::String> commandLine = {})
    {
        GenericApplication::setLaunchState (nullptr, std::move (commandLine));
        auto* main = RealInputFixture::startApplication (std::make_unique<App>());
        if (main == nullptr)
            return nullptr;
        pump (300);
        EXPECT_TRUE (dismissTips());
        return main;
    }

    // Quits as the quit road does up to ending the process: settings kept, work stopped, window
    // gone.
    void quitApplication()
    {
        if (auto* main = app->getMainComponent())
            sx::saveSettings (*main->getUserSettings());
        app->shutdown();
        app.reset();
        pump (200);
    }

    static juce::Point<int> screenPoint (juce::Component& c, float x, float y)
    {
        return c.localPointToGlobal (juce::Point<float> (x, y)).roundToInt();
    }

    // The program started (App, the product by default) with a camera photo of 400 x 300 opened
    // through the open panel and rendered; null, the failure reported, otherwise.
    template <typename App = ChalkboardApp> GenericAppComponent* startWithPhoto()
    {
        const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        auto* main = startApplication<App>();
        if (main == nullptr)
            return nullptr;
        sx::setOpenPanelRunner ([photo] (const sx::OpenPanelRequest&) { return photo; });
        main->getPhoto();
        if (!waitForRender (*main))
        {
            ADD_FAILURE() << "the photo did not render";
            return nullptr;
        }
        return main;
    }

    // Saves the board through the share menu's Save Project: the save dialog starts in the last
    // folder saved to (the test's folder) and takes the name typed. The project's file, or none
    // (the failure reported) when a step failed; the menu and the dialog are kept as screenshots
    // named after shots.
    juce::File saveProjectFromShareMenu (GenericAppComponent& main, const juce::String& name, const juce::String& shots)
    {
        main.getUserSettings()->setValue ("LastDirectoryForSave", folder.get().getFullPathName());
        auto findShareButton = [&main] { return findShowingNamed (main, "savePhotoButton"); };
        auto saveProjectItem = []
        {
            return findAnywhere<juce::Button> ([] (juce::Button& b) {
                return b.getName() == juce::String (GenericAppComponentLayers::kShareSaveProject)
                    && b.findParentComponentOfClass<SxProShareController>() != nullptr;
            });
        };
        if (!clickUntil (findShareButton, [&] { return saveProjectItem() != nullptr; }))
        {
            ADD_FAILURE() << "no share menu";
            return {};
        }
        pump (400);
        screenshot (shots + "-3-share-menu");
        auto chooser = [] { return dialogNamed ("Save Project"); };
        if (!clickUntil (saveProjectItem, [&] { return chooser() != nullptr; }))
        {
            ADD_FAILURE() << "no save panel";
            return {};
        }
        pump (400);
        auto nameField = [&]
        {
            auto* box = chooser();
            return box != nullptr ? findAnywhere<juce::TextEditor> ([box] (juce::TextEditor& t) { return box->isParentOf (&t); })
                                  : nullptr;
        };
        if (!tryUntil (
                [&]
                {
                    if (auto* field = nameField())
                    {
                        click (*field);
                        xdo ({"key", "ctrl+a"});
                        xdo ({"type", "--delay", "10", name});
                        pump (200);
                    }
                },
                [&] { auto* field = nameField(); return field != nullptr && field->getText() == name; }))
        {
            ADD_FAILURE() << "the name was not typed";
            return {};
        }
        screenshot (shots + "-4-save-panel");
        const auto project = folder.child (name + ".jhp");
        auto saveButton = [&]
        {
            auto* box = chooser();
            return box != nullptr ? findAnywhere<juce::TextButton> ([box] (juce::TextButton& b) {
                return box->isParentOf (&b) && b.getButtonText() == "Save";
            })
                                  : nullptr;
        };
        if (!clickUntil (saveButton, [&] { return chooser() == nullptr; }))
        {
            ADD_FAILURE() << "the save panel stayed";
            return {};
        }
        if (!pumpUntil ([&] { return project.existsAsFile() && main.getUserSettings()->getBoolValue ("freshProject", false); }))
        {
            ADD_FAILURE() << "the project was not saved";
            return {};
        }
        return project;
    }

    // Changes the board a project stores, as a hand editing the file would: edit is given the
    // board's settings and the key of the first of its first count objects of that class. The
    // object's place on the board (from 0), or -1 (the failure reported) when a step failed.
    static int
    editStoredObject (const juce::File& project, const juce::String& className, int count,
                      const std::function<void (SxPropertySet& board, const juce::String& key)>& edit)
    {
        juce::String error;
        auto read = sx::project::readProjectFile (project, error);
        SxPropertySet board;
        if (!read.has_value() || !readSettingsFromText (read->body, "EffectDictionary1", board))
        {
            ADD_FAILURE() << "the project does not read: " << error;
            return -1;
        }
        for (int i = 0; i < count; ++i)
        {
            const auto key = "FunItemPreset_" + juce::String (i);
            if (!board.getValue (key).contains (className))
                continue;
            edit (board, key);
            storeSettingsAsText (read->body, "EffectDictionary1", board);
            if (!sx::project::writeProjectFile (project, read->body, *read->photo, 72.0f, 72.0f, nullptr,
                                                error))
            {
                ADD_FAILURE() << "the project was not written: " << error;
                return -1;
            }
            return i;
        }
        ADD_FAILURE() << "no " << className << " on the board";
        return -1;
    }

    // The product started as startApplication does, with the project on its command line, but the
    // alert it raises (modal) left for the person to click away; null, the failure reported, when
    // nothing was told.
    template <typename App> GenericAppComponent* startTellingOf (const juce::File& project)
    {
        GenericApplication::setLaunchState (nullptr, {project.getFullPathName()});
        auto* main = RealInputFixture::startApplication (std::make_unique<App>());
        if (main == nullptr || !pumpUntil ([&] { return !shownAlerts().empty(); }))
        {
            ADD_FAILURE() << "nothing was told";
            return nullptr;
        }
        return main;
    }

    // Clicks the alert shown away, as a person does; false when it stayed.
    bool clickAlertAway()
    {
        return clickUntil (
            [&]() -> juce::Component*
            {
                const auto alerts = shownAlerts();
                if (alerts.empty())
                    return nullptr;
                for (auto* child : alerts.front()->getChildren())
                    if (child->getName() == "sxAlertDoneButton")
                        return child;
                return nullptr;
            },
            [&] { return shownAlerts().empty(); });
    }
};
} // namespace

TEST_F (ProjectEndToEnd, CropSaveQuitReopenShowsTheSameBoard)
{
    auto* main = startWithPhoto<ProjectMenuApp>();
    ASSERT_NE (main, nullptr);
    const int openedWidth = main->getOriginalImage()->width, openedHeight = main->getOriginalImage()->height;

    // Crop: the top bar's button opens the panel; the top-left handle goes a quarter in, the
    // bottom-right one a fifth in, and Apply cuts the photo.
    auto findCropButton = [main] { return findShowingNamed (*main, "cropButton"); };
    auto cropPanel = [] { return findAnywhere<CropController> ([] (CropController& c) { return c.view != nullptr; }); };
    ASSERT_TRUE (clickUntil (findCropButton, [&] { return cropPanel() != nullptr; })) << "the crop panel did not open";
    pump (400); // the call-out finishes appearing
    // The view is looked up for each step: a stray click elsewhere would close the panel.
    auto cropView = [&]() -> CropInsideComponent* { auto* p = cropPanel(); return p != nullptr ? p->view : nullptr; };
    ASSERT_NE (cropView(), nullptr);
    auto proportions = [&]
    {
        auto* v = cropView();
        return v != nullptr ? v->getCropProportions() : sx::crop::Proportions {0.0f, 0.0f, 1.0f, 1.0f};
    };
    const auto picture = cropView()->getGeometry().pictureRect;
    const float pictureWidth = picture.right - picture.left, pictureHeight = picture.bottom - picture.top;
    // Drags the corner that the function picks from the selection to a place in the picture.
    auto dragCorner = [&] (std::function<juce::Point<float> (const SxBounds&)> corner, float toX, float toY)
    {
        auto* v = cropView();
        if (v == nullptr)
            return;
        if (!raise (*v))
            return;
        const auto from = corner (v->getGeometry().cropRect);
        dragAt (screenPoint (*v, from.x, from.y),
                screenPoint (*v, picture.left + pictureWidth * toX, picture.top + pictureHeight * toY));
    };

    ASSERT_TRUE (tryUntil ([&] { dragCorner ([] (const SxBounds& r) { return juce::Point<float> (r.left + 2.0f, r.top + 2.0f); }, 0.25f, 0.25f); },
                           [&] { return proportions()[0] > 0.2f && proportions()[1] > 0.2f; }))
        << "the top-left handle did not move: " << proportions()[0] << ", " << proportions()[1];
    ASSERT_TRUE (tryUntil ([&] { dragCorner ([] (const SxBounds& r) { return juce::Point<float> (r.right - 2.0f, r.bottom - 2.0f); }, 0.8f, 0.8f); },
                           [&] { return proportions()[2] < 0.85f && proportions()[3] < 0.85f; }))
        << "the bottom-right handle did not move: " << proportions()[2] << ", " << proportions()[3];
    const auto chosen = proportions();
    EXPECT_NEAR (chosen[0], 0.25f, 0.03f);
    EXPECT_NEAR (chosen[1], 0.25f, 0.03f);
    EXPECT_NEAR (chosen[2], 0.8f, 0.03f);
    EXPECT_NEAR (chosen[3], 0.8f, 0.03f);
    screenshot ("project-1-crop-dragged");
    ASSERT_TRUE (clickUntil ([&] { auto* p = cropPanel(); return p != nullptr ? p->applyButton : nullptr; },
                             [&] { return main->getOriginalImage()->width < openedWidth; }))
        << "Apply did not crop";
    ASSERT_TRUE (waitForRender (*main));
    const int croppedWidth = main->getOriginalImage()->width, croppedHeight = main->getOriginalImage()->height;
    EXPECT_NEAR (croppedWidth, openedWidth * (chosen[2] - chosen[0]), openedWidth * 0.01 + 2);
    EXPECT_NEAR (croppedHeight, openedHeight * (chosen[3] - chosen[1]), openedHeight * 0.01 + 2);
    screenshot ("project-2-cropped");

    // Save Project from the share menu.
    const auto project = saveProjectFromShareMenu (*main, "Evening Board", "project");
    ASSERT_NE (project, juce::File());
    juce::String error;
    const auto read = sx::project::readProjectFile (project, error);
    ASSERT_TRUE (read.has_value()) << error;
    const auto& savedProject = *read;
    pump (300);

    // The board as it is when the program quits.
    main->rerender();
    pump (300);
    ASSERT_TRUE (waitForRender (*main));
    const auto board = canvasPixels (*main);
    ASSERT_FALSE (board.empty());
    const int boardWidth = main->getDocument()->getImage()->width;
    auto photoPixels = [] (GenericAppComponent& m)
    {
        const auto* p = m.getOriginalImage();
        return std::string (reinterpret_cast<const char*> (p->pixels), p->pixelCount() * 4);
    };
    const auto croppedPhoto = photoPixels (*main);

    // Quit, start again with the project named on the command line: the same photo and board.
    quitApplication();
    main = startApplication ({project.getFullPathName()});
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return main->getOriginalImage() != nullptr && main->getOriginalImage()->width == croppedWidth; }))
        << "the project did not open";
    pump (300);
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (main->getOriginalImage()->height, croppedHeight);
    EXPECT_EQ (main->getUserSettings()->getValue ("ImagePath"), project.getFullPathName());
    EXPECT_EQ (app->getMainWindow()->getName(), project.getFileName());
    ASSERT_EQ (main->getDocument()->getImage()->width, boardWidth);
    const auto reopened = canvasPixels (*main);
    ASSERT_EQ (reopened.size(), board.size());
    EXPECT_TRUE (photoPixels (*main) == croppedPhoto) << "the photo came back changed";
    // Projects keep settings as text with six significant digits, and the placed board frame's
    // height is derived again from its stored width on loading (a change of about 0.003 pixels):
    // every other setting comes back as saved. With some looks that fraction of a pixel moves the
    // board's texture, so the first reopening is compared by its settings; its board is written
    // down, and every later opening of the same file must give that board bit for bit.
    SxPropertySet stack;
    main->getLayerManager()->saveToPropertySet (stack, {});
    const auto savedSettings = savedProject.body.getValue ("EffectDictionary1");
    EXPECT_EQ (differingSettings (savedSettings, stack.getValue ("EffectDictionary1")), juce::StringArray ({"FunItemPreset_0"}))
        << differingSettings (savedSettings, stack.getValue ("EffectDictionary1")).joinIntoString (", ");
    const auto frameDrift = placedFrameDifference (savedProject.body, stack);
    EXPECT_TRUE (frameDrift.isEmpty() || frameDrift.startsWith ("scaleY ")) << frameDrift;
    size_t differing = 0;
    for (size_t i = 0; i < board.size(); ++i)
        differing += board[i] != reopened[i] ? 1 : 0;
    RecordProperty ("boardBytesChangedOnFirstReopening", std::to_string (differing));
    screenshot ("project-5-reopened");

    // The reopened board renders as itself again, and so does the project opened once more.
    main->rerender();
    pump (300);
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_TRUE (canvasPixels (*main) == reopened) << "rendering the reopened board again changed it";
    quitApplication();
    main = startApplication ({project.getFullPathName()});
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return main->getOriginalImage() != nullptr && main->getOriginalImage()->width == croppedWidth; }))
        << "the project did not open again";
    pump (300);
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_TRUE (canvasPixels (*main) == reopened) << "the project opened a second time shows another board";
}

// A project named on the command line at start is drawn fitted into the canvas once the window has
// its panels, as a photo named there is: the whole board inside the canvas, centred, its limiting
// side at the fit's 95 %. (A project handed over later, to a window already laid out, was fitted.)
TEST_F (ProjectEndToEnd, AProjectNamedAtStartIsFittedIntoTheCanvas)
{
    auto* main = startWithPhoto();
    ASSERT_NE (main, nullptr);
    const auto project = folder.child ("Board.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (project, error)) << error;
    quitApplication();

    main = startApplication ({project.getFullPathName()});
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil (
        [&] { return main->getUserSettings()->getValue ("ImagePath") == project.getFullPathName(); }))
        << "the project did not open";
    ASSERT_TRUE (waitForRender (*main));
    auto& canvas = *main->getDocument();
    // The window as it stays: the effect panel and the preset browser in, their slides over.
    const auto laidOut = [&]
    {
        auto* panel = main->getEffectControlComponent();
        auto* browser = main->getPresetBrowser();
        return panel != nullptr && panel->getRight() == main->getWidth() && browser != nullptr &&
               browser->isOpen() && !browser->isSliding();
    };
    // The board as the canvas draws it, in the canvas's own pixels.
    const auto drawnBoard = [&] { return canvas.toScreenRect (canvas.getImageBounds()); };
    const auto fitted = [&]
    {
        const auto board = drawnBoard();
        const float w = static_cast<float> (canvas.getWidth()), h = static_cast<float> (canvas.getHeight());
        const float across = std::max ((board.right - board.left) / w, (board.bottom - board.top) / h);
        return board.left >= 0.0f && board.top >= 0.0f && board.right <= w && board.bottom <= h &&
               std::abs (across - 0.95f) < 0.01f && std::abs ((board.left + board.right) - w) < 3.0f &&
               std::abs ((board.top + board.bottom) - h) < 3.0f;
    };
    EXPECT_TRUE (pumpUntil ([&] { return laidOut() && fitted(); }))
        << "the board " << drawnBoard().left << ", " << drawnBoard().top << " to " << drawnBoard().right
        << ", " << drawnBoard().bottom << " in a canvas of " << canvas.getWidth() << " x "
        << canvas.getHeight();
    screenshot ("project-at-start");
}

TEST_F (ProjectEndToEnd, APhotoDraggedFromAnotherProgramOpens)
{
    if (!HelperProgram::canRun())
        GTEST_SKIP() << "needs python3-gi and gir1.2-gtk-3.0 (scripts/install-deps.sh) for the drag source";
    auto* main = startWithPhoto();
    ASSERT_NE (main, nullptr);

    juce::Image image (juce::Image::RGB, 320, 240, true);
    juce::Graphics (image).fillAll (juce::Colours::teal);
    const auto dropped = folder.child ("dropped photo.png");
    {
        juce::FileOutputStream out (dropped);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    // The drag source sits beside the program's window, in the display's free top-left corner.
    sxtest::DragSource source (folder, dropped, {8, 8});
    ASSERT_FALSE (app->getMainWindow()->getScreenBounds().intersects (source.getArea()))
        << "no room beside the window";
    ASSERT_TRUE (source.waitUntilReady()) << source.output();
    pump (300);
    screenshot ("drop-1-source");

    auto* canvas = main->getDocument();
    ASSERT_NE (canvas, nullptr);
    source.startDrag (canvas->getScreenBounds().getCentre());
    ASSERT_TRUE (source.waitForDrop()) << "the drag source said: " << source.output();
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            return main->getUserSettings()->getValue ("ImagePath") == dropped.getFullPathName() &&
                   main->getOriginalImage() != nullptr && main->getOriginalImage()->width == 320;
        }))
        << "the dropped photo did not open";
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (main->getOriginalImage()->height, 240);
    EXPECT_EQ (app->getMainWindow()->getName(), dropped.getFileName());
    screenshot ("drop-2-opened");
}

// With the project menu on, the get-photo button offers a photo or a project in its pop-over, and
// each row reaches its own panel; without it (the product) the button opens the photo panel at once.
TEST_F (ProjectEndToEnd, TheGetPhotoButtonOffersAPhotoOrAProjectWhenThereIsAProjectMenu)
{
    auto* main = dynamic_cast<GenericAppComponentLayers*> (startApplication<ProjectMenuApp>());
    ASSERT_NE (main, nullptr);
    int photoPanels = 0;
    sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { ++photoPanels; return juce::File(); });
    auto& window = *app->getMainWindow();
    window.setSize (1024, 625);
    pump (300);
    auto getPhotoButton = [main] { return findShowingNamed (*main, "getPhotoButton"); };
    auto popoverShown = [main]
    {
        auto* popover = main->getProjectPopover();
        return popover != nullptr && popover->getCallOut() != nullptr && popover->getCallOut()->isShowing();
    };

    ASSERT_TRUE (clickUntil (getPhotoButton, popoverShown)) << "no pop-over at the get-photo button";
    pump (300);
    screenshot ("project-popover");
    auto* popover = main->getProjectPopover();
    EXPECT_EQ (popover->getName(), "openProjectImageComboBox");
    ASSERT_EQ (popover->getNumItems(), 2);
    EXPECT_EQ (popover->getItemText (0), "Open Image");
    EXPECT_EQ (popover->getItemText (1), "Open Project");
    EXPECT_EQ (photoPanels, 0) << "the photo panel waits for the choice";
    const auto button = getPhotoButton()->getScreenBounds();
    EXPECT_TRUE (popover->getCallOut()->getScreenBounds().expanded (20).intersects (button)) << "shown at the button";

    // "Open Image": the photo panel, once the pop-over has gone.
    clickAt (screenCentre (*popover->getItemButton (0)));
    ASSERT_TRUE (pumpUntil ([&] { return photoPanels == 1; })) << "Open Image reached no photo panel";
    EXPECT_FALSE (popoverShown());
    EXPECT_EQ (dialogNamed ("Open Project"), nullptr);

    // Escape closes the pop-over without a choice; the next click opens a new one.
    ASSERT_TRUE (clickUntil (getPhotoButton, popoverShown));
    pump (300);
    ASSERT_TRUE (tryUntil ([&] { key ("Escape"); }, [&] { return !popoverShown(); }));
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (photoPanels, 1);
    EXPECT_EQ (dialogNamed ("Open Project"), nullptr);

    // "Open Project": the project panel; Escape closes it and the keys work again. The panel runs a
    // modal loop of its own, so its Escape is scripted (sxtest::ScriptedInput).
    ASSERT_TRUE (clickUntil (getPhotoButton, popoverShown));
    pump (300);
    {
        sxtest::ScriptedInput script ({
            {[]
             {
                 auto* panel = dialogNamed ("Open Project");
                 return panel != nullptr && panel->isShowing() && panel->getPeer() != nullptr &&
                        panel->getPeer()->isFocused();
             },
             [] {
                 return juce::StringArray{"key", "Escape"};
             }},
        });
        ASSERT_TRUE (clickUntil ([main] { return main->getProjectPopover()->getItemButton (1); },
                                 [&] { return script.finished() && dialogNamed ("Open Project") == nullptr; }))
            << "Open Project reached no project panel, or Escape did not close it (script step "
            << script.stepsDone() << ")";
    }
    EXPECT_EQ (photoPanels, 1);
    EXPECT_FALSE (popoverShown());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    quitApplication();

    // The product: the button opens the photo panel at once.
    auto* product = dynamic_cast<GenericAppComponentLayers*> (startApplication());
    ASSERT_NE (product, nullptr);
    ASSERT_TRUE (clickUntil ([product] { return findShowingNamed (*product, "getPhotoButton"); },
                             [&] { return photoPanels == 2; }))
        << "the product's get-photo button reached no photo panel";
    EXPECT_EQ (product->getProjectPopover(), nullptr);
}

TEST_F (ProjectEndToEnd, TextPastedIntoABubbleFromAnotherProgramReopensExactly)
{
    // What a word processor puts on the clipboard for "Hi", a line break, "there": the line break
    // as a vertical tab; and a control character picked up on the way.
    const juce::String pasted = juce::String ("Hi") + juce::String::charToString (0x0b) + "there" +
                                juce::String::charToString (0x01) + "!";
    if (!HelperProgram::canRun())
        GTEST_SKIP() << "needs python3-gi and gir1.2-gtk-3.0 (scripts/install-deps.sh) for the clipboard's owner";
    auto* main = startWithPhoto<ProjectMenuApp>();
    ASSERT_NE (main, nullptr);
    auto bubbleOf = [] (GenericAppComponent& m) -> SxChalkboardBubbleItem*
    {
        if (auto* effect = dynamic_cast<ChalkboardEffect*> (m.getLayerManager()->getFirstEffectLayer()))
            for (auto* item : effect->getItems())
                if (auto* bubble = dynamic_cast<SxChalkboardBubbleItem*> (item))
                    return bubble;
        return nullptr;
    };
    auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    ASSERT_TRUE (clickUntil ([&] { return effect->addFunBubbleButton.getComponent(); },
                             [&] { return bubbleOf (*main) != nullptr; }))
        << "no bubble was added";
    ASSERT_TRUE (waitForRender (*main));

    // The text on the clipboard, held by another program until the test ends.
    const auto clip = folder.child ("clipboard.txt");
    ASSERT_TRUE (clip.replaceWithText (pasted, false, false, nullptr));
    HelperProgram holder (folder, "clipboard_owner.py", {clip.getFullPathName()});
    ASSERT_TRUE (holder.waitUntilReady()) << holder.output();

    // Ctrl+V in the bubble's editor, then Return.
    auto editor = shownNamed<juce::TextEditor> ("SxChalkboardBubbleItemTextEditor");
    ASSERT_NE (editor, nullptr);
    scrollIntoView (*editor);
    ASSERT_TRUE (clickUntil ([&] { return editor.getComponent(); }, [&] { return editor->hasKeyboardFocus (false); }));
    ASSERT_TRUE (tryUntil (
        [&]
        {
            key ("ctrl+a");
            key ("ctrl+v");
        },
        [&] { return editor != nullptr && editor->getText() == pasted; }))
        << "the editor holds " << (editor != nullptr ? editor->getText().quoted() : juce::String ("nothing"));
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { auto* b = bubbleOf (*main); return b != nullptr && b->textEditorString == pasted; }));
    ASSERT_TRUE (waitForRender (*main));
    screenshot ("pasted-1-bubble");

    const auto project = saveProjectFromShareMenu (*main, "Pasted Board", "pasted");
    ASSERT_NE (project, juce::File());
    quitApplication();

    // Opened again from the command line: the bubble is there with the text as pasted.
    main = startApplication ({project.getFullPathName()});
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return main->getUserSettings()->getValue ("ImagePath") == project.getFullPathName(); }))
        << "the project did not open";
    ASSERT_TRUE (waitForRender (*main));
    auto* reopened = bubbleOf (*main);
    ASSERT_NE (reopened, nullptr) << "the bubble is gone";
    EXPECT_TRUE (reopened->textEditorString == pasted) << reopened->textEditorString.quoted();
    screenshot ("pasted-2-reopened");
}

// A project one of whose placed objects no longer reads, opened from the command line: the rest of
// the board opens, and one alert says which object was left out until the person clicks it away.
TEST_F (ProjectEndToEnd, AProjectWithAnObjectThatCannotBeReadOpensTheRestAndSaysWhich)
{
    auto* main = startWithPhoto<ProjectMenuApp>();
    ASSERT_NE (main, nullptr);
    auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    // A text bubble and a second photo beside the photo object.
    ASSERT_TRUE (clickUntil ([&] { return effect->addFunBubbleButton.getComponent(); },
                             [&] { return effect->getItems().size() == 2; }))
        << "no bubble was added";
    auto* picture = new SxImageRgbaBytes (60, 40);
    picture->fill (sxPackColor (250, 240, 20, 255));
    effect->addImageItem (picture);
    ASSERT_EQ (effect->getItems().size(), 3u);
    ASSERT_TRUE (waitForRender (*main));
    const auto project = saveProjectFromShareMenu (*main, "Damaged Board", "damaged");
    ASSERT_NE (project, juce::File());
    quitApplication();

    // The bubble's stored set loses its end, as a file cut or edited by hand would.
    const int bubble = editStoredObject (
        project, "ChalkboardBubbleItem", 3,
        [] (SxPropertySet& board, const juce::String& key)
        { board.setString (key, board.getValue (key).upToLastOccurrenceOf ("</dict>", false, false)); });
    ASSERT_GE (bubble, 0);

    main = startTellingOf<ChalkboardApp> (project);
    ASSERT_NE (main, nullptr);
    auto* alert = shownAlerts().front();
    EXPECT_EQ (alert->getTitle(), "Damaged Project");
    EXPECT_EQ (alert->getMessage(),
               "The project \"Damaged Board.jhp\" is damaged: the text bubble (object " +
                   juce::String (bubble + 1) +
                   " of 3 on the board) cannot be read and was left out. The rest of the "
                   "board opened.");
    EXPECT_TRUE (SxAlertComponent::messageShowsWhole (alert->getMessage()));
    EXPECT_EQ (shownAlerts().size(), 1u) << "told once";
    auto* opened = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (opened, nullptr);
    ASSERT_EQ (opened->getItems().size(), 2u) << "the photo object and the second photo";
    for (auto* item : opened->getItems())
        EXPECT_EQ (item->getClassName(), "ChalkboardImageItem");
    pump (600); // the sheet finishes dropping in
    screenshot ("damaged-project-alert");

    // Clicked away as a person does.
    ASSERT_TRUE (clickAlertAway()) << "the alert stayed";
    ASSERT_TRUE (waitForRender (*main));
    screenshot ("damaged-project-opened");
}

// A project whose clip art's paint layer is damaged where only decoding it shows (the stored PNG's
// header reads, its image data does not inflate, its checksum holds), opened from the command line:
// the alert tells it as damage found at reading is told, until the person clicks it away; Save
// Project then asks where, offering the project's own name, and the file stays as it was until the
// person answers "Replace File?" with Replace.
TEST_F (ProjectEndToEnd, APaintLayerThatDoesNotDecodeIsToldAndTheFileKeptUntilReplace)
{
    auto* main = startWithPhoto<ProjectMenuApp>();
    ASSERT_NE (main, nullptr);
    auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    // Clip art from the library, as a person adds it, then painted.
    const auto firstPicture = [&]() -> juce::Component*
    {
        auto* library = dynamic_cast<ImageList*> (effect->funStuffLibraryList.get());
        return library != nullptr && !library->itemButtons.empty() ? library->itemButtons.front() : nullptr;
    };
    ASSERT_TRUE (clickUntil ([&] { return effect->addFunStuffButton.getComponent(); }, [&]
                             { return effect->libraryPopoverBox != nullptr && firstPicture() != nullptr; }))
        << "no library";
    pump (300);
    ASSERT_TRUE (clickUntil (firstPicture, [&] { return effect->getItems().size() == 2; })) << "no clip art";
    auto* art = dynamic_cast<SxChalkboardFunItem*> (
        effect->getItems()[0]->getClassName() == "ChalkboardFunItem" ? effect->getItems()[0]
                                                                     : effect->getItems()[1]);
    ASSERT_NE (art, nullptr);
    SxBrush brush (30.0f, 0.5f, 1.0f);
    art->paintStroke (art->center, brush, sxPackColor (230, 60, 40, 200), false);
    ASSERT_TRUE (art->colorBrushImage);
    ASSERT_TRUE (waitForRender (*main));
    const auto project = saveProjectFromShareMenu (*main, "Painted Board", "painted");
    ASSERT_NE (project, juce::File());
    quitApplication();

    // The paint layer's image data no longer inflates; its checksum is made to hold.
    const int object = editStoredObject (
        project, "ChalkboardFunItem", 2,
        [] (SxPropertySet& board, const juce::String& key)
        {
            SxPropertySet stored;
            stored.restoreFromXml (*board.getXmlValue (key));
            std::shared_ptr<const juce::MemoryBlock> layer;
            ASSERT_EQ (sx::readPictureBytes (stored, "colorBrushImage", layer),
                       sx::StoredPictureState::intact);
            sx::storePictureBytes (stored, "colorBrushImage", sxtest::pngWhoseDataDoesNotInflate (*layer));
            board.setValue (key, stored.createXml().get());
        });
    ASSERT_GE (object, 0);
    const auto key = "FunItemPreset_" + juce::String (object);
    const auto damagedFile = sxtest::readBytes (project);

    main = startTellingOf<ProjectMenuApp> (project);
    ASSERT_NE (main, nullptr);
    auto* alert = shownAlerts().front();
    EXPECT_EQ (alert->getTitle(), "Damaged Project");
    EXPECT_EQ (alert->getMessage(),
               "The project \"Painted Board.jhp\" is damaged: the color brushing of the Fun "
               "Stuff object (object " +
                   juce::String (object + 1) +
                   " of 2 on the board) is damaged and was left out. The rest of the "
                   "board opened.");
    EXPECT_EQ (shownAlerts().size(), 1u) << "told once";
    pump (600); // the sheet finishes dropping in
    screenshot ("undecodable-paint-alert");
    ASSERT_TRUE (clickAlertAway()) << "the alert stayed";
    ASSERT_TRUE (waitForRender (*main));

    // Save Project, as a person chooses it: the save dialog asks where, the project's own name in
    // its own folder offered.
    auto findShareButton = [&main] { return findShowingNamed (*main, "savePhotoButton"); };
    auto saveProjectItem = []
    {
        return findAnywhere<juce::Button> (
            [] (juce::Button& b)
            {
                return b.getName() == juce::String (GenericAppComponentLayers::kShareSaveProject) &&
                       b.findParentComponentOfClass<SxProShareController>() != nullptr;
            });
    };
    ASSERT_TRUE (clickUntil (findShareButton, [&] { return saveProjectItem() != nullptr; }))
        << "no share menu";
    pump (400);
    const auto chooser = [] { return dialogNamed ("Save Project"); };
    ASSERT_TRUE (clickUntil (saveProjectItem, [&] { return chooser() != nullptr; }))
        << "saved in place without asking where";
    ASSERT_TRUE (pumpUntil ([&] { return chooser() != nullptr && nameBoxOf (*chooser()) != nullptr; }));
    EXPECT_EQ (nameBoxOf (*chooser())->getText(), project.getFileName());
    EXPECT_TRUE (sxtest::readBytes (project) == damagedFile);
    const auto question = []
    {
        return findAnywhere<juce::AlertWindow> ([] (juce::AlertWindow& a)
                                                { return a.getName() == "Replace File?"; });
    };
    ASSERT_TRUE (clickUntil ([&]() -> juce::Component*
                             { return chooser() != nullptr ? buttonIn (*chooser(), "Save") : nullptr; },
                             [&] { return question() != nullptr; }))
        << "no question before replacing";
    pump (300);
    screenshot ("undecodable-paint-replace");
    EXPECT_TRUE (sxtest::readBytes (project) == damagedFile) << "written before Replace was answered";
    ASSERT_TRUE (clickUntil ([&]() -> juce::Component*
                             { return question() != nullptr ? buttonIn (*question(), "Replace") : nullptr; },
                             [&] { return question() == nullptr; }))
        << "Replace was not taken";
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            return !(sxtest::readBytes (project) == damagedFile) &&
                   main->getUserSettings()->getBoolValue ("freshProject", false);
        }))
        << "not written after Replace";

    // What was written is the board as it opened: the clip art without its paint layer.
    juce::String error;
    const auto written = sx::project::readProjectFile (project, error);
    ASSERT_TRUE (written.has_value()) << error;
    SxPropertySet board;
    ASSERT_TRUE (readSettingsFromText (written->body, "EffectDictionary1", board));
    EXPECT_TRUE (board.getValue (key).contains ("ChalkboardFunItem"));
    EXPECT_FALSE (board.getValue (key).contains ("colorBrushImage"));
}
