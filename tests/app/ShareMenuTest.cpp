// The save button's share menu and file drops in the product's main component.
#include "app/ChalkboardAppComponent.h"
#include "imaging/ProjectFile.h"
#include "panels/CropController.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/AppPaths.h"
#include "platform/UrlOpener.h"
#include "support/ProjectReads.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Depth-first search in child order: a child's own name is compared before its descendants are
// entered, and parent itself is never compared. Returns nullptr when nothing matches, which the
// crop test below uses to tell that a panel is gone.
juce::Component* findNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;
        if (auto* inner = findNamed (*child, name))
            return inner;
    }
    return nullptr;
}

// The constructor redirects the paths and the URL opener before any component exists, so start()
// has to come after it and not from a static. The component can be reset and start() called again
// within one test; the roots and the folder stay, so the second component finds what the first one
// left.
class ShareMenu : public ::testing::Test
{
protected:
    ShareMenu()
    {
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        // The script appends its first argument as one line to opened.txt, so two openings would
        // leave two lines. The explicit "\n" line ending matters: a carriage return after
        // "/bin/sh" would become part of the interpreter's name and the script would not run.
        opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.getFullPathName() + "'\n", false, false, "\n");
        opener.setExecutePermission (true);
        sx::setUrlOpenerProgram (opener.getFullPathName());
    }
    ~ShareMenu() override
    {
        // Destroyed here, while the overrides still hold. Left to the member's own destruction it
        // would go after this body, with the real roots and the default opener back in force.
        component.reset();
        sx::setUrlOpenerProgram ({});
        sx::paths::clearOverrideRoots();
    }
    void start()
    {
        component = std::make_unique<ChalkboardAppComponent>();
        component->startUp();
        component->setSize (1024, 660);
        component->buildInterface();
        // The timer's callback is called by hand, so this stage of the start has run when start()
        // returns instead of waiting for a timer to fire.
        component->timerCallback (GenericAppComponent::kTimerInitialiseComplete);
    }
    // Opens a plain photo of one colour, as a person opens a file, and waits for its render.
    void openPlainPhoto (juce::Colour colour, int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics (image).fillAll (colour);
        const auto photo = folder.child ("photo.png");
        {
            // The inner block closes the stream, so that the whole file is on disk before
            // openImage reads it.
            juce::FileOutputStream out (photo);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        component->openImage (photo, false);
        waitWhileBusy();
    }
    void waitWhileBusy()
    {
        sxtest::waitUntil ([this] { return !component->isBusy(); }, sxtest::hangLimitMs, 5);
    }
    juce::StringArray openedAddresses()
    {
        sxtest::waitUntil ([this] { return opened.existsAsFile(); }, sxtest::hangLimitMs, 10);
        // The shell creates the file for the redirection before printf writes to it, so existing
        // does not yet mean filled; the pause leaves time for the text.
        juce::Thread::sleep (50);
        // Without trim the final newline would add an empty string, and one address would count as
        // two.
        return juce::StringArray::fromLines (opened.loadFileAsString().trim());
    }

    // Members are destroyed in reverse order: the framework is declared first so that it outlives
    // everything below, and folder precedes the two files whose paths are made from it.
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    juce::File opener = folder.child ("opener.sh"), opened = folder.child ("opened.txt");
    std::unique_ptr<ChalkboardAppComponent> component;
};
} // namespace

