#pragma once
// Pieces of stored or outside text split at separators, in one pass over the text.
#include <juce_core/juce_core.h>

namespace sx
{
// The non-empty pieces of text between any of the separators, in order, and no more than
// maxPieces of them (all of them when maxPieces is negative). The framework's own split keeps an
// empty piece for every doubled separator, and dropping those afterwards takes time growing with
// the square of their number.
juce::StringArray nonEmptyPieces (const juce::String& text, juce::StringRef separators, int maxPieces = -1);
} // namespace sx
