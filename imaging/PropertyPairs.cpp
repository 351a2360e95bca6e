#include "imaging/PropertyPairs.h"

#include <algorithm>
#include <cstring>
#include <numeric>

std::vector<int> sx::sortedKeyPositions (const juce::StringArray& keys)
{
    std::vector<int> order (static_cast<size_t> (keys.size()));
    std::iota (order.begin(), order.end(), 0);
    std::stable_sort (order.begin(), order.end(), [&] (int a, int b)
                      { return std::strcmp (keys.getReference (a).toRawUTF8(), keys.getReference (b).toRawUTF8()) < 0; });
    return order;
}

void sx::appendPairs (juce::StringPairArray& pairs, juce::StringArray&& newKeys, juce::StringArray&& newValues)
{
    // The framework has no ordered append; its arrays are extended directly.
    auto& keys = const_cast<juce::StringArray&> (pairs.getAllKeys());
    auto& values = const_cast<juce::StringArray&> (pairs.getAllValues());
    const int existing = keys.size();
    keys.addArray (newKeys);
    values.addArray (newValues);
    newKeys.clear();
    newValues.clear();
    const auto order = sortedKeyPositions (keys);
    // For the first position of each key, the position whose value it takes; -1 for repeats.
    std::vector<int> valueFrom (order.size(), -1);
    for (size_t run = 0; run < order.size();)
    {
        size_t next = run + 1;
        while (next < order.size() && keys.getReference (order[next]) == keys.getReference (order[run]))
            ++next;
        valueFrom[static_cast<size_t> (order[run])] = order[next - 1];
        run = next;
    }
    juce::StringArray keptKeys, keptValues;
    keptKeys.ensureStorageAllocated (keys.size());
    keptValues.ensureStorageAllocated (keys.size());
    for (int i = 0; i < keys.size(); ++i)
    {
        const int from = valueFrom[static_cast<size_t> (i)];
        if (from < 0 && i >= existing)
            continue;
        keptKeys.add (keys.getReference (i));
        keptValues.add (values.getReference (from < 0 ? i : from));
    }
    keys = std::move (keptKeys);
    values = std::move (keptValues);
}
