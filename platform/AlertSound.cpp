#include "platform/AlertSound.h"

#include <cstdlib>
#include <dlfcn.h>

namespace sx::platform
{
namespace
{
int played = 0;

// libX11's bell, resolved once; null when the library or a display is missing.
struct XBellLink
{
    using OpenDisplay = void* (*)(const char*);
    using Bell = int (*) (void*, int);
    using Flush = int (*) (void*);

    void* display = nullptr;
    Bell bell = nullptr;
    Flush flush = nullptr;

    XBellLink()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        void* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        auto open = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        bell = reinterpret_cast<Bell> (dlsym (library, "XBell"));
        flush = reinterpret_cast<Flush> (dlsym (library, "XFlush"));
        if (open != nullptr && bell != nullptr && flush != nullptr)
            display = open (nullptr); // kept for the life of the process
    }
};
} // namespace

void playAlertSound()
{
    ++played;
    static XBellLink link;
    if (link.display != nullptr)
    {
        link.bell (link.display, 0);
        link.flush (link.display);
    }
}

int alertSoundCount()
{
    return played;
}
} // namespace sx::platform
