// The frame's side of presets: the style browser's place in the window, naming and writing a user
// preset, applying a chosen preset file, and the browser's requests (random look, switching the
// effect). Message thread only.
#include "frame/GenericAppComponent.h"
#include "frame/UndoSnapshots.h"
#include "frame/GenericAppDocument.h"
#include "frame/PresetThumbnailRenderer.h"
#include "frame/RenderThread.h"
#include "platform/SavesUnderWay.h"
#include "frame/ThreadedActivityWindow.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/SettingsLoadNotes.h"
#include "imaging/PresetContainer.h"
#include "imaging/ResourcePack.h"
#include "panels/LayerController.h"
#include "panels/PresetManager.h"
#include "panels/PresetManagerCategory.h"
#include "panels/PresetNames.h"
#include "platform/AppPaths.h"
#include "platform/LaunchTrace.h"
#include "platform/SafeFileWrite.h"
#include "ui/BoundsExpression.h"
#include "ui/SxDestructiveQuestion.h"
#include "platform/SettingsFiles.h"

#include <new>
#include <optional>

namespace
{
constexpr juce::int64 immediatePresetKiB = 4999;

// The files of the preset of that name in the folder, its letter case ignored as the presets'
// own file system would (N.pre, N.prel and the thumbnail N.jpg).
juce::Array<juce::File> filesOfPreset (const juce::File& folder, const juce::String& name, bool withThumbnail)
{
    juce::Array<juce::File> files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file.getFileNameWithoutExtension().equalsIgnoreCase (name) &&
            (file.hasFileExtension ("pre;prel") || (withThumbnail && file.hasFileExtension ("jpg"))))
            files.add (file);
    return files;
}

// A layer preset: a ".prel" file, or any file of a "Layer_Presets" folder.
bool isLayerPresetFile (const juce::File& file)
{
    return file.hasFileExtension ("prel") || file.getParentDirectory().getFileName() == "Layer_Presets";
}

// Why a layer preset's settings cannot be added, or empty when they can: only the container
// layouts carry a layer preset.
juce::String layerPresetProblem (sx::PresetContents& contents)
{
    if (contents.layout != sx::PresetLayout::container && contents.layout != sx::PresetLayout::shortContainer)
        return "The file is damaged or is not a layer preset.";
    return LayerManager::layerPresetProblem (contents.settings);
}

// Finishes the picture for the thumbnail and writes a preset on a worker while the window shows
// "Saving Preset...".
class SavePresetActivityWindow : public ThreadedActivityWindow
{
public:
    SavePresetActivityWindow (GenericAppComponent& c, const juce::File& f, const juce::String& n, bool l,
                              GenericAppComponent::PictureForSave& p)
        : ThreadedActivityWindow ("Saving Preset...", 10000), component (c), folder (f), name (n),
          layered (l), picture (p)
    {
    }
    void run() override { result = component.writePresetFile (folder, name, layered, picture.finish()); }

    GenericAppComponent& component;
    juce::File folder;
    juce::String name;
    bool layered;
    GenericAppComponent::PictureForSave& picture;
    GenericAppComponent::PresetWrite result;
};

// The person's preset or project is at stake: Return and Escape keep it, only Replace replaces it.
void askToReplace (GenericAppComponent& main, const juce::String& title, const juce::String& message,
                   std::function<void (bool)> answer)
{
    if (auto* canvas = main.getDocument())
        canvas->setMouseCursor (juce::MouseCursor::NormalCursor);
    juce::Component::SafePointer<GenericAppComponent> self (&main);
    sx::askBeforeDestroying (title, message, "Replace", &main,
                             [self, answer] (bool replace)
                             {
                                 if (self == nullptr)
                                     return;
                                 if (auto* tool = self->getActiveTool())
                                     tool->updateMouseCursor();
                                 answer (replace);
                             });
}
} // namespace

juce::Component* GenericAppComponent::createPresetBrowser()
{
    // Built at its own size: the preset list lays its thumbnails out for the height it has.
    // Deleted with the other children.
    if (usesPresetCategories())
    {
        auto* categories = new PresetManagerCategory();
        categories->setProjectMode (isPresetBrowserOptionOn());
        presetBrowser = categories;
    }
    else
        presetBrowser = new PresetManager();
    presetBrowser->callback = this;
    presetBrowser->setSize (getWidth(), getPresetBrowserHeight());
    presetBrowser->buildComponents();
    return presetBrowser;
}

