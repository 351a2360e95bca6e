/*
 * Cuts an over-long text to a fixed length by putting one ellipsis character in place of its
 * middle.
 */
#include "platform/ShortenedText.h"

namespace sx
{
juce::String shortenedInMiddle (const juce::String& text, int longest)
{
    longest = juce::jmax (3, longest);
    const int length = text.length();
    if (length <= longest)
        return text;
    // With longest 10, tail is 3 and head 6; the ellipsis makes 10.
    const int tail = longest / 3;
    const int head = longest - tail - 1;
    return text.substring (0, head) + juce::String::charToString (0x2026) + text.substring (length - tail);
}
} // namespace sx
