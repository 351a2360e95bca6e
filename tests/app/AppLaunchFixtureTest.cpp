// The launch fixture's waits themselves: a program that has ended brings no window, no log line and
// no setting any more, so a wait for one stops as soon as the program has ended and fails the test
// with how it ended and the end of what it wrote, rather than after the wait's whole limit. A
// program whose end the test waited for stops no later wait.
#include "AppLaunchFixture.h"

#include <gtest/gtest-spi.h>

namespace
{
using ApplicationLaunchSelf = sxtest::ApplicationLaunch;

// The failures reported on this thread while it lives, kept from the running test.
struct ReportedFailures
{
    ::testing::TestPartResultArray results;
    ::testing::ScopedFakeTestPartResultReporter reporter{
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results};

    std::string all() const
    {
        std::string text;
        for (int i = 0; i < results.size(); ++i)
            text += results.GetTestPartResult (i).message() + std::string ("\n");
        return text;
    }
};

struct WaitOnTheProgram
{
    const char* name;
    std::function<bool (const sxtest::ProcessLaunch&, const juce::File& log)> wait;
};
} // namespace

TEST_F (ApplicationLaunchSelf, AWaitOnAProgramThatHasEndedStopsAtOnceWithItsStatusAndTheEndOfItsLog)
{
    const WaitOnTheProgram waits[] = {
        {"its window", [&] (const sxtest::ProcessLaunch& program, const juce::File&)
         { return !windowOf (program).empty(); }},
        {"a line of its log", [&] (const sxtest::ProcessLaunch&, const juce::File& log)
         { return sxtest::waitUntil ([&] { return log.loadFileAsString().contains ("Render Complete"); }); }},
        {"a setting it writes", [&] (const sxtest::ProcessLaunch&, const juce::File&)
         { return sxtest::waitUntil ([&] { return setting ("ImagePath").isNotEmpty(); }); }},
    };
    const auto photo = writePhoto ("photo.png", juce::Colours::orange);
    const auto noServer = displayWithoutServer();
    for (const auto& wait : waits)
    {
        SCOPED_TRACE (wait.name);
        // The program cannot open its display: it says so and ends with status 1.
        sxtest::ProcessLaunch::Options options;
        options.environment["DISPLAY"] = noServer.toStdString();
        options.outputFile = folder.child (juce::String (wait.name) + ".txt");
        sxtest::Launch program (
            {binary.getFullPathName().toStdString(), photo.getFullPathName().toStdString()}, options);
        ASSERT_TRUE (program.started());

        const auto start = juce::Time::getMillisecondCounterHiRes();
        bool held = true;
        std::string reported;
        {
            ReportedFailures failures;
            held = wait.wait (program, options.outputFile);
            reported = failures.all();
        }
        const auto waitedMs = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_FALSE (held);
        EXPECT_LT (waitedMs, sxtest::scaledTimeout (sxtest::hangLimitMs) / 2)
            << "the wait went on after the program had ended";
        EXPECT_NE (reported.find ("exit status 1"), std::string::npos) << reported;
        EXPECT_NE (reported.find ("cannot open the display \"" + noServer.toStdString() + "\""),
                   std::string::npos)
            << reported;
        EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 1);
    }
}

TEST_F (ApplicationLaunchSelf, AProgramWhoseEndWasWaitedForStopsNoLaterWait)
{
    sxtest::ProcessLaunch::Options options;
    options.environment["DISPLAY"] = displayWithoutServer().toStdString();
    sxtest::Launch program ({binary.getFullPathName().toStdString()}, options);
    ASSERT_TRUE (program.started());
    EXPECT_EQ (program.waitFor (sxtest::hangLimitMs), 1);

    const auto later = juce::Time::getMillisecondCounter() + 300;
    EXPECT_TRUE (sxtest::waitUntil ([&] { return juce::Time::getMillisecondCounter() > later; }));
}
