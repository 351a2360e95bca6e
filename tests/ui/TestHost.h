#pragma once
// A small stand-in for the application frame: the kit's host interface with counters for the
// frame's reactions, a plain root component as the main component, and settings in a temporary
// folder. It installs itself as the main component while it lives.
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/KitHost.h"
#include "ui/SxTool.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sxtest
{
class TestKitHost : public SxKitHost
{
public:
    TestKitHost()
    {
        root.setSize (400, 300);
        juce::PropertiesFile::Options options;
        options.applicationName = "kit-tests";
        options.filenameSuffix = ".settings";
        options.folderName = settingsFolder.get().getFullPathName();
        options.millisecondsBeforeSaving = -1;
        options.doNotSave = true; // as the program's: written only through sx::saveSettings
        properties.setStorageParameters (options);
        setMainComponent (this);
    }
    ~TestKitHost() override { setMainComponent (nullptr); }

    juce::Component& asComponent() override { return root; }
    sx::ApplicationSettings& getApplicationProperties() override { return properties; }
    SxKitCanvas* getCanvas() override { return canvas; }
    juce::Component* getMainWindow() override { return mainWindow; }
    juce::Component* getEffectControlComponent() override { return effectControlComponent; }
    SxMainTabController* getMainTabController() override { return nullptr; }
    SxImageRgbaBytes* getRenderResult() override { return nullptr; }
    const std::vector<SxTool*>& getApplicationTools() override { return tools; }
    SxTool* getDefaultTool() override { return nullptr; }
    void setActiveTool (LayerTool* tool) override { activeTool = asCanvasTool (tool); }
    void controlChanged (juce::Component* control) override { changedControls.push_back (control); }
    void rebuildDefaultPresets() override {}
    void enableToolTips() override {}
    void disableToolTips() override {}

    juce::Component root;
    juce::Component* mainWindow = nullptr;
    SxKitCanvas* canvas = nullptr;                     // not owned
    juce::Component* effectControlComponent = nullptr; // not owned
    std::vector<SxTool*> tools;
    SxTool* activeTool = nullptr;
    std::vector<juce::Component*> changedControls;
    int controlsDisabled = 0;
    int controlsRestored = 0;
    int commandRefreshes = 0;

protected:
    void disableFrameControls() override { ++controlsDisabled; }
    void restoreFrameControls() override { ++controlsRestored; }
    void refreshCommandStates() override { ++commandRefreshes; }

private:
    TempFolder settingsFolder;
    sx::ApplicationSettings properties;
};

// A canvas that shows no picture.
struct TestCanvas : juce::Component, SxKitCanvas
{
    juce::Component& asComponent() override { return *this; }
    juce::Point<float> toImagePoint (juce::Point<float> p) const override { return p; }
    SxPackedColor getPixelColourAt (juce::Point<float>) const override { return 0; }
    void setMouseInterceptCallback (GenericAppDocumentMouseInterceptCallback* i) override { intercept = i; }

    GenericAppDocumentMouseInterceptCallback* intercept = nullptr;
};

// Counts the framework's requests for the alert sound, and those that the alert-sound flag lets
// through (what the main look-and-feel plays).
class CountingLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void playAlertSound() override
    {
        ++requests;
        if (sxAlertSoundAllowed())
            ++audible;
    }
    int requests = 0;
    int audible = 0;
};

// Records what a modal component reports.
struct ReleaseRecorder : SxModelInputCallback
{
    void modelInputReleased (SxComponent* modal) override { reports.push_back (modal); }
    std::vector<SxComponent*> reports;
};
} // namespace sxtest
