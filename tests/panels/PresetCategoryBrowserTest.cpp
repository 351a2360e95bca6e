// The category browser: its tabs (natural order, "Projects" first in project mode, "User Presets"
// for an empty root), each tab's list, and project mode: which files open as projects, names that
// are refused, and the "Replace Project?" question before an existing project is overwritten.
#include "panels/PresetManagerCategory.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace
{
void pumpCategories (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// The frame as the browser sees it: project mode's services recorded; saving writes the given text.
struct CategoryFakeFrame : PresetManagerCallback
{
    bool hasWorkingImage() override { return photo; }
    bool isLayeredMode() const override { return layered; }
    bool isPresetBrowserOptionOn() const override { return projectOption; }
    juce::String getProjectExtension() const override { return "jhp"; }
    void presetSelected (const juce::String& path) override { selected.add (path); }
    void refreshPreviewsSoon() override { ++previewRefreshes; }
    void showSavePresetDialog() override { ++presetDialogs; }
    void openProjectWithPrompt (const juce::File& file) override { opened.add (file.getFullPathName()); }
    bool saveProject (const juce::File& file, juce::String&) override
    {
        saved.add (file.getFullPathName());
        return file.replaceWithText (projectText);
    }
    void showStatusSpinner (const juce::String& text, bool, bool) override { spinners.add (text); }
    void hideStatusSpinner() override { ++spinnersHidden; }
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }
    void askToReplaceProject (const juce::String& name, std::function<void (bool)> answer) override
    {
        asked.add (name);
        answer (replace);
    }

    bool photo = false, layered = false, projectOption = true, replace = false;
    juce::String projectText = "new";
    juce::StringArray selected, opened, saved, spinners, alerts, asked;
    int presetDialogs = 0, previewRefreshes = 0, spinnersHidden = 0;
};

class CategoryBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::initialiseJuce_GUI();
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        root = getPresetRootFolder();
        root.createDirectory();
    }
    void TearDown() override { sx::paths::clearOverrideRoots(); }

    void makeFolders (const juce::StringArray& names)
    {
        for (const auto& name : names)
            ASSERT_TRUE (root.getChildFile (name).createDirectory().wasOk());
    }

    void build (PresetManagerCategory& browser, bool projectMode)
    {
        browser.setProjectMode (projectMode);
        browser.callback = &frame;
        host.root.setSize (1000, 700);
        host.root.addAndMakeVisible (browser);
        browser.setBounds (0, 520, 1000, 155);
        browser.buildComponents();
    }

    static juce::String tabs (const PresetManagerCategory& browser)
    {
        return browser.effectStrip->texts.joinIntoString ("|");
    }

    static juce::String shown (const PresetImageList& list)
    {
        juce::StringArray names;
        for (auto* button : list.presetButtons)
            names.add (juce::File (button->presetPath).getFileName());
        return names.joinIntoString ("|");
    }

    // Every file below the test's folder (settings excepted), to show that nothing was written.
    juce::StringArray allFiles() const
    {
        juce::StringArray names;
        for (const auto& f : folder.get().findChildFiles (juce::File::findFiles, true, "*"))
            if (!f.getFileName().endsWith (".settings"))
                names.add (f.getRelativePathFrom (folder.get()));
        names.sort (false);
        return names;
    }

    sxtest::TempFolder folder;
    sxtest::TestKitHost host;
    CategoryFakeFrame frame;
    juce::File root;
};
} // namespace

TEST_F (CategoryBrowser, TabsFollowNaturalOrderWithProjectsFirstInProjectMode)
{
    struct Case
    {
        const char* folders;
        bool projectMode;
        const char* tabs;
    };
    const Case cases[] = {
        {"Zeta|alpha 2|Alpha 10|Projects", false, "alpha 2|Alpha 10|Projects|Zeta"},
        {"Zeta|alpha 2|Alpha 10|Projects", true, "Projects|alpha 2|Alpha 10|Zeta"},
        {"Zeta|alpha 2", true, "Projects|alpha 2|Zeta"}, // the missing folder is made
        {"", false, "User Presets"},
        {"Black.Board|.hidden", false, "Black"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.folders) + (c.projectMode ? " (project mode)" : ""));
        root.deleteRecursively();
        root.createDirectory();
        makeFolders (juce::StringArray::fromTokens (c.folders, "|", {}));
        root.getChildFile ("loose.pre").replaceWithText ("a file is no category");
        PresetManagerCategory browser;
        build (browser, c.projectMode);
        EXPECT_EQ (tabs (browser), c.tabs);
        EXPECT_EQ (root.getChildFile ("Projects").isDirectory(), juce::String (c.tabs).contains ("Projects"));
    }
}

