/*
 * Sits between the frame and the products: timer ticks, control clicks, dropped files and open
 * requests arrive here and are either handled or passed on to GenericAppComponent. Slow work runs
 * in two small activity windows whose run() fills result fields on a worker, while the caller
 * waits in runThreadModal and reads the fields afterwards. The share menu pairs one lasting panel
 * with a call-out box made anew at each opening. Saving under a chosen name takes two steps: the
 * dialog's callback stores the path and flags in members, then a timer runs saveProjectNow, which
 * reads them.
 */
#include "frame/GenericAppComponentLayers.h"

#include "frame/ThreadedActivityWindow.h"
#include "ui/SxMainMenuButton.h"
#include "imaging/SxImageRgbaBytes.h"
#include "outreach/NewsletterSignup.h"
#include "panels/PresetManagerCategory.h"
#include "platform/SystemName.h"
#include "ui/KitArtwork.h"
#include "ui/SxOpenDialog.h"
#include "ui/SxSaveDialog.h"
#include "platform/PathNames.h"
#include "platform/SettingsFiles.h"

#include <new>
#include <optional>

namespace
{
constexpr const char* followUsPage = "https://www.parlume.com/follow/";
constexpr const char* newsletterPage = "https://www.parlume.com/newsletter-signup.html";
constexpr const char* supportAddress = "support@parlume.com";
constexpr const char* ownDesktopId = "slatecraft.desktop";

// Writes the picture for another application on a worker while the window shows "Saving...".
class SaveFileActivityWindow : public ThreadedActivityWindow
{
public:
    SaveFileActivityWindow (SxProShareSendToAppController& c, const juce::Image& p, float x, float y,
                            const juce::String& name, const sx::desktop::DesktopApp& a)
        : ThreadedActivityWindow ("Saving...", 10000), controller (c), picture (p), dpiX (x), dpiY (y),
          fileName (name), app (a)
    {
    }
    void run() override
    {
        // Runs on the worker, so the outcome goes only into the fields sent, written and error.
        // Code on the calling thread may read them once runThreadModal has returned.
        sent = controller.saveImageAndOpenWithApp (picture, dpiX, dpiY, fileName, app, written, error);
    }

    SxProShareSendToAppController& controller;
    juce::Image picture;
    float dpiX, dpiY;
    juce::String fileName;
    sx::desktop::DesktopApp app;
    juce::File written;
    juce::String error;
    // Starts false, so a wait that ends without run() having stored a result counts as a failure.
    bool sent = false;
};
// Finishes the picture for the thumbnail and writes a project on a worker while the window shows
// "Saving Project...".
class SaveProjectActivityWindow : public ThreadedActivityWindow
{
public:
    SaveProjectActivityWindow (GenericAppComponent& c, const juce::File& f,
                               GenericAppComponent::PictureForSave& p)
        : ThreadedActivityWindow ("Saving Project...", 10000), component (c), file (f), picture (p)
    {
    }
    void run() override
    {
        // Must come before saveProject, which would otherwise run while the picture for the
        // thumbnail is still unfinished.
        picture.finish();
        saved = component.saveProject (file, error);
    }

    GenericAppComponent& component;
    juce::File file;
    // Only a reference: saveProjectWithActivity owns the object and declares it before the window,
    // so the window is destroyed first.
    GenericAppComponent::PictureForSave& picture;
    juce::String error;
    bool saved = false;
};
} // namespace

GenericAppComponentLayers::GenericAppComponentLayers() = default;

GenericAppComponentLayers::~GenericAppComponentLayers()
{
    projectPopover.reset(); // its call-out leaves the modal panels of this component
    // The box is held by a SafePointer, which does not own it, so it has to be deleted by hand. It
    // goes here, in the body, because sharePanel, which it shows, is destroyed with the members
    // afterwards.
    if (shareCallOut != nullptr)
        delete shareCallOut.getComponent();
}