TEST_F (ShareMenu, TheSaveButtonOpensTheMenuAndItsRowsAct)
{
    start();
    auto* save = findNamed (*component, "savePhotoButton");
    ASSERT_NE (save, nullptr);
    for (int round = 0; round < 2; ++round) // opened twice, the rows are there once
    {
        component->controlChanged (save);
        ASSERT_TRUE (component->isShareMenuOpen());
        juce::StringArray rows;
        // Joining the names checks order, count and repeats in one comparison; rows added again by
        // the second opening would lengthen the string.
        for (const auto& entry : component->getSharePanel()->getEntries())
            rows.add (entry->name);
        EXPECT_EQ (rows.joinIntoString (","), "Save,Save Preset,Follow Us,Newsletter Signup,Email Support") << round;
        component->closeSharePanel();
        EXPECT_FALSE (component->isShareMenuOpen());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    component->controlChanged (save);
    // Choosing a row has to close the menu by itself; closeSharePanel is not called this time.
    component->menuItemChosen (GenericAppComponentLayers::kShareEmailSupport);
    EXPECT_FALSE (component->isShareMenuOpen());
    const auto addresses = openedAddresses();
    ASSERT_EQ (addresses.size(), 1);
    EXPECT_TRUE (addresses[0].startsWith ("mailto:")) << addresses[0];
    // The address may carry the subject percent-encoded, so the escapes are removed before the
    // plain text is looked for.
    EXPECT_TRUE (juce::URL::removeEscapeChars (addresses[0]).contains ("Subject=Request For Service : Slatecraft  Platform : "))
        << addresses[0];
    component->menuItemChosen (150); // no such application: nothing happens
}

TEST_F (ShareMenu, ADroppedPhotoOpensAndADroppedProjectGoesToTheProjectOpener)
{
    start();
    // Neither path is created by the test, so the answer has to come from the name alone; the
    // upper-case JHP shows that the extension's case does not matter.
    EXPECT_TRUE (component->isInterestedInFileDrag ({"/x/photo.jpg"}));
    EXPECT_TRUE (component->isInterestedInFileDrag ({"/x/work.JHP"}));

    juce::Image image (juce::Image::RGB, 64, 48, true);
    juce::Graphics (image).fillAll (juce::Colours::teal);
    const auto photo = folder.child ("dropped.png");
    {
        juce::FileOutputStream out (photo);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    // Of several dropped files the first is the one opened: the width of 64 checked below is that
    // of dropped.png.
    component->filesDropped ({photo.getFullPathName(), "/ignored/second.png"}, 10, 10);
    ASSERT_NE (component->getOriginalImage(), nullptr);
    EXPECT_EQ (component->getOriginalImage()->width, 64);
    // Lets the render finish before the fixture destroys the component.
    waitWhileBusy();
}

TEST_F (ShareMenu, AProjectKeepsTheLookAndABadOneChangesNothing)
{
    start();
    openPlainPhoto (juce::Colours::orange, 320, 240);
    // Moves the look away from the one a new document starts with, so that the comparison at the
    // end has something to show.
    component->randomizeAll();
    waitWhileBusy();

    const auto project = folder.child ("Look.jhp");
    juce::String error;
    ASSERT_TRUE (component->saveProject (project, error)) << error;
    // Kept in memory as the reference: the look read from this first save is compared at the end
    // with the one saved after reloading.
    auto stored = sx::project::readProjectFile (project, error);
    ASSERT_TRUE (stored.has_value()) << error;

    // A damaged project leaves the open document as it was.
    const auto junk = folder.child ("Junk.jhp");
    junk.replaceWithText ("VER3 not really");
    // The pointer is kept, not the size: the document must hold the very same image object after
    // the failed load.
    auto* photoBefore = component->getOriginalImage();
    const int undoBefore = component->getUndoRing().getCurrentIndex();
    EXPECT_FALSE (sxtest::loadProjectNow (*component, junk));
    EXPECT_EQ (component->getOriginalImage(), photoBefore);
    EXPECT_EQ (component->getUndoRing().getCurrentIndex(), undoBefore);

    // Another run of the program opens the project and shows the same look.
    component.reset();
    start();
    ASSERT_TRUE (sxtest::loadProjectNow (*component, project));
    waitWhileBusy();
    ASSERT_NE (component->getOriginalImage(), nullptr);
    EXPECT_EQ (component->getOriginalImage()->width, 320);
    EXPECT_EQ (component->getUndoRing().getCurrentIndex(), 0); // one snapshot: the loaded state
    // Nothing changed since: the undo count the earlier run left in the settings (two, from the
    // randomize) does not come back when the opening clears it.
    EXPECT_TRUE (component->getUserSettings()->getBoolValue ("freshProject", false))
        << "a project just opened counts as changed; undo count "
        << component->getUserSettings()->getValue ("freshProjectUndoCount");
    const auto again = folder.child ("Again.jhp");
    ASSERT_TRUE (component->saveProject (again, error)) << error;
    auto reloaded = sx::project::readProjectFile (again, error);
    ASSERT_TRUE (reloaded.has_value());
    // Unpacks the look's settings, which are stored as XML inside the project's body; the set
    // stays empty if that entry cannot be read.
    auto settingsOf = [] (const SxPropertySet& body) {
        SxPropertySet settings;
        if (auto xml = body.getXmlValue ("EffectDictionary1"))
            settings.restoreFromXml (*xml);
        return settings;
    };
    const auto before = settingsOf (stored->body), after = settingsOf (reloaded->body);
    for (const char* key : {"smudgeFileName", "smudgeStrength", "borderWidth", "borderInset", "chalkboardColor.green",
                            "chalkboardColorStrength", "placementPointsSize"})
        EXPECT_EQ (after.getValue (key), before.getValue (key)) << key;
}

// A project saved in place, from the menu's Save Project road, has no unsaved change; the first
// change after the save marks it changed again, so that opening another project asks
// "Save Project?" instead of letting that change go.
TEST_F (ShareMenu, TheFirstChangeAfterAProjectIsSavedCountsAsUnsaved)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    start();
    openPlainPhoto (juce::Colours::teal, 200, 150);
    const auto project = folder.child ("Trip.jhp");
    juce::String error;
    ASSERT_TRUE (component->saveProject (project, error)) << error;
    ASSERT_TRUE (sxtest::loadProjectNow (*component, project));
    waitWhileBusy();
    auto* values = component->getUserSettings();
    for (int round = 0; round < 2; ++round) // the first change after the opening, then after a save
    {
        component->pushUndoState();
        // The default passed here and in the wait below is the value that fails the check, so a
        // missing key cannot pass for either state.
        ASSERT_FALSE (values->getBoolValue ("freshProject", true)) << "change " << round << " went uncounted";
        const auto before = project.getLastModificationTime();
        component->menuItemChosen (GenericAppComponentLayers::kShareSaveProject);
        ASSERT_TRUE (sxtest::waitUntil ([&] { return values->getBoolValue ("freshProject", false); }))
            << round << ": not saved";
        // Equal times are accepted because a file system's clock can be too coarse to separate two
        // quick writes.
        EXPECT_GE (project.getLastModificationTime(), before) << round;
    }
}

// Opening a project over unsaved work: "Yes" asks where to save first; cancelling that panel
// saves nothing, opens nothing and keeps the work marked unsaved.
TEST_F (ShareMenu, CancellingTheSaveBeforeAnOpenKeepsTheWork)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    start();
    openPlainPhoto (juce::Colours::teal, 200, 150);
    const auto project = folder.child ("Other.jhp");
    juce::String error;
    ASSERT_TRUE (component->saveProject (project, error)) << error;

    auto* values = component->getUserSettings();
    // Set by hand, so that the open below meets unsaved work and asks its question.
    values->setValue ("freshProject", false);
    const auto imagePath = values->getValue ("ImagePath");
    auto* photoBefore = component->getOriginalImage();
    // Index 0 is the frontmost modal component, or nullptr when there is none. It is fetched anew
    // on each call because the question gives way to the save dialog.
    const auto modal = [] { return juce::ModalComponentManager::getInstance()->getModalComponent (0); };
    const auto pumpUntil = [] (const std::function<bool()>& condition, int timeoutMs = sxtest::hangLimitMs)
    { return sxtest::waitUntil (condition, timeoutMs, 10); };

    component->openProjectWithPrompt (project);
    ASSERT_TRUE (pumpUntil ([&] { return dynamic_cast<juce::AlertWindow*> (modal()) != nullptr; }));
    auto* question = dynamic_cast<juce::AlertWindow*> (modal());
    EXPECT_EQ (question->getName(), "Save Project?");
    question->exitModalState (1); // Yes
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            auto* dialog = dynamic_cast<juce::DialogWindow*> (modal());
            return dialog != nullptr && dialog->getName() == "Save Project";
        }))
        << "no save dialog";
    // Seeing the waiting project's path here shows that the empty value checked at the end was
    // cleared by the cancel, rather than never set.
    EXPECT_EQ (values->getValue ("NeedsToLoadImagePath"), project.getFullPathName());
    modal()->exitModalState (0); // Cancel
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            auto* dialog = dynamic_cast<juce::DialogWindow*> (modal());
            return dialog == nullptr || dialog->getName() != "Save Project";
        }))
        << "the save dialog stayed";
    // About 200 ms of messages, so that an open or a save still queued after the cancel would
    // happen before the checks below.
    for (int i = 0; i < 20; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_FALSE (values->getBoolValue ("freshProject", true)) << "the work is still unsaved";
    EXPECT_EQ (values->getValue ("NeedsToLoadImagePath"), "");
    EXPECT_EQ (values->getValue ("ImagePath"), imagePath);
    EXPECT_EQ (component->getOriginalImage(), photoBefore);
    // The one project file is Other.jhp, saved above; a second would mean that the cancelled
    // dialog had written one.
    EXPECT_EQ (project.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.jhp").size(), 1);
}

TEST_F (ShareMenu, CropCutsThePhotoAsOpenedAndEscapeLeavesIt)
{
    start();
    juce::Image image (juce::Image::RGB, 400, 300, true);
    juce::Graphics (image).fillAll (juce::Colours::orange);
    const auto photo = folder.child ("crop.png");
    {
        juce::FileOutputStream out (photo);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    component->openImage (photo, false);
    auto settle = [this]
    {
        sxtest::waitUntil ([this] { return !component->isBusy(); }, sxtest::hangLimitMs, 5);
        // Delivers what was posted around the end of the render, so the interface is up to date
        // before it is searched or checked.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    };
    settle();
    auto* cropButton = findNamed (*component, "cropButton");
    ASSERT_NE (cropButton, nullptr);

    // Escape: the panel leaves, the photo stays.
    component->controlChanged (cropButton);
    // The panel is reached as the parent of its apply button, and the search is guarded because it
    // gives nullptr while no panel is open.
    auto* panel = dynamic_cast<CropController*> (findNamed (*component, "applyButton") != nullptr
                                                      ? findNamed (*component, "applyButton")->getParentComponent()
                                                      : nullptr);
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The panel may leave only once messages run, so the loop turns before the search that expects
    // it gone.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (component->getOriginalImage()->width, 400);
    EXPECT_EQ (findNamed (*component, "applyButton"), nullptr);

    // Apply: the middle of the photo as opened becomes the photo.
    component->controlChanged (cropButton);
    // Looked up again, since the pointer from the first round belongs to the panel that Escape
    // closed.
    panel = dynamic_cast<CropController*> (findNamed (*component, "applyButton")->getParentComponent());
    ASSERT_NE (panel, nullptr);
    // The selection is left, top, right and bottom as fractions of the photo: 0.25 to 0.75 of 400
    // x 300 leaves 200 x 150. The checks allow two pixels for rounding.
    panel->setSelection ({0.25f, 0.25f, 0.75f, 0.75f}, sx::crop::AspectMode::custom);
    panel->buttonClicked (panel->applyButton);
    settle();
    ASSERT_NE (component->getOriginalImage(), nullptr);
    EXPECT_NEAR (component->getOriginalImage()->width, 200, 2);
    EXPECT_NEAR (component->getOriginalImage()->height, 150, 2);
}
