/*
 * Shows an announcement picture in a call-out: its property list comes from a stored reminder or
 * the service, and its identifier is recorded once it is closed. checkForNotifications picks the
 * source and fills current; downloads run on a worker thread, which ends by triggering an async
 * update, and handleAsyncUpdate then builds and shows the components on the message thread. The
 * worker holds references to current and the panel, so current may be replaced only when no worker
 * exists. The identifier links the parts: it names the reminder's files and is the key in the seen
 * list.
 */
#include "outreach/Notifications.h"

#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "platform/AppPaths.h"
#include "platform/FolderWalk.h"
#include "platform/HttpClient.h"
#include "platform/SafeFileWrite.h"
#include "platform/SettingsFiles.h"
#include "platform/SettingsSaveFailures.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"
#include "platform/XmlGuard.h"
#include "ui/KitHost.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"

namespace
{
constexpr size_t maxFeedBytes = 64 * 1024;          // the announcement's property list, the seen list
constexpr size_t maxPictureBytes = 8 * 1024 * 1024; // its picture
// Base 64 turns three bytes into four characters, so an 8 MiB picture takes about 10.7 MiB of
// text; twice the picture cap leaves room for the rest of the list.
constexpr size_t maxReminderBytes = maxPictureBytes * 2; // a reminder holds its picture in base 64
constexpr int maxXmlDepth = 32;
constexpr int workerJoinMs = 3000;
// The reminder folder is read on the message thread: a bounded walk.
constexpr int maxReminderDepth = 4;
constexpr size_t maxReminderEntries = 2048;

// A property list from outside, read through the XML guard (size, depth and count limits,
// well-formed UTF-8, no internal subset or stray processing instructions).
std::optional<SxPropertySet> readPropertyList (const void* data, size_t size, size_t maxBytes)
{
    if (data == nullptr || size > maxBytes)
        return std::nullopt;
    const auto text = sx::stringFromOutsideUtf8 (data, size);
    if (! text)
        return std::nullopt;
    sx::XmlLimits limits;
    limits.maxBytes = maxBytes;
    limits.maxDepth = maxXmlDepth;
    limits.maxElements = 10000;
    auto xml = sx::parseCheckedXml (*text, limits);
    if (xml == nullptr)
        return std::nullopt;
    SxPropertySet set;
    set.restoreFromXml (*xml);
    return set;
}

// A file of outside origin through the guarded reader: a regular file of at most maxBytes, or
// nothing (a FIFO, a device, a folder, a missing file).
std::optional<juce::MemoryBlock> readOutsideFile (const juce::File& file, size_t maxBytes)
{
    juce::MemoryBlock bytes;
    if (sx::readRegularFile (file, (juce::int64)maxBytes, bytes) != sx::FileReadStatus::ok)
        return std::nullopt;
    return bytes;
}

bool isHttpAddress (const juce::String& url)
{
    const auto lower = url.trim().toLowerCase();
    return lower.startsWith ("http://") || lower.startsWith ("https://");
}

// The framework's memory-block text, "<size>.<base 64>", whose reader makes a block of the size
// it declares before it looks at the data: the size is checked first. Base 64 holds three bytes in
// four characters, so a size beyond that (or beyond a picture's cap) is a lie.
bool decodeMemoryBlockText (const juce::String& text, juce::MemoryBlock& bytes)
{
    const int dot = text.indexOfChar ('.');
    const auto declared = text.substring (0, dot);
    if (dot < 1 || dot > 9 || ! declared.containsOnly ("0123456789") || (size_t)text.length() > maxReminderBytes)
        return false;
    // The prefix is one to nine digits by now, so the value cannot overflow; a text with no dot
    // gave -1 and was refused above.
    const auto size = (size_t)declared.getLargeIntValue();
    const auto characters = (size_t)(text.length() - dot - 1);
    // The 3 added covers an incomplete last group: 5 bytes need 7 characters, and 7 / 4 * 3 alone
    // is 3, while with it the limit is 6. A declared 100 with those 7 characters is refused before
    // any block is allocated.
    return size <= maxPictureBytes && size <= characters / 4 * 3 + 3 && bytes.fromBase64Encoding (text);
}

// Announcement pictures are shown fitted into 512 x 512: far smaller caps than a photo's.
juce::Image decodePicture (const void* data, size_t size)
{
    sx::DecodeLimits limits;
    limits.maxSide = 8192;
    // 2^24 pixels is 4096 x 4096, so the side limit leaves room for long narrow pictures, such as
    // 8192 x 1024, but not for a full square of that side.
    limits.maxPixels = uint64_t{1} << 24;
    return sx::loadOutsidePicture (data, size, limits);
}
} // namespace

