#include "platform/XDisplayConnection.h"
#include "platform/OutsideText.h"

#include <chrono>
#include <cstring>
#include <thread>

// After the framework's headers: Xlib's macros (None, Bool, Status) would break them. So this
// source is compiled on its own, outside the library's unity batches (platform/extra.cmake).
#include <X11/Xlib.h>

namespace sx
{
XDisplayConnection::XDisplayConnection (const char* display)
{
    if (display == nullptr)
        whyNotOpen = "cannot open a display: DISPLAY is not set";
    else if (*display == '\0')
        whyNotOpen = "cannot open a display: DISPLAY is empty";
    else
    {
        // A server that is busy, or resetting as its last client left, refuses a connection now
        // and then: tried again for a moment before the display is taken to be missing.
        const auto until = std::chrono::steady_clock::now() + kDisplayRetryTime;
        while ((connection = XOpenDisplay (display)) == nullptr && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        if (connection == nullptr)
            whyNotOpen = "cannot open the display \"" + printableBytes (display, std::strlen (display)) + "\"";
    }
}

void XDisplayConnection::makeCloseMessageKnown() const
{
    if (connection == nullptr)
        return;
    char* names[] = {const_cast<char*> ("WM_PROTOCOLS"), const_cast<char*> ("WM_DELETE_WINDOW")};
    Atom atoms[2] = {};
    XInternAtoms (connection, names, 2, False, atoms);
}

XDisplayConnection::~XDisplayConnection()
{
    if (connection != nullptr)
        XCloseDisplay (connection);
}
} // namespace sx
