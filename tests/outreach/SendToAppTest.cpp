/*
 * Tests the hand-over of a picture to another desktop application, on a throwaway folder of
 * desktop entries whose shared command is a shell script that logs its arguments. The fixture
 * writes the entries and script, then a controller searches that folder on its own thread and
 * delivers the list through the message loop, so tests wait for a list before indexing it.
 * Launches are checked through the log, which the started programs write in their own time. The
 * share menu panel is tested separately with a recording callback, and the last test covers a
 * search that can't get a thread.
 */
#include "outreach/DesktopApps.h"
#include "outreach/SendToApp.h"
#include "outreach/SxProShareController.h"
#include "support/ChildSignals.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/SxBasicComponents.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct SendToAppTest : ::testing::Test
{
    // Declared first because the two paths below are built from it; members are initialised in the
    // order of their declaration.
    sxtest::TempFolder temp;
    juce::File apps = temp.child ("share/applications");
    juce::File launches = temp.child ("launches.txt");

    void SetUp() override
    {
        apps.createDirectory();
        // The "application": records the arguments it was started with.
        auto script = temp.child ("record.sh");
        // The line ending is given because JUCE writes CR LF by default, and a carriage return
        // after /bin/sh would keep the script from starting. The quoted "$@" keeps each argument
        // whole and printf puts it on a line of its own, while >> lets several launches share one
        // log.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + launches.getFullPathName() + "'\n",
                            false, false, "\n");
        script.setExecutePermission (true);
        // Doubled separators, as hand-written entries have, leave empty names out.
        entry ("viewer.desktop", "Viewer",
               "MimeType=image/png;;image/jpeg;\nCategories=;Graphics;;;Photography;;\n");
        // Three entries accept image/png, but only this one is expected in the list, at its head.
        // Editor lacks the Photography category; Viewer has it and is still left out.
        entry ("album.desktop", "Album", "MimeType=image/png;\nCategories=Photography;\n");
        entry ("editor.desktop", "Editor", "MimeType=image/png;\nCategories=Graphics;\n");
        // The controller is given this id as its own, so this entry must not appear among the
        // targets.
        entry ("com.parlume.Slatecraft.desktop", "Slatecraft", "");
        entry ("com.parlume.Sketchcraft.desktop", "Sketchcraft", "");
        // Has the same visible name as the entry above under a different id, so the list must show
        // the name once.
        entry ("org.other.parlume-sketch.desktop", "Sketchcraft", "");
        entry ("com.parlume.Inkcraft.desktop", "Inkcraft", "");
        entry ("com.parlume.Hidden.desktop", "Hidden", "NoDisplay=true\n");
    }
    // Each entry runs the same recording script. The %f stands for the one file being handed over,
    // so a launch logs a single path. Lines in extra must end with a line feed, as they are
    // appended unchanged.
    void entry (const juce::String& id, const juce::String& name, const juce::String& extra)
    {
        apps.getChildFile (id).replaceWithText ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec="
                                                + temp.child ("record.sh").getFullPathName() + " %f\n" + extra,
                                                false, false, "\n");
    }
    std::unique_ptr<SxProShareSendToAppController> controller()
    {
        // The search posts its result to the message thread: the message loop exists first, as it
        // does in the program.
        juce::MessageManager::getInstance();
        auto c = std::make_unique<SxProShareSendToAppController> ("com.parlume.Slatecraft.desktop", false);
        // The folders and the override are set before startSearch(), so the search sees only the
        // test's entries and the pictures stay inside the temporary folder.
        c->searchFolders.add (apps);
        c->iconDataFolders.add (temp.child ("share"));
        c->pictureFolderOverride = temp.child ("Pictures/Parlume");
        c->startSearch();
        // Dispatches messages for up to 3000 turns of 10 ms, about 30 s. Sleeping instead would
        // never let the posted result arrive. After a timeout the controller comes back with an
        // empty list, so callers that index it assert first.
        for (int i = 0; i < 3000 && c->getApplications().empty(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return c;
    }
    // The arguments of the launches so far, once there are as many as expected (the launched
    // programs run side by side and write when they get to it) or after 10 s.
    juce::StringArray launchedWith (int expected)
    {
        juce::StringArray lines;
        for (int i = 0; i < 1000 && lines.size() < expected; ++i)
        {
            // Sleeps before reading, so even a log that is already complete costs one turn. If too
            // few launches arrive, the short list is returned and the caller's comparison fails.
            juce::Thread::sleep (10);
            lines = juce::StringArray::fromLines (launches.loadFileAsString().trim());
            lines.removeEmptyStrings();
        }
        return lines;
    }
};
} // namespace

