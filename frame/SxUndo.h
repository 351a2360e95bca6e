#pragma once
// SxUndo: the last five states of the picture's settings, as property-set snapshots in a ring.
//
// currentIndex is the snapshot that describes the state shown now (-1: nothing pushed yet);
// redoLimit the newest snapshot that redo may reach. A push makes the new snapshot the newest and
// current, dropping the oldest when all five are used and cutting off redo beyond it. Snapshots are
// copies (a copy shares the images of the set), so later changes to the effect never reach a stored
// snapshot. Message thread only.
#include "imaging/SxPropertySet.h"

#include <vector>

class SxUndo
{
public:
    static constexpr int kSteps = 5;

    SxUndo();
    virtual ~SxUndo() = default;

    // Five empty snapshots; currentIndex and redoLimit -1.
    void reset();
    // Stores a copy of state as the newest snapshot.
    void push (const SxPropertySet& state);

    // The index steps of undo and redo. Each returns the snapshot to restore: a copy of the
    // neighbouring snapshot, or an empty set when there is nothing to step to (undo below index 0,
    // redo beyond redoLimit), which restores nothing.
    SxPropertySet stepBack();
    SxPropertySet stepForward();

    int getCurrentIndex() const { return currentIndex; }
    int getRedoLimit() const { return redoLimit; }
    const SxPropertySet& getSnapshot (int index) const { return snapshots.at (static_cast<size_t> (index)); }

private:
    std::vector<SxPropertySet> snapshots;
    int currentIndex = -1;
    int redoLimit = -1;
};