const std::vector<GenericAppComponentLayers::TopBarTip>& GenericAppComponentLayers::topBarTips()
{
    static const std::vector<TopBarTip> tips = {
        {"getPhotoButton", "Load a photo or project"},
        {"savePhotoButton", "Save your image or project"},
        {"cropButton", "Cut out an area of your image hiding the rest"},
        {"zoomInButton", "Zoom in to examine small details : keyboard (+)"},
        {"panTool", "Move your image within the app (spacebar)"},
        {"zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)"},
        {"redoButton", "Redo the last edit that was undone"},
        {"originalButton", "Hold down to view the original image for a quick comparison"},
        {"infoButton", "Opens up the Product Tips dialog"},
        {"productsButton", "Takes you to our website"},
        {"leftArrowButton", "Click to hide/show layers and settings"},
    };
    return tips;
}

void GenericAppComponentLayers::finishInterface()
{
    // The hook runs before the tips are set, so a tip it gives to one of the controls listed below
    // is replaced if the table has an entry for that control's name.
    reservedHookH();
    // Inside a host the save button is the Apply button, whose tip names where the result goes.
    const bool hostApply = savePhotoButton != nullptr && !isHost (kNoHost) && !isHost (5) && !isHost (6);
    juce::Component* controls[] = {getPhotoButton, savePhotoButton, cropButton,     zoomInButton,
                                   panTool,        zoomOutButton,   redoButton,     originalButton,
                                   infoButton,     productsButton,  leftArrowButton};
    for (juce::Component* control : controls)
    {
        // The cast gives null both for a control that was not created and for one that cannot
        // carry a tip, so one test skips both.
        auto* tipped = dynamic_cast<juce::SettableTooltipClient*> (control);
        if (tipped == nullptr || (hostApply && control == savePhotoButton))
            continue;
        for (const auto& tip : topBarTips())
            if (control->getName() == tip.componentName)
                tipped->setTooltip (tip.text);
    }
}

void GenericAppComponentLayers::initialiseComplete()
{
    startTimer (kTimerInitialiseComplete, 100);
}

void GenericAppComponentLayers::timerCallback (int timerId)
{
    // Makes each id handled here fire once per start. The stop comes before the work because a
    // project save takes longer than its 75 ms interval, and a timer still running could ask for
    // it again.
    stopTimer (timerId);
    if (timerId == kTimerInitialiseComplete)
    {
        // The qualified name matters: a plain initialiseComplete() would call the override above,
        // which only starts this timer again, and start-up would never finish.
        GenericAppComponent::initialiseComplete();
        // An existing controller is kept, so running this step again does not throw away the
        // applications it has found.
        if (sendToController == nullptr)
            sendToController = std::make_unique<SxProShareSendToAppController> (ownDesktopId);
        createSharePanel();
        return;
    }
    if (timerId == kTimerProjectSave)
        saveProjectNow();
    GenericAppComponent::timerCallback (timerId);
}

void GenericAppComponentLayers::controlChanged (juce::Component* control)
{
    // The null test is needed because shareCallOut is null while the menu is closed, and a null
    // control would then match it.
    if (control != nullptr && control == shareCallOut.getComponent())
    {
        // Dismissed by a click outside or Escape: the panel stays built for the next opening.
        closeModalPanel (shareCallOut.getComponent());
        // The local copy carries the box to the delayed deletion, while clearing the member at
        // once lets the menu open again. The box is deleted by a later message because this call
        // comes from its own dismissal. If something else deletes it first, the copy turns null
        // and the delete does nothing.
        auto box = shareCallOut;
        shareCallOut = nullptr;
        if (sharePanel != nullptr && sharePanel->getParentComponent() != nullptr)
            sharePanel->getParentComponent()->removeChildComponent (sharePanel.get());
        juce::MessageManager::callAsync ([box] { delete box.getComponent(); });
        return;
    }
    if (control != nullptr && control->getName() == "savePhotoButton" && isHost (kNoHost))
    {
        openShareMenu();
        return;
    }
    if (control != nullptr && control->getName() == "getPhotoButton" && hasProjectMenu() && isHost (kNoHost))
    {
        openProjectPopover();
        return;
    }
    GenericAppComponent::controlChanged (control);
}

