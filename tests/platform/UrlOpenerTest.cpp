/*
 * Checks which addresses may be opened and how the program that opens them is started and watched.
 * Small shell scripts in a temporary folder stand in for a browser launcher: setUrlOpenerProgram
 * names the script, openUrl starts it, and the script writes what it got to a record file. The
 * script runs as a process of its own, so the tests wait for its record or its report before they
 * judge. The program name outlasts a single openUrl call, so each test that sets it hands back an
 * empty one when done.
 */
#include "platform/UrlOpener.h"
#include "support/ChildSignals.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>

TEST (UrlOpener, OnlyWebAndMailAddressesAreOpened)
{
    const struct
    {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://www.example.com/slatecraft/info-Desktop.html", true},
        {"HTTP://example.com", true},
        {"mailto:support@example.com?subject=Slatecraft%20Support", true},
        {"https://example.com/$(touch /tmp/x)`id`\"'", true}, // odd, but only ever an argument
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"https:", false},
        {"https://", false},
        {"mailto:", false},
        {"-https://example.com", false},
        {"https://example.com/\nsecond line", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::isOpenableUrl (c.url), c.openable) << c.url;
    // The prefix alone is 20 characters, so this address is 20 over the limit whatever
    // kMaxUrlLength is.
    EXPECT_FALSE (
        sx::isOpenableUrl ("https://example.com/" + juce::String::repeatedString ("a", sx::kMaxUrlLength)));
}

TEST (UrlOpener, AddressReachesTheOpenerAsOneArgument)
{
    sxtest::TempFolder folder;
    const auto script = folder.child ("opener.sh");
    const auto record = folder.child ("args.txt");
    const auto marker = folder.child ("pwned");
    // printf repeats its format for each argument, so the record has the argument count on its
    // first line and the first argument on its second. The text is written without a byte order
    // mark and with plain LF, since the system needs "#!" as the very first bytes and would take a
    // CR as part of the interpreter's name.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.getFullPathName() + "'\n",
                            false, false, "\n");
    script.setExecutePermission (true);
    sx::setUrlOpenerProgram (script.getFullPathName());

    // A shell that expanded this address would run touch and create the marker file.
    const juce::String url = "https://example.com/?q=$(touch " + marker.getFullPathName() + ")";
    ASSERT_TRUE (sx::openUrl (url));
    // Waits at most 200 x 10 ms, about two seconds.
    for (int i = 0; i < 200 && !record.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    // The redirection creates the record before printf has written to it, so the file may still be
    // empty when it is first seen.
    juce::Thread::sleep (50);
    juce::StringArray lines;
    lines.addLines (record.loadFileAsString());
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], url);
    EXPECT_FALSE (marker.exists());

    EXPECT_FALSE (sx::openUrl ("file:///etc/passwd"));
    sx::setUrlOpenerProgram ({});
}

// An opener that ends unsuccessfully (no browser or mail program found) is reported; one that
// succeeds, or that cannot be started at all (openUrl's false), is not reported through the call.
TEST (UrlOpener, AFailingOpenerIsReported)
{
    sxtest::TempFolder folder;
    // Both a non-zero exit status and an end by a signal count as failing.
    const struct
    {
        const char* script;
        bool reported;
    } cases[] = {
        {"#!/bin/sh\nexit 0\n", false},
        {"#!/bin/sh\nexit 3\n", true},
        {"#!/bin/sh\nkill -TERM $$\n", true},
    };
    for (const auto& c : cases)
    {
        const auto script = folder.child ("opener.sh");
        script.replaceWithText (c.script, false, false, "\n");
        script.setExecutePermission (true);
        sx::setUrlOpenerProgram (script.getFullPathName());
        std::atomic<int> reports {0};
        // The wait below blocks this thread, so the report has to come from another one; hence the
        // event and the atomic counter.
        juce::WaitableEvent reported;
        ASSERT_TRUE (sx::openUrl ("https://example.com/", [&] { ++reports; reported.signal(); })) << c.script;
        // A wait for an expected report ends as soon as it comes; where none is expected the full
        // 500 ms pass.
        EXPECT_EQ (reported.wait (c.reported ? 5000 : 500), c.reported) << c.script;
        EXPECT_EQ (reports.load(), c.reported ? 1 : 0) << c.script;
    }
    sx::setUrlOpenerProgram (folder.child ("no-such-opener").getFullPathName());
    bool reportedMissing = false;
    EXPECT_FALSE (sx::openUrl ("https://example.com/", [&] { reportedMissing = true; }));
    // Leaves time for a late report to show itself.
    juce::Thread::sleep (100);
    EXPECT_FALSE (reportedMissing);
    sx::setUrlOpenerProgram ({});
}

// Without a thread to collect its end the opener is not started (it would stay behind as a
// zombie): openUrl says so, and the caller tells the person. With threads again it opens.
TEST (UrlOpener, WithoutAThreadToCollectItTheOpenerIsNotStarted)
{
    sxtest::TempFolder folder;
    const auto script = folder.child ("opener.sh");
    const auto record = folder.child ("opened.txt");
    // Appends, so a start for the refused address would leave a line of its own and break the
    // exact comparison at the end.
    script.replaceWithText ("#!/bin/sh\necho \"$1\" >> '" + record.getFullPathName() + "'\n", false, false,
                            "\n");
    script.setExecutePermission (true);
    sx::setUrlOpenerProgram (script.getFullPathName());
    {
        sxtest::RefusedThreads refused;
        EXPECT_FALSE (sx::openUrl ("https://example.com/refused"));
        EXPECT_GE (sxtest::RefusedThreads::refusedSoFar(), 1);
    }
    ASSERT_TRUE (sx::openUrl ("https://example.com/allowed"));
    ASSERT_TRUE (sxtest::waitUntil ([&] { return record.loadFileAsString().contains ("allowed"); }));
    EXPECT_EQ (record.loadFileAsString().trim(), "https://example.com/allowed")
        << "the opener was started with nothing to collect it";
    sx::setUrlOpenerProgram ({});
}

// The opener starts with every signal at its default handling and none blocked, whatever this
// process ignores (the program ignores SIGXFSZ) or blocks.
TEST (UrlOpener, TheOpenerStartsWithEverySignalAtItsDefault)
{
    sxtest::TempFolder folder;
    const auto record = folder.child ("signals.txt");
    sxtest::writeSignalRecorder (folder.child ("opener.sh"), record);
    sx::setUrlOpenerProgram (folder.child ("opener.sh").getFullPathName());
    {
        const sxtest::InheritedSignals inherited;
        ASSERT_TRUE (sx::openUrl ("https://example.com/"));
    }
    // The opener has been started by now, so the name can be put back before the wait, and a
    // failed wait leaves no setting behind.
    sx::setUrlOpenerProgram ({});
    ASSERT_TRUE (sxtest::waitUntil ([&] { return sxtest::readSignalRecord (record).has_value(); }));
    const auto started = *sxtest::readSignalRecord (record);
    EXPECT_EQ (started.ignored, 0u) << record.loadFileAsString();
    EXPECT_EQ (started.blocked, 0u) << record.loadFileAsString();
}