void GenericAppComponent::presetBrowserButtonClicked (const juce::String& buttonName)
{
    if (presetBrowser == nullptr)
        return;
    juce::TextButton button (buttonName);
    presetBrowser->buttonClicked (&button);
}

void GenericAppComponent::showPresetCategory (const juce::String& title, int index, bool rebuild)
{
    if (presetBrowser == nullptr)
        return;
    presetBrowser->setCategoryTitle (title);
    if (rebuild)
        presetBrowser->rebuildEffectStrip();
    presetBrowser->selectAppCategory (index);
}

void GenericAppComponent::showEffectPresets (const juce::String& typeName)
{
    if (presetBrowser != nullptr)
        presetBrowser->selectEffectByName (typeName);
}

juce::StringArray GenericAppComponent::currentEffectNames (juce::String (Layer::*name)() const) const
{
    juce::StringArray names;
    if (juce::isPositiveAndBelow (currentCategory, static_cast<int> (categories.size())))
        for (Layer* effect : categories[static_cast<size_t> (currentCategory)].effects)
            names.add ((effect->*name)());
    return names;
}

juce::StringArray GenericAppComponent::getCurrentEffectTypeNames()
{
    return currentEffectNames (&Layer::getTypeName);
}

juce::StringArray GenericAppComponent::getCurrentEffectFolderNames()
{
    return currentEffectNames (&Layer::getEffectName);
}

juce::String GenericAppComponent::getStackEffectFolderName()
{
    if (layerManager != nullptr)
        if (Layer* effect = layerManager->getFirstEffectLayer())
            return effect->getEffectName();
    return getCurrentEffectFolderNames()[0];
}

juce::StringArray GenericAppComponent::getCategoryNames()
{
    juce::StringArray names;
    for (const auto& category : categories)
        names.add (category.name);
    return names;
}

juce::File GenericAppComponent::getPresetFolder()
{
    // With categories, presets go into the category the browser shows.
    if (usesPresetCategories() && presetBrowser != nullptr)
        return presetBrowser->getPresetFolder();
    const auto root = getPresetRootFolder();
    const auto effect = getStackEffectFolderName();
    return isLayeredMode() || effect.isEmpty() ? root : root.getChildFile (effect);
}

void GenericAppComponent::rebuildPresetBrowser()
{
    if (presetBrowser == nullptr)
        return;
    presetBrowser->buildComponents();
    // A preset just saved shows where it landed in the list.
    if (presetBrowser->imageList != nullptr && savedPresetToShow != juce::File())
        presetBrowser->imageList->showPresetAsSelected (savedPresetToShow);
    savedPresetToShow = juce::File();
}

//--------------------------------------------------------------------------------------------------
// Saving

void GenericAppComponent::showSavePresetDialog()
{
    openNamingDialog = new SxNamingDialog ("PresetSaveDialog", &presetNameReceiver, "Save Preset");
}

juce::String GenericAppComponent::replacePresetMessage (const juce::String& name)
{
    return "You already have a preset named \"" + name + "\". Would you like to replace it?";
}

void GenericAppComponent::askToReplacePreset (const juce::String& name, std::function<void (bool)> answer)
{
    askToReplace (*this, "Replace Preset?", replacePresetMessage (name), std::move (answer));
}

void GenericAppComponent::askToReplaceProject (const juce::String& name, std::function<void (bool)> answer)
{
    askToReplace (*this, "Replace Project?", PresetManagerCategory::replaceProjectMessage (name),
                  std::move (answer));
}

void GenericAppComponent::showSaveLayerPresetDialog()
{
    openNamingDialog = new SxNamingDialog ("PresetLayersSaveDialog", &presetNameReceiver,
                                           "Save selected Layer(s) as Preset");
}

