#pragma once
// Keeps pointer and key events from waiting in Xlib's own queue.
//
// The framework handles the display connection's events when its socket becomes readable. Xlib
// also reads events off the socket while it waits for a reply (a repaint's image upload, a
// property read), and keeps them in its own queue; the socket then stays quiet, so a click that
// arrived during a repaint could wait until the pointer moved again. The watch looks at that
// queue on a short timer (a count, no I/O) and hands anything waiting to the framework's own
// handler for the connection. Message thread only; does nothing without an X display.
#include <juce_events/juce_events.h>

namespace sx
{
class XEventQueueWatch : private juce::Timer
{
public:
    XEventQueueWatch();
    ~XEventQueueWatch() override;

    // Handles events already read into Xlib's queue; true when there were any.
    bool handleQueuedEvents();

private:
    void timerCallback() override { handleQueuedEvents(); }
};
} // namespace sx
