#pragma once
// Orders and names of presets: the natural file-name order of every preset list, and the stored
// favourites text ("A;B;": every name followed by ";"). Pure functions, any thread.
#include <juce_core/juce_core.h>

namespace presetnames
{
// Negative, zero or positive as l sorts before, with or after r: runs of ASCII digits compare by
// value (leading zeros do not count), digits come before every other byte, other bytes compare as
// signed 8-bit numbers (so bytes of non-ASCII characters come after digits, before ASCII letters).
int compareNaturalAscii (const char* l, const char* r);
// True when a's file name (with its extension), lower-cased, sorts before b's.
bool isBeforeByNaturalName (const juce::File& a, const juce::File& b);
void sortNaturally (juce::Array<juce::File>& files);

// The favourites of a stored text: names up to each ";" (text after the last ";" is ignored),
// a name equal to an earlier one ignoring case dropped.
juce::StringArray parseFavourites (const juce::String& stored);
juce::String formatFavourites (const juce::StringArray& favourites);

// Why a name cannot name a preset file, or empty when it can: an empty name, path separators,
// "." and "..", control characters, and ";" (the favourites text separates names with it).
juce::String presetNameProblem (const juce::String& name);
// The same for a name of another kind of file kept in the preset folders ("project").
juce::String nameProblem (const juce::String& name, const juce::String& kind);
} // namespace presetnames