void GenericAppComponent::presetNameEntered (const juce::String& name, SxNamingDialog* dialog)
{
    if (dialog == nullptr || dialog != openNamingDialog)
        return;
    openNamingDialog = nullptr;
    // The save is on its way from the dialog's Ok: a quit made since waits for its end here.
    auto saving = dialog->takeSaveOnItsWay();
    if (saving == nullptr)
        saving = std::make_shared<sx::SaveUnderWay>();
    if (name.isEmpty())
        return;
    // The layer-preset dialog saves the selected layers as name.prel.
    const bool layerPreset = dialog->getName() == "PresetLayersSaveDialog";
    // The name becomes a file name: nothing that leaves the folder or breaks the favourites list.
    if (const auto problem = presetnames::presetNameProblem (name); problem.isNotEmpty())
    {
        showErrorAlert ("Preset Not Saved", problem);
        saving->fail();
        return;
    }
    const auto folder = getPresetFolder();
    if (!filesOfPreset (folder, name, false).isEmpty())
    {
        // ... and through the question: Replace saves (and the quit comes once it is written),
        // Cancel drops the quit with the save.
        juce::Component::SafePointer<GenericAppComponent> self (this);
        askToReplacePreset (name,
                            [self, name, layerPreset, saving] (bool replace)
                            {
                                if (self == nullptr || !replace)
                                {
                                    saving->cancel();
                                    return;
                                }
                                self->savePreset (name, layerPreset);
                                saving->end();
                            });
        return;
    }
    savePreset (name, layerPreset);
}

GenericAppComponent::PresetWrite GenericAppComponent::writePresetFile (const juce::File& folder,
                                                                       const juce::String& name, bool layered,
                                                                       const SxImageRgbaBytes* picture)
{
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    const bool fromStack = layered || isLayeredMode(); // the body comes from the layer manager
    if (layerManager == nullptr || (effect == nullptr && !fromStack) ||
        presetnames::presetNameProblem (name).isNotEmpty())
        return {};

    // The body: the selected layers (a layer preset), the whole stack (layered mode) or the
    // effect's settings.
    SxPropertySet body;
    if (layered)
    {
        layerManager->saveLayerPreset (body);
        if (body.getIntValue ("LayerCount") <= 0)
            return {false, {}, "Select the layers to keep in the layer preset first."};
    }
    else if (isLayeredMode())
        layerManager->saveToPropertySet (body, {});
    else
        effect->saveSettings (body, {});

    const auto target = folder.getChildFile (name + (layered ? ".prel" : ".pre"));
    juce::MemoryBlock thumbnail;
    try
    {
        if (picture != nullptr)
            thumbnail = sx::makeContainerThumbnail (*picture);
    }
    catch (const std::bad_alloc&)
    {
        // Nothing is written: the preset it would replace stays, and the next save tries again.
        return {false, target,
                "The preset \"" + name +
                    "\" could not be saved. There is not enough memory for its thumbnail."};
    }

    juce::String error;
    const bool written =
        folder.createDirectory().wasOk() &&
        sx::writeFileReplacing (
            target,
            [&] (const juce::File& temporary, juce::String& reason)
            {
                // The reason of a failed write (a full disk) reaches the message.
                return sx::writeFileContents (
                    temporary,
                    [&] (juce::OutputStream& out) { return sx::writePresetContainer (out, body, thumbnail); },
                    reason);
            },
            error);
    if (!written)
        return {false, target,
                "The preset \"" + name + "\" could not be saved. " +
                    (error.isNotEmpty() ? error : "The preset folder cannot be written.")};
    return {true, target, {}};
}

bool GenericAppComponent::savePreset (const juce::String& name, bool layered)
{
    sx::SaveUnderWay saving;
    stopWorkerThread();
    const auto folder = getPresetFolder();
    // The thumbnail shows the current look, whole.
    std::optional<PictureForSave> kept;
    try
    {
        kept.emplace (*this);
    }
    catch (const std::bad_alloc&)
    {
        showErrorAlert ("Preset Not Saved",
                        "The preset \"" + name + "\" could not be saved. There is not enough memory for it.");
        saving.fail();
        return false;
    }
    auto& picture = *kept;
    PresetWrite result;
    if (picture.mustRender() || (isLayeredMode() && document != nullptr))
    {
        // The render the thumbnail waits for, or a whole stack's storing, takes a while: the
        // "Saving Preset..." overlay shows meanwhile, and the window goes on answering.
        SavePresetActivityWindow window (*this, folder, name, layered, picture);
        window.runThreadModal (5);
        result = window.result;
    }
    else
        result = writePresetFile (folder, name, layered, picture.finish());
    picture.show();
    if (!result.written)
    {
        if (result.problem.isNotEmpty())
        {
            showErrorAlert ("Preset Not Saved", result.problem);
            saving.fail();
        }
        return false;
    }
    // The replaced preset's other files go, whatever their letter case.
    for (const auto& file : filesOfPreset (result.file.getParentDirectory(), name, true))
        if (file != result.file)
            file.deleteFile();
    savedPresetToShow = result.file;
    startTimer (kTimerPresetBrowserRebuild, 400);
    if (presetBrowser != nullptr && presetBrowser->imageList != nullptr)
        presetBrowser->imageList->forgetRenderedImage (result.file.getFullPathName());
    startTimer (kTimerPresetThumbnails, 2000);
    return true;
}

