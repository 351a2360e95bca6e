// libFuzzer entry over the desktop-entry reader of the send-to search: each input is read as an
// application's entry, and what it accepts goes through the choice of applications to list.
#include "outreach/DesktopApps.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto app = sx::desktop::readDesktopEntry (data, size);
    if (!app)
        return 0;
    app->desktopId = "com.parlume.Fuzzed.desktop";
    const auto chosen = sx::desktop::sendToCandidates ({*app}, "com.parlume.Slatecraft.desktop");
    volatile size_t count = chosen.size();
    (void)count;
    return 0;
}
