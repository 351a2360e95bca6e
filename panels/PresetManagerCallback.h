#pragma once
// How the style browser and its preset list report to the frame and what they ask of it. The frame's
// main component implements it; tests give a fake. Message thread only.
#include "platform/HostKinds.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

class PresetImageListCallback
{
public:
    // A thumbnail was clicked (outside delete mode); path is the preset's file.
    virtual void presetChosen (const juce::String& /*path*/) {}
    // The preset's file (and its thumbnail) was deleted from the disk.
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
    // Whether the frame runs in layered mode (layer presets beside effect presets), and whether
    // it works as a host's external editor of the given kind: both change what the list shows.
    virtual bool isLayeredMode() const { return false; }
    virtual bool isHost (int) const { return false; }
    // Project mode of the category browser: its "Projects" category lists the project files
    // (ending in the project extension) beside presets.
    virtual bool isPresetBrowserOptionOn() const { return false; }
    // The project file's extension with its dot; empty when the frame saves no projects.
    virtual juce::String getProjectExtension() const { return {}; }
};

class PresetManagerCallback : public PresetListServices
{
public:
    // Reports and requests, in the browser's slot order.
    // Whether the frame is loading or rendering and takes no new request.
    virtual bool isBusy() const { return false; }
    // A preset was chosen with a photo open: the frame loads it into the stack (at once for a
    // small effect preset, else on a timer) and ignores it while a render or a load runs.
    virtual void presetSelected (const juce::String& /*path*/) {}
    // A preset file was deleted: the frame renders the thumbnails again a moment later.
    virtual void presetsChanged (const juce::String& /*path*/) {}
    // The randomize button: the stack's effect takes random settings, renders, and an undo
    // snapshot is pushed.
    virtual void randomizeEffect() {}
    // An effect tab was chosen: the frame puts that effect of the current category in the stack,
    // pushes an undo snapshot and renders the thumbnails again.
    virtual void switchEffect (int /*index*/) {}
    // The categories' tab pictures and names, in category order (the app band needs two or more).
    virtual juce::Array<juce::Image> getCategoryIcons() { return {}; }
    virtual juce::StringArray getCategoryNames() { return {}; }
    // Make a category current (by name, ignoring case, the first otherwise; or by index) and show
    // its effect at the given index; the flag asks for a render of the stack at once.
    // Choosing the current category again changes nothing.
    virtual void selectCategoryByName (const juce::String& /*name*/, int /*effect*/, bool /*show*/) {}
    virtual void selectCategory (int /*category*/, int /*effect*/, bool /*show*/) {}
    // The category browser asks for its previews to be rendered again shortly (a category or the
    // project mode changed).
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
