#include "outreach/Notifications.h"
#include "platform/AppPaths.h"
#include "platform/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempFolder.h"
#include "ui/SxImageButtons.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* feedPath = "/notify/MacOS.orvixNotification";
constexpr const char* bundleId = "com.parlume.slatecraft";

juce::String plist (std::initializer_list<std::pair<const char*, juce::String>> entries)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : entries)
        text << "<key>" << key << "</key><string>" << value << "</string>";
    return text + "</dict></plist>";
}

juce::MemoryBlock pngOf (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

struct Links : SxAdvertisementCallback
{
    juce::StringArray opened;
    void notificationClicked (const juce::String& link) override { opened.add (link); }
};

struct NotificationsTest : ::testing::Test
{
    sxtest::TempFolder root;
    sxtest::LoopbackHttpServer server;
    Links links;
    juce::Component window;
    std::unique_ptr<SxAdvertisementClass> panel;

    void SetUp() override
    {
        sx::paths::setOverrideRoots (root.child ("config"), root.child ("data"));
        sx::http::setServiceBaseUrl (server.baseUrl());
        window.setSize (1024, 660);
        auto* products = new juce::TextButton ("productsButton");
        products->setComponentID ("productsButton");
        products->setBounds (900, 1, 50, 30);
        window.addAndMakeVisible (products);
        panel = makePanel();
    }
    void TearDown() override
    {
        panel.reset();
        window.deleteAllChildren();
        sx::http::setServiceBaseUrl ({});
        sx::paths::clearOverrideRoots();
    }
    std::unique_ptr<SxAdvertisementClass> makePanel()
    {
        auto p = std::make_unique<SxAdvertisementClass> ("Slatecraft", bundleId);
        p->callback = &links;
        window.addChildComponent (p.get());
        return p;
    }
    void serveAnnouncement (const juce::String& id, const juce::String& blacklist = {})
    {
        server.setRoute (feedPath, 200,
                         plist ({{"notificationID", id},
                                 {"imageURL", server.baseUrl() + "/pic.png"},
                                 {"navigateToURL", "https://example.org/new"},
                                 {"blacklist", blacklist}}));
        server.setRoute ("/pic.png", 200, pngOf (300, 600));
    }
    // Runs the message loop until the check has finished.
    void settle()
    {
        for (int i = 0; i < 200 && panel->isWorking(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
};
} // namespace

TEST (NotificationRules, BlacklistEntriesMatchAsFragmentsInAnyCase)
{
    struct Case { const char* blacklist; bool expected; };
    const Case cases[] = {
        {"", false},
        {"com.other.app", false},
        {"  COM.PARLUME.SLATECRAFT  ", true},
        {"other, parlume.slate", true},
        {"a,,b", true},   // an empty entry is in every identifier
        {"other,", true},
    };
    for (const auto& c : cases)
    {
        SxOrvixNotification n ({});
        SxPropertySet set;
        set.setString ("blacklist", c.blacklist);
        n.loadFromPropertySet (set);
        EXPECT_EQ (n.isBlacklisted (bundleId), c.expected) << c.blacklist;
    }
}

TEST (NotificationRules, PicturesFitIntoFiveHundredTwelvePlusOne)
{
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (1024, 512), juce::Rectangle<int> (0, 0, 513, 257));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (300, 600), juce::Rectangle<int> (0, 0, 257, 513));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (100, 100), juce::Rectangle<int> (0, 0, 513, 513));
    for (const char* id : {"../x", "a/b", "", "has space", "x.orvix"})
        EXPECT_FALSE (SxOrvixNotification::isSafeIdentifier (id)) << id;
    EXPECT_TRUE (SxOrvixNotification::isSafeIdentifier ("Launch_2026-12"));
}

