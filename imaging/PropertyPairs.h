#pragma once
// The key/value pairs of a property set (the framework's StringPairArray, keys in the order they
// came) merged and looked up in time in proportion to their number: the framework's own set() and
// getters walk every key, which made readers of many keys quadratic. Keys are found through a
// hash table under a hash that outside text cannot be made to collide (platform/KeyedHash.h).
#include <juce_core/juce_core.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sx
{
// Hashing and equality of keys as framework strings or as views of their UTF-8 bytes, so that a
// table of strings is searched with a view.
struct KeyHash
{
    using is_transparent = void;
    size_t operator() (std::string_view key) const noexcept;
    size_t operator() (const juce::String& key) const noexcept { return (*this) (std::string_view (key.toRawUTF8())); }
};

struct KeyEqual
{
    using is_transparent = void;
    static std::string_view bytes (const juce::String& key) { return key.toRawUTF8(); }
    static std::string_view bytes (std::string_view key) { return key; }
    template <typename A, typename B> bool operator() (const A& a, const B& b) const noexcept
    {
        return bytes (a) == bytes (b);
    }
};

// Each key of the array with its first position.
using KeyPositions = std::unordered_map<juce::String, int, KeyHash, KeyEqual>;
KeyPositions keyPositions (const juce::StringArray& keys);
KeyPositions keyPositions (const std::vector<juce::String>& keys);

// The names that the property sets' look-ups of keys and child sets have compared or hashed on the
// calling thread so far. Tests read it to see that what a reader looks up for each entry it reads
// does not grow with the entries before it.
uint64_t lookupSteps();
void countLookupSteps (uint64_t steps);

// Appends pairs as the framework's set() would one at a time: a key already there, or repeated
// among the new pairs, keeps its first position and takes the last value given for it. The keys
// already there keep their positions. newKeys and newValues are emptied.
void appendPairs (juce::StringPairArray& pairs, juce::StringArray&& newKeys, juce::StringArray&& newValues);
} // namespace sx
