/*
 * Walks the text once, skipping separators and copying each run between them, so "a,,b" split at
 * "," gives "a" and "b".
 */
#include "platform/TextPieces.h"

namespace sx
{
juce::StringArray nonEmptyPieces (const juce::String& text, juce::StringRef separators, int maxPieces)
{
    juce::StringArray pieces;
    auto isSeparator = [&] (juce::juce_wchar c) { return separators.text.indexOf (c) >= 0; };
    // A negative maxPieces never equals the size, so nothing stops the loop early.
    for (auto p = text.getCharPointer(); !p.isEmpty() && pieces.size() != maxPieces;)
    {
        if (isSeparator (*p))
        {
            ++p;
            continue;
        }
        const auto start = p;
        while (!p.isEmpty() && !isSeparator (*p))
            ++p;
        pieces.add (juce::String (start, p));
    }
    return pieces;
}
} // namespace sx
