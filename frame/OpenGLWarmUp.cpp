// The framework's X11 declarations are only visible with this switch (frame/extra.cmake keeps this
// file off the precompiled framework header).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/OpenGLWarmUp.h"
#include "platform/LaunchTrace.h"

#include <GL/glx.h>
#include <pthread.h>
#include <thread>

namespace sx
{
namespace
{
struct WarmUp
{
    std::thread thread;
    // Opened and used by the thread; closed after it has been joined.
    ::Display* display = nullptr;

    ~WarmUp()
    {
        if (thread.joinable())
            thread.join();
    }
};

WarmUp& warmUp()
{
    static WarmUp state;
    return state;
}
} // namespace

void startOpenGLWarmUp()
{
    auto& state = warmUp();
    if (state.thread.joinable() || state.display != nullptr)
        return;
    // The window system first: it switches on Xlib's thread support before any other Xlib call.
    auto* system = juce::XWindowSystem::getInstance();
    if (system == nullptr || system->getDisplay() == nullptr)
        return;
    auto* x = juce::X11Symbols::getInstance();
    state.thread = std::thread (
        [&state, x]
        {
            pthread_setname_np (pthread_self(), "GL warm-up");
            state.display = x->xOpenDisplay (nullptr);
            if (state.display == nullptr)
                return;
            // Asking for the frame buffer configurations loads the driver for the screen.
            int count = 0;
            if (auto* configs = glXGetFBConfigs (state.display, x->xDefaultScreen (state.display), &count))
                x->xFree (configs);
            launchMark ("GL warm-up: driver loaded");
        });
}

void waitForOpenGLWarmUp()
{
    auto& state = warmUp();
    if (state.thread.joinable())
        state.thread.join();
}

void finishOpenGLWarmUp()
{
    waitForOpenGLWarmUp();
    auto& state = warmUp();
    if (state.display != nullptr)
    {
        juce::X11Symbols::getInstance()->xCloseDisplay (state.display);
        state.display = nullptr;
    }
}
} // namespace sx
