// libFuzzer entry over the notification loaders: each input is read as the web service's reply,
// as the seen list and as a reminder file (whose picture is decoded within its caps).
#include "outreach/Notifications.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxOrvixNotification feed ({});
    if (feed.readFeed (data, size))
    {
        volatile bool blacklisted = feed.isBlacklisted ("com.parlume.slatecraft");
        (void)blacklisted;
    }
    if (const auto seen = SxAdvertisementClass::readSeenList (data, size))
    {
        volatile bool held = seen->getBoolValue ("hello", false);
        (void)held;
    }
    SxOrvixNotification reminder ({});
    if (reminder.readReminder (data, size) && reminder.picture.isValid())
    {
        const auto fitted =
            SxAdvertisementClass::contentSizeFor (reminder.picture.getWidth(), reminder.picture.getHeight());
        volatile int width = fitted.getWidth();
        (void)width;
    }
    return 0;
}
