// "Save Project?" answered Yes before a project opens, on every road that hands the product a
// project (Get Photo, a drop on the window, a later launch, the preset browser's Projects tab):
// what opens is the project as its file holds it once the save is done, whether the save wrote
// the open project over its own file or went through the save dialog, over the project being
// opened or under another name, and a later save writes that board. A save the disk refuses, or a
// save dialog cancelled, opens nothing and keeps the work unsaved; a project that no longer reads
// once the save is done is told and opens nothing either.
#include "ProductWindowFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "frame/GenericAppComponentLayers.h"
#include "helpers/ProjectObjects.h"
#include "model/LayerManager.h"
#include "panels/PresetManagerCategory.h"
#include "platform/SettingsFiles.h"
#include "support/ProjectReads.h"
#include "support/FileSizeLimit.h"
#include "support/PhotoFixtures.h"
#include "support/ShownWindows.h"
#include "ui/SxDialogWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// The roads by which a project reaches the window.
enum class ProjectRoad
{
    getPhoto,    // chosen in Get Photo's open panel
    drop,        // dropped on the window
    laterLaunch, // named on the command line of a second launch, which hands it over
    projectsTab  // clicked in the preset browser's Projects tab
};
const struct
{
    ProjectRoad road;
    const char* name;
} projectRoads[] = {
    {ProjectRoad::getPhoto, "Get Photo"},
    {ProjectRoad::drop, "a drop"},
    {ProjectRoad::laterLaunch, "a later launch"},
    {ProjectRoad::projectsTab, "the Projects tab"},
};

// The unsaved work the handed project would replace: that project itself, opened and changed; a
// photo, changed; another project, opened and changed.
enum class Work
{
    theHandedProject,
    aPhoto,
    anotherProject
};

// What Yes's save does.
enum class YesSave
{
    inPlace,                // writes the open project over its own file
    inPlaceRefused,         // the same, refused by a full disk
    dialogOverTheHanded,    // the save dialog names the handed project ("Replace File?": Replace)
    dialogUnderAnotherName, // the save dialog names a new file
    dialogRefused,          // the save dialog names the handed project, and a full disk refuses it
    dialogCancelled         // the save dialog is cancelled
};

class ProjectOpenedAfterSave : public sxtest::ProductWindowFixture
{
protected:
    ChalkboardEffect* board() const
    {
        auto* manager = main->getLayerManager();
        return manager != nullptr ? dynamic_cast<ChalkboardEffect*> (manager->getFirstEffectLayer())
                                  : nullptr;
    }
    int objectsShown() const
    {
        return board() != nullptr ? static_cast<int> (board()->getItems().size()) : -1;
    }

    static int objectsIn (const juce::File& project) { return sxtest::objectsInProject (project); }

    bool settled() { return waitForRender (*main); }

    // A text bubble added as its button adds it: the work has an unsaved change.
    void addObject()
    {
        const int before = objectsShown();
        board()->addBubbleItem();
        ASSERT_EQ (objectsShown(), before + 1);
        ASSERT_TRUE (settled());
        ASSERT_FALSE (values().getBoolValue ("freshProject", true));
    }

    sx::SettingsFile& values() const { return *main->getUserSettings(); }

    void handOver (ProjectRoad road, const juce::File& project)
    {
        switch (road)
        {
        case ProjectRoad::getPhoto:
            sx::setOpenPanelRunner ([project] (const sx::OpenPanelRequest&) { return project; });
            main->getPhoto();
            sx::setOpenPanelRunner (nullptr);
            break;
        case ProjectRoad::drop:
            dynamic_cast<GenericAppComponentLayers&> (*main).filesDropped ({project.getFullPathName()}, 10,
                                                                           10);
            break;
        case ProjectRoad::laterLaunch:
            app->anotherInstanceStarted (project.getFullPathName().quoted());
            break;
        case ProjectRoad::projectsTab:
            dynamic_cast<PresetManagerCategory&> (*main->getPresetBrowser())
                .presetChosen (project.getFullPathName());
            break;
        }
    }

    static juce::AlertWindow* question() { return sxtest::shownWindow<juce::AlertWindow> ("Save Project?"); }

    // The save dialog's name box while the dialog shows.
    static juce::TextEditor* saveDialogNameBox()
    {
        auto* dialog = sxtest::shownWindow<juce::DialogWindow> ("Save Project");
        auto* browser = dialog != nullptr ? sxtest::partOf<juce::FileBrowserComponent> (*dialog, [] (auto&)
                                                                                        { return true; })
                                          : nullptr;
        return browser != nullptr ? sx::fileNameBox (*browser) : nullptr;
    }

    // Names the file in the save dialog and confirms it, replacing a file of that name.
    void saveInDialogAs (const juce::File& target)
    {
        ASSERT_TRUE (pumpUntil ([] { return saveDialogNameBox() != nullptr; })) << "no save dialog";
        const bool exists = target.existsAsFile();
        saveDialogNameBox()->setText (target.getFileName(), true);
        saveDialogNameBox()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        if (exists)
        {
            ASSERT_TRUE (pumpUntil ([] { return sxtest::answerWith ("Replace File?", "Replace"); }));
        }
    }