//--------------------------------------------------------------------------------------------------
// Choosing and applying

void GenericAppComponent::presetSelected (const juce::String& path)
{
    stopTimer (kTimerPresetLoadCheck);
    stopTimer (kTimerPresetLoad);
    // This choice takes the place of one still being read.
    presetReads.forget();
    if (getRunningRenderThread() != nullptr || busy)
        return;
    pendingPresetFile = juce::File (path);
    const juce::int64 kib = pendingPresetFile.getSize() / 1024;
    if (workingImage == nullptr)
        return;
    if (!isLayeredMode() && kib <= immediatePresetKiB)
    {
        timerCallback (kTimerPresetLoad);
        return;
    }
    // A large file: let the overlay show before the long load.
    if (shouldShowRenderStatus())
        showStatusSpinner ("Loading Preset", true, true);
    startTimer (kTimerPresetLoad, 100);
}

void GenericAppComponent::refusePreset (const juce::String& title, const juce::String& message)
{
    hideStatusSpinner();
    if (presetBrowser != nullptr && presetBrowser->imageList != nullptr)
        presetBrowser->imageList->returnSelectionTo (appliedPresetFile);
    showErrorAlert (title, message);
}

void GenericAppComponent::tellUnreadablePreset (const juce::String& problem)
{
    refusePreset ("Cannot Apply Preset", "The preset " + pendingPresetFile.getFileName().quoted() + " " +
                                             problem + ". Nothing was changed.");
}

void GenericAppComponent::loadPendingPreset()
{
    if (isLayeredMode())
    {
        loadLayeredPreset();
        return;
    }
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    if (effect == nullptr)
    {
        hideStatusSpinner();
        return;
    }
    // The file is read, and a board's stored pictures decoded ahead (as a project's read does), on
    // the reads' thread while the window goes on answering: by the effect's prototype, which
    // touches nothing of itself there, and not for a board the effect refuses.
    const juce::File file = pendingPresetFile;
    const Layer* prototype = findLayerPrototype (effect->getClassName());
    const auto workBefore = stateOfTheWork();
    presetReads.forget();
    const bool reading = presetReads.start (
        [this, file, prototype, workBefore, hold = presetReadHold()]() -> BackgroundReads::Finish
        {
            if (hold)
                hold();
            auto contents = std::make_shared<sx::PresetContents> (sx::readPresetFile (file));
            if (prototype != nullptr && contents->problem.isEmpty() &&
                !prototype->storedSettingsRefusal (contents->settings).refuses())
                prototype->prepareStoredSettings (contents->settings);
            return [this, contents, workBefore] (bool stillWanted)
            {
                sx::launchMark ("preset: file read");
                // A later choice, a change of the work, an undo or a redo has taken its place.
                if (stillWanted && stateOfTheWork() == workBefore)
                    applyPresetContents (std::move (*contents));
                else if (!isReadingPreset() && getRunningRenderThread() == nullptr)
                    hideStatusSpinner();
            };
        });
    if (!reading)
        tellUnreadablePreset ("could not be read: no thread could be started for it");
}

