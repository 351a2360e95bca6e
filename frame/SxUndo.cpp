/*
 * Keeps history in a fixed row of slots: a push writes after the current index, and steps move
 * that index.
 */
#include "frame/SxUndo.h"

SxUndo::SxUndo()
{
    reset();
}

void SxUndo::reset()
{
    snapshots.assign (kSteps, SxPropertySet());
    currentIndex = -1;
    redoLimit = -1;
}

void SxUndo::push (const SxPropertySet& state)
{
    const int c = currentIndex;
    currentIndex = c + 1;
    // A push at c = 4 shifts slots 1 to 4 down and reuses slot 4.
    if (c >= kSteps - 1)
    {
        // Full: the oldest snapshot goes, the others move down one place.
        currentIndex = kSteps - 1;
        for (size_t i = 1; i < snapshots.size(); ++i)
            snapshots[i - 1] = snapshots[i];
    }
    // Slots above may still hold undone states; this limit alone bars redo from them.
    redoLimit = currentIndex;
    snapshots[static_cast<size_t> (currentIndex)] = state;
}

SxPropertySet SxUndo::stepBack()
{
    const int i = currentIndex;
    currentIndex = i - 1;
    if (i >= 1)
        return snapshots[static_cast<size_t> (i - 1)];
    currentIndex = 0;
    return {};
}

SxPropertySet SxUndo::stepForward()
{
    const int n = currentIndex < kSteps - 1 ? currentIndex + 1 : kSteps - 1;
    currentIndex = n;
    // With three pushed, redo at index 2 tries 3, then returns to 2.
    if (n > redoLimit)
    {
        currentIndex = redoLimit;
        return {};
    }
    return snapshots[static_cast<size_t> (n)];
}
