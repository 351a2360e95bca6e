/*
 * The search runs on a worker that touches no list the menu reads: it builds its own vectors and
 * posts them to the message thread, where takeResult swaps them in. Applications and icons are
 * parallel vectors, so one index serves both, and the menu id is that index plus a base. Saving
 * and launching is a separate path that uses none of the search's results beyond the application
 * passed in.
 */
#include "outreach/SendToApp.h"

#include "imaging/codecs/ImageFileFormats.h"
#include "platform/OutsideText.h"
#include "platform/SafeFileWrite.h"

FindParlumeAppsThread::FindParlumeAppsThread (SxProShareSendToAppController& c) : juce::Thread ({}), controller (c) {}

// The search polls the exit flag this sets; the wait is needed because run uses the controller.
FindParlumeAppsThread::~FindParlumeAppsThread() { stopThread (5000); }

void FindParlumeAppsThread::run() { controller.buildApplicationList(); }

SxProShareSendToAppController::SxProShareSendToAppController (const juce::String& ownId, bool search)
    : SxComponent ({}), ownDesktopId (ownId)
{
    if (search)
        startSearch();
}

SxProShareSendToAppController::~SxProShareSendToAppController()
{
    *alive = false;
    // The worker is joined here, while every member still exists; left to member destruction,
    // alive would go first although the search copies it.
    worker.reset();
}

bool SxProShareSendToAppController::startSearch()
{
    if (isSearching())
        return true;
    // Assigning also destroys a worker that has finished, so a later search gets a new thread.
    worker = std::make_unique<FindParlumeAppsThread> (*this);
    if (worker->startThread())
        return true;
    worker.reset();
    return false;
}

void SxProShareSendToAppController::searchIfNoneDelivered()
{
    if (!delivered)
        startSearch();
}

void SxProShareSendToAppController::buildApplicationList()
{
    const auto folders = searchFolders.isEmpty() ? sx::desktop::applicationFolders() : searchFolders;
    const auto dataFolders = iconDataFolders.isEmpty() ? sx::desktop::dataFolders() : iconDataFolders;
    // A quit ends the search early (the worker's owner waits for it).
    const auto quitting = [] { return juce::Thread::currentThreadShouldExit(); };
    auto found = sx::desktop::sendToCandidates (sx::desktop::findApplications (folders, quitting), ownDesktopId);
    std::vector<juce::Image> foundIcons;
    // After a quit request an empty image is still pushed, which keeps icons as long as found.
    for (const auto& app : found)
        foundIcons.push_back (quitting() ? juce::Image() : sx::desktop::loadIcon (app, dataFolders));
    // Handed over whole on the message thread; dropped when the controller went meanwhile.
    juce::MessageManager::callAsync ([this, guard = alive, found = std::move (found), foundIcons = std::move (foundIcons)]() mutable {
        // guard is its own copy of the shared pointer, so the flag can be read after the
        // controller is gone; this is used only when it is still true.
        if (*guard)
            takeResult (std::move (found), std::move (foundIcons));
    });
}

void SxProShareSendToAppController::takeResult (std::vector<sx::desktop::DesktopApp> found, std::vector<juce::Image> foundIcons)
{
    applications = std::move (found);
    icons = std::move (foundIcons);
    // Set even for an empty list, so a search that found nothing is not repeated by
    // searchIfNoneDelivered.
    delivered = true;
}

juce::Image SxProShareSendToAppController::getAppIcon (const juce::String& desktopId) const
{
    for (size_t i = 0; i < applications.size(); ++i)
        if (applications[i].desktopId == desktopId)
            return icons[i].createCopy();
    return {};
}

const sx::desktop::DesktopApp* SxProShareSendToAppController::applicationForMenuId (int menuId) const
{
    // With three applications, 100 gives the first, 102 the last, and 99 or 103 null. The pointer
    // is into the vector, so it lasts only until the next takeResult.
    const int index = menuId - sendToAppMenuIdBase;
    return index >= 0 && index < (int)applications.size() ? &applications[(size_t)index] : nullptr;
}

juce::File SxProShareSendToAppController::nextPictureFile (const juce::File& folder, const juce::String& fileName)
{
    auto candidate = folder.getChildFile (fileName + ".png");
    // If "a.png" and "a(1).png" exist, the result is "a(2).png".
    for (int n = 1; candidate.exists() && n < 100000; ++n)
        candidate = folder.getChildFile (fileName + "(" + juce::String (n) + ").png");
    return candidate;
}

juce::File SxProShareSendToAppController::pictureFolder() const
{
    if (pictureFolderOverride != juce::File())
        return pictureFolderOverride;
    return juce::File::getSpecialLocation (juce::File::userPicturesDirectory).getChildFile ("Parlume");
}

bool SxProShareSendToAppController::saveImageAndOpenWithApp (const juce::Image& picture, float dpiX, float dpiY,
                                                             const juce::String& fileName,
                                                             const sx::desktop::DesktopApp& app, juce::File& written,
                                                             juce::String& error)
{
    const auto folder = pictureFolder();
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        error = "The folder " + folder.getFullPathName() + " cannot be created.";
        return false;
    }
    // The name comes from the photo's file name: keep it a plain name inside the folder.
    auto safeName = juce::File::createLegalFileName (fileName).replaceCharacters ("/\\", "__");
    // Removing illegal characters can leave nothing, as with "***", so a fallback name is needed.
    if (safeName.isEmpty() || safeName == "." || safeName == "..")
        safeName = "Untitled";
    // Set before anything is written, so it names the intended file even when the call then fails.
    written = nextPictureFile (folder, safeName);

    // A juce::Image shares its pixels and properties with its copies by reference; without a real
    // copy the DPI would be set on the caller's picture too.
    auto image = picture.createCopy();
    image.getProperties()->set ("resX", dpiX);
    image.getProperties()->set ("resY", dpiY);
    const bool saved = sx::writeFileReplacing (written, [&] (const juce::File& temporary, juce::String& writeError) {
        return sx::writeFileContents (temporary, [&] (juce::OutputStream& out) {
            return SxPNGImageFormat().writeImageToStream (image, out);
        }, writeError);
    }, error);
    if (! saved)
        return false;
    // False here means only the launch failed; the saved picture stays in the folder.
    return sx::desktop::launchWithFile (app, written, error);
}

juce::String getMachineModel()
{
    const juce::File productName ("/sys/class/dmi/id/product_name");
    if (! productName.existsAsFile())
        return {};
    juce::MemoryBlock bytes;
    // Files under /sys commonly report a size of 4096 whatever they hold, so a lower limit would
    // turn them away.
    if (productName.getSize() > 4096 || ! productName.loadFileAsData (bytes))
        return {};
    // Text that cannot be converted becomes empty; trim removes the line end that follows the
    // name.
    return sx::stringFromOutsideUtf8 (bytes.getData(), bytes.getSize()).value_or (juce::String()).substring (0, 200).trim();
}
