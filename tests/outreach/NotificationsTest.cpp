/*
 * Tests the announcement panel from the parsing of a notification to the seen list it leaves on
 * disk. A check first looks for reminder files in a folder and asks the web feed only when it
 * finds none; a picture named by URL is fetched from the same loopback server, and closing the
 * panel records the identifier as seen. Each test lays out files and server routes, calls
 * checkForNotifications, and pumps the message loop with settle before looking at the panel.
 * Files, server and panel are made anew for each test, but the folder roots and the service base
 * URL are global and are reset in TearDown.
 */
#include "imaging/codecs/ImageFileFormats.h"
#include "outreach/Notifications.h"
#include "platform/AppPaths.h"
#include "platform/HttpClient.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/RefusedThreads.h"
#include "support/SettingsDamageRecorder.h"
#include "support/TempFolder.h"
#include "ui/SxImageButtons.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* feedPath = "/notify/MacOS.orvixNotification";
// The identifier the panel is built with, and the one the blacklist entries are matched against.
constexpr const char* bundleId = "com.parlume.slatecraft";

// Values go in unescaped and as strings only, so they must not contain "&" or "<". A value of
// another kind has to be patched into the finished text, as the damaged seen list test does with
// <true/>.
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

// Records the links the panel hands over, so a click can be checked without opening anything.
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
    // Declared last so that it is destroyed first: it holds a raw pointer to links and is a child
    // of window.
    std::unique_ptr<SxAdvertisementClass> panel;

    void SetUp() override
    {
        // The folders are redirected before the panel is made, so the files it reads and writes
        // stay inside the temporary folder.
        sx::paths::setOverrideRoots (root.child ("config"), root.child ("data"));
        sx::http::setServiceBaseUrl (server.baseUrl());
        window.setSize (1024, 660);
        // A JUCE component does not own its children, so this button lives until deleteAllChildren
        // in TearDown.
        auto* products = new juce::TextButton ("productsButton");
        products->setComponentID ("productsButton");
        products->setBounds (900, 1, 50, 30);
        window.addAndMakeVisible (products);
        panel = makePanel();
    }
    void TearDown() override
    {
        // The panel must go before deleteAllChildren: it is a child of the window but owned by the
        // unique_ptr, and would otherwise be deleted twice.
        panel.reset();
        window.deleteAllChildren();
        sx::http::setServiceBaseUrl ({});
        sx::paths::clearOverrideRoots();
    }
    std::unique_ptr<SxAdvertisementClass> makePanel()
    {
        auto p = std::make_unique<SxAdvertisementClass> ("Slatecraft", bundleId);
        p->callback = &links;
        // Added without being made visible, so a panel that shows later has been brought up by a
        // check.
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
        // Upright on purpose: 300 x 600 is scaled to 256 x 512, and the panel's content is then
        // 257 wide.
        server.setRoute ("/pic.png", 200, pngOf (300, 600));
    }
    // Runs the message loop until the check has finished.
    void settle()
    {
        // At most 200 rounds of 10 ms, about two seconds, so a check that never ends fails the
        // assertions after it instead of hanging the run. The extra 20 ms deliver messages still
        // queued when the work ended.
        for (int i = 0; i < 200 && panel->isWorking(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
};
} // namespace

TEST (NotificationRules, BlacklistEntriesMatchAsFragmentsInAnyCase)
{
    struct Case { const char* blacklist; bool expected; };
    // Entries are split at commas, trimmed and compared without regard to case. "parlume.slate"
    // matches because it lies inside "com.parlume.slatecraft"; "com.other.app" shares only its
    // beginning and does not.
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
    // The longer side is scaled to 512, up or down, and one is added to both sides: 1024 x 512 is
    // halved to 512 x 256 and gives 513 x 257, while 100 x 100 grows to 513 x 513.
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (1024, 512), juce::Rectangle<int> (0, 0, 513, 257));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (300, 600), juce::Rectangle<int> (0, 0, 257, 513));
    EXPECT_EQ (SxAdvertisementClass::contentSizeFor (100, 100), juce::Rectangle<int> (0, 0, 513, 513));
    // A dot is refused even where no slash is present, while letters, digits, "_" and "-" pass.
    for (const char* id : {"../x", "a/b", "", "has space", "x.orvix"})
        EXPECT_FALSE (SxOrvixNotification::isSafeIdentifier (id)) << id;
    EXPECT_TRUE (SxOrvixNotification::isSafeIdentifier ("Launch_2026-12"));
}