//==================================================================================================
SxOrvixNotification::SxOrvixNotification (const juce::String& url) : notificationURL (url) {}

SxOrvixNotification::~SxOrvixNotification()
{
    if (imageButton != nullptr)
        imageButton->removeListener (this);
}

bool SxOrvixNotification::isSafeIdentifier (const juce::String& identifier)
{
    // No dot or slash is accepted, so a name made of the identifier and an extension stays
    // directly inside the reminder folder.
    return identifier.isNotEmpty() && identifier.length() <= 128
        && identifier.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
}

void SxOrvixNotification::setIdentifier (const juce::String& identifier)
{
    // An identifier names files: anything but a plain word is dropped, so nothing is shown.
    notificationID = isSafeIdentifier (identifier) ? identifier : juce::String();
}

void SxOrvixNotification::setBlacklist (const juce::String& text)
{
    blacklistText = text;
    if (text.isEmpty())
        return;
    juce::StringArray pieces;
    pieces.addTokens (text, ",", {});
    for (const auto& piece : pieces)
        blacklist.add (piece.trim());
}

void SxOrvixNotification::fetch (const std::atomic<bool>* cancel)
{
    // A reminder sent to the worker has had its address cleared, so it keeps its own fields and
    // goes on to loadImage without a feed request.
    if (notificationURL.isEmpty())
        return;
    sx::http::Request request {notificationURL};
    request.maxResponseBytes = maxFeedBytes;
    const auto response = sx::http::perform (request, cancel);
    if (response.succeeded)
        readFeed (response.body.getData(), response.body.getSize());
}

bool SxOrvixNotification::readFeed (const void* data, size_t size)
{
    const auto set = readPropertyList (data, size, maxFeedBytes);
    // A list that cannot be read leaves every field as it was; for a fresh object that means an
    // empty identifier, at which loadImage stops.
    if (! set)
        return false;
    setIdentifier (set->getValue ("notificationID"));
    imageURL = set->getValue ("imageURL");
    navigateToURL = set->getValue ("navigateToURL");
    setBlacklist (set->getValue ("blacklist"));
    return true;
}

bool SxOrvixNotification::readReminder (const void* data, size_t size)
{
    const auto set = readPropertyList (data, size, maxReminderBytes);
    if (set)
        loadFromPropertySet (*set);
    // A list that parses but has a missing or refused identifier counts as a failure too, and
    // loadReminders then drops the object.
    return set.has_value() && notificationID.isNotEmpty();
}

void SxOrvixNotification::loadFromPropertySet (const SxPropertySet& set)
{
    // The identifier has to be set before the picture, which is decoded only when the identifier
    // was accepted.
    setIdentifier (set.getValue ("notificationID"));
    if (set.containsKey ("image") && notificationID.isNotEmpty())
    {
        juce::MemoryBlock bytes;
        if (decodeMemoryBlockText (set.getValue ("image"), bytes))
            picture = decodePicture (bytes.getData(), bytes.getSize());
    }
    setBlacklist (set.getValue ("blacklist"));
    notificationURL = set.getValue ("notificationURL");
    setIdentifier (set.getValue ("notificationID"));
    imageURL = set.getValue ("imageURL");
    navigateToURL = set.getValue ("navigateToURL");
    productID = set.getValue ("productID");
}

bool SxOrvixNotification::isBlacklisted (const juce::String& bundleIdentifier) const
{
    if (blacklist.isEmpty())
        return false;
    const auto identifier = bundleIdentifier.toLowerCase().trim();
    // An entry matches anywhere inside the bundle identifier, ignoring case: "viewer" covers
    // "org.example.Viewer".
    for (const auto& entry : blacklist)
        if (identifier.contains (entry.toLowerCase().trim()))
            return true;
    return false;
}