TEST_F (SendToAppTest, ListsOnePhotosApplicationThenTheMakersOwnOnceEach)
{
    auto c = controller();
    juce::StringArray names;
    for (const auto& app : c->getApplications())
        names.add (app.name);
    EXPECT_EQ (names, juce::StringArray ("Album", "Inkcraft", "Sketchcraft"));
    // Menu ids are the list position plus 100: with three applications 100 to 102 are valid, and
    // the ids on both sides, 99 and 103, must give null.
    ASSERT_NE (c->applicationForMenuId (100), nullptr);
    EXPECT_EQ (c->applicationForMenuId (100)->name, "Album");
    EXPECT_EQ (c->applicationForMenuId (99), nullptr);
    EXPECT_EQ (c->applicationForMenuId (103), nullptr);
}

TEST_F (SendToAppTest, EachHandOverWritesANewPictureAndStartsTheApplicationOnIt)
{
    auto c = controller();
    ASSERT_FALSE (c->getApplications().empty());
    juce::Image picture (juce::Image::ARGB, 40, 30, true);
    juce::StringArray written;
    for (int i = 0; i < 3; ++i)
    {
        juce::File file;
        juce::String error;
        ASSERT_TRUE (c->saveImageAndOpenWithApp (picture, 300.0f, 300.0f, "Beach", c->getApplications()[0], file, error)) << error;
        written.add (file.getFileName());
    }
    // The title is reused each time, so a taken name gets a number in brackets and no earlier
    // picture is overwritten.
    EXPECT_EQ (written, juce::StringArray ("Beach.png", "Beach(1).png", "Beach(2).png"));
    auto launched = launchedWith (3);
    // The three programs may log in any order, so the lines are sorted before comparing. With case
    // respected, "(" comes before ".", which puts Beach(1).png and Beach(2).png ahead of
    // Beach.png.
    launched.sort (false);
    EXPECT_EQ (launched, juce::StringArray (temp.child ("Pictures/Parlume/Beach(1).png").getFullPathName(),
                                            temp.child ("Pictures/Parlume/Beach(2).png").getFullPathName(),
                                            temp.child ("Pictures/Parlume/Beach.png").getFullPathName()));
}

// The application starts with every signal at its default handling and none blocked, whatever
// this process ignores (the program ignores SIGXFSZ) or blocks.
TEST_F (SendToAppTest, TheApplicationStartsWithEverySignalAtItsDefault)
{
    const auto record = temp.child ("signals.txt");
    sxtest::writeSignalRecorder (temp.child ("signals.sh"), record);
    sx::desktop::DesktopApp app;
    // Only the entry file is filled in, so the launch has to find its command there.
    app.entryFile = apps.getChildFile ("signals.desktop");
    app.entryFile.replaceWithText ("[Desktop Entry]\nType=Application\nName=Signals\nExec=" +
                                       temp.child ("signals.sh").getFullPathName() + " %f\n",
                                   false, false, "\n");
    const auto picture = temp.child ("picture.png");
    ASSERT_TRUE (picture.create());
    {
        // Lives just for the launch, so the wait below runs without these signal settings.
        const sxtest::InheritedSignals inherited;
        juce::String error;
        ASSERT_TRUE (sx::desktop::launchWithFile (app, picture, error)) << error;
    }
    // The launch returns without waiting for the program, so the record is polled until it can be
    // read.
    ASSERT_TRUE (sxtest::waitUntil ([&] { return sxtest::readSignalRecord (record).has_value(); }));
    const auto started = *sxtest::readSignalRecord (record);
    EXPECT_EQ (started.ignored, 0u) << record.loadFileAsString();
    EXPECT_EQ (started.blocked, 0u) << record.loadFileAsString();
}

