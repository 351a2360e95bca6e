#pragma once
// How the style browser and its preset list report to the frame and what they ask of it. The frame's
// main component implements it; tests give a fake. Message thread only.
#include "platform/HostKinds.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

class PresetImageListCallback
{
public:
    virtual void presetChosen (const juce::String& /*path*/) {}
    virtual void presetDeleted (const juce::String& /*path*/) {}

protected:
    ~PresetImageListCallback() = default;
};

// What a preset list needs of the frame.
class PresetListServices
{
public:
    virtual ~PresetListServices() = default;
    // A photo is open (deleting, favouring and the long press need one).
    virtual bool hasWorkingImage() { return false; }
    virtual bool isLayeredMode() const { return false; }
    virtual bool isHost (int) const { return false; }
    // Project mode of the category browser: its "Projects" category lists the project files
    // (ending in the project extension) beside presets.
    virtual bool isPresetBrowserOptionOn() const { return false; }
    virtual juce::String getProjectExtension() const { return {}; }
};

class PresetManagerCallback : public PresetListServices
{
public:
    // Reports and requests, in the browser's slot order.
    virtual bool isBusy() const { return false; }
    virtual void presetSelected (const juce::String& /*path*/) {}
    virtual void presetsChanged (const juce::String& /*path*/) {}
    virtual void randomizeEffect() {}
    virtual void switchEffect (int /*index*/) {}
    virtual juce::Array<juce::Image> getCategoryIcons() { return {}; }
    virtual juce::StringArray getCategoryNames() { return {}; }
    virtual void selectCategoryByName (const juce::String& /*name*/, int /*effect*/, bool /*show*/) {}
    virtual void selectCategory (int /*category*/, int /*effect*/, bool /*show*/) {}
    virtual void refreshPreviewsSoon() {}

    // The frame's services the browser uses.
    virtual void showSavePresetDialog() {}
    // Type names (tab texts) and preset-folder names of the effects of the current category.
    virtual juce::StringArray getCurrentEffectTypeNames() { return {}; }
    virtual juce::StringArray getCurrentEffectFolderNames() { return {}; }
    // The preset-folder name of the effect in the stack; before a photo is open, the current
    // category's first effect's.
    virtual juce::String getStackEffectFolderName() { return {}; }

    // What the category browser's project mode asks of the frame: opening a project (asking about
    // unsaved changes first), writing the document as a project (through a temporary file; false
    // with a reason), the busy overlay, an alert, and the "Replace Project?" question, whose answer
    // (true for OK) arrives later on the message thread.
    virtual void openProjectWithPrompt (const juce::File& /*file*/) {}
    virtual bool saveProject (const juce::File& /*file*/, juce::String& /*error*/) { return false; }
    virtual void showStatusSpinner (const juce::String& /*text*/, bool /*animate*/, bool /*show*/) {}
    virtual void hideStatusSpinner() {}
    virtual void showErrorAlert (const juce::String& /*title*/, const juce::String& /*message*/) {}
    virtual void askToReplaceProject (const juce::String& /*name*/, std::function<void (bool)> answer)
    {
        answer (false);
    }
};

// The preset folders under the application's data folder: "EffectPresets" and "Layer_Presets".
juce::File getPresetRootFolder();
juce::File getLayerPresetRootFolder();