//--------------------------------------------------------------------------------------------------
// Share menu

void GenericAppComponentLayers::createSharePanel()
{
    if (sharePanel != nullptr)
        return;
    sharePanel = std::make_unique<SxProShareController> (this);
    sharePanel->setBounds (0, 0, 280, 1640);
}

void GenericAppComponentLayers::openShareMenu()
{
    // The panel is made when start-up finishes on its timer, so a click before that does nothing.
    // Neither does a click while the call-out is up, which keeps it to one box at a time.
    if (sharePanel == nullptr || shareCallOut != nullptr)
        return;
    // A search for the applications to send to that found no thread at the start is made again:
    // its list shows the next time the menu opens.
    if (sendToController != nullptr)
        sendToController->searchIfNoneDelivered();
    if (!sharePanel->isBuilt())
    {
        // The scroller has to exist before the first header or item is added to it.
        sharePanel->buildScroller();
        namespace art = sx::kitart;
        sharePanel->addSectionHeader ("Save");
        sharePanel->addItem ("Save", sxKitArtwork (art::shareSaveIcon), kShareSave);
        if (hasProjectMenu())
            sharePanel->addItem ("Save Project", sxKitArtwork (art::shareSaveIcon), kShareSaveProject);
        sharePanel->addItem ("Save Preset", sxKitArtwork (art::shareSavePresetIcon), kShareSavePreset);
        sharePanel->addSectionHeader ("Social");
        sharePanel->addItem ("Follow Us", sxKitArtwork (art::shareFollowIcon), kShareFollowUs);
        sharePanel->addItem ("Newsletter Signup", sxKitArtwork (art::shareNewsletterIcon),
                             kShareNewsletterPage);
        sharePanel->addItem ("Email Support", sxKitArtwork (art::shareEmailIcon), kShareEmailSupport);
        // The header is added only when there is at least one application, so the menu never ends
        // in an empty section.
        if (sendToController != nullptr && !sendToController->getApplications().empty())
        {
            sharePanel->addSectionHeader ("Send To...");
            const auto& apps = sendToController->getApplications();
            // The menu id carries the position in the list: with the ids starting at 100, the
            // third application has index 2 and gets 102. menuItemChosen sends ids up to 199 to
            // sendToApp.
            for (size_t i = 0; i < apps.size(); ++i)
                sharePanel->addItem (apps[i].name, sendToController->getAppIcon (apps[i].desktopId),
                                     SxProShareSendToAppController::sendToAppMenuIdBase + (int)i);
        }
    }
    // The height follows the rows up to a limit: rows ending at 300 give a panel 300 high, rows
    // ending at 600 give one of 450.
    sharePanel->setSize (280, juce::jmin (450, sharePanel->getNextPosition()));

    auto* window = getMainWindow() != nullptr ? getMainWindow() : this;
    // Used only when there is no save button: a narrow strip at the middle of the top edge, at x =
    // 500 for a width of 1000. Otherwise the button's bounds, which are relative to its parent,
    // are converted to the window's coordinates.
    juce::Rectangle<int> target (getWidth() / 2, 0, 1, 30);
    if (savePhotoButton != nullptr)
        target = window->getLocalArea (savePhotoButton->getParentComponent(), savePhotoButton->getBounds());
    // The box is given the panel by reference, and the panel stays owned by sharePanel. The box
    // itself is deleted by closeSharePanel, by controlChanged after a dismissal, or by the
    // destructor.
    shareCallOut = new SxCallOutBox (*sharePanel, target, window, false);
    // This is what brings a click outside or Escape to controlChanged, with the box as the
    // control.
    shareCallOut->dismissListener = this;
    showModalPanel (shareCallOut.getComponent(), false);
}

