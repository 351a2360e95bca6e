#pragma once
// What the undo ring stores and how a push is counted: the snapshot of the current state of the
// layer stack, the unsaved-changes bookkeeping in the user settings, and which effect a stored
// snapshot brings back. The main component's pushUndoState, undo and redo are built on these.
#include "imaging/SxPropertySet.h"

#include <juce_core/juce_core.h>

#include <vector>

class Layer;
class LayerManager;

// Outside layered mode: the first effect layer's settings, saved as an undo snapshot, plus
// "currentEffectName" = its type name; an empty set when the stack has no effect layer. In layered
// mode: the whole stack saved as an undo snapshot, plus "ActiveUndoLayer" = the selected index when
// exactly one layer is selected.
SxPropertySet makeUndoSnapshot (const LayerManager& manager, bool layeredMode);

// A push counted in the settings: "freshProjectUndoCount" goes from n to n + 1 (absent reads as 0),
// and "freshProject" becomes false when n was above 0. Opening a photo clears the count and sets
// "freshProject", so the first snapshot of a new document does not mark it changed.
void countUndoPush (juce::PropertySet& settings);

// The position in effects of the first layer whose type name equals the snapshot's
// "currentEffectName" ignoring case; 0 when none does (or the name is missing).
int effectIndexForSnapshot (const SxPropertySet& snapshot, const std::vector<Layer*>& effects);

// Whether the snapshot holds any value (an empty one restores nothing).
bool isRestorableSnapshot (const SxPropertySet& snapshot);
