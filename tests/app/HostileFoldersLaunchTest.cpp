// The application started over folders and a socket an attacker or a broken system has prepared:
// link loops and special files among the reminder files and the desktop entries, a seen list
// linked to a device, and every hand-over place taken by clients that never finish. The program
// opens the photo, answers a later launch, and quits.
#include "AppLaunchFixture.h"

#include <atomic>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace sxtest;

namespace
{
bool makeSpecial (const juce::File& file, const char* linkTarget)
{
    file.getParentDirectory().createDirectory();
    if (linkTarget == nullptr)
        return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
    return ::symlink (linkTarget, file.getFullPathName().toRawUTF8()) == 0;
}

// Points launched copies at another web service address for the guard's life.
struct ServiceAddress
{
    explicit ServiceAddress (const char* url) { ::setenv ("SX_SERVICE_URL", url, 1); }
    ~ServiceAddress()
    {
        if (saved.isEmpty())
            ::unsetenv ("SX_SERVICE_URL");
        else
            ::setenv ("SX_SERVICE_URL", saved.toRawUTF8(), 1);
    }
    juce::String saved = juce::SystemStats::getEnvironmentVariable ("SX_SERVICE_URL", {});
};

int connectTo (const juce::File& socketFile)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
    if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
} // namespace

TEST_F (ApplicationLaunch, HostileFoldersAndStalledClientsNeitherHangNorKeepAHandOverOut)
{
    const auto data = folder.child ("data");
    // Reminders: link loops (the scan on the message thread never ended, and Quit with it), a FIFO
    // reminder and a FIFO picture (they blocked), a reminder linked to a device (it crashed), and a
    // seen list linked to one (read until memory ran out).
    const auto reminders = data.getChildFile ("Slatecraft/RemindNotifications");
    reminders.createDirectory();
    reminders.getChildFile ("hello.orvixNotification")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                          "<key>notificationID</key><string>hello</string></dict></plist>");
    ASSERT_TRUE (makeSpecial (reminders.getChildFile ("l1"), "."));
    ASSERT_TRUE (makeSpecial (reminders.getChildFile ("sub/l2"), ".."));
    ASSERT_TRUE (makeSpecial (reminders.getChildFile ("pipe.orvixNotification"), nullptr));
    ASSERT_TRUE (makeSpecial (reminders.getChildFile ("hello.orvixPicture"), nullptr));
    ASSERT_TRUE (makeSpecial (reminders.getChildFile ("zero.orvixNotification"), "/dev/zero"));
    ASSERT_TRUE (
        makeSpecial (data.getChildFile ("Slatecraft/Notifications/notification.plist"), "/dev/zero"));
    // Desktop entries for the send-to search: a loop (its thread spun) and FIFOs (they blocked it).
    const auto applications = data.getChildFile ("applications");
    ASSERT_TRUE (makeSpecial (applications.getChildFile ("l1"), "."));
    ASSERT_TRUE (makeSpecial (applications.getChildFile ("com.parlume.Pipe.desktop"), nullptr));
    ASSERT_TRUE (makeSpecial (folder.child ("icon.png"), nullptr));
    applications.getChildFile ("com.parlume.Inkcraft.desktop")
        .replaceWithText ("[Desktop Entry]\nType=Application\nName=Inkcraft\nExec=/bin/true %f\nIcon=" +
                          folder.child ("icon.png").getFullPathName() + "\n");
    // No announcement is fetched from anywhere but here (a closed port).
    const ServiceAddress service ("http://127.0.0.1:9");

    const std::string app = binary.getFullPathName().toStdString();
    const auto first = writePhoto ("first.png", juce::Colours::orange);
    const auto log = folder.child ("stderr.txt");
    Launch running ({app, first.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (running.started());
    // The reminders are read once the photo is prepared.
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == first.getFullPathName(); }, 90000));

    // Every place of the hand-over taken by clients that never finish: silent ones, and ones that
    // drip bytes of a message that never ends.
    const auto socketFile = folder.child ("runtime").getChildFile ("Slatecraft/instance.sock");
    std::vector<int> silent, dripping;
    for (int i = 0; i < 16; ++i)
        silent.push_back (connectTo (socketFile));
    for (int i = 0; i < 4; ++i)
        dripping.push_back (connectTo (socketFile));
    for (int fd : silent)
        EXPECT_GE (fd, 0);
    std::atomic<bool> drip{true};
    std::thread dripper (
        [&]
        {
            const char header[] = {'S', 'X', 'H', '1', 1, 0, 0, 0, 0x00, 0x20, 0, 0};
            for (size_t i = 0; i < 400 && drip; ++i) // 10 s at most
            {
                for (int fd : dripping)
                    if (fd >= 0)
                        ::send (fd, i < sizeof (header) ? &header[i] : "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                juce::Thread::sleep (25);
            }
        });

    const auto second = writePhoto ("second.png", juce::Colours::teal);
    Launch later ({app, second.getFullPathName().toStdString()}, folder.child ("later-stderr.txt"));
    EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0)
        << folder.child ("later-stderr.txt").loadFileAsString();
    // The message thread is free: it opens what was handed over.
    EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == second.getFullPathName(); }));
    drip = false;
    dripper.join();
    for (const auto& group : {silent, dripping})
        for (int fd : group)
            if (fd >= 0)
                ::close (fd);

    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);

    // What was not the program's to remove is still there.
    EXPECT_TRUE (reminders.getChildFile ("pipe.orvixNotification").exists());
    EXPECT_TRUE (reminders.getChildFile ("zero.orvixNotification").isSymbolicLink());
    EXPECT_TRUE (applications.getChildFile ("com.parlume.Pipe.desktop").exists());
}
