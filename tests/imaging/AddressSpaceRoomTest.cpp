// Under an address-space limit (`ulimit -v`) the program's own pictures stop short of it, leaving
// the window its room: a picture that would leave less fails as an allocation does, and the
// framework can still make what it draws with (a window-sized image, painted). In a process of its
// own under a limit some hundreds of megabytes above what it maps.
#include "imaging/FrameworkImage.h"
#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxInterleavedPixels.h"
#include "platform/AddressSpaceRoom.h"
#include "support/AddressLimitTests.h"
#include "support/MappedBytes.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <functional>
#include <new>
#include <thread>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST (AddressSpaceRoom, ThePicturesStopShortOfTheLimitAndTheWindowKeepsItsRoom)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#endif
#endif
    EXPECT_TRUE (sx::addressSpaceLimit() == 0 || sx::addressSpaceHasRoomFor (1));
    const pid_t child = fork();
    if (child == 0)
    {
        const size_t room = size_t (300) << 20;
        const rlim_t limit = sxtest::mappedBytesNow() + room;
        const rlimit cap{limit, limit};
        setrlimit (RLIMIT_AS, &cap);
        int failures = 0;
        auto expect = [&failures] (bool ok, int code)
        {
            if (!ok && failures == 0)
                failures = code;
        };
        expect (sx::addressSpaceLimit() == limit, 10);
        expect (sx::addressSpaceHasRoomFor (size_t (100) << 20), 11);
        expect (!sx::addressSpaceHasRoomFor (room - sx::kAddressSpaceKeptForTheWindow / 2), 12);
        // Pictures up to the window's room are made; the next one that would eat into it is not.
        std::vector<std::unique_ptr<SxImageRgbaBytes, void (*) (SxImageRgbaBytes*)>> made;
        bool refused = false;
        try
        {
            for (int i = 0; i < 100; ++i)
                made.emplace_back (new SxImageRgbaBytes (2048, 2048),
                                   [] (SxImageRgbaBytes* p) { p->release(); });
        }
        catch (const std::bad_alloc&)
        {
            refused = true;
        }
        expect (refused, 13);
        expect (!made.empty(), 14);
        try
        {
            sx::makeFrameworkImage (juce::Image::ARGB, 4096, 4096, true);
            expect (false, 15); // 64 MB of the window's room taken for a picture of the program's
        }
        catch (const std::bad_alloc&)
        {
        }
        // The window's drawing still has its room: a window-sized image, painted.
        juce::Image window (juce::Image::ARGB, 1920, 1200, true);
        {
            juce::Graphics g (window);
            g.fillAll (juce::Colours::grey);
            g.setColour (juce::Colours::white);
            g.fillEllipse (100.0f, 100.0f, 800.0f, 600.0f);
        }
        expect (window.getPixelAt (500, 400) == juce::Colours::white, 16);
        _exit (failures);
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "the process ended with signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0) << "10: limit not read, 11: no room left under it, 12: the window's "
                                           "room not kept, 13: pictures made past it, 14: none made, 15: a "
                                           "framework image made in it, 16: the window could not draw";
}

namespace
{
// The exit status of body run in a process of its own, or 128 + the signal that ended it.
int statusOfChild (const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit (body());
    int status = 0;
    if (waitpid (child, &status, 0) != child)
        return -1;
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}

// Under a limit `room` bytes above what the process maps: 0 when what `make` makes is refused as
// an allocation is (std::bad_alloc), 2 when it is made.
int madeUnderALimit (size_t room, const std::function<void()>& make)
{
    const rlim_t limit = sxtest::mappedBytesNow() + room;
    const rlimit cap{limit, limit};
    setrlimit (RLIMIT_AS, &cap);
    try
    {
        make();
        return 2;
    }
    catch (const std::bad_alloc&)
    {
        return 0;
    }
}
} // namespace

