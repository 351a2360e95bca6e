#pragma once
// Long names shortened for telling: the start and the end stay, the middle gives way to an
// ellipsis, so that a name told in a message still shows where it starts and what kind of file it
// ends in.
#include <juce_core/juce_core.h>

namespace sx
{
// The text when it has at most `longest` characters; otherwise its first characters, "…" (U+2026)
// and its last third, `longest` characters in all. `longest` below 3 counts as 3.
juce::String shortenedInMiddle (const juce::String& text, int longest);
} // namespace sx