void GenericAppComponent::applyPresetContents (sx::PresetContents&& contents)
{
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    if (effect == nullptr)
    {
        hideStatusSpinner();
        return;
    }
    // A pass would hold the loading up behind the render lock: it gives way as to input.
    giveWayToInput();
    if (contents.problem.isNotEmpty())
    {
        tellUnreadablePreset (contents.problem);
        return;
    }
    if (contents.layout == sx::PresetLayout::textLines)
    {
        // Carries no settings: the effect renders again, and the document stays unchanged.
        effect->markDirty();
        effect->invalidate (true);
        appliedPresetFile = pendingPresetFile;
        rerender();
        return;
    }
    // Its objects may have been read out of their text into sets of their own.
    if (contents.settings.getAllProperties().size() == 0 && contents.settings.childSets.empty())
    {
        hideStatusSpinner();
        return;
    }
    if (refusesPresetSettings ("The preset", effect->storedSettingsRefusal (contents.settings)))
        return;
    // A preset applied over one not shown yet: the board shown is still the one before that.
    PresetNotYetShown notShown;
    if (presetNotYetShown.has_value() && presetNotYetShown->work == stateOfTheWork())
    {
        notShown = std::move (*presetNotYetShown);
        ++notShown.steps;
    }
    else
    {
        notShown.appliedBefore = appliedPresetFile;
        if (undoRing.getCurrentIndex() >= 0)
            notShown.boardShown = undoRing.getSnapshot (undoRing.getCurrentIndex());
    }
    SettingsLoadNotes notes;
    LayerSettingsOptions options;
    options.notes = &notes;
    effect->loadSettings (contents.settings, options);
    effect->invalidate (true);
    appliedPresetFile = pendingPresetFile;
    pushUndoState();
    notShown.work = stateOfTheWork();
    presetNotYetShown = std::move (notShown);
    sx::launchMark ("preset: applied");
    rerender();
    tellPresetPartsLeftOut ("The preset", notes);
}

void GenericAppComponent::addingToTheBoardShown()
{
    const auto notShown = std::exchange (presetNotYetShown, std::nullopt);
    // (Without the board shown, as after an undo ring begun anew, it cannot be had back: the object
    // joins the last preset.)
    const bool stepsKept = notShown.has_value() && undoRing.getCurrentIndex() >= notShown->steps;
    if (!notShown.has_value() || notShown->work != stateOfTheWork() || isLayeredMode() ||
        layerManager == nullptr || workingImage == nullptr ||
        (!stepsKept && !isRestorableSnapshot (notShown->boardShown)))
        return;
    // The person acts on the board before the presets, which the canvas still shows: they give way
    // as they would have while read. The pass stops (the effect's objects are about to be
    // replaced), and the board shown is drawn again once the object has been added; the steps of
    // the presets never shown are left behind, so that undo and redo walk what the person saw.
    renderWholeOnceInputIsHandled();
    if (stepsKept)
    {
        for (int i = 1; i < notShown->steps; ++i)
            undoRing.stepBack();
        loadEffectSnapshot (undoRing.stepBack());
    }
    else
    {
        // More presets than the ring holds pushed the board shown and the steps before it out:
        // the ring begins anew from the board shown.
        undoRing.reset();
        undoRing.push (notShown->boardShown);
        loadEffectSnapshot (notShown->boardShown);
    }
    appliedPresetFile = notShown->appliedBefore;
    if (presetBrowser != nullptr && presetBrowser->imageList != nullptr)
        presetBrowser->imageList->returnSelectionTo (appliedPresetFile);
}

bool GenericAppComponent::refusesPresetSettings (const juce::String& kind,
                                                 const StoredSettingsRefusal& refusal)
{
    if (!refusal.refuses())
        return false;
    refusePreset (refusal.title, refusal.describe (kind + " " + pendingPresetFile.getFileName().quoted()));
    return true;
}

void GenericAppComponent::tellPresetPartsLeftOut (const juce::String& kind, const SettingsLoadNotes& notes)
{
    if (!notes.isEmpty())
        showErrorAlert ("Damaged Preset",
                        notes.describe (kind + " " + pendingPresetFile.getFileName().quoted()));
}

