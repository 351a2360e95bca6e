/*
 * Keeps encoded pictures as base64 text with a checksum beside it, and lets the costly decoding
 * happen before a reader needs the bytes. decodePictureAhead runs the normal read once and adds
 * the bytes, with the result of an optional full image decode, to the set's decodedTexts. A later
 * readPictureBytes that finds the entry skips both base64 and checksum. An entry counts only while
 * the set still holds the text it was made from, so storing a different text under the key retires
 * it.
 */
#include "imaging/StoredPictureText.h"

#include "imaging/SxImageBlob.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace sx
{
namespace
{
uint32_t crc32OfBytes (const juce::MemoryBlock& bytes)
{
    // zlib counts in 32 bits: a longer block is taken in steps.
    uLong crc = crc32 (0L, Z_NULL, 0);
    const auto* data = static_cast<const Bytef*> (bytes.getData());
    for (size_t done = 0, size = bytes.getSize(); done < size;)
    {
        // At most 1 GiB at a time, which fits uInt: 2.5 GiB takes three steps.
        const auto step = static_cast<uInt> (std::min<size_t> (size - done, size_t (1) << 30));
        crc = crc32 (crc, data + done, step);
        done += step;
    }
    return static_cast<uint32_t> (crc);
}

// What the set holds decoded ahead from text, the text stored under key (the same characters, not a
// copy that may differ); null when nothing.
const SxPropertySet::DecodedText* decodedAhead (const SxPropertySet& set, const juce::String& key,
                                                const juce::String& text)
{
    // Comparing addresses avoids comparing long texts. The entry's own string keeps its buffer
    // alive, so another text cannot turn up at the same address.
    for (const auto& ahead : set.decodedTexts)
        if (ahead.key == key && ahead.text.getCharPointer() == text.getCharPointer() && ahead.bytes != nullptr)
            return &ahead;
    return nullptr;
}

// The checksum as stored: exactly eight hexadecimal digits (either letter case); nothing for any
// other text.
std::optional<uint32_t> parsedChecksum (const juce::String& text)
{
    if (text.length() != 8 || !text.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;
    // Eight digits reach FFFFFFFF at most, so the cast loses nothing.
    return static_cast<uint32_t> (text.getHexValue64());
}
} // namespace

juce::String pictureChecksumKey (const juce::String& pictureKey)
{
    return pictureKey + ".crc32";
}

void storePictureBytes (SxPropertySet& set, const juce::String& key, const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return;
    set.setString (key, SxImageBlob::encodeBase64 (bytes.getData(), bytes.getSize()));
    // toHexString drops leading zeros, and parsedChecksum refuses fewer than eight digits: 1a2b3c
    // must be stored as 001a2b3c.
    set.setString (
        pictureChecksumKey (key),
        juce::String::toHexString (static_cast<juce::int64> (crc32OfBytes (bytes))).paddedLeft ('0', 8));
}

StoredPictureState readPictureBytes (const SxPropertySet& set, const juce::String& key,
                                     std::shared_ptr<const juce::MemoryBlock>& bytes)
{
    bytes.reset();
    const juce::String text = set.getValue (key, {});
    if (text.isEmpty())
        return StoredPictureState::absent;
    if (const auto* ahead = decodedAhead (set, key, text))
    {
        // Only a decode that was tried and failed matches; an empty imageDecodes means the image
        // was not judged, and the bytes pass.
        if (ahead->imageDecodes == false)
            return StoredPictureState::damaged;
        bytes = ahead->bytes;
        return StoredPictureState::intact;
    }
    juce::MemoryBlock decoded;
    if (!SxImageBlob::decodeBase64 (text, decoded))
        return StoredPictureState::damaged;
    const auto checksumKey = pictureChecksumKey (key);
    if (set.containsKey (checksumKey))
    {
        const auto stored = parsedChecksum (set.getValue (checksumKey, {}));
        // A checksum that cannot be parsed counts as damage, not as a missing one.
        if (!stored.has_value() || *stored != crc32OfBytes (decoded))
            return StoredPictureState::damaged;
    }
    bytes = std::make_shared<const juce::MemoryBlock> (std::move (decoded));
    return StoredPictureState::intact;
}

void decodePictureAhead (SxPropertySet& set, const juce::String& key,
                         const std::function<bool (int width, int height)>& decodesImageOfSize)
{
    std::shared_ptr<const juce::MemoryBlock> bytes;
    if (readPictureBytes (set, key, bytes) != StoredPictureState::intact)
        return;
    // Stays empty when no full decode was wanted, the size could not be read, or the check came to
    // no verdict.
    std::optional<bool> imageDecodes;
    if (decodesImageOfSize)
        if (const auto size = readStoredImageSize (bytes->getData(), bytes->getSize());
            size.has_value() && decodesImageOfSize (size->width, size->height))
            if (const auto check = checkOwnImage (bytes->getData(), bytes->getSize());
                check != StoredImageCheck::notKnown)
                imageDecodes = check == StoredImageCheck::decodes;
    // An image that failed to decode is kept too: its false is what makes readPictureBytes report
    // damage.
    set.decodedTexts.push_back ({key, set.getValue (key, {}), std::move (bytes), imageDecodes});
}

bool pictureDecodedAhead (const SxPropertySet& set, const juce::String& key)
{
    const auto* ahead = decodedAhead (set, key, set.getValue (key, {}));
    return ahead != nullptr && ahead->imageDecodes == true;
}
} // namespace sx
