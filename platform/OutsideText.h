#pragma once
// Bytes from outside the program (file names, file contents, a peer's message) become framework
// strings only through these checks: the framework sizes a string by decoding its UTF-8 and then
// copies the raw bytes, so malformed UTF-8 (an overlong NUL, a cut sequence) overruns its buffer.
//
// Valid means strict UTF-8: shortest forms only, no surrogates (U+D800..U+DFFF), nothing above
// U+10FFFF, and no NUL byte (a framework string ends at the first NUL).
#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

namespace sx
{
bool isValidUtf8 (const void* data, size_t size);

// The bytes as a string when they are valid UTF-8; nothing otherwise.
std::optional<juce::String> stringFromOutsideUtf8 (const void* data, size_t size);

// The bytes for a message: printable ASCII as it is, every other byte as \xNN; at most maxBytes
// bytes of input are shown, then "...".
juce::String printableBytes (const void* data, size_t size, size_t maxBytes = 200);
} // namespace sx
