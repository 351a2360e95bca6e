/*
 * Checks the photo prefetch, which decodes one file ahead of its opening. A prefetch is started
 * for a file, then taken when that file opens; an empty result tells the caller to decode the file
 * itself. There is one slot: a new start replaces the earlier one, and a take empties it whether
 * or not it matched. Each test writes its files into its own temporary folder, and a taken photo
 * is compared with a fresh decode of the same file.
 */
#include "frame/PhotoPrefetch.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/CameraPhoto.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace
{
// The same pixels, size, resolution and capture date as decoding the file now.
void expectSameAsDecodedNow (const OpenedPhoto& taken, const juce::File& file)
{
    const auto now = loadPhotoForOpening (file);
    // A failed ASSERT here returns from this helper only, so the calling test carries on after it.
    ASSERT_TRUE (now.ok());
    ASSERT_TRUE (taken.ok());
    EXPECT_EQ (taken.origin.path, now.origin.path);
    ASSERT_EQ (taken.image->width, now.image->width);
    ASSERT_EQ (taken.image->height, now.image->height);
    // Four bytes per pixel. The width and height must be asserted first, or the comparison could
    // read past the end of the smaller picture.
    EXPECT_EQ (std::memcmp (taken.image->pixels, now.image->pixels, now.image->pixelCount() * 4), 0);
    EXPECT_FLOAT_EQ (taken.origin.properties.dpiX, now.origin.properties.dpiX);
    EXPECT_EQ (taken.origin.properties.exif.getText ("Exif.Photo.DateTimeOriginal"),
               now.origin.properties.exif.getText ("Exif.Photo.DateTimeOriginal"));
}

// Gives the prefetch thread time to finish with the file before the test changes it.
void letThePrefetchFinish()
{
    // A plain sleep, because takePrefetchedPhoto cannot serve as the wait: it would use the
    // prefetch up.
    std::this_thread::sleep_for (std::chrono::milliseconds (sxtest::scaledTimeout (300)));
}
} // namespace

TEST (PhotoPrefetch, TheUnchangedFileIsTakenDecodedOnce)
{
    sxtest::TempFolder folder;
    const auto file = sxtest::writeCameraPhoto (folder.child ("photo.jpg"), 96, 64, "2021:03:04 05:06:07");

    sx::startPhotoPrefetch (file);
    // Taken with no pause after the start, so the call must deliver the photo even if decoding has
    // only just begun.
    auto taken = sx::takePrefetchedPhoto (file);
    ASSERT_TRUE (taken.has_value());
    expectSameAsDecodedNow (*taken, file);
    // Used up: a second opening decodes the file itself.
    EXPECT_FALSE (sx::takePrefetchedPhoto (file).has_value());

    // A second prefetch replaces the first.
    const auto other = sxtest::writeCameraPhoto (folder.child ("other.jpg"), 40, 30, "2021:03:04 05:06:07");
    sx::startPhotoPrefetch (file);
    sx::startPhotoPrefetch (other);
    EXPECT_FALSE (sx::takePrefetchedPhoto (file).has_value());
    // Both are started again because the failed take above has already emptied the slot.
    sx::startPhotoPrefetch (file);
    sx::startPhotoPrefetch (other);
    auto second = sx::takePrefetchedPhoto (other);
    ASSERT_TRUE (second.has_value());
    expectSameAsDecodedNow (*second, other);
}

