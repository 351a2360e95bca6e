// The main component's undo: snapshots of the effect's settings (or of the whole stack in layered
// mode) in the five-step ring, and their restoration.
#include "frame/GenericAppComponent.h"
#include "frame/UndoSnapshots.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "panels/LayerController.h"
#include "platform/SettingsFiles.h"

void GenericAppComponent::pushUndoState()
{
    if (workingImage == nullptr || layerManager == nullptr)
        return;
    undoRing.push (makeUndoSnapshot (*layerManager, isLayeredMode()));
    requests.noteWorkChanged();
    if (auto* values = getUserSettings())
        countUndoPush (values->propertySet());
}

void GenericAppComponent::noteDocumentOpened (const juce::File& file)
{
    // A project whose load leaves something out sets it again once it has opened.
    projectWithPartsLeftOut = juce::File();
    requests.opened();
    if (auto* values = getUserSettings())
    {
        values->setValue ("ImagePath", file.getFullPathName());
        values->setValue ("freshProject", true);
        values->removeValue ("freshProjectUndoCount");
        values->setValue ("NeedsToLoadImagePath", juce::String());
        sx::saveSettings (*values);
    }
}

void GenericAppComponent::noteProjectSaved()
{
    if (auto* values = getUserSettings())
    {
        // The saved state stands where an opening's own snapshot stands, counted once, so the next
        // change marks the document changed.
        values->setValue ("freshProjectUndoCount", 1);
        values->setValue ("freshProject", true);
        sx::saveSettings (*values);
    }
}

void GenericAppComponent::undo()
{
    if (workingImage == nullptr)
        return;
    // A preset the step brings back (or leaves) is the person's doing, shown or not.
    presetNotYetShown.reset();
    restoreUndoSnapshot (undoRing.stepBack());
}

void GenericAppComponent::redo()
{
    if (workingImage == nullptr)
        return;
    presetNotYetShown.reset();
    restoreUndoSnapshot (undoRing.stepForward());
}

void GenericAppComponent::restoreUndoSnapshot (const SxPropertySet& snapshot)
{
    if (!isRestorableSnapshot (snapshot) || layerManager == nullptr)
        return;
    if (!isLayeredMode())
    {
        loadEffectSnapshot (snapshot);
        rerender();
        return;
    }

    LayerSettingsOptions options;
    options.undoSnapshot = true;
    setActiveTool (nullptr);
    const auto layers = layerManager->getLayers();
    for (size_t i = 1; i < layers.size(); ++i)
        layers[i]->removeControls();
    // The stack's own invalidation asks for the render.
    layerManager->loadFromPropertySet (snapshot, this, options, true);
    if (layerPanel != nullptr)
    {
        layerPanel->updateComponent();
        layerPanel->scrollToSelected();
    }
}

void GenericAppComponent::loadEffectSnapshot (const SxPropertySet& snapshot)
{
    if (!categories.empty())
        showEffect (
            effectIndexForSnapshot (snapshot, categories[static_cast<size_t> (currentCategory)].effects),
            false);
    LayerSettingsOptions options;
    options.undoSnapshot = true;
    if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->loadSettings (snapshot, options);
}
