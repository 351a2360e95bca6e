#include "platform/XDisplayConnection.h"
#include "platform/OutsideText.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

// After the framework's headers: Xlib's macros (None, Bool, Status) would break them. So this
// source is compiled on its own, outside the library's unity batches (platform/extra.cmake).
#include <X11/Xlib.h>

namespace sx
{
namespace
{
// XOpenDisplay, with what the X library prints on standard error meanwhile (a server's refusal,
// "Authorization required, ...", at every try) kept in said instead, its last line trimmed.
_XDisplay* openDisplaySaying (const char* display, std::string& said)
{
    said.clear();
    std::fflush (stderr);
    const int saved = ::dup (STDERR_FILENO);
    const int capture = ::memfd_create ("x-display-refusal", MFD_CLOEXEC);
    if (saved < 0 || capture < 0 || ::dup2 (capture, STDERR_FILENO) < 0)
    {
        if (saved >= 0)
            ::close (saved);
        if (capture >= 0)
            ::close (capture);
        return XOpenDisplay (display);
    }
    auto* opened = XOpenDisplay (display);
    std::fflush (stderr);
    ::dup2 (saved, STDERR_FILENO);
    ::close (saved);
    char text[1024];
    const auto length = ::pread (capture, text, sizeof text, 0);
    ::close (capture);
    if (length > 0)
    {
        std::string all (text, static_cast<size_t> (length));
        while (!all.empty() && std::isspace (static_cast<unsigned char> (all.back())))
            all.pop_back();
        const auto lineEnd = all.find_last_of ("\r\n");
        said = lineEnd == std::string::npos ? all : all.substr (lineEnd + 1);
    }
    return opened;
}
} // namespace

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
        // The X library's own word on each refusal is kept, and told once, with the program's.
        const auto until = std::chrono::steady_clock::now() + kDisplayRetryTime;
        std::string said;
        while ((connection = openDisplaySaying (display, said)) == nullptr &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        if (connection == nullptr)
            whyNotOpen = "cannot open the display \"" + printableBytes (display, std::strlen (display)) +
                         "\"" +
                         (said.empty() ? juce::String() : ": " + printableBytes (said.data(), said.size()));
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