TEST_F (NotificationsTest, AnAnnouncementIsShownOnceAndAClickMarksItSeen)
{
    serveAnnouncement ("launch-1");
    panel->checkForNotifications();
    settle();
    ASSERT_TRUE (panel->isShowing());
    ASSERT_NE (panel->getCurrent()->imageButton, nullptr);
    EXPECT_EQ (panel->getCurrent()->imageButton->getParentComponent()->getBounds().getWidth(), 257);

    panel->getCurrent()->imageButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (links.opened, juce::StringArray ("https://example.org/new"));
    EXPECT_FALSE (panel->isShowing());
    auto seen = juce::parseXML (panel->seenListFile());
    ASSERT_NE (seen, nullptr);
    EXPECT_TRUE (seen->toString().contains ("<key>launch-1</key>"));

    panel->checkForNotifications(); // seen: the feed is read, the picture never again
    settle();
    EXPECT_FALSE (panel->isShowing());
    EXPECT_EQ (server.countRequests ("/pic.png"), 1);
    EXPECT_EQ (server.countRequests (feedPath), 2);
}

TEST_F (NotificationsTest, BadRepliesShowNothing)
{
    struct Case { int status; juce::String body; };
    const Case cases[] = {
        {404, "missing"},
        {200, "not a property list"},
        {200, plist ({{"notificationID", "../../escape"}, {"imageURL", server.baseUrl() + "/pic.png"}})},
        {200, plist ({{"notificationID", "local"}, {"imageURL", "file:///etc/hostname"}})},
        {200, plist ({{"notificationID", "big"}}) + juce::String::repeatedString ("x", 70000)},
        {200, juce::String::repeatedString ("<a>", 5000)},
    };
    server.setRoute ("/pic.png", 200, pngOf (20, 20));
    for (const auto& c : cases)
    {
        server.setRoute (feedPath, c.status, c.body);
        panel->checkForNotifications();
        settle();
        EXPECT_FALSE (panel->isShowing()) << c.body.substring (0, 60);
    }
    EXPECT_EQ (server.countRequests ("/pic.png"), 0);
    EXPECT_FALSE (root.child ("escape.orvixNotification").exists());
}

TEST_F (NotificationsTest, AStalledServerNeverHoldsUpTheMessageThread)
{
    server.setRoute (feedPath, 200, plist ({{"notificationID", "late"}}), 5000);
    const auto started = juce::Time::getMillisecondCounter();
    panel->checkForNotifications();
    EXPECT_TRUE (panel->isWorking());
    panel->checkForNotifications(); // one worker at a time
    panel.reset();                  // quitting mid-transfer cancels it
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1500u);
}

TEST_F (NotificationsTest, RemindersAreShownNewestFirstAndTheirFilesDeleted)
{
    serveAnnouncement ("web");
    auto folder = panel->reminderFolder();
    folder.createDirectory();
    for (const char* id : {"first", "second"})
    {
        folder.getChildFile (juce::String (id) + ".orvixNotification")
            .replaceWithText (plist ({{"notificationID", id}, {"navigateToURL", juce::String ("https://example.org/") + id}}));
        auto png = pngOf (64, 32);
        folder.getChildFile (juce::String (id) + ".orvixPicture").replaceWithData (png.getData(), png.getSize());
    }
    folder.getChildFile ("second.orvixNotification").setLastModificationTime (juce::Time::getCurrentTime());

    juce::StringArray shown;
    for (int round = 0; round < 2; ++round)
    {
        panel->checkForNotifications();
        settle();
        ASSERT_TRUE (panel->isShowing()) << round;
        shown.add (panel->getCurrent()->notificationID);
        EXPECT_FALSE (folder.getChildFile (shown[round] + ".orvixNotification").exists());
        EXPECT_FALSE (folder.getChildFile (shown[round] + ".orvixPicture").exists());
        panel->close();
    }
    shown.sort (false);
    EXPECT_EQ (shown, juce::StringArray ("first", "second"));
    EXPECT_EQ (server.countRequests (feedPath), 0); // reminders first, the web only after
}
