/*
 * Turns the layer stack into a property set for undo and works back from a set to an effect's
 * position. The effect's type name, written on saving and matched on the way back, links the two
 * directions.
 */
#include "frame/UndoSnapshots.h"

#include "model/Layer.h"
#include "model/LayerManager.h"

SxPropertySet makeUndoSnapshot (const LayerManager& manager, bool layeredMode)
{
    SxPropertySet snapshot;
    LayerSettingsOptions options;
    options.undoSnapshot = true;
    if (layeredMode)
    {
        // The stack writer belongs to the manager and is not const.
        const_cast<LayerManager&> (manager).saveToPropertySet (snapshot, options);
        const auto selected = manager.getSelectedLayers();
        if (selected.size() == 1)
            snapshot.setInt ("ActiveUndoLayer", manager.getSelectedIndex());
        return snapshot;
    }
    // With no effect layer the set stays empty, and isRestorableSnapshot then answers false.
    if (Layer* effect = manager.getFirstEffectLayer())
    {
        effect->saveSettings (snapshot, options);
        snapshot.setString ("currentEffectName", effect->getTypeName());
    }
    return snapshot;
}

void countUndoPush (juce::PropertySet& settings)
{
    const int n = settings.getIntValue ("freshProjectUndoCount", 0);
    settings.setValue ("freshProjectUndoCount", n + 1);
    // Tests the count from before this push: the first push stores 1 and leaves the flag alone,
    // the second reads 1 and clears it.
    if (n > 0)
        settings.setValue ("freshProject", false);
}

int effectIndexForSnapshot (const SxPropertySet& snapshot, const std::vector<Layer*>& effects)
{
    const auto name = snapshot.getValue ("currentEffectName", {});
    // Null entries are skipped but still counted, so the result indexes effects itself.
    for (size_t i = 0; i < effects.size(); ++i)
        if (effects[i] != nullptr && effects[i]->getTypeName().equalsIgnoreCase (name))
            return static_cast<int> (i);
    // An empty list also gives 0, so check its size before indexing.
    return 0;
}

bool isRestorableSnapshot (const SxPropertySet& snapshot)
{
    // The framework's accessor is not const, though reading the values changes nothing.
    return const_cast<SxPropertySet&> (snapshot).getAllProperties().size() > 0;
}
