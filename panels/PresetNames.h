#pragma once
// Orders and names of presets: the natural file-name order of every preset list, and the stored
// favourites text ("A;B;": every name followed by ";") and its list. Any thread.
#include "imaging/PropertyPairs.h"

#include <juce_core/juce_core.h>

#include <unordered_set>

namespace presetnames
{
// Negative, zero or positive as l sorts before, with or after r: runs of ASCII digits compare by
// value (leading zeros do not count), digits come before every other byte, other bytes compare as
// signed 8-bit numbers (so bytes of non-ASCII characters come after digits, before ASCII letters).
int compareNaturalAscii (const char* l, const char* r);
// True when a's file name (with its extension), lower-cased, sorts before b's.
bool isBeforeByNaturalName (const juce::File& a, const juce::File& b);
void sortNaturally (juce::Array<juce::File>& files);

// Preset names marked as favourites, in the order they were marked, each once. A name is found
// through a hash table: the stored text may hold millions of names, and every thumbnail asks.
class Favourites
{
public:
    bool contains (const juce::String& name) const { return lookup.count (name) > 0; }
    bool isEmpty() const { return ordered.isEmpty(); }
    // Appends the name unless it is there.
    void add (const juce::String& name);
    void remove (const juce::String& name);
    void reserve (size_t count);
    const juce::StringArray& names() const { return ordered; }

private:
    juce::StringArray ordered;
    std::unordered_set<juce::String, sx::KeyHash, sx::KeyEqual> lookup;
};

// The favourites of a stored text: names up to each ";" (text after the last ";" is ignored),
// exactly as written, a repeated name dropped. formatFavourites' text reads back as its list.
Favourites parseFavourites (const juce::String& stored);
juce::String formatFavourites (const juce::StringArray& favourites);

// Why a name cannot name a preset file, or empty when it can: an empty name, path separators,
// "." and "..", control characters, and ";" (the favourites text separates names with it).
juce::String presetNameProblem (const juce::String& name);
// The same for a name of another kind of file kept in the preset folders ("project").
juce::String nameProblem (const juce::String& name, const juce::String& kind);
} // namespace presetnames