bool SxOrvixNotification::loadImage (const std::atomic<bool>* cancel)
{
    // Without an identifier nothing would be shown, so nothing is downloaded either.
    if (panel == nullptr || notificationID.isEmpty() || isBlacklisted (panel->bundleIdentifier)
        || panel->isNotificationSeen (*this))
        return false;
    // A picture already decoded from a reminder is kept, so the call then makes no request and
    // merely reports whether the tests above let it be shown.
    if (! picture.isValid() && isHttpAddress (imageURL))
    {
        sx::http::Request request {imageURL.trim()};
        request.maxResponseBytes = maxPictureBytes;
        const auto response = sx::http::perform (request, cancel);
        if (response.succeeded)
            picture = decodePicture (response.body.getData(), response.body.getSize());
    }
    return picture.isValid();
}

void SxOrvixNotification::buildButton()
{
    if (imageButton != nullptr || ! picture.isValid())
        return;
    imageButton = std::make_unique<SxImageButton> ("mainImageButton");
    imageButton->setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    imageButton->addListener (this);
}

void SxOrvixNotification::buttonClicked (juce::Button*)
{
    if (callback != nullptr)
        callback->notificationClicked (navigateToURL);
    // Closing marks the announcement seen but leaves current and its button alive, which matters
    // because the button is still inside this click call.
    if (panel != nullptr)
        panel->close();
}

//==================================================================================================
SxSetupOrvixNotifications::SxSetupOrvixNotifications (SxOrvixNotification& n, SxAdvertisementClass& p)
    : juce::Thread ({}), notification (n), panel (p)
{
}

SxSetupOrvixNotifications::~SxSetupOrvixNotifications()
{
    // Set before the wait, since the transfer in progress was given this flag and could otherwise
    // outlast the join time.
    cancel = true;
    stopThread (workerJoinMs);
}

void SxSetupOrvixNotifications::run()
{
    // The order matters: loadImage needs the identifier, blacklist and picture address that fetch
    // fills in. Its result is ignored because handleAsyncUpdate makes its own tests.
    notification.fetch (&cancel);
    notification.loadImage (&cancel);
    if (! cancel)
        panel.triggerAsyncUpdate();
}

//==================================================================================================
SxAdvertisementClass::SxAdvertisementClass (const juce::String& appName, const juce::String& bundleId)
    : bundleIdentifier (bundleId), applicationName (appName)
{
    setInterceptsMouseClicks (false, false);
}

SxAdvertisementClass::~SxAdvertisementClass()
{
    // The worker refers to both this panel and current, so it is stopped while they still exist.
    cancelPendingUpdate();
    worker.reset(); // asks the transfer to stop and waits a bounded time
    removeImageComponent();
    if (callOut != nullptr)
    {
        if (auto* host = getMainComponent())
            host->closeModalPanel (callOut.getComponent());
        delete callOut.getComponent();
    }
}

juce::File SxAdvertisementClass::reminderFolder() const
{
    return sx::paths::dataFolder (applicationName).getChildFile ("RemindNotifications");
}

juce::File SxAdvertisementClass::seenListFile() const
{
    return sx::paths::dataFolder (applicationName).getChildFile ("Notifications").getChildFile ("notification.plist");
}

juce::String SxAdvertisementClass::getNotificationURL() const
{
    return sx::http::serviceBaseUrl() + "/notify/MacOS.orvixNotification";
}

juce::Array<juce::File> SxAdvertisementClass::findReminderFiles() const
{
    sx::FolderWalkLimits limits;
    limits.maxDepth = maxReminderDepth;
    limits.maxEntries = maxReminderEntries;
    juce::Array<juce::File> files;
    for (auto& file : sx::findRegularFiles (reminderFolder(), ".orvixNotification", limits).files)
        files.add (std::move (file));
    return files;
}

void SxAdvertisementClass::loadReminders()
{
    for (const auto& file : findReminderFiles())
    {
        const auto bytes = readOutsideFile (file, maxReminderBytes);
        if (! bytes)
            continue;
        auto reminder = std::make_unique<SxOrvixNotification> (juce::String());
        reminder->callback = callback;
        reminder->panel = this;
        if (reminder->readReminder (bytes->getData(), bytes->getSize()))
            reminders.push_back (std::move (reminder));
    }
}

