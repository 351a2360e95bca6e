// The framework's X11 declarations are only visible with this switch (frame/extra.cmake keeps this
// file off the precompiled framework header).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "frame/OpenGLWarmUp.h"
#include "platform/ThreadStart.h"
#include "platform/LaunchTrace.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <system_error>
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
    std::atomic<OpenGLDriver> driver { OpenGLDriver::unknown };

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

// Mesa's drivers say whether they are accelerated without a context being made; others leave it
// unknown.
OpenGLDriver askDriver (::Display* display, int screen)
{
    const char* extensions = glXQueryExtensionsString (display, screen);
    if (extensions == nullptr || std::strstr (extensions, "GLX_MESA_query_renderer") == nullptr)
        return OpenGLDriver::unknown;
    const auto query = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC> (
        glXGetProcAddressARB (reinterpret_cast<const GLubyte*> ("glXQueryRendererIntegerMESA")));
    unsigned int accelerated = 0;
    if (query == nullptr || !query (display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated))
        return OpenGLDriver::unknown;
    return accelerated != 0 ? OpenGLDriver::hardware : OpenGLDriver::software;
}

// A display without direct rendering (neither DRI3 nor DRI2, and not NVIDIA's own GLX) leaves Mesa
// only its software rasteriser, Xvfb among them. Asking costs a round trip; loading the driver
// costs tens of milliseconds during which no other thread of the process can start.
bool displayRendersDirectly (juce::X11Symbols& x, ::Display* display)
{
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    int opcode = 0, event = 0, error = 0;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"})
        if (x.xQueryExtension (display, name, &opcode, &event, &error))
            return true;
    return false;
}
// Loads the driver for the screen over a connection of the warm-up's own, and asks what it is.
void loadDriver (WarmUp& state, juce::X11Symbols& x)
{
    state.display = x.xOpenDisplay (nullptr);
    if (state.display == nullptr)
        return;
    // Asking for the frame buffer configurations loads the driver for the screen.
    const int screen = x.xDefaultScreen (state.display);
    int count = 0;
    if (auto* configs = glXGetFBConfigs (state.display, screen, &count))
        x.xFree (configs);
    state.driver = askDriver (state.display, screen);
    launchMark ("GL warm-up: driver loaded");
}
} // namespace

bool isOpenGLForcedOn()
{
    const auto switchText = juce::SystemStats::getEnvironmentVariable ("SX_OPENGL", {}).trim().toLowerCase();
    return switchText == "1" || switchText == "on" || switchText == "true";
}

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
    if (!isOpenGLForcedOn() && !displayRendersDirectly (*x, system->getDisplay()))
    {
        state.driver = OpenGLDriver::software;
        return;
    }
    // When no thread can be made, the driver is loaded here, as the attachment would load it.
    state.thread = startThreadIfPossible ("the OpenGL driver's loading",
                                          [&state, x]
                                          {
                                              pthread_setname_np (pthread_self(), "GL warm-up");
                                              loadDriver (state, *x);
                                          });
    if (!state.thread.joinable())
        loadDriver (state, *x);
}

void waitForOpenGLWarmUp()
{
    auto& state = warmUp();
    if (state.thread.joinable())
        state.thread.join();
}

OpenGLDriver warmedUpOpenGLDriver()
{
    auto& state = warmUp();
    return state.thread.joinable() ? OpenGLDriver::unknown : state.driver.load();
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