void GenericAppComponent::loadLayeredPreset()
{
    if (layerManager == nullptr || layerManager->getLayerCount() == 0)
    {
        hideStatusSpinner();
        return;
    }
    auto contents = sx::readPresetFile (pendingPresetFile, sx::PresetBody::stack);
    const bool layerPreset = isLayerPresetFile (pendingPresetFile);
    if (contents.problem.isNotEmpty())
    {
        if (layerPreset)
            refusePreset ("Cannot Apply Preset", "The layer preset \"" +
                                                     pendingPresetFile.getFileNameWithoutExtension() + "\" " +
                                                     contents.problem + ". Nothing was changed.");
        else
            tellUnreadablePreset (contents.problem);
        return;
    }
    const auto removeControlsAbovePhoto = [this]
    {
        for (int i = 1; i < layerManager->getLayerCount(); ++i)
            layerManager->getLayer (i)->removeControls();
    };
    SettingsLoadNotes notes;
    if (layerPreset)
    {
        // A layer preset adds its layers on top; a damaged one or one over the limit changes nothing.
        if (const auto problem = layerPresetProblem (contents); problem.isNotEmpty())
        {
            refusePreset ("Cannot Apply Preset", "The layer preset \"" +
                                                     pendingPresetFile.getFileNameWithoutExtension() +
                                                     "\" cannot be used. " + problem);
            return;
        }
        const int limit = getMaxLayers();
        if (limit != -1 &&
            layerManager->getLayerCount() - 1 + contents.settings.getIntValue ("LayerCount") > limit)
        {
            refusePreset ("Too Many Layers",
                          "Cannot add this as it will exceed the maximum number of layers.");
            return;
        }
        if (refusesPresetSettings ("The layer preset",
                                   LayerManager::storedLayersRefusal (contents.settings, true)))
            return;
        removeControlsAbovePhoto();
        if (!layerManager->addLayersFromPreset (contents.settings, this, &notes))
        {
            refusePreset ("Cannot Apply Preset", "The layer preset \"" +
                                                     pendingPresetFile.getFileNameWithoutExtension() +
                                                     "\" cannot be used.");
            return;
        }
    }
    else
    {
        // Any other preset holds a whole stack, which replaces the layers above the photo.
        if (contents.settings.getAllProperties().size() == 0)
        {
            hideStatusSpinner();
            return;
        }
        if (refusesPresetSettings ("The preset",
                                   LayerManager::storedLayersRefusal (contents.settings, false)))
            return;
        if (!applyStackPreset (contents.settings, false, &notes))
        {
            refusePreset ("Cannot Apply Preset", "The preset \"" +
                                                     pendingPresetFile.getFileNameWithoutExtension() +
                                                     "\" cannot be used.");
            return;
        }
    }
    appliedPresetFile = pendingPresetFile;
    showChangedStack();
    tellPresetPartsLeftOut (layerPreset ? "The layer preset" : "The preset", notes);
}

void GenericAppComponent::showChangedStack()
{
    if (layerPanel != nullptr)
    {
        layerPanel->updateComponent();
        layerPanel->scrollToSelected();
    }
    if (Layer* selected = layerManager->getSelectedLayer();
        selected != nullptr && selected != layerManager->getLayer (0))
        showEffectControls (*selected);
    pushUndoState();
    rerender();
}

bool GenericAppComponent::applyStackPreset (const SxPropertySet& settings, bool randomizeVariants,
                                            SettingsLoadNotes* notes)
{
    setActiveTool (nullptr);
    for (int i = 1; i < layerManager->getLayerCount(); ++i)
        layerManager->getLayer (i)->removeControls();
    LayerSettingsOptions options;
    options.notes = notes;
    if (!layerManager->loadFromPropertySet (settings, this, options, false))
        return false;
    if (randomizeVariants)
        layerManager->randomizeLayerVariants();
    return true;
}

void GenericAppComponent::loadPreset()
{
    const auto effects = getExtraPresetList();
    if (effects.isEmpty() || layerManager == nullptr || layerManager->getLayerCount() == 0)
        return;
    auto& random = juce::Random::getSystemRandom();
    const auto effect = effects[static_cast<int> (random.nextFloat() * static_cast<float> (effects.size()))];
    std::vector<juce::String> presets;
    for (const auto& item : getResourceGroupNames (effect, true))
        if (item.contains (".pre"))
            presets.push_back (item);
    if (presets.empty())
        return;
    const auto item = presets[static_cast<size_t> (random.nextFloat() * static_cast<float> (presets.size()))];
    juce::MemoryBlock bytes;
    if (!loadResourceBlock (effect, item, bytes) || bytes.isEmpty())
        return;
    stopTimer (kTimerPresetLoadCheck);
    stopTimer (kTimerPresetLoad);
    if (getRunningRenderThread() != nullptr || busy)
        return;
    if (usesPresetCategories())
        if (auto* browser = dynamic_cast<PresetManagerCategory*> (presetBrowser))
            browser->selectCategoryByName (effect);
    auto contents = sx::readPresetData (bytes.getData(), bytes.getSize(), sx::PresetBody::stack);
    if (contents.settings.getAllProperties().size() == 0 ||
        !applyStackPreset (contents.settings, randomizesLayerPresets()))
        return;
    showChangedStack();
}