void GenericAppComponentLayers::closeSharePanel()
{
    // The rows are cleared even when no box is open, so this can be called at any time, also twice
    // in a row.
    if (sharePanel != nullptr)
        sharePanel->clearItems();
    if (shareCallOut != nullptr)
    {
        auto box = shareCallOut;
        shareCallOut = nullptr;
        // Without this, dismiss() would report back to controlChanged in the middle of a close
        // that is already being done here.
        box->dismissListener = nullptr;
        box->dismiss();
        closeModalPanel (box.getComponent());
        if (sharePanel != nullptr && sharePanel->getParentComponent() != nullptr)
            sharePanel->getParentComponent()->removeChildComponent (sharePanel.get());
        // Not from inside the box's own handlers.
        juce::MessageManager::callAsync ([box] { delete box.getComponent(); });
    }
}

juce::String GenericAppComponentLayers::supportMailAddress() const
{
    auto* self = const_cast<GenericAppComponentLayers*> (this);
    const juce::String subject = "Request For Service : " + self->getApplicationName() +
                                 "  Platform : " + sx::operatingSystemName() + " " + getMachineModel();
    // The subject is escaped so that spaces, colons or an ampersand in the application's name
    // cannot break the query: "Request For Service" becomes "Request%20For%20Service". The body is
    // a single escaped space.
    return juce::String ("mailto:") + supportAddress +
           "?Subject=" + juce::URL::addEscapeChars (subject, false) + "&Body=%20";
}

void GenericAppComponentLayers::menuItemChosen (int id)
{
    // The menu is closed before the choice is carried out, so its modal call-out is not in the way
    // of the dialogs and activity windows that follow. An id without an action therefore still
    // closes it.
    closeSharePanel();
    // Application ids are a range and are taken out before the switch, whose fixed ids all lie
    // below it.
    if (id >= SxProShareSendToAppController::sendToAppMenuIdBase && id <= 199)
    {
        if (sendToController != nullptr)
            sendToApp (id);
        return;
    }
    switch (id)
    {
    case kShareSave:
        savePhoto();
        break;
    case kShareSaveProject:
        // False means that no document is waiting to replace the current one once the save is
        // over.
        saveProjectAs (false);
        break;
    case kShareSavePreset:
        showSavePresetDialog();
        break;
    case kShareFollowUs:
        openURL (followUsPage);
        break;
    case kShareNewsletterPage:
        openURL (newsletterPage);
        break;
    case kShareEmailSupport:
        openURL (supportMailAddress());
        break;
    case kShareNewsletterDialog:
        new SxEmailSignupDialog ([this] (const juce::String& address) { sendEmailSignup (address); });
        break;
    default:
        break;
    }
}

void GenericAppComponentLayers::sendToApp (int menuId)
{
    if (sendToController == nullptr)
        return;
    const auto* app = sendToController->applicationForMenuId (menuId);
    if (app == nullptr)
        return;
    // Only the bare name is passed on: a photo "beach.tif" gives "beach".
    const auto fileName = juce::File (photoOrigin.path).getFileNameWithoutExtension();
    const SxImageRef<SxImageRgbaBytes> rendered (renderHiRes());
    if (rendered == nullptr)
        return;
    // Rendering and conversion are finished here, before the worker starts, so the worker only has
    // a complete picture to write.
    const auto picture = rendered->toJuceImage();

    SaveFileActivityWindow window (*sendToController, picture, getPhotoDpiX(), getPhotoDpiY(), fileName,
                                   *app);
    window.runThreadModal (5);
    // The worker's own message is preferred, and the general sentence stands in when it left none.
    if (!window.sent)
        showErrorAlert ("Cannot Send Picture", window.error.isNotEmpty()
                                                   ? window.error
                                                   : "The picture could not be handed to " + app->name + ".");
}

void GenericAppComponentLayers::sendEmailSignup (const juce::String& address)
{
    sx::newsletter::submit (address, sx::newsletter::signupMessage (getApplicationName()),
                            sx::newsletter::RequestForm::formPost);
}

//--------------------------------------------------------------------------------------------------
// Notifications

