#pragma once
// PresetManagerCategory: the style browser whose tabs are preset categories, the folders directly
// inside the preset root (EffectPresets), in natural order; each tab shows the presets of its
// folder. In project mode the first category is "Projects" (created when missing): clicking a
// project file there opens it as the document, and the save button asks for a project name and
// saves the document there, asking "Replace Project?" before it overwrites one. Everything else
// (sliding, deleting, favourites, previews) is the plain browser's. Message thread only.
#include "panels/PresetManager.h"
#include "ui/SxNamingDialog.h"

#include <memory>

class SxRoundRectangleButton;

// The thumbnail list of one category folder (root + folderName, in every mode). In project mode
// the "Projects" folder lists its project files as well as its presets.
class PresetImageListCategory : public PresetImageList
{
public:
    using PresetImageList::PresetImageList;

    // The "*.pre*" files of the folder; in project mode the "Projects" folder adds its project
    // files (the list sorts them all together). None when the folder does not exist.
    juce::Array<juce::File> listPresetFiles (const juce::String& subFolder) const override;
    // The preset root's child folderName, or its subFolder when one is given.
    juce::File getPresetFolder (const juce::String& subFolder) const override;
};

class PresetManagerCategory : public PresetManager, public SxNamingDialogCallback
{
public:
    PresetManagerCategory();
    ~PresetManagerCategory() override;

    // The plain browser's controls and the "Change App" button.
    void setEnabled (bool shouldBeEnabled) override;
    // Category tabs have no effect names: nothing to select by one.
    void selectEffectByName (const juce::String&) override {}
    // The project timers: openProjectTimer hides the overlay and opens pendingProjectPath through
    // the callback; saveProjectTimer saves the document there, shows the new project in the list
    // and alerts "Project Not Saved" on failure. Other timers are the plain browser's.
    void timerCallback (int timerId) override;
    // The save button: in project mode on the "Projects" tab it asks for a project name (one
    // dialog at a time: ignored while a save is under way), elsewhere the frame's save-preset
    // dialog. Other buttons as in the plain browser.
    void buttonClicked (juce::Button* button) override;
    // A project file of the "Projects" folder opens 100 ms later behind the loading overlay (a
    // second click before then only changes which project opens); anything else is a preset.
    void presetChosen (const juce::String& path) override;
    // The current category's folder.
    juce::File getPresetFolder() override;
    // A category tab click scrolls the tab to the middle, stores it as "LastPresetCategory", shows
    // its folder and asks the frame for new previews; an app-band tab goes to the frame at once.
    void segmentSelected (int index, PresetSegmentController* strip, juce::Button* tab) override;
    // The strip's tab texts: the category names, or "User Presets" when there is none.
    juce::StringArray getEffectNames() override;
    // The plain browser's build, with the strip's row placed for this browser; in layered mode it
    // then comes back to the category stored by the last tab click. Later calls lay the list out
    // again.
    void buildComponents() override;
    void selectEffect (int index) override { selectCategory (index); }

    // The category names, read anew from the root on every call (project mode: "Projects" first,
    // its folder created when missing).
    virtual juce::StringArray getCategoryNames();
    // Selects the category tab at index and shows its folder, building the browser first when
    // needed; neither stores the choice nor tells the frame.
    virtual void selectCategory (int index);
    // Saves the document as the project of that name in the current category's folder. A name that
    // is not a plain file name is refused with an alert; an existing project is replaced only
    // after "Replace Project?" is answered with OK.
    virtual void saveProject (const juce::String& name);
    // Handled as a click on the tab of the first category of exactly that name; nothing without one.
    virtual void selectCategoryByName (const juce::String& name);
    // Takes effect at the next build or category read; the frame sets it before the first build.
    virtual void setProjectMode (bool on) { projectMode = on; }

    // The project-name dialog's answer: saveProject with that name.
    void nameEntered (const juce::String& name, SxNamingDialog* dialog) override;

    // The text of the "Replace Project?" question for a project of that name.
    static juce::String replaceProjectMessage (const juce::String& name);
    // Whether the file is a project of the "Projects" category (its own extension, nothing after).
    static bool isProjectFile (const juce::File& file, const juce::String& projectExtension);

    bool projectMode = false;
    SxRoundRectangleButton* changeAppButton = nullptr; // a child, with the app band only
    // The project the next save or open timer handles.
    static inline juce::String pendingProjectPath;

    static constexpr int saveProjectTimer = 1000, openProjectTimer = 1001;
    static constexpr const char* projectsCategory = "Projects";
    static constexpr const char* noCategoryName = "User Presets";
    static constexpr const char* lastCategoryKey = "LastPresetCategory";

protected:
    PresetImageList* createImageList() override;
    juce::String firstListFolder() override;
    void decorateLayered() override {}
    void addAppSelection (juce::Component& background) override;

private:
    juce::File listFolder() const;
    void tabClicked (int index, juce::Button& tab);
    // Starts the save timer, which carries the save on its way on to its end.
    void startProjectSave (std::shared_ptr<sx::SaveUnderWay> saving);

    // The save on its way from the naming dialog's Ok (platform/SavesUnderWay.h): through
    // saveProject's question and the save timer, until the project is written or its failure told.
    std::shared_ptr<sx::SaveUnderWay> projectSaveOnItsWay;
};