void GenericAppComponent::presetsChanged (const juce::String&)
{
    stopWorkerThread();
    startTimer (kTimerPresetThumbnails, 1000);
}

void GenericAppComponent::startPresetThumbnailRenderer()
{
    stopWorkerThread();
    // Effect presets get a thumbnail of the stack's effect over the photo; layer presets (and
    // layered mode's stacks) keep the thumbnails stored with them.
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    if (effect == nullptr || isLayeredMode() || workingImage == nullptr || presetBrowser == nullptr ||
        presetBrowser->imageList == nullptr)
        return;
    const auto& list = *presetBrowser->imageList;
    std::vector<RenderPresetImagePreviewsThread::Job> jobs;
    for (const auto& file : list.presetFiles)
    {
        const bool rendered = std::any_of (list.renderedPreviews.begin(), list.renderedPreviews.end(),
                                           [&file] (const PresetRenderedCacheImage* preview) {
                                               return preview->path.equalsIgnoreCase (file.getFullPathName());
                                           });
        if (!rendered && !isLayerPresetFile (file))
            jobs.push_back ({file, std::unique_ptr<Layer> (effect->createInstance())});
    }
    if (jobs.empty())
        return;
    auto worker = std::make_unique<RenderPresetImagePreviewsThread> (*this, *workingImage, std::move (jobs));
    if (!worker->startThread (juce::Thread::Priority::low))
    {
        // No thread to be had: the thumbnails are tried again a while later.
        startTimer (kTimerPresetThumbnails, 2000);
        return;
    }
    workerThread = std::move (worker);
}

void GenericAppComponent::refreshPreviewsSoon()
{
    startTimer (kTimerPresetThumbnails, 500);
}

//--------------------------------------------------------------------------------------------------
// Random looks and effect switches

void GenericAppComponent::randomizeEffect()
{
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    if (effect == nullptr)
        return;
    effect->randomize();
    layerManager->invalidateFrom (effect, true);
    pushUndoState();
}

void GenericAppComponent::switchEffect (int index)
{
    stopWorkerThread();
    showEffect (index, true);
    pushUndoState();
    startTimer (kTimerPresetThumbnails, 2000);
}

int GenericAppComponent::randomEffectIndex()
{
    const auto count =
        juce::isPositiveAndBelow (currentCategory, static_cast<int> (categories.size()))
            ? static_cast<int> (categories[static_cast<size_t> (currentCategory)].effects.size())
            : 0;
    return count > 0 ? juce::Random::getSystemRandom().nextInt (count) : 0;
}

void GenericAppComponent::randomizeAll()
{
    if (isLayeredMode())
    {
        loadPreset();
        return;
    }
    if (layerManager == nullptr || workingImage == nullptr)
        return;
    showEffect (randomEffectIndex(), false);
    layerManager->randomizeLayers();
    layerManager->invalidateAll();
    rerender();
    pushUndoState();
    startTimer (kTimerPresetThumbnails, 2000);
}

void GenericAppComponent::clearPresetFolder()
{
    const auto folder = sx::paths::dataFolder (getApplicationName());
    for (const auto& file :
         folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true))
        file.deleteFile();
    for (const auto& sub :
         folder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles, false))
        sub.deleteRecursively();
}

void GenericAppComponent::saveStartupSettings()
{
    stopWorkerThread();
    Layer* effect = layerManager != nullptr ? layerManager->getFirstEffectLayer() : nullptr;
    if (effect == nullptr || defaultSettings == nullptr || getUserSettings() == nullptr)
        return;
    SxPropertySet set;
    if (isLayeredMode())
        layerManager->saveToPropertySet (set, {});
    else
        effect->saveSettings (set, {});
    auto* defaults = defaultSettings->getUserSettings();
    defaults->setValue ("startupLayerSettings", set.createXml().get());
    if (const auto saved = sx::saveSettings (*defaults, sx::SettingsFailureTelling::toldByCaller);
        saved.failed())
    {
        showErrorAlert ("Cannot Save Default Settings",
                        "Your current layers and effects could not be saved as a default setting. " +
                            saved.getErrorMessage());
        return;
    }
    getUserSettings()->removeValue ("startupLayerSettings");
    startTimer (kTimerDefaultSettingsNotice, 200);
}