void SxAdvertisementClass::checkForNotifications()
{
    // One announcement at a time: a check while one is fetched or shown waits for the next photo.
    if (worker != nullptr || callOut != nullptr)
        return;
    if (loadRemindersFlag)
        loadReminders();
    const auto url = getNotificationURL();
    if (url.isEmpty())
        return;

    const bool reminder = ! reminders.empty();
    if (reminder)
    {
        current = std::move (reminders.back());
        reminders.pop_back();
        const auto folder = reminderFolder();
        const auto pictureFile = folder.getChildFile (current->notificationID + ".orvixPicture");
        // A separate picture file takes precedence over the one embedded in the reminder, but only
        // if it decodes; otherwise the embedded picture stays.
        if (const auto bytes = readOutsideFile (pictureFile, maxPictureBytes))
            if (auto decoded = decodePicture (bytes->getData(), bytes->getSize()); decoded.isValid())
                current->picture = decoded;
        // Both files go as soon as the reminder is taken, so a later check does not load it again;
        // from here it lives only in memory.
        folder.getChildFile (current->notificationID + ".orvixNotification").deleteFile();
        pictureFile.deleteFile();
        if (current->picture.isValid())
        {
            // With a picture in hand loadImage downloads nothing and only applies the identifier,
            // blacklist and seen tests, so it may run on the message thread.
            if (current->loadImage())
                triggerAsyncUpdate();
            return;
        }
        // A picture still to download goes to the worker, never onto the message thread.
        current->notificationURL = {};
    }
    else
    {
        current = std::make_unique<SxOrvixNotification> (url);
        current->callback = callback;
        current->panel = this;
    }
    worker = std::make_unique<SxSetupOrvixNotifications> (*current, *this);
    if (worker->startThread())
        return;
    // No thread to be had: nothing is fetched this time, and a reminder waits for the next check.
    worker.reset();
    // The reminder's files are already deleted, so without this it would be lost.
    if (reminder)
        reminders.push_back (std::move (current));
    current.reset();
}

void SxAdvertisementClass::handleAsyncUpdate()
{
    if (worker != nullptr)
    {
        // The worker triggers this as its last step; the wait is only for it to return.
        worker->stopThread (workerJoinMs);
        worker.reset();
    }
    // A failed fetch or download also arrives here, with no valid picture, and is dropped without
    // a message.
    if (current == nullptr || isNotificationSeen (*current) || ! current->picture.isValid())
        return;
    if (current->notificationID.isNotEmpty() && ! current->isBlacklisted (bundleIdentifier))
    {
        current->buildButton();
        showNotification (*current);
    }
}

juce::Rectangle<int> SxAdvertisementClass::contentSizeFor (int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};
    // The long side becomes 512 and the other follows in proportion, small pictures being
    // enlarged: 100 x 50 gives 512 x 256 before the added one. The 64-bit product keeps a large
    // height from overflowing.
    int fittedW = 512, fittedH = (int)((juce::int64)h * 512 / w);
    // Taller than wide: 512 x 1024 first gives a height of 1024, so the height is held at 512 and
    // the width becomes 512 * 512 / 1024 = 256.
    if (fittedH >= 513)
    {
        fittedH = 512;
        fittedW = (int)((juce::int64)w * 512 / h);
    }
    // The added one also keeps a very thin picture from having an empty side: 2000 x 1 fits to 512
    // x 0 and is returned as 513 x 1.
    return {0, 0, fittedW + 1, fittedH + 1};
}

void SxAdvertisementClass::showNotification (SxOrvixNotification& notification)
{
    auto* parent = getParentComponent();
    if (parent == nullptr || notification.imageButton == nullptr)
        return;
    content = std::make_unique<SxComponent> (juce::String());
    content->setBounds (contentSizeFor (notification.picture.getWidth(), notification.picture.getHeight()));
    content->addAndMakeVisible (notification.imageButton.get());
    sxSetBounds (*notification.imageButton, "0, 0, left + parent.width, top + parent.height");

    // Without an anchor the call-out points at a strip one pixel wide and 30 high at the top
    // middle of the parent.
    juce::Rectangle<int> target (parent->getWidth() / 2, 0, 1, 30);
    if (auto* anchor = parent->findChildWithID (anchorComponentName))
        target = anchor->getBounds();
    else
        for (auto* child : parent->getChildren())
            if (child->getName() == anchorComponentName)
                target = parent->getLocalArea (child->getParentComponent(), child->getBounds());
    callOut = new SxCallOutBox (*content, target, parent, false);
    callOut->dismissListener = this;
    if (auto* host = getMainComponent())
        host->showModalPanel (callOut.getComponent(), false);
    if (callback != nullptr)
        callback->notificationShown();
}

