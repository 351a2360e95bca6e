// The program's one road for its own threads: a start the system refuses (the thread limit
// reached) gives nothing started, the work not run and the refusal in the log, whichever the form
// of the start; with a thread to be had the work runs on it.
#include "platform/ThreadStart.h"
#include "support/LogCapture.h"
#include "support/RefusedThreads.h"

#include <gtest/gtest.h>

#include <atomic>

TEST (ThreadStart, ARefusedStartRunsNothingAndIsLogged)
{
    std::atomic<int> runs{0};
    {
        const sxtest::LogCapture log;
        const sxtest::RefusedThreads refused;
        auto thread = sx::startThreadIfPossible ("the test's work", [&runs] { ++runs; });
        auto aside = sx::startAside ("the test's result", [&runs] { return ++runs; });
        EXPECT_FALSE (thread.joinable());
        EXPECT_FALSE (aside.valid());
        EXPECT_EQ (sxtest::RefusedThreads::refusedSoFar(), 2);
        EXPECT_TRUE (log.mentions ("No thread could be started for the test's work"));
        EXPECT_TRUE (log.mentions ("No thread could be started for the test's result"));
    }
    EXPECT_EQ (runs.load(), 0);

    auto thread = sx::startThreadIfPossible ("the test's work", [&runs] { ++runs; });
    ASSERT_TRUE (thread.joinable());
    thread.join();
    auto aside = sx::startAside ("the test's result", [] { return 42; });
    ASSERT_TRUE (aside.valid());
    EXPECT_EQ (aside.get(), 42);
    EXPECT_EQ (runs.load(), 1);
}
