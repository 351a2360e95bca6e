#pragma once
// The maker's announcements: a picture linking to a web page, shown once in a call-out beside the
// top bar's "productsButton". A click opens the page and marks the announcement seen; so does
// dismissing the box. Seen identifiers are kept in "Notifications/notification.plist" in the
// product's data folder; announcements left as reminder files in "RemindNotifications/" are shown
// before the web service is asked.
//
// A check (checkForNotifications, message thread) reads the reminders; the newest waits its turn
// first, otherwise one worker thread fetches the announcement and its picture from the web service
// with bounded time-outs and a size cap, and hands back through an asynchronous update, where the
// picture's button is built on the message thread. One worker at a time: a check while one runs
// does nothing. Identifiers become file names, so only letters, digits, "-" and "_" are accepted;
// pictures come only over http or https.
//
// Every file is of outside origin: the reminder folder is walked with platform/FolderWalk (each
// folder once, however links loop; bounded depth and count), files are read through
// platform/RegularFileRead (regular files only, never blocking, capped: a property list 64 KiB, a
// reminder 16 MiB, a picture 8 MiB) and pictures decoded by the photo decoders within 2^24 pixels;
// anything else is passed over without a word, as a missing file is.
#include "imaging/SxPropertySet.h"
#include "model/SxBinding.h"
#include "ui/SxCallOutBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class SxAdvertisementClass;
class SxCallOutBox;
class SxComponent;
class SxImageButton;

// Implemented by the frame: opens an announcement's link.
class SxAdvertisementCallback
{
public:
    virtual ~SxAdvertisementCallback() = default;
    // The call-out has just been shown (message thread).
    virtual void notificationShown() {}
    // The picture was clicked; link is the announcement's "navigateToURL" as received, not yet
    // checked (the frame opens it through the URL opener, which takes http, https and mailto only).
    virtual void notificationClicked (const juce::String& link) = 0;
};

class SxOrvixNotification : public juce::Button::Listener
{
public:
    // url: where fetch asks for the announcement (empty for one read from a reminder).
    explicit SxOrvixNotification (const juce::String& url);
    ~SxOrvixNotification() override;

    // Worker: the announcement from notificationURL (nothing on any failure).
    void fetch (const std::atomic<bool>* cancel = nullptr);
    // Worker or message thread: downloads the picture unless the announcement is blacklisted or
    // seen or already has one; true when a picture is ready.
    bool loadImage (const std::atomic<bool>* cancel = nullptr);
    // Message thread: the "mainImageButton" showing the picture.
    void buildButton();
    // Takes the announcement's keys from a parsed set ("notificationID", "imageURL",
    // "navigateToURL", "blacklist", ...; an embedded "image" decoded within the pictures' caps). An
    // identifier that is not safe is left empty.
    void loadFromPropertySet (const SxPropertySet& set);
    // Fills the announcement from the web service's reply (a property list of at most 64 KiB,
    // checked before it is parsed); false, changing nothing, when it does not parse.
    bool readFeed (const void* data, size_t size);
    // Fills the announcement from a reminder file's bytes (at most 16 MiB, its picture decoded
    // within the pictures' caps); false when they do not parse or name no usable identifier.
    bool readReminder (const void* data, size_t size);
    // Whether the bundle identifier contains any blacklist entry, ignoring case and spaces
    // around entries.
    bool isBlacklisted (const juce::String& bundleIdentifier) const;
    // The picture's button: tells the callback the link, then closes the panel (marking it seen).
    void buttonClicked (juce::Button*) override;

    // Letters, digits, "-" and "_", 1 to 128 characters.
    static bool isSafeIdentifier (const juce::String& identifier);

    SxAdvertisementCallback* callback = nullptr;
    SxAdvertisementClass* panel = nullptr;
    juce::String notificationURL, notificationID, imageURL, navigateToURL, productID, blacklistText;
    juce::StringArray blacklist;
    juce::Image picture;
    std::unique_ptr<SxImageButton> imageButton;

private:
    void setBlacklist (const juce::String& text);
    void setIdentifier (const juce::String& identifier);
};