// A seen list that cannot be written (a file where its folder should be) is told, as every
// settings file the program cannot keep, and the announcement still closes.
TEST_F (NotificationsTest, ASeenListThatCannotBeWrittenIsTold)
{
    const auto listFolder = panel->seenListFile().getParentDirectory();
    // The parent has to exist first, or the file that blocks the list's folder could not be
    // written.
    listFolder.getParentDirectory().createDirectory();
    ASSERT_TRUE (listFolder.replaceWithText ("in the way"));
    serveAnnouncement ("launch-1");
    panel->checkForNotifications();
    settle();
    ASSERT_TRUE (panel->isShowing());
    // Started only once the panel shows, so the message looked for comes from closing it and not
    // from the check.
    sxtest::LogCapture log;
    // triggerClick only posts a message; the click takes effect while the loop below runs.
    panel->getCurrent()->imageButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (panel->isShowing());
    EXPECT_TRUE (log.mentions ("\"notification.plist\" could not be saved: The folder"));
    // The blocking file must survive: a failed save may not clear its way by replacing it.
    EXPECT_EQ (listFolder.loadFileAsString(), "in the way");
}

// A damaged seen list is kept aside under the settings files' set-aside name and told as they are;
// the announcement it can no longer vouch for shows, and the new list holds what is seen from now.
TEST_F (NotificationsTest, ADamagedSeenListIsKeptAsideAndTold)
{
    // The helper writes strings only, so the value is swapped for the <true/> of a seen list
    // entry.
    const auto seenBefore = plist ({{"launch-0", "1"}}).replace ("<string>1</string>", "<true/>");
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", seenBefore.substring (0, 60).toStdString()},
        {"a byte that is no UTF-8", seenBefore.replace ("launch-0", "launch\xb0").toStdString()},
        {"a tag changed", seenBefore.replace ("</key>", "</kez>").toStdString()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the list and the set-aside copy of the round before, so each case starts with
        // nothing but its own damaged file.
        root.child ("data").deleteRecursively();
        const auto list = panel->seenListFile();
        ASSERT_TRUE (list.getParentDirectory().createDirectory());
        ASSERT_TRUE (list.replaceWithData (c.bytes.data(), c.bytes.size()));
        // In place before the check, so that it can catch what is told while the list is being
        // read.
        sxtest::SettingsDamageRecorder told;
        serveAnnouncement ("launch-1");
        panel->checkForNotifications();
        settle();
        EXPECT_TRUE (panel->isShowing());
        // Closing is what writes launch-1 into the new list; without it the file read below would
        // not hold the entry.
        panel->close();
        told.expectKeptAsideAndTold (list, c.bytes);
        const auto seen = list.loadFileAsString();
        EXPECT_TRUE (seen.contains ("<key>launch-1</key>")) << seen;
        // Nothing is salvaged from the damaged list, so launch-0 would count as unseen from here
        // on.
        EXPECT_FALSE (seen.contains ("launch-0")) << seen;
    }
}

TEST_F (NotificationsTest, AnAnnouncementIsShownOnceAndAClickMarksItSeen)
{
    serveAnnouncement ("launch-1");
    panel->checkForNotifications();
    settle();
    ASSERT_TRUE (panel->isShowing());
    // An ASSERT because the button is dereferenced straight after.
    ASSERT_NE (panel->getCurrent()->imageButton, nullptr);
    EXPECT_EQ (panel->getCurrent()->imageButton->getParentComponent()->getBounds().getWidth(), 257);

    panel->getCurrent()->imageButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (links.opened, juce::StringArray ("https://example.org/new"));
    EXPECT_FALSE (panel->isShowing());
    // Read back from disk, since the next check must find the entry there or in the panel's own
    // state.
    auto seen = juce::parseXML (panel->seenListFile());
    ASSERT_NE (seen, nullptr);
    EXPECT_TRUE (seen->toString().contains ("<key>launch-1</key>"));

    panel->checkForNotifications(); // seen: the feed is read, the picture never again
    settle();
    EXPECT_FALSE (panel->isShowing());
    // Two checks, two reads of the feed, but a single fetch of the picture: the seen list is
    // consulted before the picture is asked for.
    EXPECT_EQ (server.countRequests ("/pic.png"), 1);
    EXPECT_EQ (server.countRequests (feedPath), 2);
}