TEST_F (SendToAppTest, AFailedWriteIsReportedAndStartsNothing)
{
    auto c = controller();
    ASSERT_FALSE (c->getApplications().empty());
    temp.child ("Pictures").createDirectory();
    // A plain file sits at the path of the picture folder, so the folder can't be created and the
    // write has to fail.
    temp.child ("Pictures/Parlume").replaceWithText ("a file where the folder should be");
    juce::File file;
    juce::String error;
    EXPECT_FALSE (c->saveImageAndOpenWithApp (juce::Image (juce::Image::ARGB, 4, 4, true), 72, 72, "Beach",
                                              c->getApplications()[0], file, error));
    EXPECT_TRUE (error.isNotEmpty());
    // Gives a wrongly started program time to write its log; without the pause the check could
    // pass too early.
    juce::Thread::sleep (200);
    EXPECT_FALSE (launches.exists());
}

TEST_F (SendToAppTest, LinkLoopsAndSpecialFilesAmongTheEntriesAndIconsArePassedOver)
{
    // Makes a FIFO when the link target is empty, otherwise a symbolic link to it, and creates the
    // parent folder first. The result is true only if the system call succeeded.
    const auto special = [] (const juce::File& file, const juce::String& linkTarget) {
        file.getParentDirectory().createDirectory();
        if (linkTarget.isEmpty())
            return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        return ::symlink (linkTarget.toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    };
    // Links that loop (the search spun for ever) and FIFOs named as entries and icons (they
    // blocked it, and the list stayed empty).
    ASSERT_TRUE (special (apps.getChildFile ("l1"), "."));
    // The target is relative to the link's own folder, so kde/up leads back to the applications
    // folder and gives endless paths such as kde/up/kde/up.
    ASSERT_TRUE (special (apps.getChildFile ("kde/up"), ".."));
    entry ("kde/com.parlume.Nested.desktop", "Nested", "");
    ASSERT_TRUE (special (apps.getChildFile ("com.parlume.Fifo.desktop"), {}));
    // Reading /dev/zero never reaches an end, so an entry or icon linked to it can't simply be
    // read whole.
    ASSERT_TRUE (special (apps.getChildFile ("com.parlume.Zero.desktop"), "/dev/zero"));
    const auto pipedIcon = temp.child ("piped.png");
    ASSERT_TRUE (special (pipedIcon, {}));
    // This icon is given by its full path, while the next entry gives a bare name that is looked
    // up in the theme folders.
    entry ("com.parlume.PipeIcon.desktop", "Pipe Icon", "Icon=" + pipedIcon.getFullPathName() + "\n");
    entry ("com.parlume.Themed.desktop", "Themed", "Icon=themed\n");
    const auto theme = temp.child ("share/icons/hicolor");
    // The two larger sizes can't be read as pictures and only the 48 pixel one is real, so the
    // width of 48 checked below shows that the lookup went on past both.
    ASSERT_TRUE (special (theme.getChildFile ("256x256/apps/themed.png"), {}));
    ASSERT_TRUE (special (theme.getChildFile ("128x128/apps/themed.png"), "/dev/zero"));
    theme.getChildFile ("48x48/apps").createDirectory();
    {
        juce::Image icon (juce::Image::ARGB, 48, 48, true);
        // The inner block closes the stream, so the whole PNG is on disk before the search starts.
        juce::FileOutputStream out (theme.getChildFile ("48x48/apps/themed.png"));
        juce::PNGImageFormat().writeImageToStream (icon, out);
    }

    auto c = controller();
    juce::StringArray names, ids;
    for (const auto& app : c->getApplications())
    {
        names.add (app.name);
        ids.add (app.desktopId);
    }
    // The FIFO and /dev/zero entries are missing, but an entry with an unusable icon stays listed.
    // Nested appears once, although the links reach it by many paths.
    EXPECT_EQ (names, juce::StringArray ("Album", "Inkcraft", "Nested", "Pipe Icon", "Sketchcraft", "Themed"));
    // The subfolder becomes part of the id, with a dash in place of the slash:
    // kde/com.parlume.Nested.desktop gives kde-com.parlume.Nested.desktop.
    EXPECT_TRUE (ids.contains ("kde-com.parlume.Nested.desktop")) << ids.joinIntoString (" ");
    EXPECT_FALSE (c->getAppIcon ("com.parlume.PipeIcon.desktop").isValid());
    EXPECT_EQ (c->getAppIcon ("com.parlume.Themed.desktop").getWidth(), 48);
}

namespace
{
struct MenuRecorder : SxProShareDialogCallback
{
    std::vector<int> chosen;
    int closes = 0;
    void menuItemChosen (int id) override { chosen.push_back (id); }
    void closeMenu() override { ++closes; }
};
} // namespace

TEST (ShareMenu, RowsAndHeadersAddUpAndReportTheirIds)
{
    MenuRecorder recorder;
    SxProShareController panel (&recorder);
    panel.setBounds (0, 0, 280, 1640);
    panel.buildScroller();
    panel.addSectionHeader ("Send To...");
    panel.addItem ("Album", {}, 100);
    panel.addItem ("Sketchcraft", {}, 101);
    // An empty panel starts at 8, as the end of this test shows, so the header and two rows
    // together take 105 pixels.
    EXPECT_EQ (panel.getNextPosition(), 113);
    EXPECT_TRUE (panel.getEntries()[0]->icon.isValid()); // the placeholder

    // Each row's button carries its menu id as its name, which is how the test finds the second
    // row.
    for (auto* child : panel.content->getChildren())
        if (child->getName() == "101")
            dynamic_cast<juce::Button*> (child)->triggerClick();
    // triggerClick() only posts the click, so the message loop has to run before the callback is
    // made.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (recorder.chosen, std::vector<int> {101});
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (recorder.closes, 1);

    panel.clearItems();
    EXPECT_FALSE (panel.isBuilt());
    EXPECT_EQ (panel.scroller, nullptr);
    panel.buildScroller();
    EXPECT_EQ (panel.getNextPosition(), 8);
}

// The search for the applications to send to, when no thread can be made for it, searches nothing
// and is made again when asked once a thread can be: the Send To entries were missing for the
// rest of the session. Once a list has been delivered, nothing is searched again.
TEST_F (SendToAppTest, ASearchWithoutAThreadIsMadeAgainOnceThereIsOne)
{
    juce::MessageManager::getInstance();
    // Built here and not by controller(), which would start the search before threads are refused.
    SxProShareSendToAppController c ("com.parlume.Slatecraft.desktop", false);
    c.searchFolders.add (apps);
    c.iconDataFolders.add (temp.child ("share"));
    {
        const sxtest::RefusedThreads refused;
        EXPECT_FALSE (c.startSearch());
        // A second attempt while threads are still refused must also leave the controller idle and
        // able to search later.
        c.searchIfNoneDelivered();
    }
    EXPECT_FALSE (c.isSearching());
    EXPECT_TRUE (c.getApplications().empty());

    c.searchIfNoneDelivered();
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !c.getApplications().empty(); }))
        << "the search was not made again";
    // Waited for apart from the list, so that no search is still running when the counting starts.
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !c.isSearching(); }));
    EXPECT_EQ (c.getApplications().size(), 3u);

    // A new search would need a thread, so a count of zero shows that the delivered list was kept.
    const sxtest::RefusedThreads counting (1 << 20);
    c.searchIfNoneDelivered();
    EXPECT_EQ (sxtest::RefusedThreads::startedSoFar(), 0) << "a delivered list was searched for again";
}
