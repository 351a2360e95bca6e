// The framework's X11 declarations are only visible with this switch, and its event loop's
// dispatch entry lives in an internal header of the installed module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "ui/XEventQueueWatch.h"

namespace sx
{
namespace
{
constexpr int kIntervalMs = 10;

::Display* displayIfOpen()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}
} // namespace

XEventQueueWatch::XEventQueueWatch()
{
    startTimer (kIntervalMs);
}

XEventQueueWatch::~XEventQueueWatch()
{
    stopTimer();
}

bool XEventQueueWatch::handleQueuedEvents()
{
    auto* display = displayIfOpen();
    if (display == nullptr)
        return false;
    auto* x = juce::X11Symbols::getInstance();
    int queued = 0;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x->xEventsQueued (display, QueuedAlready);
    }
    if (queued <= 0)
        return false;
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
    return true;
}
} // namespace sx