void SxAdvertisementClass::close() { closeAndMarkSeen(); }

void SxAdvertisementClass::closeAndMarkSeen()
{
    // Recorded first, and whichever way the announcement ends: a click on the picture, close, or
    // the box's own dismissal.
    if (current != nullptr)
        markNotificationSeen (*current);
    removeImageComponent();
    if (callOut != nullptr)
    {
        if (auto* host = getMainComponent())
            host->closeModalPanel (callOut.getComponent());
        // The box may be telling us of its own dismissal: free it once that call has returned.
        auto box = callOut;
        // Clearing callOut here, ahead of the deferred delete, lets checkForNotifications start
        // again without waiting for the box to be freed.
        callOut = nullptr;
        box->dismissListener = nullptr;
        juce::MessageManager::callAsync ([box] { delete box.getComponent(); });
    }
}

void SxAdvertisementClass::removeImageComponent()
{
    if (content != nullptr)
    {
        content->removeAllChildren(); // the button stays with its announcement
        content.reset();
    }
}

void SxAdvertisementClass::controlChanged (juce::Component* control)
{
    // Once closeAndMarkSeen has cleared callOut no control matches, so a late report does nothing.
    if (control != nullptr && control == callOut.getComponent())
        closeAndMarkSeen();
}

void SxAdvertisementClass::buttonClicked (juce::Button*) { closeAndMarkSeen(); }

std::optional<SxPropertySet> SxAdvertisementClass::readSeenList (const void* data, size_t size)
{
    return readPropertyList (data, size, maxFeedBytes);
}

std::optional<SxPropertySet> SxAdvertisementClass::loadSeenList() const
{
    // A damaged list is set aside and told, as the settings files are.
    const auto file = seenListFile();
    // The guard judges the file with the reader used below, so both agree on what counts as a
    // list. It runs first, so a damaged file is out of the way before the read.
    sx::guardSettingsFile (file, (juce::int64)maxFeedBytes,
                           [] (const void* data, size_t size)
                           {
                               return readSeenList (data, size) ? juce::Result::ok()
                                                                : juce::Result::fail ("not a list of notifications");
                           });
    if (const auto bytes = readOutsideFile (file, maxFeedBytes))
        return readSeenList (bytes->getData(), bytes->getSize());
    return std::nullopt;
}

bool SxAdvertisementClass::isNotificationSeen (const SxOrvixNotification& notification) const
{
    if (notification.notificationID.isEmpty())
        return false;
    const auto seen = loadSeenList();
    return seen && seen->getBoolValue (notification.notificationID, false);
}

void SxAdvertisementClass::markNotificationSeen (const SxOrvixNotification& notification)
{
    if (notification.notificationID.isEmpty())
        return;
    const auto folder = reminderFolder();
    folder.getChildFile (notification.notificationID + ".orvixPicture").deleteFile();
    folder.getChildFile (notification.notificationID + ".orvixNotification").deleteFile();

    // A list that is not a readable regular file (damaged, too large, a FIFO or a device in its
    // place) has been set aside; the new list replaces the name, never writes through it.
    auto seen = loadSeenList().value_or (SxPropertySet());
    const auto file = seenListFile();
    // Added to the entries loaded above, so earlier identifiers stay seen; isNotificationSeen
    // looks up this same key.
    seen.setBool (notification.notificationID, true);
    file.getParentDirectory().createDirectory();
    juce::String error;
    const auto xml = seen.createXml();
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    const bool saved = sx::writeFileReplacing (
        file,
        [&] (const juce::File& temporary, juce::String& reason)
        {
            auto writeXml = [&] (juce::OutputStream& out)
            {
                xml->writeTo (out, format);
                return true;
            };
            // The null test comes before writeXml can run, as writeXml uses xml unchecked; a null
            // xml makes the callback fail and is reported below as an unsaved list.
            return xml != nullptr && sx::writeFileContents (temporary, writeXml, reason);
        },
        error);
    // If saving fails the identifier is not in the list on disk, so an announcement from the
    // service can appear again at a later check.
    if (!saved)
        sx::reportSettingsSaveFailure ({"the list of notifications already seen", file, error});
}