TEST_F (CategoryBrowser, ATabShowsItsFolderAndSavingGoesThere)
{
    makeFolders ({"Zeta", "alpha 2", "Black.Board"});
    for (auto* path : {"Zeta/z1.pre", "alpha 2/a1.pre", "alpha 2/a2.prel", "alpha 2/notes.txt", "Black.Board/b.pre"})
        root.getChildFile (path).replaceWithText ("VER2");
    PresetManagerCategory browser;
    build (browser, false);
    ASSERT_EQ (tabs (browser), "alpha 2|Black|Zeta");
    EXPECT_EQ (shown (*browser.imageList), "a1.pre|a2.prel");
    EXPECT_EQ (browser.getPresetFolder(), root.getChildFile ("alpha 2"));

    // A click on a tab shows that folder, remembers the tab and asks for fresh previews.
    browser.segmentSelected (2, browser.effectStrip, browser.effectStrip->tabs[2]);
    EXPECT_EQ (shown (*browser.imageList), "z1.pre");
    EXPECT_EQ (browser.getPresetFolder(), root.getChildFile ("Zeta"));
    EXPECT_EQ (host.getApplicationProperties().getUserSettings()->getIntValue ("LastPresetCategory"), 2);
    EXPECT_EQ (frame.previewRefreshes, 1);
    // By the tab's name; a folder with an extension keeps its presets.
    browser.selectCategoryByName ("Black");
    EXPECT_EQ (shown (*browser.imageList), "b.pre");
    browser.selectCategoryByName ("Nothing");
    EXPECT_EQ (shown (*browser.imageList), "b.pre");
    // Disabled, tabs do nothing.
    browser.setEnabled (false);
    browser.segmentSelected (0, browser.effectStrip, browser.effectStrip->tabs[0]);
    EXPECT_EQ (shown (*browser.imageList), "b.pre");

    // Layered mode comes back to the last tab clicked; other modes start at the first.
    frame.layered = true;
    PresetManagerCategory again;
    build (again, false);
    EXPECT_EQ (again.effectStrip->selectedTab, again.effectStrip->tabs[1]);
    EXPECT_EQ (shown (*again.imageList), "b.pre");
}

TEST_F (CategoryBrowser, OnlyProjectFilesOfProjectsOpenAsProjects)
{
    makeFolders ({"Projects", "Zeta"});
    const auto projects = root.getChildFile ("Projects");
    for (auto* name : {"Trip.jhp", "Look.pre", "Old.jhp.bak", "notes.txt", "Loud.JHP"})
        projects.getChildFile (name).replaceWithText ("VER2");
    root.getChildFile ("Zeta/Elsewhere.pre").replaceWithText ("VER2");
    PresetManagerCategory browser;
    build (browser, true);
    ASSERT_EQ (tabs (browser), "Projects|Zeta");
    EXPECT_EQ (shown (*browser.imageList), "Look.pre|Loud.JHP|Trip.jhp");

    // A project opens without a photo, 100 ms after the overlay shows; a second click before then
    // changes which one opens, without a second overlay.
    browser.presetChosen (projects.getChildFile ("Loud.JHP").getFullPathName());
    browser.presetChosen (projects.getChildFile ("Trip.jhp").getFullPathName());
    EXPECT_EQ (frame.spinners.joinIntoString ("|"), "Laoding Project...");
    EXPECT_TRUE (frame.opened.isEmpty());
    pumpCategories (300);
    EXPECT_EQ (frame.opened.joinIntoString ("|"), projects.getChildFile ("Trip.jhp").getFullPathName());
    EXPECT_EQ (frame.spinnersHidden, 1);

    // Anything else in Projects is no project: a preset applies as a preset, and only with a photo.
    frame.opened.clear();
    for (auto* name : {"Look.pre", "Old.jhp.bak", "notes.txt"})
        browser.presetChosen (projects.getChildFile (name).getFullPathName());
    pumpCategories (300);
    EXPECT_TRUE (frame.opened.isEmpty());
    EXPECT_TRUE (frame.selected.isEmpty());
    frame.photo = true;
    browser.presetChosen (projects.getChildFile ("Look.pre").getFullPathName());
    EXPECT_EQ (frame.selected.joinIntoString ("|"), projects.getChildFile ("Look.pre").getFullPathName());

    // Outside project mode a project file is not listed and not opened.
    frame.projectOption = false;
    PresetManagerCategory plain;
    build (plain, false);
    plain.selectCategoryByName ("Projects");
    EXPECT_EQ (shown (*plain.imageList), "Look.pre");
    plain.presetChosen (projects.getChildFile ("Trip.jhp").getFullPathName());
    pumpCategories (300);
    EXPECT_TRUE (frame.opened.isEmpty());
}

