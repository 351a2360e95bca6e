#include "imaging/PropertyPairs.h"

#include "platform/KeyedHash.h"

size_t sx::KeyHash::operator() (std::string_view key) const noexcept
{
    return static_cast<size_t> (keyedHash (key.data(), key.size()));
}

sx::KeyPositions sx::keyPositions (const juce::StringArray& keys)
{
    KeyPositions positions;
    positions.reserve (static_cast<size_t> (keys.size()));
    for (int i = 0; i < keys.size(); ++i)
        positions.emplace (keys.getReference (i), i);
    return positions;
}

void sx::appendPairs (juce::StringPairArray& pairs, juce::StringArray&& newKeys, juce::StringArray&& newValues)
{
    // The framework has no ordered append; its arrays are extended directly.
    auto& keys = const_cast<juce::StringArray&> (pairs.getAllKeys());
    auto& values = const_cast<juce::StringArray&> (pairs.getAllValues());
    auto positions = keyPositions (keys);
    positions.reserve (static_cast<size_t> (keys.size() + newKeys.size()));
    keys.ensureStorageAllocated (keys.size() + newKeys.size());
    values.ensureStorageAllocated (values.size() + newKeys.size());
    for (int i = 0; i < newKeys.size(); ++i)
    {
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
