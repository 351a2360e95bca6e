#include "effects/chalkboard/StoredObjectCount.h"

#include "imaging/SxPropertySet.h"
#include "model/SettingsLoadNotes.h"
#include "model/StoredCounts.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// The number of the entry a key names: "FunItemPreset_" and a number in decimal without leading
// zeros, as the writer forms it; -1 for any other key, or a number past the largest int.
int storedObjectNumber (const juce::String& key)
{
    static const juce::String prefix ("FunItemPreset_");
    if (!key.startsWith (prefix))
        return -1;
    const juce::String digits = key.substring (prefix.length());
    if (digits.isEmpty() || digits.length() > 10 || (digits.length() > 1 && digits[0] == '0') ||
        !digits.containsOnly ("0123456789"))
        return -1;
    const int64_t number = digits.getLargeIntValue();
    return number <= std::numeric_limits<int>::max() ? static_cast<int> (number) : -1;
}

const char* const countKey = "placementPointsSize";

juce::String placedObjects (int64_t n)
{
    return juce::String (n) + (n == 1 ? " placed object" : " placed objects");
}

// The count from the entries' numbers (any order, repeats allowed), the count listed, and the
// values the set holds.
StoredObjectCount countFrom (std::vector<int> numbers, std::optional<int64_t> listed, int64_t values,
                             int limit)
{
    std::sort (numbers.begin(), numbers.end());
    numbers.erase (std::unique (numbers.begin(), numbers.end()), numbers.end());

    StoredObjectCount count;
    count.listed = listed;
    count.held = static_cast<int> (numbers.size());
    count.end = numbers.empty() ? 0 : numbers.back() + 1;
    const int64_t listedEnd = count.listed.value_or (count.end);
    count.pastCount =
        static_cast<int> (numbers.end() - std::lower_bound (numbers.begin(), numbers.end(), listedEnd));
    count.within = count.held - count.pastCount;
    count.pastLimit = std::max (0, count.within - std::max (0, limit));
    // Each place visited is one entry's, or a gap between entries told as an object that cannot be
    // read: no more of them than the set has values, and none past the last object a board holds.
    int64_t places = std::min ({listedEnd, static_cast<int64_t> (count.end), values});
    if (count.pastLimit > 0)
        places = limit > 0 ? std::min<int64_t> (places, numbers[static_cast<size_t> (limit - 1)] + 1) : 0;
    count.places = static_cast<int> (places);
    return count;
}

void addNumbers (const juce::StringArray& keys, std::vector<int>& numbers)
{
    for (const auto& key : keys)
        if (const int number = storedObjectNumber (key); number >= 0)
            numbers.push_back (number);
}
} // namespace

StoredObjectCount countStoredObjects (const SxPropertySet& board, int limit)
{
    std::vector<int> numbers;
    addNumbers (const_cast<SxPropertySet&> (board).getAllProperties().getAllKeys(), numbers);
    for (const auto& name : board.childSetNames)
        if (const int number = storedObjectNumber (name); number >= 0)
            numbers.push_back (number);
    const int64_t values = static_cast<int64_t> (boundedByEntries (INT64_MAX, board)) +
                           static_cast<int64_t> (board.childSets.size());
    return countFrom (std::move (numbers), readStoredCount (board, countKey, -1), values, limit);
}

std::optional<StoredObjectCount> countStoredObjects (const juce::String& boardText, int limit)
{
    juce::StringArray keys;
    std::optional<juce::String> countText;
    if (!sx::readStoredSetKeys (boardText, countKey, keys, countText))
        return std::nullopt;
    std::vector<int> numbers;
    addNumbers (keys, numbers);
    // The count read as from the set itself.
    SxPropertySet listed;
    if (countText.has_value())
        listed.setValue (countKey, *countText);
    return countFrom (std::move (numbers), readStoredCount (listed, countKey, -1), keys.size(), limit);
}

void noteCountDisagreement (const StoredObjectCount& count, SettingsLoadNotes& notes)
{
    const int64_t listed = count.listed.value_or (-1);
    if (!count.listed.has_value() && count.held > 0)
        notes.miscounts.add ("its board holds " + placedObjects (count.held) + " but does not list how many");
    else if (count.pastCount > 0)
    {
        juce::String clause =
            "its board lists " + (listed == 0 ? juce::String ("no placed objects") : placedObjects (listed));
        if (listed != count.held)
            clause << " but holds " << count.held;
        if (listed == 0)
            clause << (count.held == 1 ? ", which was left out"
                                       : ", and all " + juce::String (count.held) + " were left out");
        else
            clause << ", and the " << count.pastCount << " stored past the first " << listed
                   << (count.pastCount == 1 ? " was" : " were") << " left out";
        notes.leftOut.add (clause);
    }
    else if (listed > count.end)
        notes.miscounts.add ("its board lists " + placedObjects (listed) + " but holds " +
                             (count.held == 0 ? juce::String ("none") : juce::String (count.held)));

    if (count.pastLimit > 0)
        notes.leftOut.add ("the " + juce::String (count.pastLimit) + " past the first " +
                           placedObjects (count.within - count.pastLimit) + ", the most a board holds, " +
                           (count.pastLimit == 1 ? "was" : "were") + " left out");
}