// The pictures the program's kernels and conversions make for a picture go the checked road: with
// room for them only in the window's share they are refused, where they went past the check (and
// the border outline's framework image, without room for it at all, came back without pixels,
// which were then written: SIGSEGV).
TEST (AddressSpaceRoom, PicturesOfKernelsAndConversionsAreRefusedInTheWindowsRoom)
{
    if (sxtest::sanitizerReservesAddressSpace())
        GTEST_SKIP() << sxtest::kAddressLimitSkipped;
    constexpr size_t MB = size_t (1) << 20;
    SxImageAlphaByte plane (6000, 5000); // its outline drawn through a 120 MB framework image
    SxImageRef<SxImageRgbaBytes> picture (new SxImageRgbaBytes (4000, 3000)); // 48 MB
    const struct
    {
        const char* what;
        size_t room; // above what the process maps
        std::function<void()> make;
    } cases[] = {
        {"the border outline, without room for its framework image",
         sx::kAddressSpaceKeptForTheWindow + 8 * MB,
         [&] {
             plane.drawRect ({100.0f, 100.0f, 5899.0f, 4899.0f}, 0, 255, 40.0f, 8.0f);
         }},
        {"the border outline, its framework image in the window's room", 120 * MB + 48 * MB,
         [&] {
             plane.drawRect ({100.0f, 100.0f, 5899.0f, 4899.0f}, 0, 255, 40.0f, 8.0f);
         }},
        {"a framework image of a picture", 48 * MB + 48 * MB, [&] { (void)picture->toJuceImage(); }},
        {"a picture's interleaved pixels", 48 * MB + 48 * MB,
         [&] { (void)interleavedPixels (*picture, SxChannelOrder::rgba); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ (statusOfChild ([&] { return madeUnderALimit (c.room, c.make); }), 0)
            << c.what << " (2: made in the window's room, 128 + n: ended by signal n)";
}

// Memory that the change under way gives back (the board a new photo replaces) is room for what
// the thread making it makes, never past the limit itself; room set aside for work to come (the
// board a render paints after its objects) is kept from every thread until it is let go.
TEST (AddressSpaceRoom, MemoryAboutToBeFreedCountsAndRoomSetAsideIsKept)
{
    if (sxtest::sanitizerReservesAddressSpace())
        GTEST_SKIP() << sxtest::kAddressLimitSkipped;
    constexpr size_t MB = size_t (1) << 20;
    const int status = statusOfChild (
        []
        {
            const rlim_t limit = sxtest::mappedBytesNow() + sx::kAddressSpaceKeptForTheWindow + 16 * MB;
            const rlimit cap{limit, limit};
            setrlimit (RLIMIT_AS, &cap);
            if (sx::addressSpaceHasRoomFor (64 * MB))
                return 10;
            {
                const sx::AddressSpaceAboutToBeFreed board (80 * MB);
                if (!sx::addressSpaceHasRoomFor (64 * MB))
                    return 11;
                if (sx::addressSpaceHasRoomFor (sx::kAddressSpaceKeptForTheWindow + 32 * MB))
                    return 12;
            }
            if (sx::addressSpaceHasRoomFor (64 * MB))
                return 14;
            {
                const sx::AddressSpaceSetAside board (12 * MB);
                if (sx::addressSpaceHasRoomFor (8 * MB))
                    return 15;
            }
            if (!sx::addressSpaceHasRoomFor (8 * MB))
                return 16;
            // Last: the other thread's stack takes room of its own.
            const sx::AddressSpaceAboutToBeFreed board (80 * MB);
            bool elsewhere = true;
            std::thread other ([&elsewhere] { elsewhere = sx::addressSpaceHasRoomFor (64 * MB); });
            other.join();
            return elsewhere ? 13 : 0;
        });
    EXPECT_EQ (status, 0)
        << "10: room without it, 11: what is about to be freed not counted, 12: counted past "
           "the limit, 13: counted on another thread, 14: still counted after, 15: room "
           "set aside taken, 16: not given back";
}
