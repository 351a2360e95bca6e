/*
 * Checks that leaving the process waits for file writes still under way, and that this wait gives
 * up at its time-out.
 */
#include "platform/ProcessExit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <thread>

TEST (ProcessExit, QuitWaitsForAFileBeingWrittenThenEndsWithStatusZero)
{
    sxtest::TempFolder folder;
    const auto file = folder.child ("written-late.txt");
    // The block runs in a child process, so the parent can tell only from the file on disk that
    // the write, which starts after 300 ms, was finished before an exit asked for after 20 ms.
    EXPECT_EXIT (
        {
            auto* write = new sx::FileWriteInProgress();
            std::thread (
                [write, file]
                {
                    juce::Thread::sleep (300);
                    file.replaceWithText ("done");
                    delete write;
                })
                .detach();
            juce::Thread::sleep (20);
            sx::exitProcess (0);
        },
        ::testing::ExitedWithCode (0), "");
    EXPECT_EQ (file.loadFileAsString(), "done");
}

TEST (ProcessExit, WaitingHonoursItsTimeOut)
{
    EXPECT_TRUE (sx::waitForFileWrites (0));
    {
        sx::FileWriteInProgress write;
        EXPECT_EQ (sx::filesBeingWritten(), 1);
        EXPECT_FALSE (sx::waitForFileWrites (20));
    }
    EXPECT_EQ (sx::filesBeingWritten(), 0);
    EXPECT_TRUE (sx::waitForFileWrites (-1));
}
