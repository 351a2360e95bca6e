/*
 * Runs a style browser whose tabs are the subfolders of the preset root instead of the effects of
 * the stack. Names and folders come from a fresh directory reading, so a tab index has a meaning
 * only as a position in that sorted list. A tab click stores the index, points the thumbnail list
 * at the folder, lays it out and asks the frame for new previews. Project saves and opens first
 * record a path, show the busy overlay and start a short timer; the work itself happens in
 * timerCallback. Both share one pending path.
 */
#include "panels/PresetManagerCategory.h"

#include "panels/PresetNames.h"
#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/SxCaptionButtons.h"
#include "platform/SettingsFiles.h"

#include <utility>

namespace
{
// A category: the name its tab shows (the folder's name without its last extension) and the
// folder's own name, which the list reads.
struct Category
{
    juce::String name, folder;
};

// The categories as the root holds them now. Hidden folders are no categories.
std::vector<Category> readCategories (bool projectMode)
{
    // In project mode this reading also writes: it creates the projects folder when it is missing.
    const auto root = getPresetRootFolder();
    auto folders = root.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false, "*");
    presetnames::sortNaturally (folders);
    if (projectMode)
    {
        // The projects folder is taken out of its sorted place, whatever its letter case, and put
        // in front, so it appears once and has index 0. With "Art", "Projects" and "Zoo" on disk
        // the result is "Projects", "Art", "Zoo".
        const auto projects = root.getChildFile (PresetManagerCategory::projectsCategory);
        folders.removeIf ([&] (const juce::File& f)
                          { return f.getFullPathName().equalsIgnoreCase (projects.getFullPathName()); });
        projects.createDirectory();
        folders.insert (0, projects);
    }
    std::vector<Category> categories;
    // The two strings differ when a folder name has a dot: "Pop.Art" shows as "Pop", while the
    // list still needs "Pop.Art" to find the files.
    for (const auto& folder : folders)
        categories.push_back ({folder.getFileNameWithoutExtension(), folder.getFileName()});
    return categories;
}

sx::SettingsFile* categoryUserSettings()
{
    // Null when there is no main component, so callers must check before reading or storing the
    // last category.
    auto* host = getMainComponent();
    return host != nullptr ? host->getApplicationProperties().getUserSettings() : nullptr;
}
} // namespace

//==================================================================================================
juce::File PresetImageListCategory::getPresetFolder (const juce::String& subFolder) const
{
    const auto folder = getPresetRootFolder().getChildFile (folderName);
    return subFolder.isEmpty() ? folder : folder.getChildFile (subFolder);
}

juce::Array<juce::File> PresetImageListCategory::listPresetFiles (const juce::String& subFolder) const
{
    // An empty subFolder means the category's own folder. A folder that does not exist gives an
    // empty list rather than an error.
    const auto folder = getPresetFolder (subFolder);
    if (!folder.isDirectory())
        return {};
    // The pattern accepts a name with ".pre" anywhere in it, such as "Warm.preset"; subfolders are
    // not searched.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.pre*");
    if (services != nullptr && services->isPresetBrowserOptionOn() &&
        folder.getFileName() == PresetManagerCategory::projectsCategory)
    {
        // Projects first; the rebuild sorts everything together.
        juce::Array<juce::File> projects;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (PresetManagerCategory::isProjectFile (file, services->getProjectExtension()))
                projects.add (file);
        projects.addArray (files);
        return projects;
    }
    return files;
}

//==================================================================================================
PresetManagerCategory::PresetManagerCategory() = default;

PresetManagerCategory::~PresetManagerCategory()
{
    // Stops this class's own two timers while the members their callbacks use still exist.
    stopTimer (saveProjectTimer);
    stopTimer (openProjectTimer);
}

bool PresetManagerCategory::isProjectFile (const juce::File& file, const juce::String& projectExtension)
{
    return projectExtension.isNotEmpty() && file.getFileExtension().equalsIgnoreCase ("." + projectExtension);
}

juce::String PresetManagerCategory::replaceProjectMessage (const juce::String& name)
{
    return "You already have a project named \"" + name + "\". Would you like to replace it?";
}

