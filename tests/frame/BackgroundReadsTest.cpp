// The reads' thread: made when the reads are, or at the first read after that could not be.
#include "frame/BackgroundReads.h"
#include "support/RefusedThreads.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

// Reads made while no thread can be started refuse each read until one can be (their caller tells
// the person); then they read as ever.
TEST (BackgroundReads, WithoutAThreadAReadIsRefusedAndALaterOneIsRead)
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<BackgroundReads> reads;
    bool readWithoutAThread = false;
    {
        sxtest::RefusedThreads refused;
        reads = std::make_unique<BackgroundReads>();
        EXPECT_FALSE (reads->start (
            [&]
            {
                readWithoutAThread = true;
                return BackgroundReads::Finish();
            }));
        EXPECT_FALSE (reads->isReading());
    }
    EXPECT_FALSE (readWithoutAThread);
    bool finished = false;
    ASSERT_TRUE (reads->start ([&] { return [&] (bool stillWanted) { finished = stillWanted; }; }));
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !reads->isReading(); }));
    EXPECT_TRUE (finished);
}