class SxSetupOrvixNotifications : public juce::Thread
{
public:
    // Both outlive the worker (the panel owns all three).
    SxSetupOrvixNotifications (SxOrvixNotification& notification, SxAdvertisementClass& panel);
    // Cancels the transfer and waits for the thread a bounded time.
    ~SxSetupOrvixNotifications() override;
    // Fetches the announcement and its picture, then (unless cancelled) triggers the panel's
    // asynchronous update.
    void run() override;
    // Asks the transfer under way to stop.
    std::atomic<bool> cancel {false};

private:
    SxOrvixNotification& notification;
    SxAdvertisementClass& panel;
};

class SxAdvertisementClass : public juce::Component,
                             public juce::Button::Listener,
                             public juce::AsyncUpdater,
                             public SxControlChangedCallback
{
public:
    // applicationName names the data folder; bundleIdentifier is tested against blacklists.
    SxAdvertisementClass (const juce::String& applicationName, const juce::String& bundleIdentifier);
    ~SxAdvertisementClass() override;

    // Message thread, after the worker's end or a reminder with its picture: joins the worker and
    // shows the current announcement when it has a picture and an identifier, is not seen and
    // not blacklisted.
    void handleAsyncUpdate() override;
    // The ".orvixNotification" files under the reminder folder (bounded walk, regular files).
    virtual juce::Array<juce::File> findReminderFiles() const;
    // Reads every reminder file that parses into the waiting list.
    virtual void loadReminders();
    // Shows the announcement's button in a call-out at the anchor button (or the parent's top
    // middle) as a modal panel, and tells the callback. Needs a parent and a built button.
    virtual void showNotification (SxOrvixNotification& notification);
    // Starts a check (see the top of this file): the newest reminder first, its files deleted as
    // it is taken; else the web service on the worker. Nothing while one is fetched or shown.
    // When the worker cannot be started nothing is fetched, and a reminder waits for the next.
    virtual void checkForNotifications();
    // Takes the button out of the call-out's content and deletes the content.
    virtual void removeImageComponent();
    // Both mark the current announcement seen and close the call-out (deleted once the current
    // call has returned).
    virtual void close();
    virtual void closeAndMarkSeen();
    void controlChanged (juce::Component* control) override; // the call-out's dismissal
    // Whether the seen list names the identifier; never for one without an identifier.
    virtual bool isNotificationSeen (const SxOrvixNotification& notification) const;
    // Adds the identifier to the seen list (rewritten through a temporary file; a damaged list,
    // set aside, starts afresh) and deletes its reminder files.
    virtual void markNotificationSeen (const SxOrvixNotification& notification);
    // The web service's announcement address.
    virtual juce::String getNotificationURL() const;
    // Any button of the panel closes it and marks the announcement seen.
    void buttonClicked (juce::Button*) override;

    // "RemindNotifications" and "Notifications/notification.plist" in the data folder.
    juce::File reminderFolder() const;
    juce::File seenListFile() const;
    // The seen list from a file's bytes (at most 64 KiB); nothing when they do not parse.
    static std::optional<SxPropertySet> readSeenList (const void* data, size_t size);
    // The content size for a picture: fitted into 512 x 512 with integer arithmetic, plus one.
    static juce::Rectangle<int> contentSizeFor (int width, int height);

    // Whether the call-out shows; whether a worker was started and not yet joined; the
    // announcement being fetched or shown (null before the first check).
    bool isShowing() const { return callOut != nullptr; }
    bool isWorking() const { return worker != nullptr; }
    SxOrvixNotification* getCurrent() const { return current.get(); }

    SxAdvertisementCallback* callback = nullptr;
    juce::String bundleIdentifier;
    // Where the call-out points; the frame's top-bar button of this name, looked up in the parent.
    juce::String anchorComponentName = "productsButton";

private:
    // The seen list as stored; nothing when it is missing, damaged or no regular file (a damaged
    // one, or another file in its place, is set aside and told as a damaged settings file is).
    std::optional<SxPropertySet> loadSeenList() const;

    juce::String applicationName;
    std::unique_ptr<SxComponent> content;
    // The box is a child of the main component, which may delete it first.
    juce::Component::SafePointer<SxCallOutBox> callOut;
    std::unique_ptr<SxSetupOrvixNotifications> worker;
    std::unique_ptr<SxOrvixNotification> current;
    std::vector<std::unique_ptr<SxOrvixNotification>> reminders;
    bool loadRemindersFlag = true;
};
