/*
 * Checks the queue that writes photos in the background. A save takes a picture, a target, the
 * encode settings and a callback; the file is written off the message thread, and the callback is
 * then posted to that thread. Waiting for the queue therefore covers the files but not the
 * reports, which arrive only when the message loop runs. If no thread can be started, the file is
 * written inside the save call.
 */
#include "frame/PhotoSaveQueue.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/ProcessExit.h"
#include "support/PhotoReadBack.h"
#include "support/RefusedThreads.h"
#include "support/WaitUntil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (PhotoSaveQueue, SavesRunInTheBackgroundAndReportOnTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    PhotoSaveQueue queue;

    std::map<juce::String, juce::String> results;
    auto record = [&] (const juce::File& target, const juce::String& error)
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        results[target.getFileName()] = error;
    };
    sx::PhotoEncodeSettings tiff;
    tiff.format = sx::SavedPhotoFormat::tiff;
    // The folder "gone" is never created, so the third save must fail and report it without
    // holding up the others.
    for (const auto& target :
         {folder.child ("a.tiff"), folder.child ("b.tiff"), folder.child ("gone/c.tiff")})
    {
        auto* picture = new SxImageRgbaBytes (300, 200);
        picture->fill (sxPackColor (1, 2, 3, 255));
        // The picture is handed over with its reference; the test does not release it afterwards.
        queue.save (picture, target, tiff, record);
    }
    EXPECT_TRUE (queue.waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs)));
    EXPECT_EQ (queue.getPendingCount(), 0);
    EXPECT_EQ (sx::filesBeingWritten(), 0); // quitting would wait for ever otherwise
    EXPECT_TRUE (results.empty());          // nothing reported before the message loop runs
    sxtest::waitUntil ([&] { return results.size() >= 3; }); // delivered by the message loop

    ASSERT_EQ (results.size(), 3u);
    EXPECT_EQ (results["a.tiff"], "");
    EXPECT_EQ (results["b.tiff"], "");
    EXPECT_TRUE (results["c.tiff"].contains ("does not exist")) << results["c.tiff"];
    EXPECT_EQ (sxtest::readTiffFile (folder.child ("b.tiff")).width, 300);
}

// A save made while no thread can be started (the queue's first save among them) is written
// before the call returns, and reported on the message thread as any other.
TEST (PhotoSaveQueue, ASaveWithoutAThreadIsWrittenWhereItIsAsked)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    juce::StringArray reports;
    sx::PhotoEncodeSettings png;
    png.format = sx::SavedPhotoFormat::png;
    {
        // Declared before the queue, so it is destroyed after it: threads are refused for the
        // queue's whole life.
        sxtest::RefusedThreads refused;
        PhotoSaveQueue queue;
        auto* picture = new SxImageRgbaBytes (30, 20);
        picture->fill (sxPackColor (1, 2, 3, 255));
        queue.save (picture, folder.child ("a.png"), png,
                    [&] (const juce::File& target, const juce::String& error)
                    { reports.add (target.getFileName() + ":" + error); });
        EXPECT_TRUE (queue.waitUntilIdle (sxtest::scaledTimeout (2000))) << "the save waits for a thread";
        EXPECT_EQ (sx::filesBeingWritten(), 0);
    }
    EXPECT_EQ (sxtest::readPngFile (folder.child ("a.png")).width, 30);
    // The queue is already destroyed here, yet its report must still arrive. The callback writes
    // to reports, which is declared outside the block for that reason.
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !reports.isEmpty(); }));
    EXPECT_EQ (reports, juce::StringArray ("a.png:"));
}
