#pragma once
// The product application in a real window of this process over a temporary settings and data
// folder, the one fixture of the tests that drive the product from inside: start it, open a photo,
// wait (support/WaitUntil.h) with the message loop running, read the canvas and the screen.
// Skipped without a display. RealInputFixture.h adds real pointer and key input.
#include "app/ChalkboardApp.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "imaging/SxImageRgbaBytes.h"
#include "platform/AppPaths.h"
#include "platform/PhotoOpenPanel.h"
#include "platform/SingleInstance.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/SxAlertComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/stat.h>

#include "app/ChalkboardAppComponent.h"

namespace sxtest
{
// The product's component with Apply's last step (ending the process) counted instead, and the
// application that makes it.
class ApplyRecordingComponent : public ChalkboardAppComponent
{
public:
    void quitAfterApply() override { ++quits; }
    int quits = 0;
};

class ApplyRecordingApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new ApplyRecordingComponent(); }
};

// A test product with the plug-in launch switch on (the product's is off), Apply's end counted.
class PluginLaunchComponent : public ApplyRecordingComponent
{
public:
    bool isPluginLaunchEnabled() const override { return true; }
};

class PluginLaunchApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new PluginLaunchComponent(); }
};

// The product offers no project commands of its own; the frame's Open Project and Save Project
// (the File menu's items, the share menu's row and their dialogs) are switched on here to reach the
// project roads as a person would.
class ProjectMenuComponent : public ChalkboardAppComponent
{
public:
    bool hasProjectMenu() const override { return true; }
};

class ProjectMenuApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new ProjectMenuComponent(); }
};

// The product with the preset browser's categories in project mode switched on (the product's are
// off): a tab a preset folder, the Projects tab first, whose projects open as projects.
class CategoryProductComponent : public ChalkboardAppComponent
{
public:
    bool usesPresetCategories() const override { return true; }
    bool isPresetBrowserOptionOn() const override { return true; }
};

class CategoryProductApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new CategoryProductComponent(); }
};

class ProductWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display";
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
    }
    void TearDown() override
    {
        sx::setOpenPanelRunner (nullptr);
        app.reset();
        sx::paths::clearOverrideRoots();
        if (runtimeFolderSet)
        {
            // The listener of a copy this test claimed goes with it.
            GenericApplication::setLaunchState (nullptr, {});
            if (previousRuntimeFolder.isEmpty())
                ::unsetenv ("XDG_RUNTIME_DIR");
            else
                ::setenv ("XDG_RUNTIME_DIR", previousRuntimeFolder.toRawUTF8(), 1);
        }
    }

    // For tests of the hand-over between launches: XDG_RUNTIME_DIR names a folder of the test's
    // own (mode 0700), where the copies claim the single instance, until the test ends.
    void useOwnRuntimeFolder()
    {
        const auto runtime = folder.child ("runtime");
        runtime.createDirectory();
        ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
        previousRuntimeFolder = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        runtimeFolderSet = true;
        ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    }

    // Runs the message loop for a while.
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Runs the message loop until the condition holds (false after the time-out, scaled for the
    // sanitizer runs; by default the shared hang limit, for anything that will happen).
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = hangLimitMs)
    {
        return sxtest::waitUntil (condition, timeoutMs, 10);
    }

    // Starts the application (the product unless another is given) in its window, with the first
    // launch's start-up tips counted as seen when asked; its main component.
    GenericAppComponent* startApplication (std::unique_ptr<ChalkboardApp> application = nullptr,
                                           bool tipsSeen = true)
    {
        app = application != nullptr ? std::move (application) : std::make_unique<ChalkboardApp>();
        app->initialise ({});
        auto* main = app->getMainComponent();
        if (main != nullptr && tipsSeen)
            main->getUserSettings()->setValue ("SxWizardControllerShouldOpen_chalkStartupTips", false);
        return main;
    }

    // Starts the application as a host's plug-in starts its external editor: "Photoshop" first on
    // its command line, which the process entry also made a path to open.
    GenericAppComponent* startAsHostsEditor (std::unique_ptr<ChalkboardApp> application)
    {
        const auto markerPath = juce::File::getCurrentWorkingDirectory().getChildFile ("Photoshop");
        GenericApplication::setLaunchState (nullptr, {markerPath.getFullPathName()});
        app = std::move (application);
        app->initialise ("Photoshop");
        auto* main = app->getMainComponent();
        if (main != nullptr)
            main->getUserSettings()->setValue ("SxWizardControllerShouldOpen_chalkStartupTips", false);
        return main;
    }

    // Opens the photo as Get Photo does (the open panel answering with it) and waits for its board.
    static bool openPhoto (GenericAppComponent& main, const juce::File& photo)
    {
        sx::setOpenPanelRunner ([photo] (const sx::OpenPanelRequest&) { return photo; });
        main.getPhoto();
        sx::setOpenPanelRunner (nullptr);
        return waitForRender (main);
    }

    // The alerts over the main component that have not been dismissed.
    std::vector<SxAlertComponent*> shownAlerts() const
    {
        std::vector<SxAlertComponent*> alerts;
        for (auto* child : app->getMainComponent()->getChildren())
            if (auto* alert = dynamic_cast<SxAlertComponent*> (child); alert != nullptr && !alert->dismissed)
                alerts.push_back (alert);
        return alerts;
    }

    // Waits until the canvas shows a finished render (and no project or preset being read is still
    // to be acted on).
    static bool waitForRender (GenericAppComponent& main, int timeoutMs = hangLimitMs)
    {
        pump (50);
        return pumpUntil (
            [&]
            {
                return !main.isReadingProject() && !main.isReadingPreset() && !main.isBusy() &&
                       main.getDocument()->getImage() != nullptr;
            },
            timeoutMs);
    }

    // The canvas's picture, byte for byte.
    static std::string canvasPixels (GenericAppComponent& main)
    {
        const auto* image = main.getDocument()->getImage();
        if (image == nullptr)
            return {};
        return std::string (reinterpret_cast<const char*> (image->pixels), image->pixelCount() * 4);
    }
    // A fingerprint of the canvas's picture (what a failed comparison prints).
    static size_t canvasDigest (GenericAppComponent& main)
    {
        return std::hash<std::string>() (canvasPixels (main));
    }

    // The screen as the display shows it now, taken while the message loop runs; with
    // SX_E2E_SCREENSHOTS naming a folder and a name given, also kept there as <name>.png.
    juce::Image grabScreen (const juce::String& name = {})
    {
        const auto file = folder.child ("screen.png");
        file.deleteFile();
        juce::ChildProcess child;
        if (!child.start (juce::StringArray{"import", "-window", "root", "png:" + file.getFullPathName()}, 0))
            return {};
        pumpUntil ([&child] { return !child.isRunning(); });
        const auto keep = juce::SystemStats::getEnvironmentVariable ("SX_E2E_SCREENSHOTS", {});
        if (keep.isNotEmpty() && name.isNotEmpty())
            file.copyFileTo (juce::File (keep).getChildFile (name.endsWith (".png") ? name : name + ".png"));
        return juce::ImageFileFormat::loadFrom (file);
    }
    // A screenshot kept for looking at by hand (see grabScreen).
    void screenshot (const juce::String& name)
    {
        if (juce::SystemStats::getEnvironmentVariable ("SX_E2E_SCREENSHOTS", {}).isNotEmpty())
            grabScreen (name);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    TempFolder folder;
    std::unique_ptr<ChalkboardApp> app;

private:
    bool runtimeFolderSet = false;
    juce::String previousRuntimeFolder;
};
} // namespace sxtest
