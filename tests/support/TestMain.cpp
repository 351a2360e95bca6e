// Test entry point shared by every test executable.
//
// Setting createInstance makes JUCE treat the process as a standalone app, which installs its
// tolerant X error handlers: without them a test that opens a real window under Xvfb (which has no
// window manager) is killed by Xlib's default handler.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Stops the framework's threads (the timer thread among them) before the static objects they
    // use are destroyed at exit, as an application's shutdown does.
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return result;
}
