#pragma once
// Sending the finished picture to another installed application.
//
// At start-up the controller looks, on a worker, for the applications it may hand pictures to (see
// DesktopApps.h: one photos application, then the maker's) and their icons; the finished list is
// handed to the message thread in one piece, so the frame's menu never reads a list being
// written. Entry n has the menu id 100 + n. A hand-over writes the full-resolution picture as a PNG
// (with its DPI) into "Parlume" in the user's Pictures folder, as "<name>.png" or the first free
// "<name>(n).png", through a temporary file, and then starts the application on it; a failed write
// is reported and starts nothing.
#include "outreach/DesktopApps.h"
#include "ui/SxComponent.h"

#include <functional>
#include <memory>

class SxProShareSendToAppController;

class FindParlumeAppsThread : public juce::Thread
{
public:
    // The controller outlives the thread (it owns it).
    explicit FindParlumeAppsThread (SxProShareSendToAppController& controller);
    // Asks the search to stop and waits up to five seconds for it.
    ~FindParlumeAppsThread() override;
    // The controller's buildApplicationList.
    void run() override;

private:
    SxProShareSendToAppController& controller;
};

class SxProShareSendToAppController : public SxComponent
{
public:
    static constexpr int sendToAppMenuIdBase = 100;

    // ownDesktopId: the program's own entry, never listed. The search starts at once unless
    // startSearch is false (tests set the folders first).
    explicit SxProShareSendToAppController (const juce::String& ownDesktopId, bool startSearch = true);
    ~SxProShareSendToAppController() override;

    // Starts the search on the worker; nothing while one runs. The list found replaces the
    // current one when it arrives. Without a thread to be had nothing is searched (false).
    bool startSearch();
    // Starts the search again when none has delivered a list yet (its thread was refused) and
    // none runs: the Send To entries come once a thread can be made.
    void searchIfNoneDelivered();
    // Worker: the search itself; the result reaches the lists on the message thread.
    void buildApplicationList();
    bool isSearching() const { return worker != nullptr && worker->isThreadRunning(); }

    // Message thread: the applications found (empty until the first search has delivered), in
    // menu order, and a copy of one's icon by desktop id (invalid when unknown or without one).
    const std::vector<sx::desktop::DesktopApp>& getApplications() const { return applications; }
    juce::Image getAppIcon (const juce::String& desktopId) const;
    // The application of a menu id, or null.
    const sx::desktop::DesktopApp* applicationForMenuId (int menuId) const;

    // Where a picture named fileName goes: the first free "<fileName>.png" / "<fileName>(n).png".
    static juce::File nextPictureFile (const juce::File& folder, const juce::String& fileName);
    // "Parlume" in the user's Pictures folder (overridable for tests).
    juce::File pictureFolder() const;
    // Writes the picture (with its DPI) and starts the application on it. Any thread. False with a
    // sentence for the user when the folder or the file cannot be written or the launch fails.
    bool saveImageAndOpenWithApp (const juce::Image& picture, float dpiX, float dpiY, const juce::String& fileName,
                                  const sx::desktop::DesktopApp& app, juce::File& written, juce::String& error);

    // Tests and special set-ups.
    juce::Array<juce::File> searchFolders;    // default: the XDG application folders
    juce::Array<juce::File> iconDataFolders;  // default: the XDG data folders
    juce::File pictureFolderOverride;

private:
    void takeResult (std::vector<sx::desktop::DesktopApp> found, std::vector<juce::Image> foundIcons);

    juce::String ownDesktopId;
    std::vector<sx::desktop::DesktopApp> applications;
    std::vector<juce::Image> icons;
    std::unique_ptr<FindParlumeAppsThread> worker;
    bool delivered = false; // a search has handed over its list
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

// The machine's model, for support requests: the firmware's product name, or empty when it
// cannot be read.
juce::String getMachineModel();
