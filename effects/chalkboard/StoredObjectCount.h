#pragma once
// The placed objects of a board as its stored set keeps them: the count it lists
// ("placementPointsSize") and the entries it holds ("FunItemPreset_<i>", each the property list of
// one object as text, or in an undo snapshot a child set of that name). A board the program
// writes lists exactly the entries it holds, numbered from 0; a changed digit or a file written
// elsewhere may not. Entries past the count stay unopened, as the count says (they may be stale),
// and are told as left out; a count past the entries is told, but nothing is lost; a board that
// lists no count opens every entry it holds, and says so.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

class SxPropertySet;
struct SettingsLoadNotes;

struct StoredObjectCount
{
    // The count listed; nothing when the key is absent or holds a negative number.
    std::optional<int64_t> listed;
    // The entries held, and one past the highest entry's number (0 without entries).
    int held = 0;
    int end = 0;
    // The places a load visits, objects 0 to places - 1: those the count lists up to the last
    // entry held (every entry without a count), no more than the set has values for.
    int places = 0;
    // The entries held past the listed count, which stay unopened.
    int pastCount = 0;
};

// Finds the count and the entries of a board's stored set; linear in the set's size.
StoredObjectCount countStoredObjects (const SxPropertySet& board);

// Notes how the count disagrees with the entries, when it does: objects left out past the count
// among what was left out, a count without loss among the miscounts.
void noteCountDisagreement (const StoredObjectCount& count, SettingsLoadNotes& notes);
