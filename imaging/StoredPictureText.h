#pragma once
// A placed object's picture kept as text in a stored set: its encoded bytes (a JPEG or PNG file)
// in the framework's memory-block base-64 form under its key, and beside it, under the key with
// ".crc32" added, the CRC-32 (zlib's) of those bytes as eight hexadecimal digits. JPEG holds no
// checksum of its own, and one changed character of the text mostly decodes to other pixels
// without a word from the decoder: the checksum shows it. Sets written before the checksum was
// kept have none, and their pictures read as they always did; a reader that knows nothing of the
// added key passes over it.
#include "imaging/SxPropertySet.h"

#include <functional>

namespace sx
{
enum class StoredPictureState
{
    absent, // no picture under the key (no key, or an empty text)
    intact, // the bytes as written: the checksum matches, or none was stored
    damaged // the text is not as its writer writes it, or the bytes fail the checksum beside them
};

// The key under which the checksum of the picture stored under pictureKey is kept.
juce::String pictureChecksumKey (const juce::String& pictureKey);

// Stores the bytes under key with their checksum beside them; empty bytes store nothing.
void storePictureBytes (SxPropertySet& set, const juce::String& key, const juce::MemoryBlock& bytes);

// The bytes stored under key and what the text and the checksum say of them; bytes holds them only
// when they are intact. Bytes the set holds decoded ahead from that very text are taken as they are,
// and are damaged when the image they hold was decoded ahead and did not decode.
StoredPictureState readPictureBytes (const SxPropertySet& set, const juce::String& key,
                                     std::shared_ptr<const juce::MemoryBlock>& bytes);

// Decodes the picture stored under key ahead (any thread, before the set is read on another) and
// keeps its bytes in the set beside the text, when they are intact; a damaged one is left to the
// reader, which tells it. When decodesImageOfSize says so of the size the bytes' header declares,
// the image they hold is decoded in full too (no pixel kept), so that damage only that shows is
// found ahead as well.
void decodePictureAhead (SxPropertySet& set, const juce::String& key,
                         const std::function<bool (int width, int height)>& decodesImageOfSize = {});

// Whether the image stored under key was decoded in full ahead from that very text, and decoded.
bool pictureDecodedAhead (const SxPropertySet& set, const juce::String& key);
} // namespace sx