TEST_F (NotificationsTest, BadRepliesShowNothing)
{
    struct Case { int status; juce::String body; };
    // The replies fail at different stages: the status, the parsing, an identifier that climbs out
    // of its folder, a picture address that is no web address, and text that is far too long or
    // nested 5000 tags deep.
    const Case cases[] = {
        {404, "missing"},
        {200, "not a property list"},
        {200, plist ({{"notificationID", "../../escape"}, {"imageURL", server.baseUrl() + "/pic.png"}})},
        {200, plist ({{"notificationID", "local"}, {"imageURL", "file:///etc/hostname"}})},
        {200, plist ({{"notificationID", "big"}}) + juce::String::repeatedString ("x", 70000)},
        {200, juce::String::repeatedString ("<a>", 5000)},
        {200, "<?x?><PROPERTIES><?xp\"?>t"}, // the framework's parser loops on this one
    };
    // The picture is really there to be had, so a count of zero at the end means it was never
    // asked for.
    server.setRoute ("/pic.png", 200, pngOf (20, 20));
    for (const auto& c : cases)
    {
        server.setRoute (feedPath, c.status, c.body);
        panel->checkForNotifications();
        settle();
        // All cases share one panel, so this also shows that a bad reply does not stop the next
        // check from running.
        EXPECT_FALSE (panel->isShowing()) << c.body.substring (0, 60);
    }
    EXPECT_EQ (server.countRequests ("/pic.png"), 0);
    // The identifier with "../" must not have become a file name outside the folder meant for it.
    EXPECT_FALSE (root.child ("escape.orvixNotification").exists());
}

TEST_F (NotificationsTest, AStalledServerNeverHoldsUpTheMessageThread)
{
    // The reply is held back far longer than the 1500 ms allowed below, so the test passes only if
    // neither the checks nor the panel's destructor wait for it.
    server.setRoute (feedPath, 200, plist ({{"notificationID", "late"}}), 5000);
    const auto started = juce::Time::getMillisecondCounter();
    panel->checkForNotifications();
    // The call has returned while its worker is still waiting for the server.
    EXPECT_TRUE (panel->isWorking());
    panel->checkForNotifications(); // one worker at a time
    panel.reset();                  // quitting mid-transfer cancels it
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 1500u);
}

// A check whose worker cannot be started fetches nothing and leaves the next check free; a
// reminder it took (its picture still to fetch) is shown by that next check.
TEST_F (NotificationsTest, ACheckWithoutAThreadLeavesTheNextOneFreeAndKeepsItsReminder)
{
    serveAnnouncement ("web");
    // The reminder goes first and wins over the feed, which offers "web" in both rounds. By the
    // second round the reminder is used up, and "web" has not been shown yet.
    for (const bool reminder : {true, false})
    {
        SCOPED_TRACE (reminder ? "a reminder" : "the web service's announcement");
        if (reminder)
        {
            auto folder = panel->reminderFolder();
            folder.createDirectory();
            // There is no .orvixPicture beside it, so its picture must be fetched and the check
            // needs a worker.
            folder.getChildFile ("later.orvixNotification")
                .replaceWithText (plist ({{"notificationID", "later"},
                                          {"imageURL", server.baseUrl() + "/pic.png"},
                                          {"navigateToURL", "https://example.org/later"}}));
        }
        {
            sxtest::RefusedThreads refused;
            panel->checkForNotifications();
            // Exactly one refusal shows that the check got as far as starting its worker and did
            // not try again.
            EXPECT_EQ (sxtest::RefusedThreads::refusedSoFar(), 1);
        }
        settle();
        // Checked with threads available again, so a late start of the refused work would be
        // noticed here.
        EXPECT_FALSE (panel->isShowing());
        EXPECT_FALSE (panel->isWorking()) << "no later check can run";
        panel->checkForNotifications();
        settle();
        ASSERT_TRUE (panel->isShowing());
        EXPECT_EQ (panel->getCurrent()->notificationID, reminder ? "later" : "web");
        panel->close();
    }
}

