#pragma once
// The key/value stream form of a property set (see SxPropertySet.h) read with word of whether the
// data held everything it announced, for readers that must tell a file cut short from a whole one,
// and of whether it announced more pairs than any stream the program writes holds for its size.
#include "imaging/SxPropertySet.h"

#include <cstddef>
#include <limits>

namespace sx
{
// The program writes two kinds of sets as streams. A board's settings (an effect preset) keep to
// the bound of a board's list, mostStoredListKeys: its twenty fixed pairs, and one for each placed
// object, whose stored list takes some thousand bytes. A layer stack (a project's body, a preset
// of the stack, a layer preset, the Photos exchange's adjustment data in layered mode) holds,
// beside the layers, at most 4,102 pairs that do not grow with what a person made: the colour
// history's count and four pairs for each of its 1,024 colours at most (in a project), the stack's
// count and selection, the photo and its two resolutions. Each layer adds three pairs (its class,
// its settings and its count of sub-layers) of 969 bytes or more, its settings' list being at
// least 905; each sub-layer two such pairs of 976 bytes or more. So a stack's stream of n bytes
// holds at most 4,102 + n / 323 pairs; the fixed part and the bytes per pair below leave room
// around that. Millions of pairs in megabytes, as a hostile file holds, no writer of the program
// made.
inline constexpr size_t storedStackFixedPairs = 8192;
inline constexpr size_t storedStackBytesPerPair = 256;
// The most pairs a layer stack's stream of streamBytes bytes (its count included) holds as the
// program writes it.
size_t mostStoredStackPairs (size_t streamBytes);

enum class PropertyStreamRead
{
    whole,       // every pair the count announces, terminators included
    endsEarly,   // the data ends before the count and its pairs are whole
    tooManyPairs // the count announces more than mostPairs: nothing was read
};

// Merges the stream's pairs into the set as SxPropertySet::readFromStream does, unless its count
// announces more than mostPairs pairs: then it reads none. A stream that ends early has the pairs
// read so far merged all the same.
PropertyStreamRead readPropertyStream (SxPropertySet& into, juce::InputStream& in,
                                       size_t mostPairs = std::numeric_limits<size_t>::max());
} // namespace sx
