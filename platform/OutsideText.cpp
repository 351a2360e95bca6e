/*
 * Checks and converts bytes of unknown origin. stringFromOutsideUtf8 converts only what
 * isValidUtf8 accepts, while printableBytes takes arbitrary bytes and escapes those that are not
 * printable ASCII.
 */
#include "platform/OutsideText.h"

#include <cstdint>

namespace sx
{
bool isValidUtf8 (const void* data, size_t size)
{
    const auto* s = static_cast<const uint8_t*> (data);
    size_t i = 0;
    while (i < size)
    {
        const uint8_t c = s[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // The lead byte's high bits give the number of continuation bytes; lowest is the smallest
        // code that needs that length.
        size_t extra = 0;
        uint32_t lowest = 0, code = 0;
        if ((c & 0xE0) == 0xC0)
            extra = 1, lowest = 0x80, code = c & 0x1Fu;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, lowest = 0x800, code = c & 0x0Fu;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, lowest = 0x10000, code = c & 0x07u;
        else
            return false; // a continuation byte first, or 0xF8..0xFF
        // Keeps s[i + k] inside the buffer: a two-byte lead as the last byte has 1 <= 1 and is
        // refused.
        if (size - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const uint8_t next = s[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // 0xC0 0x80 decodes to 0, below 0x80, so it is overlong; 0xED 0xA0 0x80 decodes to 0xD800,
        // a surrogate.
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::optional<juce::String> stringFromOutsideUtf8 (const void* data, size_t size)
{
    // Empty input is a valid empty string, distinct from nullopt, and data is not touched.
    if (size == 0)
        return juce::String();
    // The size is checked first because fromUTF8 takes its length as an int.
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()) || !isValidUtf8 (data, size))
        return std::nullopt;
    return juce::String::fromUTF8 (static_cast<const char*> (data), static_cast<int> (size));
}

juce::String printableBytes (const void* data, size_t size, size_t maxBytes)
{
    const auto* s = static_cast<const uint8_t*> (data);
    juce::String text;
    const size_t shown = std::min (size, maxBytes);
    for (size_t i = 0; i < shown; ++i)
    {
        // The backslash is escaped too, so a literal \x41 in the input cannot pass for an escaped
        // byte.
        if (s[i] >= 0x20 && s[i] < 0x7F && s[i] != '\\')
            text << static_cast<char> (s[i]);
        else
            text << "\\x" << juce::String::toHexString (s[i]).paddedLeft ('0', 2);
    }
    if (shown < size)
        text << "...";
    return text;
}
} // namespace sx