TEST (PhotoPrefetch, AnotherChangedOrUndecodableFileIsDecodedAfresh)
{
    sxtest::TempFolder folder;
    const auto photo = [&] (const char* name)
    { return sxtest::writeCameraPhoto (folder.child (name), 96, 64, "2021:03:04 05:06:07"); };

    // Each row names the file to prefetch and the change made before the opening. In every row the
    // prefetch must yield nothing.
    const struct
    {
        const char* what;
        std::function<juce::File()> prefetched;
        // Changes the files after the prefetch; returns the file then opened.
        std::function<juce::File (const juce::File&)> thenOpened;
    } cases[] = {
        {"another file is opened", [&] { return photo ("a.jpg"); },
         [&] (const juce::File&) { return photo ("b.jpg"); }},
        {"the file is replaced", [&] { return photo ("c.jpg"); },
         [&] (const juce::File& file)
         {
             // Written beside the old file and then moved over it, so the same path now leads to a
             // photo of 80 x 60 instead of 96 x 64.
             sxtest::writeCameraPhoto (folder.child ("c-new.jpg"), 80, 60, "2022:01:01 00:00:00");
             EXPECT_TRUE (folder.child ("c-new.jpg").moveFileTo (file));
             return file;
         }},
        {"the file is rewritten in place with its old size and time", [&] { return photo ("d.jpg"); },
         [&] (const juce::File& file)
         {
             // The times are read before the rewrite, since writing changes them.
             struct stat before{};
             EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &before), 0);
             juce::MemoryBlock bytes;
             EXPECT_TRUE (file.loadFileAsData (bytes));
             // A different date of the same length: same size, other contents.
             auto* begin = static_cast<char*> (bytes.getData());
             const std::string_view date = "2021:03:04";
             // The date stands in the file as plain text, so its bytes can be searched for.
             // Overwriting "2021" with "2023" swaps four bytes for four and leaves the size alone.
             auto* at = std::search (begin, begin + bytes.getSize(), date.begin(), date.end());
             EXPECT_NE (at, begin + bytes.getSize());
             std::memcpy (at, "2023", 4);
             {
                 // JUCE opens an existing file for appending, hence the move to position 0. The
                 // block closes the stream before the times are put back; a later flush would
                 // change them again.
                 juce::FileOutputStream out (file);
                 out.setPosition (0);
                 out.write (bytes.getData(), bytes.getSize());
             }
             // Access time first, then modification time, the order utimensat expects. Both keep
             // their nanoseconds, so neither size nor modification time gives the rewrite away.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             EXPECT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
             return file;
         }},
        {"the file does not decode", [&]
         {
             const auto text = folder.child ("letter.jpg");
             EXPECT_TRUE (text.replaceWithText ("no photo"));
             return text;
         },
         [&] (const juce::File& file) { return file; }},
        {"the file is missing", [&] { return folder.child ("missing.jpg"); },
         [&] (const juce::File& file) { return file; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = c.prefetched();
        sx::startPhotoPrefetch (file);
        letThePrefetchFinish();
        const auto opened = c.thenOpened (file);
        EXPECT_FALSE (sx::takePrefetchedPhoto (opened).has_value());
        // In the first row the two paths differ: asking for b.jpg must also have discarded the
        // prefetch of a.jpg.
        EXPECT_FALSE (sx::takePrefetchedPhoto (file).has_value()) << "used up by the first opening";
    }
}

TEST (PhotoPrefetch, ADroppedPrefetchIsNotTaken)
{
    sxtest::TempFolder folder;
    const auto file = sxtest::writeCameraPhoto (folder.child ("photo.jpg"), 64, 48, "2021:03:04 05:06:07");
    sx::startPhotoPrefetch (file);
    // Dropped straight after the start, so the decoding may still be under way.
    sx::dropPhotoPrefetch();
    EXPECT_FALSE (sx::takePrefetchedPhoto (file).has_value());
    // Dropping with nothing prefetched must do no harm.
    sx::dropPhotoPrefetch();
}

// With no thread to be had nothing is prefetched: the file is decoded when it opens, and a
// prefetch once threads are there again is taken as usual.
TEST (PhotoPrefetch, WithoutAThreadNothingIsPrefetched)
{
    sxtest::TempFolder folder;
    const auto file = sxtest::writeCameraPhoto (folder.child ("photo.jpg"), 64, 48, "2021:03:04 05:06:07");
    {
        sxtest::RefusedThreads refused;
        sx::startPhotoPrefetch (file);
        // Exactly one refusal shows that the prefetch did ask for a thread and did not try again.
        // Threads are available again once this block ends.
        EXPECT_EQ (sxtest::RefusedThreads::refusedSoFar(), 1);
    }
    EXPECT_FALSE (sx::takePrefetchedPhoto (file).has_value());
    sx::startPhotoPrefetch (file);
    EXPECT_TRUE (sx::takePrefetchedPhoto (file).has_value());
}
