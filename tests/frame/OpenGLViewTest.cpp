#include "frame/OpenGLView.h"
#include "frame/OpenGLWarmUp.h"
#include "support/RefusedThreads.h"

#include <gtest/gtest.h>

namespace
{
struct RightClicks : juce::Component
{
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            ++rightPresses;
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgreen); }
    int rightPresses = 0;
};

// Puts the window on the screen, as the application's window is.
void showOnTheScreen (juce::Component& window)
{
    window.setBounds (60, 60, 300, 200);
    window.setOpaque (true);
    window.addToDesktop (0);
    window.setVisible (true);
}

} // namespace

TEST (OpenGLView, TheSwitchTurnsTheViewOff)
{
    juce::PropertySet settings;
    EXPECT_TRUE (sx::isOpenGLViewEnabled (nullptr) || juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {}).isNotEmpty());
    settings.setValue ("useOpenGL", false);
    EXPECT_FALSE (sx::isOpenGLViewEnabled (&settings));
    juce::OpenGLContext context;
    juce::Component window;
    EXPECT_FALSE (sx::attachOpenGLView (context, window, &settings));
    EXPECT_FALSE (context.isAttached());
}

TEST (OpenGLView, ASoftwareDriverLeavesTheWindowToTheFrameworksRenderer)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {});
    struct Case
    {
        sx::OpenGLDriver driver;
        const char* switchText;
        bool attached;
    };
    for (const auto& c : {Case { sx::OpenGLDriver::software, "", false }, Case { sx::OpenGLDriver::software, "on", true },
                          Case { sx::OpenGLDriver::hardware, "", true }, Case { sx::OpenGLDriver::unknown, "", true },
                          Case { sx::OpenGLDriver::hardware, "off", false }})
    {
        ::setenv ("SX_OPENGL", c.switchText, 1);
        juce::OpenGLContext context;
        juce::Component window;
        EXPECT_EQ (sx::attachOpenGLView (context, window, nullptr, c.driver), c.attached)
            << static_cast<int> (c.driver) << " '" << c.switchText << "'";
        EXPECT_EQ (context.getTargetComponent() == &window, c.attached);
        context.detach();
    }
    ::setenv ("SX_OPENGL", saved.toRawUTF8(), 1);
}

TEST (OpenGLView, ARightClickReachesTheWindowThroughTheGLView)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    // As in the application, the message manager exists before a context's thread looks for it.
    juce::MessageManager::getInstance();
    for (bool withGL : {true, false})
    {
        RightClicks window;
        showOnTheScreen (window);
        juce::OpenGLContext context;
        juce::PropertySet settings;
        settings.setValue ("useOpenGL", withGL);
        EXPECT_EQ (sx::attachOpenGLView (context, window, &settings), withGL);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        // A right press as the window system hands it to the window.
        const juce::Point<float> centre (150.0f, 100.0f);
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre,
                                juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now + 20);
        EXPECT_EQ (window.rightPresses, 1) << (withGL ? "with GL" : "without GL");
        context.detach();
    }
}

TEST (OpenGLView, TheDriverWarmsUpBeforeTheWindowAttaches)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    juce::MessageManager::getInstance();
    // Xvfb has no direct rendering, so the driver is only loaded when asked for.
    const auto saved = juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {});
    ::setenv ("SX_OPENGL", "on", 1);
    // Twice: the warm-up runs again once the first has finished and closed its connection.
    for (int round = 0; round < 2; ++round)
    {
        RightClicks window;
        showOnTheScreen (window);
        sx::startOpenGLWarmUp();
        sx::startOpenGLWarmUp();
        sx::waitForOpenGLWarmUp();
        // The tests run on Xvfb, whose GLX is Mesa's software rasteriser, and Mesa says so.
        EXPECT_EQ (sx::warmedUpOpenGLDriver(), sx::OpenGLDriver::software);
        juce::OpenGLContext context;
        EXPECT_TRUE (sx::attachOpenGLView (context, window, nullptr) ||
                     juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {}).isNotEmpty());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
        sx::finishOpenGLWarmUp();
        sx::finishOpenGLWarmUp();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        context.detach();
    }
    ::setenv ("SX_OPENGL", saved.toRawUTF8(), 1);
}

TEST (OpenGLView, ADisplayWithoutDirectRenderingIsKnownWithoutLoadingTheDriver)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    const auto saved = juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {});
    ::setenv ("SX_OPENGL", "", 1);
    sx::startOpenGLWarmUp();
    // Xvfb offers neither DRI3 nor DRI2: nothing is loaded and the answer is there at once.
    EXPECT_EQ (sx::warmedUpOpenGLDriver(), sx::OpenGLDriver::software);
    sx::finishOpenGLWarmUp();
    ::setenv ("SX_OPENGL", saved.toRawUTF8(), 1);
}

// With no thread to be had (the per-user thread limit reached) the driver is asked on the message
// thread, and a window whose GL drawing thread the framework cannot make draws without GL.
TEST (OpenGLView, WithoutThreadsTheDriverIsAskedHereAndTheWindowDrawsWithoutGL)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    juce::MessageManager::getInstance();
    const auto saved = juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {});
    ::setenv ("SX_OPENGL", "on", 1);
    RightClicks window;
    showOnTheScreen (window);
    {
        const sxtest::RefusedThreads refused;
        EXPECT_NO_THROW (sx::startOpenGLWarmUp());
        EXPECT_EQ (sx::warmedUpOpenGLDriver(), sx::OpenGLDriver::software);
        juce::OpenGLContext context;
        EXPECT_FALSE (sx::attachOpenGLView (context, window, nullptr, sx::OpenGLDriver::hardware));
        EXPECT_FALSE (context.isAttached());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
    sx::finishOpenGLWarmUp();
    ::setenv ("SX_OPENGL", saved.toRawUTF8(), 1);
}
