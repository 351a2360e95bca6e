// How long the product takes from the start of its initialisation to the first chalk render of a
// photo, for a small photo and for a 24-megapixel JPEG. The times are reported (test properties
// and the log), never asserted: speed belongs to benchmarks. Each test runs in its own process,
// so each start is a first start.
#include "ProductWindowFixture.h"
#include "app/ChalkboardApp.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "platform/PhotoOpenPanel.h"
#include "platform/SingleInstance.h"
#include "support/CameraPhoto.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace
{
class StartUpTime : public sxtest::ProductWindowFixture
{
protected:
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        ProductWindowFixture::TearDown();
    }

    // Starts the application, opens the photo (chosen in the open panel, or named on the command
    // line as a desktop entry names it) and waits for its first render; reports the times.
    void startAndRender (int width, int height, bool onCommandLine = false)
    {
        const auto photo = sxtest::writeCameraPhoto (folder.child ("photo.jpg"), width, height,
                                                     "2018:05:04 03:02:01");
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        if (onCommandLine)
            GenericApplication::setLaunchState (nullptr, {photo.getFullPathName()}, {});
        app = std::make_unique<ChalkboardApp>();
        app->initialise ({});
        auto* main = app->getMainComponent();
        ASSERT_NE (main, nullptr);
        const auto started = Clock::now();

        if (!onCommandLine)
        {
            sx::setOpenPanelRunner ([&] (const sx::OpenPanelRequest&) { return photo; });
            main->getPhoto();
        }
        sxtest::waitUntil ([main] { return !main->isBusy() && main->getDocument()->getImage() != nullptr; },
                           sxtest::hangLimitMs, 1);
        ASSERT_FALSE (main->isBusy());
        ASSERT_NE (main->getDocument()->getImage(), nullptr);
        const auto rendered = Clock::now();

        auto ms = [] (Clock::duration d) { return std::chrono::duration<double, std::milli> (d).count(); };
        RecordProperty ("start_ms", juce::String (ms (started - start), 1).toStdString());
        RecordProperty ("first_render_ms", juce::String (ms (rendered - start), 1).toStdString());
        std::cout << width << " x " << height << (onCommandLine ? " on the command line" : "") << ": started after " << ms (started - start)
                  << " ms, first render after " << ms (rendered - start) << " ms" << std::endl;
    }
};
} // namespace

TEST_F (StartUpTime, SmallPhoto)
{
    startAndRender (512, 600);
}

TEST_F (StartUpTime, Photo24Megapixels)
{
    startAndRender (6000, 4000);
}

TEST_F (StartUpTime, SmallPhotoOnTheCommandLine)
{
    startAndRender (512, 600, true);
}

TEST_F (StartUpTime, Photo24MegapixelsOnTheCommandLine)
{
    startAndRender (6000, 4000, true);
}
