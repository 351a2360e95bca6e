#include "platform/ChildStart.h"
#include "support/ChildSignals.h"
#include "support/TempFolder.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>

// A program that a library starts by fork and exec of its own (the framework's file dialog and
// settings helpers) begins as every program the program starts, once the process asked for it.
TEST (ChildStart, ProgramsForkedByTheFrameworkStartWithEverySignalAtItsDefault)
{
    sx::resetSignalsInForkedChildren();
    sxtest::TempFolder folder;
    const auto script = folder.child ("child.sh"), record = folder.child ("signals.txt");
    sxtest::writeSignalRecorder (script, record);
    {
        const sxtest::InheritedSignals inherited;
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray{script.getFullPathName()}, 0));
        ASSERT_TRUE (child.waitForProcessToFinish (sxtest::scaledTimeout (sxtest::hangLimitMs)));
    }
    const auto started = sxtest::readSignalRecord (record);
    ASSERT_TRUE (started.has_value()) << record.loadFileAsString();
    EXPECT_EQ (started->ignored, 0u) << record.loadFileAsString();
    EXPECT_EQ (started->blocked, 0u) << record.loadFileAsString();
}