PresetImageList* PresetManagerCategory::createImageList()
{
    return new PresetImageListCategory ("presetImageList", false);
}

juce::String PresetManagerCategory::firstListFolder()
{
    // Without categories the list reads (and a saved preset creates) the "User Presets" folder.
    const auto categories = readCategories (projectMode);
    // This must be the folder's real name, not the tab text, because it is used to build a path.
    return categories.empty() ? juce::String (noCategoryName) : categories.front().folder;
}

juce::StringArray PresetManagerCategory::getCategoryNames()
{
    juce::StringArray names;
    for (const auto& category : readCategories (projectMode))
        names.add (category.name);
    return names;
}

juce::StringArray PresetManagerCategory::getEffectNames()
{
    // The strip gets at least one tab: with no category folders a placeholder stands in.
    // getCategoryNames leaves that placeholder out, so a lookup by name cannot land on it.
    auto names = getCategoryNames();
    if (names.isEmpty())
        names.add (noCategoryName);
    return names;
}

juce::File PresetManagerCategory::listFolder() const
{
    // New projects are saved into this folder, so it follows what the list currently shows. Before
    // the list exists, the first category is used; the cast is needed because firstListFolder is
    // not const.
    if (imageList != nullptr)
        return imageList->getPresetFolder ({});
    return getPresetRootFolder().getChildFile (const_cast<PresetManagerCategory*> (this)->firstListFolder());
}

juce::File PresetManagerCategory::getPresetFolder()
{
    return listFolder();
}

void PresetManagerCategory::addAppSelection (juce::Component&)
{
    // Replaces the base's app strip with a single button. It starts disabled and follows
    // setEnabled from then on; its clicks reach buttonClicked, which hands them to the base.
    changeAppButton = new SxRoundRectangleButton ("changeAppButton", "Change App",
                                                  "Choose which application you would like to use.", 0,
                                                  sxPackColor (212, 195, 79, 255), sxPackColor (129, 129, 129, 255),
                                                  sxPackColor (49, 49, 49, 255), sxPackColor (59, 59, 59, 255));
    addAndMakeVisible (changeAppButton);
    sxSetBounds (*changeAppButton, "50, 3, left + 120, top + 22");
    changeAppButton->addListener (this);
    changeAppButton->setEnabled (false);
}

void PresetManagerCategory::buildComponents()
{
    // Once list and strip exist, a call only lays the thumbnails out again. The folder stays as
    // selectCategory last set it, and the strip keeps its tabs.
    if (imageList != nullptr && effectStrip != nullptr)
    {
        imageList->layoutButtons();
        return;
    }
    PresetManager::buildComponents();
    // The base build must come first, as it creates scrollerParent. In a parent 1000 wide the
    // strip gets 940 from x = 30 with the app band, or 790 from x = 60 without it, which leaves
    // 150 free on the right. The scroller is placed again afterwards because its parent's width
    // has changed.
    sxSetBounds (*scrollerParent, (showsAppSelection() ? juce::String ("30, 0, left + parent.width-60, top + ")
                                                       : juce::String ("60, 0, left + parent.width-60-150, top + ")) +
                                      juce::String (stripHeight));
    placePresetScroller();

    // Layered mode comes back to the category of the last tab click.
    if (callback == nullptr || !callback->isLayeredMode())
        return;
    auto* values = categoryUserSettings();
    // The stored index may be out of date, since folders can vanish between runs: a stored 5 with
    // only three tabs falls back to 0. Scrolling is needed only for a tab after the first.
    int last = values != nullptr ? values->getIntValue (lastCategoryKey, 0) : 0;
    if (last < 0 || last >= getEffectNames().size())
        last = 0;
    if (effectStrip != nullptr && last > 0 && last < effectStrip->tabs.size())
        scrollToTab (*presetScroller, *effectStrip->tabs[last]);
    // Does not lead back into this method, because list and strip exist by now.
    selectCategory (last);
}

