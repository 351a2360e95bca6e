// A camera raw photo developed when threads are short. LibRaw's processing runs OpenMP parallel
// regions, whose runtime ends the process (status 1, "libgomp: Thread creation failed") when it
// cannot make a thread of a team; the decode is therefore tried in a child process.
#include "imaging/codecs/PhotoDecoder.h"
#include "support/PhotoFixtures.h"
#include "support/RefusedThreads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <dlfcn.h>

namespace
{
// Starts enough for any decode: counted, never refused.
constexpr int kEveryStart = 1 << 20;

// Three of LibRaw's interpolation tiles high, which its parallel regions share out.
const sxtest::Bytes& rawPhoto()
{
    static const auto bytes = sxtest::makeBayerDng (128, 1100);
    return bytes;
}

sx::PhotoBitmap developRawPhoto()
{
    return sx::decodeRawPhotoData (rawPhoto().data(), rawPhoto().size());
}

bool samePixels (const sx::PhotoBitmap& a, const sx::PhotoBitmap& b)
{
    return !a.isEmpty() && a.width == b.width && a.height == b.height &&
           std::memcmp (a.pixels.get(), b.pixels.get(), a.pixelCount() * sizeof (uint32_t)) == 0;
}

// The team the OpenMP runtime gives a thread that asks for none (1 on one core).
int defaultOpenMpTeam()
{
    const auto maxThreads = reinterpret_cast<int (*)()> (::dlsym (RTLD_DEFAULT, "omp_get_max_threads"));
    return maxThreads != nullptr ? maxThreads() : 1;
}
} // namespace

// Developed on a thread that can make no other, the photo comes out pixel for pixel as developed
// with a team of threads, and the program lives; the thread's next decode, with threads to be had,
// has its team again.
TEST (RawDecodeThreads, APhotoDevelopedWhenNoThreadCanBeMadeIsTheSameAndTheProgramLives)
{
    const bool teamed = defaultOpenMpTeam() > 1;
    sx::PhotoBitmap withThreads;
    int started = 0;
    std::thread (
        [&]
        {
            sxtest::RefusedThreads counting (kEveryStart);
            withThreads = developRawPhoto();
            started = sxtest::RefusedThreads::startedSoFar();
        })
        .join();
    ASSERT_FALSE (withThreads.isEmpty());
    ASSERT_EQ (withThreads.width, 128);
    ASSERT_EQ (withThreads.height, 1100);
    if (teamed)
    {
        EXPECT_GT (started, 0) << "the photo was developed without threads: nothing below is shown";
    }

    EXPECT_EXIT (
        {
            // The decoding thread exists before the refusals, as the program's decoding threads do.
            std::thread (
                [&]
                {
                    sx::PhotoBitmap alone;
                    {
                        sxtest::RefusedThreads refused;
                        alone = developRawPhoto();
                    }
                    if (!samePixels (alone, withThreads))
                    {
                        std::fputs ("developed with no thread to be had, the photo differs\n", stderr);
                        std::_Exit (2);
                    }
                    sxtest::RefusedThreads counting (kEveryStart);
                    if (!samePixels (developRawPhoto(), withThreads) ||
                        (teamed && sxtest::RefusedThreads::startedSoFar() == 0))
                    {
                        std::fputs ("developed again with threads to be had, the photo differs or no "
                                    "thread was made\n",
                                    stderr);
                        std::_Exit (3);
                    }
                    std::_Exit (0);
                })
                .join();
        },
        ::testing::ExitedWithCode (0), "");
}

// The threads a team would have are to be had when the room is looked at, and gone when the
// runtime makes them (others took them in between): the decode goes on with the calling thread
// alone rather than the runtime ending the process.
TEST (RawDecodeThreads, ATeamWhoseRoomIsTakenAfterTheLookIsNeverMade)
{
    const int helpers = defaultOpenMpTeam() - 1;
    if (helpers < 1)
        GTEST_SKIP() << "one core: the runtime makes no team";
    sx::PhotoBitmap withThreads = developRawPhoto();
    ASSERT_FALSE (withThreads.isEmpty());
    EXPECT_EXIT (
        {
            std::thread (
                [&]
                {
                    // Exactly the team's threads can be made, once: the look at the room uses them up.
                    sx::PhotoBitmap developed;
                    {
                        sxtest::RefusedThreads refused (helpers);
                        developed = developRawPhoto();
                    }
                    std::_Exit (samePixels (developed, withThreads) ? 0 : 2);
                })
                .join();
        },
        ::testing::ExitedWithCode (0), "");
}
