#pragma once
// Counts read from stored sets (layer stacks, presets, placed-object lists) are outside input:
// they are parsed without overflow, negative values are refused, and the work a count may cause
// is bounded by what the set can actually hold. Keys are found through the set's index, so a
// loader may look up a key per entry.
#include "imaging/SxPropertySet.h"

#include <cstdint>
#include <optional>

// The count stored under key as decimal text: leading blanks, an optional '-', then digits; what
// follows the digits is ignored and text without digits reads 0, as the framework's integer
// parser does. An absent key gives fallback. A negative value gives nothing (refused); values
// beyond 2^62 saturate there.
std::optional<int64_t> readStoredCount (const SxPropertySet& set, juce::StringRef key, int64_t fallback);

// How many entries a stored count may make a reader visit: the count, but no more than the
// number of values the set holds (every stored entry needs at least one key of its own).
int boundedByEntries (int64_t count, const SxPropertySet& set);