juce::Component* GenericAppComponentLayers::createNotificationPanel()
{
    auto* panel = new SxAdvertisementClass (getApplicationName(), getBundleIdentifier());
    panel->callback = this;
    return panel;
}

void GenericAppComponentLayers::checkNotifications()
{
    // The cast also covers a missing panel and a product whose createNotificationPanel returns
    // another type: both are passed over.
    if (auto* panel = dynamic_cast<SxAdvertisementClass*> (notificationPanel))
        panel->checkForNotifications();
}

void GenericAppComponentLayers::openImage (const juce::File& file, bool fitAfterwards)
{
    const OpenRequest request{OpenRequestKind::photo, file, fitAfterwards};
    // When the request has to wait, nothing is opened or asked now.
    if (requestWaits (request))
        return;
    auto* values = getUserSettings();
    // The photo opens at once when there are no settings, when "freshProject" is true or was never
    // stored, or when the product has no project to save. The question comes only with
    // "freshProject" false and hasProjectToSave true. The null test has to stay first, as the
    // second test uses the pointer.
    if (values == nullptr || values->getBoolValue ("freshProject", true) || !hasProjectToSave())
        openRequestedPhoto (file, fitAfterwards);
    else
        askBeforeOpeningPhoto (request);
}

//--------------------------------------------------------------------------------------------------
// Drops

bool GenericAppComponentLayers::isInterestedInFileDrag (const juce::StringArray& files)
{
    return GenericAppComponent::isInterestedInFileDrag (files);
}

void GenericAppComponentLayers::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    const juce::File first (files[0]);
    // A folder, or a path that no longer exists, is ignored without a message.
    if (!first.existsAsFile())
        return;
    if (PresetManagerCategory::isProjectFile (first, getProjectExtension()))
        openProjectWithPrompt (first);
    else
        openImage (first, false);
}

//--------------------------------------------------------------------------------------------------
// Projects

bool GenericAppComponentLayers::saveProjectWithActivity (const juce::File& file)
{
    // Lives until the function returns, so it covers the render, the write and the alerts. Both
    // failing exits call fail() on it before it goes.
    sx::SaveUnderWay saving;
    // The project's thumbnail is the whole picture: a render under way is finished first, on the
    // window's worker.
    std::optional<PictureForSave> kept;
    // The optional lets the picture be constructed inside the try block and still outlive it.
    // Running out of memory here ends the save before anything is written to the file.
    try
    {
        kept.emplace (*this);
    }
    catch (const std::bad_alloc&)
    {
        showErrorAlert ("Cannot Save Project", "The project could not be saved as " + file.getFileName().quoted() +
                                                   ". There is not enough memory for it.");
        saving.fail();
        return false;
    }
    auto& picture = *kept;
    SaveProjectActivityWindow window (*this, file, picture);
    window.setStatusText ("Saving Project...");
    window.runThreadModal (5);
    // Runs on the calling thread once the worker is done, after a failed save as well as a good
    // one, and before an alert can appear.
    picture.show();
    if (!window.saved)
    {
        showErrorAlert ("Cannot Save Project", "The project could not be saved as " +
                                                   file.getFileName().quoted() + ". " + window.error);
        saving.fail();
    }
    return window.saved;
}

