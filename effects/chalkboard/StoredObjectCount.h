#pragma once
// The placed objects of a board as its stored set keeps them: the count it lists
// ("placementPointsSize") and the entries it holds ("FunItemPreset_<i>", each the property list of
// one object as text, or in an undo snapshot a child set of that name). A board the program
// writes lists exactly the entries it holds, numbered from 0; a changed digit or a file written
// elsewhere may not. Entries past the count stay unopened, as the count says (they may be stale),
// and are told as left out; a count past the entries is told, but nothing is lost; a board that
// lists no count opens every entry it holds, and says so. Nor does a board open more objects than
// a board holds: the entries within the count past that most stay unopened too, and are told.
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
    // The entries held past the listed count, which stay unopened.
    int pastCount = 0;
    // The entries held within the count: the objects a board that takes them all opens.
    int within = 0;
    // Those of them past the most a board holds, which stay unopened as well.
    int pastLimit = 0;
    // The places a load visits, objects 0 to places - 1: those the count lists up to the last
    // entry held (every entry without a count), no more than the set has values for, and none
    // past the entry that makes the most a board holds.
    int places = 0;
};

// Finds the count and the entries of a board's stored set, for a board that holds at most limit
// objects; linear in the set's size.
StoredObjectCount countStoredObjects (const SxPropertySet& board, int limit);
// The same from the board's stored text (a property list, as a stack keeps a layer's settings),
// read in one pass that keeps none of the objects' own text; nothing when the text does not read.
std::optional<StoredObjectCount> countStoredObjects (const juce::String& boardText, int limit);

// Notes how the count disagrees with the entries, when it does, and the objects past the most a
// board holds: objects left out among what was left out, a count without loss among the miscounts.
void noteCountDisagreement (const StoredObjectCount& count, SettingsLoadNotes& notes);
