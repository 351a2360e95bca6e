// Test entry point shared by every test executable.
//
// Setting createInstance makes JUCE treat the process as a standalone app, which installs its
// tolerant X error handlers: without them a test that opens a real window under Xvfb (which has no
// window manager) is killed by Xlib's default handler.
//
// The tests see the fonts of SX_FONT_FOLDER only, the ones the build rendered the built-in presets
// and the interface artwork with, however the program is started (ctest, or by hand): the framework
// lists its fonts on first use, from JUCE_FONT_PATH.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    setenv ("JUCE_FONT_PATH", SX_FONT_FOLDER, 1);
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SX_TESTS_UNDER_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(SX_TESTS_UNDER_THREAD_SANITIZER)
    // Stops the framework's threads (the timer thread among them) before the static objects they
    // use are destroyed at exit, as an application's shutdown does, so that ThreadSanitizer sees
    // the exit it would see in the program. Elsewhere the singletons stay reachable at exit, which
    // keeps the leak check from reporting the GL driver's blocks once the driver is unloaded.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
#endif
    return result;
}