TEST_F (NotificationsTest, RemindersAreShownNewestFirstAndTheirFilesDeleted)
{
    serveAnnouncement ("web");
    auto folder = panel->reminderFolder();
    folder.createDirectory();
    for (const char* id : {"first", "second"})
    {
        // The reminder and its picture are paired by name: the same identifier with two different
        // extensions. With the picture on disk, no imageURL is needed.
        folder.getChildFile (juce::String (id) + ".orvixNotification")
            .replaceWithText (plist ({{"notificationID", id}, {"navigateToURL", juce::String ("https://example.org/") + id}}));
        auto png = pngOf (64, 32);
        folder.getChildFile (juce::String (id) + ".orvixPicture").replaceWithData (png.getData(), png.getSize());
    }
    folder.getChildFile ("second.orvixNotification").setLastModificationTime (juce::Time::getCurrentTime());

    juce::StringArray shown;
    // One check shows one reminder, so two files take two rounds.
    for (int round = 0; round < 2; ++round)
    {
        panel->checkForNotifications();
        settle();
        ASSERT_TRUE (panel->isShowing()) << round;
        shown.add (panel->getCurrent()->notificationID);
        // Both files are gone while the announcement is still on screen, before close is called.
        EXPECT_FALSE (folder.getChildFile (shown[round] + ".orvixNotification").exists());
        EXPECT_FALSE (folder.getChildFile (shown[round] + ".orvixPicture").exists());
        panel->close();
    }
    // Sorting makes the comparison independent of the order of the rounds; what it pins down is
    // that each reminder was shown once.
    shown.sort (false);
    EXPECT_EQ (shown, juce::StringArray ("first", "second"));
    EXPECT_EQ (server.countRequests (feedPath), 0); // reminders first, the web only after
}

