// The test programs' refusal of thread starts reaches every way the program starts a thread, and
// only while it is asked for.
#include "support/RefusedThreads.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <future>
#include <system_error>
#include <thread>

TEST (RefusedThreads, EveryWayOfStartingAThreadIsRefusedWhileAskedAndOnlyThen)
{
    {
        sxtest::RefusedThreads refused;
        EXPECT_THROW (std::thread ([] {}), std::system_error);
        EXPECT_THROW ((void)std::async (std::launch::async, [] { return 1; }), std::system_error);
        juce::Thread::launch ([] {});
        struct Idle : juce::Thread
        {
            Idle() : juce::Thread ("idle") {}
            void run() override {}
        } idle;
        EXPECT_FALSE (idle.startThread());
        // The four are std::thread, std::async, Thread::launch, which throws nothing here, and
        // startThread.
        EXPECT_EQ (sxtest::RefusedThreads::refusedSoFar(), 4);
    }
    // The refusal ended with the scope of refused, so these starts have to succeed.
    std::thread afterwards ([] {});
    afterwards.join();
    EXPECT_EQ (std::async (std::launch::async, [] { return 7; }).get(), 7);
}

TEST (RefusedThreads, TheFirstStartsAskedForAreMadeAndTheRestRefused)
{
    // Two starts are let through, so of the three below the third throws, and the counts read 2
    // and 1.
    sxtest::RefusedThreads refused (2);
    std::thread first ([] {});
    std::thread second ([] {});
    EXPECT_THROW (std::thread ([] {}), std::system_error);
    // A std::thread destroyed while still joinable ends the program, so both are joined before the
    // test returns.
    first.join();
    second.join();
    EXPECT_EQ (sxtest::RefusedThreads::startedSoFar(), 2);
    EXPECT_EQ (sxtest::RefusedThreads::refusedSoFar(), 1);
}