    // The titles of the alerts shown, clicked away once they have dropped in; returns once their
    // sheets have gone (a file handed over before waits for them).
    juce::StringArray dismissAlerts()
    {
        juce::StringArray titles;
        for (auto* alert : shownAlerts())
            titles.add (alert->getTitle());
        pumpUntil (
            [this]
            {
                const auto alerts = shownAlerts();
                if (!alerts.empty())
                    alerts.front()->buttonClicked (nullptr); // taken once the sheet has dropped in
                return alerts.empty() &&
                       sxtest::partOf<SxAlertComponent> (*main, [] (auto&) { return true; }) == nullptr;
            });
        return titles;
    }

    GenericAppComponent* main = nullptr;
};
} // namespace

TEST_F (ProjectOpenedAfterSave, WhatYesSavedIsWhatOpensOnEveryRoad)
{
    main = startApplication (std::make_unique<sxtest::CategoryProductApp>());
    ASSERT_NE (main, nullptr);
    pump (300);
    const auto photo = folder.child ("garden.png");
    sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (160, 120, 250, 160, 20)));
    // Projects live in the Projects tab's folder, so that the tab can open them too.
    const auto projects = sx::paths::dataFolder (ChalkboardApp::kProductName)
                              .getChildFile ("EffectPresets")
                              .getChildFile (PresetManagerCategory::projectsCategory);
    ASSERT_TRUE (projects.createDirectory());
    values().setValue ("LastDirectoryForSave", projects.getFullPathName());

    // The project handed over: the photo object and two bubbles.
    ASSERT_TRUE (openPhoto (*main, photo));
    ASSERT_NO_FATAL_FAILURE (addObject());
    ASSERT_NO_FATAL_FAILURE (addObject());
    const auto threeObjects = folder.child ("three objects.jhp");
    juce::String error;
    ASSERT_TRUE (main->saveProject (threeObjects, error)) << error;
    ASSERT_EQ (objectsIn (threeObjects), 3);

    const auto handedInLowerCase = projects.getChildFile ("Board.jhp");
    const auto& handed = handedInLowerCase;
    const auto work = projects.getChildFile ("Work.jhp");
    const auto another = projects.getChildFile ("Another.jhp");
    // A project's extension is told apart whatever its case, as Get Photo tells it.
    const auto handedInCapitals = projects.getChildFile ("CAPITALS.JHP");
    // The cases the question's save can meet run on every road; those of the save alone (how a
    // refused or cancelled save through the dialog, and a project cut short, are met) on Get Photo.
    const struct
    {
        const char* name;
        bool everyRoad;
        Work work;
        YesSave save;
        bool handedCutWhileAsked; // the handed project cut short while the question is up
        bool inCapitals;          // the handed project is named in capitals, its extension too
        const juce::File* opens;  // the document afterwards (null: the photo)
        int shown;                // the objects on the board afterwards
        int handedHolds;          // the objects in the handed project's file afterwards
        bool saved;               // the document afterwards has no unsaved change
        const char* told;         // the alert's title, if any
    } rows[] = {
        // The handed project holds 3 objects, the work 4 (a project) or 2 (the photo).
        {"the open project saved in place", true, Work::theHandedProject, YesSave::inPlace, false, false,
         &handed, 4, 4, true, nullptr},
        {"the save in place refused", true, Work::theHandedProject, YesSave::inPlaceRefused, false, false,
         &handed, 4, 3, false, "Cannot Save Project"},
        {"the save dialog writing over the project opened", true, Work::aPhoto, YesSave::dialogOverTheHanded,
         false, false, &handed, 2, 2, true, nullptr},
        {"the save dialog writing another name", true, Work::aPhoto, YesSave::dialogUnderAnotherName, false,
         false, &handed, 3, 3, true, nullptr},
        {"the save through the dialog refused", false, Work::aPhoto, YesSave::dialogRefused, false, false,
         nullptr, 2, 3, false, "Cannot Save Project"},
        {"the save dialog cancelled", false, Work::aPhoto, YesSave::dialogCancelled, false, false, nullptr, 2,
         3, false, nullptr},
        {"the project to open cut short during the question", false, Work::anotherProject, YesSave::inPlace,
         true, false, &work, 4, -1, true, "Cannot Open Project"},
        {"the open project in capitals saved in place", false, Work::theHandedProject, YesSave::inPlace,
         false, true, &handedInCapitals, 4, 4, true, nullptr},
        {"the save dialog writing another name, the project in capitals", false, Work::aPhoto,
         YesSave::dialogUnderAnotherName, false, true, &handedInCapitals, 3, 3, true, nullptr},
    };

    for (const auto& road : projectRoads)
        for (const auto& row : rows)
        {
            if (!row.everyRoad && road.road != ProjectRoad::getPhoto)
                continue;
            SCOPED_TRACE (juce::String (road.name) + ", " + row.name);
            const auto& handed = row.inCapitals ? handedInCapitals : handedInLowerCase;
            ASSERT_TRUE (threeObjects.copyFileTo (handed));
            ASSERT_TRUE (threeObjects.copyFileTo (work));
            ASSERT_TRUE (another.deleteFile());
            switch (row.work)
            {
            case Work::theHandedProject:
                ASSERT_TRUE (sxtest::loadProjectNow (*main, handed));
                break;
            case Work::anotherProject:
                ASSERT_TRUE (sxtest::loadProjectNow (*main, work));
                break;
            case Work::aPhoto:
                main->openImage (photo, false);
                break;
            }
            ASSERT_NO_FATAL_FAILURE (addObject());
            const auto workFile = row.save == YesSave::dialogUnderAnotherName ? another
                                  : row.work == Work::anotherProject          ? work
                                                                              : handed;
            const int workObjects = objectsShown();

            handOver (road.road, handed);
            ASSERT_TRUE (pumpUntil ([] { return question() != nullptr; })) << "not asked over unsaved work";
            if (row.handedCutWhileAsked)
            {
                juce::MemoryBlock bytes;
                ASSERT_TRUE (handed.loadFileAsData (bytes));
                ASSERT_TRUE (handed.replaceWithData (bytes.getData(), bytes.getSize() / 2));
            }
            {
                // The disk fills up for the project's save alone: files as large as the settings
                // are still written, since the program may keep them at any moment (the window's
                // place once the window manager has moved it, on a busy machine late).
                std::optional<sxtest::FileSizeLimit> fullDisk;
                const auto fillTheDisk = [&]
                {
                    ASSERT_TRUE (sx::saveSettings (values()).wasOk());
                    juce::int64 room = values().getFile().getSize();
                    if (auto* defaults = main->getDefaultSettings();
                        defaults != nullptr && defaults->getUserSettings() != nullptr)
                        room = std::max (room, defaults->getUserSettings()->getFile().getSize());
                    room += 2048;
                    ASSERT_LT (room, threeObjects.getSize()) << "the project's save would fit";
                    fullDisk.emplace (room);
                };
                if (row.save == YesSave::inPlaceRefused)
                {
                    ASSERT_NO_FATAL_FAILURE (fillTheDisk());
                }
                ASSERT_TRUE (sxtest::answerWith ("Save Project?", "Yes"));
                switch (row.save)
                {
                case YesSave::inPlace:
                case YesSave::inPlaceRefused:
                    break;
                case YesSave::dialogOverTheHanded:
                    ASSERT_NO_FATAL_FAILURE (saveInDialogAs (handed));
                    break;
                case YesSave::dialogUnderAnotherName:
                    ASSERT_NO_FATAL_FAILURE (saveInDialogAs (another));
                    break;
                case YesSave::dialogRefused:
                    ASSERT_TRUE (pumpUntil ([] { return saveDialogNameBox() != nullptr; }));
                    ASSERT_NO_FATAL_FAILURE (fillTheDisk());
                    ASSERT_NO_FATAL_FAILURE (saveInDialogAs (handed));
                    break;
                case YesSave::dialogCancelled:
                    ASSERT_TRUE (pumpUntil ([] { return sxtest::answerWith ("Save Project", "Cancel"); }));
                    break;
                }
                const auto document = row.opens != nullptr ? *row.opens : photo;
                EXPECT_TRUE (pumpUntil (
                    [&]
                    {
                        return question() == nullptr && saveDialogNameBox() == nullptr &&
                               !main->isTimerRunning (GenericAppComponent::kTimerProjectSave) &&
                               values().getValue ("ImagePath") == document.getFullPathName() &&
                               (row.told == nullptr || !shownAlerts().empty());
                    }))
                    << "the document is " << values().getValue ("ImagePath");
            }
            ASSERT_TRUE (settled());

            EXPECT_EQ (objectsShown(), row.shown) << "the board shown";
            EXPECT_EQ (objectsIn (handed), row.handedHolds) << "the handed project's file";
            if (row.saved)
            {
                EXPECT_EQ (objectsIn (workFile), workObjects) << "the work's file";
            }
            EXPECT_EQ (values().getBoolValue ("freshProject", false), row.saved);
            EXPECT_EQ (values().getValue ("NeedsToLoadImagePath"), "") << "a file still waits to open";
            EXPECT_EQ (dismissAlerts().joinIntoString ("|"),
                       juce::String (row.told != nullptr ? row.told : ""));

            // A later save writes the board shown.
            if (row.opens != nullptr)
            {
                ASSERT_TRUE (main->savesProjectInPlace());
                main->saveProjectAs (false);
                EXPECT_TRUE (values().getBoolValue ("freshProject", false)) << "not saved";
                EXPECT_EQ (objectsIn (*row.opens), row.shown) << "the later save";
            }
        }
}