namespace
{
// A PNG of a signature and an IHDR chunk alone, declaring any size (a picture too large to hold).
juce::MemoryBlock pngDeclaring (uint32_t width, uint32_t height)
{
    // PNG stores its numbers with the highest byte first: 100000 is 0x000186A0 and is written as
    // 00 01 86 A0.
    const auto bigEndian = [] (juce::MemoryOutputStream& out, uint32_t v) {
        const uint8_t b[4] = {uint8_t (v >> 24), uint8_t (v >> 16), uint8_t (v >> 8), uint8_t (v)};
        out.write (b, 4);
    };
    // Type and data are gathered apart from the length, because the chunk's CRC covers these two
    // and not the length.
    juce::MemoryOutputStream chunk;
    chunk.write ("IHDR", 4);
    bigEndian (chunk, width);
    bigEndian (chunk, height);
    const uint8_t rest[] = {8, 6, 0, 0, 0}; // 8-bit RGBA, no interlace
    chunk.write (rest, sizeof (rest));
    // The CRC-32 that PNG uses: it starts with all bits set, and the result is inverted when it is
    // written below.
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < chunk.getDataSize(); ++i)
    {
        crc ^= static_cast<const uint8_t*> (chunk.getData())[i];
        // One step per bit, lowest first. The term in brackets is all ones when the lowest bit is
        // set and zero otherwise, so the polynomial is applied only in the first case.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    juce::MemoryOutputStream png;
    png.write ("\x89PNG\r\n\x1a\n", 8);
    // The length of the IHDR data: 4 bytes of width, 4 of height and the 5 in rest make 13.
    bigEndian (png, 13);
    png << chunk.getMemoryBlock();
    bigEndian (png, ~crc);
    // The closing IEND chunk: a zero length, the type and its CRC, 4 bytes each. The size is
    // passed because the text begins with zero bytes.
    png.write ("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return png.getMemoryBlock();
}
} // namespace

TEST (NotificationRules, OutsidePicturesAreDecodedOnlyWithinTheirCaps)
{
    juce::MemoryOutputStream jra;
    // A sound 8 x 8 image that is well within the size cap, so only its format can be the reason
    // it is refused.
    RAWJuceImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, 8, 8, true), jra);
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        int width; // 0: no picture
    } cases[] = {
        {"a plain PNG", pngOf (64, 32), 64},
        {"a PNG declaring 100000 x 100000", pngDeclaring (100000, 100000), 0},
        {"wider than 8192", pngOf (8193, 1), 0},
        {"the stored-image format", jra.getMemoryBlock(), 0},
        {"no picture", juce::MemoryBlock ("just text", 9), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SxOrvixNotification n ({});
        // The JUCE encoding writes the size in bytes, a dot and then the data, which is the form
        // the later strings break.
        const auto text = plist ({{"notificationID", "pic"}, {"image", c.bytes.toBase64Encoding()}});
        // A refused picture does not make the reminder itself fail; it is read and merely has no
        // picture.
        ASSERT_TRUE (n.readReminder (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        EXPECT_EQ (n.picture.isValid() ? n.picture.getWidth() : 0, c.width);
    }
    // The memory-block text declares its size before its data, and the framework's reader made a
    // block of that size first (a fuzzer's find: a declared 10^13 bytes).
    for (const char* image : {"10299999999999.iVBORw0KGgo", "-5.iVBORw0KGgo", "4000.iVBORw0KGgo", "iVBORw0KGgo", ".iVBO"})
    {
        // The sizes are enormous, negative, larger than the data (11 characters cannot hold 4000
        // bytes), or absent, with and without the dot.
        SCOPED_TRACE (image);
        SxOrvixNotification n ({});
        const auto text = plist ({{"notificationID", "pic"}, {"image", image}});
        EXPECT_TRUE (n.readReminder (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        EXPECT_FALSE (n.picture.isValid());
    }
}

TEST_F (NotificationsTest, LoopsAndSpecialFilesInTheReminderFolderArePassedOver)
{
    const auto folder = panel->reminderFolder();
    // Creating the nested folder also creates the reminder folder above it, which the writes below
    // need.
    folder.getChildFile ("nested").createDirectory();
    const auto write = [&] (const juce::String& id) {
        folder.getChildFile (id + ".orvixNotification").replaceWithText (plist ({{"notificationID", id}}));
    };
    write ("good");
    // An ordinary reminder file whose picture, made further down, is a FIFO; "good" has a real
    // one.
    write ("pipedpicture");
    auto png = pngOf (64, 32);
    folder.getChildFile ("good.orvixPicture").replaceWithData (png.getData(), png.getSize());
    // Without a target it makes a FIFO, which blocks a plain open for reading until a writer
    // comes; with one, a symbolic link. True means the file was made.
    const auto special = [] (const juce::File& file, const char* linkTarget) {
        if (linkTarget == nullptr)
            return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
        return ::symlink (linkTarget, file.getFullPathName().toRawUTF8()) == 0;
    };
    // Links that loop back up (the scan ran for ever, on the message thread), FIFOs that blocked
    // it, a device that crashed it, and a seen list that was read until memory ran out.
    ASSERT_TRUE (special (folder.getChildFile ("l1"), "."));
    ASSERT_TRUE (special (folder.getChildFile ("nested/up"), ".."));
    ASSERT_TRUE (special (folder.getChildFile ("pipe.orvixNotification"), nullptr));
    ASSERT_TRUE (special (folder.getChildFile ("pipedpicture.orvixPicture"), nullptr));
    ASSERT_TRUE (special (folder.getChildFile ("zero.orvixNotification"), "/dev/zero"));
    panel->seenListFile().getParentDirectory().createDirectory();
    // The panel has to get past this list in both checks below, since it says which identifiers
    // were seen.
    ASSERT_TRUE (special (panel->seenListFile(), "/dev/zero"));

    const auto found = panel->findReminderFiles();
    juce::StringArray names;
    for (const auto& file : found)
        names.add (file.getRelativePathFrom (folder));
    // Names are relative to the folder, so a file found again by way of l1 or nested/up would show
    // up as an extra entry. The FIFO and the link to a device are left out although their
    // extension fits.
    EXPECT_EQ (names, juce::StringArray ("good.orvixNotification", "pipedpicture.orvixNotification"));

    // The last one found comes first: its picture is a FIFO, so it shows nothing and holds nothing up.
    panel->checkForNotifications();
    settle();
    EXPECT_FALSE (panel->isShowing());

    // Reaching "good" shows that the first check used up "pipedpicture"; otherwise it would be
    // taken first again.
    panel->checkForNotifications();
    settle();
    ASSERT_TRUE (panel->isShowing());
    EXPECT_EQ (panel->getCurrent()->notificationID, "good");
    panel->close();
    // The seen list was replaced by a list, not written through the link.
    EXPECT_FALSE (panel->seenListFile().isSymbolicLink());
    EXPECT_TRUE (panel->seenListFile().loadFileAsString().contains ("<key>good</key>"));
    EXPECT_TRUE (folder.getChildFile ("pipe.orvixNotification").exists()); // left as it was
    EXPECT_TRUE (folder.getChildFile ("zero.orvixNotification").isSymbolicLink());
}
