#pragma once
// The key/value pairs of a property set (the framework's StringPairArray, keys in the order they
// came) ordered and merged in time n log n: the framework's own set() and lookups walk every key,
// which made readers of many keys quadratic. Keys are ordered by their UTF-8 bytes (code point
// order); a sort rather than a hash table, as the framework's string hash is easily made to
// collide and a file of colliding keys would make a table quadratic.
#include <juce_core/juce_core.h>

#include <vector>

namespace sx
{
// Positions 0 .. keys.size() - 1 sorted by key, equal keys in position order.
std::vector<int> sortedKeyPositions (const juce::StringArray& keys);

// Appends pairs as the framework's set() would one at a time: a key already there, or repeated
// among the new pairs, keeps its first position and takes the last value given for it. The keys
// already there keep their positions. newKeys and newValues are emptied.
void appendPairs (juce::StringPairArray& pairs, juce::StringArray&& newKeys, juce::StringArray&& newValues);
} // namespace sx