void GenericAppComponentLayers::saveProjectAs (bool openPending)
{
    auto* values = getUserSettings();
    const auto current = getOpenProjectFile();
    if (savesProjectInPlace())
    {
        // The project is noted as saved only after a successful write, so a failure leaves its
        // changes marked as they were.
        if (saveProjectWithActivity (current))
            noteProjectSaved();
        return;
    }

    SxSaveDialogRequest request;
    request.title = "Save Project";
    if (values != nullptr)
        request.folder = sx::fileFromKeptPathName (values->getValue ("LastDirectoryForSave"));
    request.proposedName = "Project." + getProjectExtension();
    // A default-constructed File means that no project is open. An open one overrides both the
    // remembered folder and the general name set above.
    if (current != juce::File())
    {
        // A project that opened with something left out: its own place is offered, and writing
        // over it is the person's answer to "Replace File?".
        request.folder = current.getParentDirectory();
        request.proposedName = current.getFileName();
    }
    request.extension = getProjectExtension();
    // The dialog's answer arrives through a callback, by which time this component may be gone.
    // The callback therefore tests the pointer before using any member.
    juce::Component::SafePointer<GenericAppComponentLayers> safe (this);
    sxLaunchSaveDialog (
        request, getMainWindow() != nullptr ? static_cast<juce::Component*> (getMainWindow()) : this,
        [safe, openPending] (const juce::File& chosen)
        {
            auto* self = safe.getComponent();
            if (self == nullptr)
                return;
            if (chosen == juce::File())
            {
                // Cancelled: nothing is saved, and nothing replaces the document.
                if (openPending)
                    self->savedBeforeReplacing (false);
                else if (auto* settings = self->getUserSettings())
                    settings->setValue ("NeedsToLoadImagePath", juce::String());
                return;
            }
            if (auto* settings = self->getUserSettings())
                settings->setValue ("LastDirectoryForSave", chosen.getParentDirectory().getFullPathName());
            // What is handed over or dropped from now on waits until the work is written.
            self->projectSaveChosen();
            // The timer hands over nothing but its id, so the path and the flag travel in members
            // and must be set before it starts. The write then runs from a timer message and not
            // from inside the dialog's callback.
            self->projectPath = chosen.getFullPathName();
            self->openAfterProjectSave = openPending;
            self->projectSaveAsked = std::make_unique<sx::SaveUnderWay>();
            self->startTimer (kTimerProjectSave, 75);
        });
}

void GenericAppComponentLayers::saveProjectNow()
{
    // Moving it to a local empties the member at once and keeps the object until this function
    // returns. As the first local it is destroyed last, after projectSaveEnded and after a waiting
    // document has been dealt with.
    const auto asked = std::move (projectSaveAsked);
    // Declared outside the block because the result is still needed after the guard has run at the
    // block's end.
    bool saved = false;
    {
        // However the save ends, the requests that waited for it go on.
        struct Ends
        {
            GenericAppComponentLayers& component;
            // A destructor is used so that the early return for an empty path and an exception
            // from the save are covered too. On the normal way it runs before savedBeforeReplacing
            // is called.
            ~Ends() { component.projectSaveEnded(); }
        } ends{*this};
        if (projectPath.isEmpty())
            return;
        saved = saveProjectWithActivity (juce::File (projectPath));
        if (saved)
        {
            noteProjectWrittenWhereChosen (juce::File (projectPath));
            noteProjectSaved();
        }
    }
    // The file waiting for the save opens only once the work is safe.
    if (std::exchange (openAfterProjectSave, false))
        savedBeforeReplacing (saved);
}

void GenericAppComponentLayers::openProjectPanel()
{
    auto* values = getUserSettings();
    sx::OpenPanelRequest request;
    request.title = "Open Project";
    request.patterns = "*." + getProjectExtension();
    // The home folder is the fallback, replaced only when the settings give a usable
    // "LastDirectory". Saving keeps its own folder under "LastDirectoryForSave".
    request.startDirectory = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (values != nullptr)
        if (const auto last = sx::fileFromKeptPathName (values->getValue ("LastDirectory"));
            last != juce::File())
            request.startDirectory = last;
    juce::Component::SafePointer<GenericAppComponentLayers> safe (this);
    const auto chosen = sxRunOpenDialog (request); // a modal loop
    // The component may have been deleted during the dialog's loop, so the pointer is tested
    // before any member is touched. The second test covers a cancelled dialog and a name with no
    // file behind it.
    if (safe == nullptr || !chosen.existsAsFile())
        return;
    // The settings are fetched again instead of reusing the pointer taken before the dialog ran.
    if (auto* settings = getUserSettings())
        settings->setValue ("LastDirectory", chosen.getParentDirectory().getFullPathName());
    openProjectWithPrompt (chosen);
}
