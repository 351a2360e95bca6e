/*
 * Turns an untrusted count into a loop limit in two steps: parse the text, then bound the result
 * by the set's size.
 */
#include "model/StoredCounts.h"

#include <algorithm>

std::optional<int64_t> readStoredCount (const SxPropertySet& set, juce::StringRef key, int64_t fallback)
{
    if (!set.containsKey (key))
        return fallback < 0 ? std::nullopt : std::optional<int64_t> (fallback);

    const juce::String text = set.getValue (key).trimStart();
    auto p = text.getCharPointer();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    constexpr int64_t ceiling = int64_t (1) << 62;
    int64_t value = 0;
    // Testing before multiplying keeps the product within 64 bits; once the ceiling is reached,
    // further digits leave it there.
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = value >= ceiling / 10 ? ceiling : value * 10 + static_cast<int64_t> (c - '0');

    // "-0" and a lone "-" pass as 0.
    if (negative && value > 0)
        return std::nullopt;
    return value;
}

int boundedByEntries (int64_t count, const SxPropertySet& set)
{
    // The framework offers the pairs only through a non-const accessor; they are only counted.
    const int64_t entries = const_cast<SxPropertySet&> (set).getAllProperties().size();
    return static_cast<int> (std::clamp<int64_t> (count, 0, entries));
}