void PresetManagerCategory::selectCategory (int index)
{
    // Either part missing means the browser was not built yet; everything below relies on both.
    if (imageList == nullptr || effectStrip == nullptr)
        buildComponents();
    effectStrip->setSelectedSegment (index);
    // An index outside the categories leaves folderName alone. That is the case for the
    // placeholder tab: index 0 with no categories keeps the folder the list started with.
    const auto categories = readCategories (projectMode);
    if (index >= 0 && static_cast<size_t> (index) < categories.size())
        imageList->folderName = categories[static_cast<size_t> (index)].folder;
    imageList->layoutButtons();
}

void PresetManagerCategory::tabClicked (int index, juce::Button& tab)
{
    // Unlike the base's tab clicks, the choice takes effect at once instead of waiting for the
    // scroll to end. The index is saved before the selection so that a later build in layered mode
    // can return to it.
    if (presetScroller != nullptr)
        scrollToTab (*presetScroller, tab);
    if (auto* values = categoryUserSettings())
    {
        values->setValue (lastCategoryKey, index);
        sx::saveSettings (*values);
    }
    selectCategory (index);
    if (callback != nullptr)
        callback->refreshPreviewsSoon();
}

void PresetManagerCategory::segmentSelected (int index, PresetSegmentController* strip, juce::Button* tab)
{
    if (!enabled || strip == nullptr)
        return;
    // The same index means two things: on the effect strip it is a preset folder, on the app strip
    // one of the frame's categories, which then opens with its first effect and an immediate
    // render.
    if (strip == effectStrip && tab != nullptr)
        tabClicked (index, *tab);
    else if (strip == appStrip && callback != nullptr)
        callback->selectCategory (index, 0, true);
}

void PresetManagerCategory::selectCategoryByName (const juce::String& name)
{
    const auto names = getCategoryNames();
    // The match is case-sensitive and takes the first hit; an unknown name changes nothing.
    const int index = names.indexOf (name);
    if (index < 0)
        return;
    // A folder made after the strip was built has no tab yet: the strip is built anew first.
    if (effectStrip == nullptr || index >= effectStrip->tabs.size())
        rebuildEffectStrip();
    // Checked again because the rebuild may still not have produced a tab at this index.
    if (effectStrip != nullptr && index < effectStrip->tabs.size())
        tabClicked (index, *effectStrip->tabs[index]);
}

void PresetManagerCategory::buttonClicked (juce::Button* button)
{
    // Only the save button is treated here; other buttons, and a null one, go to the base.
    if (button == nullptr || button->getName() != "addPresetButton")
    {
        PresetManager::buttonClicked (button);
        return;
    }
    if (isTimerRunning (saveProjectTimer))
        return; // a project save is under way
    // The naming dialog reports back through nameEntered, which continues the save.
    if (projectMode && listFolder().getFileNameWithoutExtension() == projectsCategory)
        new SxNamingDialog ("PresetSaveDialog", this, "Save Project"); // adds itself to the main component
    else if (callback != nullptr)
        callback->showSavePresetDialog();
}

void PresetManagerCategory::nameEntered (const juce::String& name, SxNamingDialog* dialog)
{
    // Takes the handle over from the dialog so that saveProject can report the outcome on it.
    if (dialog != nullptr)
        projectSaveOnItsWay = dialog->takeSaveOnItsWay();
    saveProject (name);
}

void PresetManagerCategory::saveProject (const juce::String& name)
{
    // A quit made since the name's Ok waits for this save, through its question.
    auto saving = std::exchange (projectSaveOnItsWay, nullptr);
    if (saving == nullptr)
        saving = std::make_shared<sx::SaveUnderWay>();
    if (getMainComponent() == nullptr || callback == nullptr)
        return;
    // The name becomes a file name inside the category's folder and nowhere else.
    const auto folder = listFolder();
    auto problem = presetnames::nameProblem (name, "project");
    // The parent check catches names that are really paths: "Trips/Rome" would land in a folder
    // "Trips" below the category, so its parent differs from the category folder and the save is
    // refused.
    const auto target = folder.getChildFile (name + "." + callback->getProjectExtension());
    if (problem.isEmpty() && target.getParentDirectory() != folder)
        problem = "\"" + name + "\" cannot be used as a project name.";
    if (problem.isNotEmpty())
    {
        callback->showErrorAlert ("Project Not Saved", problem);
        saving->fail();
        return;
    }
    // Recorded before the question is asked, because startProjectSave receives no path and the
    // timer reads it from here.
    pendingProjectPath = target.getFullPathName();
    if (!target.exists())
    {
        startProjectSave (std::move (saving));
        return;
    }
    // The answer can arrive after the browser is gone. The safe pointer detects that, and the
    // handle, held by the lambda itself, is then cancelled just as for a refusal.
    juce::Component::SafePointer<PresetManagerCategory> self (this);
    callback->askToReplaceProject (name,
                                   [self, saving] (bool replace)
                                   {
                                       if (self != nullptr && replace)
                                           self->startProjectSave (saving);
                                       else
                                           saving->cancel();
                                   });
}

