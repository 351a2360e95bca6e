// Under an address-space limit (`ulimit -v`) the program's own pictures stop short of it, leaving
// the window its room: a picture that would leave less fails as an allocation does, and the
// framework can still make what it draws with (a window-sized image, painted). In a process of its
// own under a limit some hundreds of megabytes above what it maps.
#include "imaging/FrameworkImage.h"
#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/AddressSpaceRoom.h"
#include "support/MappedBytes.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <new>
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
