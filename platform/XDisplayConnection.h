#pragma once
// A connection to the X display that DISPLAY names, opened before the framework starts to learn
// whether a display opens at all: the framework's window system goes on without one and crashes
// at its first window. Unset or empty, DISPLAY names none (as Xlib's XOpenDisplay finds none; the
// framework would try ":0.0", which may be another session's display).
//
// Keep the connection until the framework holds its own. A server that resets when its last
// client leaves (a bare Xvfb, xvfb-run) can refuse a client that connects while it resets, and
// the framework, connecting just after a check that closed at once, would be that client.
#include <juce_core/juce_core.h>

#include <chrono>

struct _XDisplay; // Xlib's Display, without Xlib's macros in every source that includes this

namespace sx
{
// How long a display that refuses the connection is tried again before it is taken to be missing.
inline constexpr std::chrono::milliseconds kDisplayRetryTime{2000};

class XDisplayConnection
{
public:
    // Opens the display of this value of DISPLAY (null: the variable is unset), trying again for
    // kDisplayRetryTime while it refuses.
    explicit XDisplayConnection (const char* display);
    ~XDisplayConnection(); // closes it
    XDisplayConnection (const XDisplayConnection&) = delete;
    XDisplayConnection& operator= (const XDisplayConnection&) = delete;

    bool isOpen() const { return connection != nullptr; }
    // Why it did not open, as one line without an ending: "cannot open a display: DISPLAY is not
    // set", "... DISPLAY is empty" or "cannot open the display \":97\"" (the name in printable
    // form, see printableBytes). Empty when it is open.
    const juce::String& problem() const { return whyNotOpen; }

    // Makes the names of the window manager's close message (WM_PROTOCOLS, WM_DELETE_WINDOW) known
    // to the display, before the framework makes its windows. The framework only looks them up,
    // and gives its windows the protocol, and takes the message, only when they were known then: on
    // a display where no window manager had made them known yet (none runs, or it started after
    // this program) a window close would be ignored for good. Nothing when the display is not open.
    void makeCloseMessageKnown() const;

private:
    _XDisplay* connection = nullptr;
    juce::String whyNotOpen;
};
} // namespace sx