TEST_F (CategoryBrowser, ReplacingAProjectIsAskedFirst)
{
    makeFolders ({"Zeta"});
    PresetManagerCategory browser;
    build (browser, true);
    const auto trip = root.getChildFile ("Projects/Trip.jhp");
    EXPECT_EQ (PresetManagerCategory::replaceProjectMessage ("Trip"),
               "You already have a project named \"Trip\". Would you like to replace it?");

    // A new name saves 100 ms after the overlay, and the list shows the project.
    browser.saveProject ("Trip");
    EXPECT_TRUE (frame.asked.isEmpty());
    EXPECT_EQ (frame.spinners.joinIntoString ("|"), "Saving Project...");
    // The save button does nothing while the save waits.
    juce::TextButton save ("addPresetButton");
    const int children = host.root.getNumChildComponents();
    browser.buttonClicked (&save);
    EXPECT_EQ (host.root.getNumChildComponents(), children) << "no naming dialog";
    pumpCategories (300);
    EXPECT_EQ (frame.saved.joinIntoString ("|"), trip.getFullPathName());
    EXPECT_EQ (shown (*browser.imageList), "Trip.jhp");
    EXPECT_EQ (frame.spinnersHidden, 1);

    // The name exists: asked first; Cancel leaves the old project and shows no overlay.
    trip.replaceWithText ("old");
    frame.saved.clear();
    frame.spinners.clear();
    browser.saveProject ("Trip");
    pumpCategories (300);
    EXPECT_EQ (frame.asked.joinIntoString ("|"), "Trip");
    EXPECT_TRUE (frame.saved.isEmpty());
    EXPECT_TRUE (frame.spinners.isEmpty());
    EXPECT_EQ (trip.loadFileAsString(), "old");
    // OK replaces it.
    frame.replace = true;
    browser.saveProject ("Trip");
    pumpCategories (300);
    EXPECT_EQ (frame.asked.size(), 2);
    EXPECT_EQ (trip.loadFileAsString(), "new");

    // The save button asks for a project name in Projects, and for a preset name elsewhere.
    browser.buttonClicked (&save);
    auto* dialog = dynamic_cast<SxNamingDialog*> (host.root.getChildComponent (host.root.getNumChildComponents() - 1));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "PresetSaveDialog");
    dialog->close (dialog->cancelButton);
    pumpCategories (300); // it slides away and deletes itself
    browser.selectCategoryByName ("Zeta");
    browser.buttonClicked (&save);
    EXPECT_EQ (frame.presetDialogs, 1);
}

TEST_F (CategoryBrowser, HostileProjectNamesAreRefusedAndWriteNothing)
{
    PresetManagerCategory browser;
    build (browser, true);
    const auto before = allFiles();
    for (auto* name : {"../x", "../../outside", "..", ".", "a/b", "a\\b", "", "  ", "line\nbreak", "A;B"})
    {
        SCOPED_TRACE (name);
        frame.alerts.clear();
        browser.saveProject (name);
        pumpCategories (200);
        ASSERT_EQ (frame.alerts.size(), 1);
        EXPECT_TRUE (frame.alerts[0].startsWith ("Project Not Saved: ")) << frame.alerts[0];
        EXPECT_TRUE (frame.alerts[0].containsIgnoreCase ("project")) << frame.alerts[0];
    }
    EXPECT_TRUE (frame.saved.isEmpty());
    EXPECT_TRUE (frame.spinners.isEmpty());
    EXPECT_EQ (allFiles(), before);
}