void PresetManagerCategory::startProjectSave (std::shared_ptr<sx::SaveUnderWay> saving)
{
    projectSaveOnItsWay = std::move (saving);
    if (callback != nullptr)
        callback->showStatusSpinner ("Saving Project...", true, true);
    // The save blocks the message thread, so the delay gives the overlay a chance to be painted
    // first. While this timer runs, buttonClicked ignores the save button.
    startTimer (saveProjectTimer, 100);
}

void PresetManagerCategory::presetChosen (const juce::String& path)
{
    const juce::File file (path);
    // Only project files of the Projects folder open as projects; a preset kept there is a preset.
    if (projectMode && callback != nullptr && file.getParentDirectory().getFileNameWithoutExtension() == projectsCategory &&
        isProjectFile (file, callback->getProjectExtension()))
    {
        if (getMainComponent() == nullptr)
            return;
        // The path is replaced before the timer check: with clicks on A and, 50 ms later, on B,
        // the timer started by A opens B.
        pendingProjectPath = path;
        if (isTimerRunning (openProjectTimer))
            return; // the last project clicked opens
        callback->showStatusSpinner ("Laoding Project...", true, true);
        startTimer (openProjectTimer, 100);
        return;
    }
    PresetManager::presetChosen (path);
}

void PresetManagerCategory::timerCallback (int timerId)
{
    if (timerId != saveProjectTimer && timerId != openProjectTimer)
    {
        PresetManager::timerCallback (timerId);
        return;
    }
    // A copy, so the rest of the call works on one path even if the member changes meanwhile.
    const auto path = pendingProjectPath;
    if (timerId == openProjectTimer)
    {
        // Stopped before the project opens, since a timer repeats until it is stopped and would
        // otherwise ask again.
        stopTimer (openProjectTimer);
        // The overlay stays on screen while the project loads: nothing repaints before that ends.
        if (callback != nullptr)
            callback->hideStatusSpinner();
        if (callback != nullptr && juce::File::isAbsolutePath (path))
            callback->openProjectWithPrompt (juce::File (path));
        return;
    }
    const auto saving = std::exchange (projectSaveOnItsWay, nullptr);
    juce::String error;
    // An empty or relative path counts as a failed save without reaching the frame; error then
    // stays empty and the general message below is shown.
    const bool saved =
        callback != nullptr && juce::File::isAbsolutePath (path) && callback->saveProject (juce::File (path), error);
    buildComponents(); // the list shows the new project
    // Stopped only after the save and the new layout, so the timer marks the whole save as under
    // way.
    stopTimer (saveProjectTimer);
    if (callback == nullptr)
        return;
    callback->hideStatusSpinner();
    if (!saved)
    {
        callback->showErrorAlert ("Project Not Saved",
                                  error.isNotEmpty() ? error : juce::String ("The project could not be saved."));
        // Only failure is reported on the handle here; after a successful save it is simply
        // released.
        if (saving != nullptr)
            saving->fail();
    }
}

void PresetManagerCategory::setEnabled (bool shouldBeEnabled)
{
    PresetManager::setEnabled (shouldBeEnabled);
    // The button is absent until addAppSelection has run, so an earlier call affects only the
    // base's controls.
    if (changeAppButton != nullptr)
        changeAppButton->setEnabled (shouldBeEnabled);
}
