/*
 * Checks the receiver of files that a drag source promises by name and writes later. A test asks
 * for a drop folder, registers the promised names, writes the files itself and calls poll by hand
 * in place of a timer; once the files are there, their paths reach the callback. Each drop's
 * folder is deleted later by cleanUpDue, which goes by the clock the fixture hands in. No test has
 * to wait, since time passes only when now is changed.
 */
#include "outreach/PromisedFileDrop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct PromisedFileDropTest : ::testing::Test
{
    sxtest::TempFolder temp;
    juce::uint32 now = 1000;
    std::vector<juce::StringArray> delivered;
    // Declared after temp, now and delivered because it uses all three, and members are built in
    // order of declaration.
    sx::PromisedFileDrop receiver {[this] (const juce::StringArray& paths, juce::Point<int>) { delivered.push_back (paths); },
                                   temp.get(), [this] { return now; }};

    juce::File promise (const juce::StringArray& names)
    {
        auto folder = receiver.createDropFolder();
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_TRUE (receiver.acceptPromise (folder, names, {10, 20}));
        return folder;
    }
};
} // namespace

TEST_F (PromisedFileDropTest, DeliversAtThePollThatFindsEveryFile)
{
    auto folder = promise ({"Beach.jpg", "Dunes.png"});
    // Polls that find nothing deliver nothing and keep the drop waiting.
    receiver.poll();
    receiver.poll();
    folder.getChildFile ("Beach.jpg").replaceWithText ("x");
    folder.getChildFile ("Dunes.png").replaceWithText ("y");
    EXPECT_TRUE (delivered.empty());
    receiver.poll(); // the third tick, 250 ms after the drop
    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0], juce::StringArray (folder.getChildFile ("Beach.jpg").getFullPathName(),
                                                folder.getChildFile ("Dunes.png").getFullPathName()));
    EXPECT_FALSE (receiver.isPolling());

    // The clock stood at 1000 for the drop and its delivery, so 10999 is one millisecond short and
    // 11000 is due.
    now += 9999;
    receiver.cleanUpDue();
    EXPECT_TRUE (folder.getChildFile ("Beach.jpg").existsAsFile());
    now += 1;
    receiver.cleanUpDue();
    EXPECT_FALSE (folder.exists()); // files and folder gone ten seconds later
}

TEST_F (PromisedFileDropTest, FilesThatNeverAppearAreAbandonedAfterThirtyPolls)
{
    auto folder = promise ({"Late.jpg"});
    // After 29 polls the drop is still awaited; the thirtieth gives it up.
    for (int i = 0; i < 29; ++i)
        receiver.poll();
    EXPECT_TRUE (receiver.isPolling());
    receiver.poll();
    EXPECT_FALSE (receiver.isPolling());
    folder.getChildFile ("Late.jpg").replaceWithText ("too late");
    receiver.poll();
    EXPECT_TRUE (delivered.empty());
    // An abandoned drop still has its folder to clean up, and the late file goes with it.
    EXPECT_EQ (receiver.pendingCleanups(), 1);
}

TEST_F (PromisedFileDropTest, ASecondDropKeepsItsFilesWhenTheFirstIsCleanedUp)
{
    auto first = promise ({"One.jpg"});
    first.getChildFile ("One.jpg").replaceWithText ("1");
    receiver.poll();
    // The first drop dates from 1000 and the second from 6000, so they fall due at 11000 and
    // 16000, each with its own folder.
    now += 5000;
    auto second = promise ({"Two.jpg"});
    second.getChildFile ("Two.jpg").replaceWithText ("2");
    receiver.poll();
    ASSERT_EQ (delivered.size(), 2u);

    now += 5000; // the first drop's ten seconds are up, not the second's
    receiver.cleanUpDue();
    EXPECT_FALSE (first.exists());
    EXPECT_TRUE (second.getChildFile ("Two.jpg").existsAsFile());
    now += 5000;
    receiver.cleanUpDue();
    EXPECT_FALSE (second.exists());
    EXPECT_EQ (receiver.pendingCleanups(), 0);
}

TEST_F (PromisedFileDropTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    // The backslash is refused as well, although Linux allows it in a file name.
    for (const char* bad : {"", ".", "..", "../escape.jpg", "a/b.jpg", "a\\b.jpg"})
        EXPECT_FALSE (sx::PromisedFileDrop::isPlainFileName (bad)) << bad;
    EXPECT_TRUE (sx::PromisedFileDrop::isPlainFileName ("Beach (1).jpg"));

    auto folder = receiver.createDropFolder();
    // With no usable name left the promise is refused, and the folder made for it is removed at
    // once.
    EXPECT_FALSE (receiver.acceptPromise (folder, {"../escape.jpg", ".."}, {}));
    EXPECT_FALSE (folder.exists());
    // A folder that createDropFolder did not make is refused even with a good name; accepted
    // folders are deleted later.
    EXPECT_FALSE (receiver.acceptPromise (temp.get().getParentDirectory(), {"x.jpg"}, {}));

    auto mixed = receiver.createDropFolder();
    // One good name is enough. The bad one is dropped from the list and not waited for, so a
    // single poll delivers.
    ASSERT_TRUE (receiver.acceptPromise (mixed, {"../escape.jpg", "ok.jpg"}, {}));
    mixed.getChildFile ("ok.jpg").replaceWithText ("ok");
    receiver.poll();
    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0], juce::StringArray (mixed.getChildFile ("ok.jpg").getFullPathName()));
}
