/*
 * Builds hash tables from keys to their positions and uses one to merge new pairs into a
 * string-pair array, adding to a running count of looked-up names on the way.
 */
#include "imaging/PropertyPairs.h"

#include "platform/KeyedHash.h"

size_t sx::KeyHash::operator() (std::string_view key) const noexcept
{
    return static_cast<size_t> (keyedHash (key.data(), key.size()));
}

namespace
{
// One counter per thread, so counting needs no lock.
thread_local uint64_t lookupStepsOfThread = 0;
} // namespace

uint64_t sx::lookupSteps()
{
    return lookupStepsOfThread;
}

void sx::countLookupSteps (uint64_t steps)
{
    lookupStepsOfThread += steps;
}

namespace
{
template <typename Keys> sx::KeyPositions positionsOf (const Keys& keys, int count)
{
    sx::countLookupSteps (static_cast<uint64_t> (count));
    sx::KeyPositions positions;
    positions.reserve (static_cast<size_t> (count));
    // emplace leaves an existing entry alone, so a repeated key keeps its first index: a, b, a
    // gives a 0 and b 1.
    for (int i = 0; i < count; ++i)
        positions.emplace (keys[i], static_cast<int> (i));
    return positions;
}
} // namespace

sx::KeyPositions sx::keyPositions (const juce::StringArray& keys)
{
    return positionsOf (keys, keys.size());
}

sx::KeyPositions sx::keyPositions (const std::vector<juce::String>& keys)
{
    return positionsOf (keys, static_cast<int> (keys.size()));
}

void sx::appendPairs (juce::StringPairArray& pairs, juce::StringArray&& newKeys, juce::StringArray&& newValues)
{
    // The framework has no ordered append; its arrays are extended directly.
    auto& keys = const_cast<juce::StringArray&> (pairs.getAllKeys());
    auto& values = const_cast<juce::StringArray&> (pairs.getAllValues());
    auto positions = keyPositions (keys);
    countLookupSteps (static_cast<uint64_t> (newKeys.size()));
    positions.reserve (static_cast<size_t> (keys.size() + newKeys.size()));
    keys.ensureStorageAllocated (keys.size() + newKeys.size());
    values.ensureStorageAllocated (values.size() + newKeys.size());
    for (int i = 0; i < newKeys.size(); ++i)
    {
        // keys.size() is the index the key gets if it is new, so the table and both arrays stay in
        // step. With keys a, b and new pairs b=1, c=2, c=3, b is overwritten at 1, c is appended
        // at 2 and then overwritten there with 3.
        const auto [found, added] = positions.emplace (newKeys.getReference (i), keys.size());
        if (added)
        {
            keys.add (newKeys.getReference (i));
            values.add (newValues.getReference (i));
        }
        else
        {
            values.set (found->second, newValues.getReference (i));
        }
    }
    newKeys.clear();
    newValues.clear();
}
