#pragma once
// SxImageBlob: the stored record of an image, one zlib stream (level 9, default window) of
//   uint8 byte-swap flag (0 when written here; non-zero: every 32-bit pixel has its bytes reversed)
//   int16 width, int16 height (little-endian, signed)
//   the pixels, rows top to bottom (4 bytes per colour pixel A, R, G, B; 1 byte per 8-bit pixel).
// Sizes are 16-bit: an image wider or higher than 32767 pixels cannot be stored and is refused.
//
// Reading treats every size as outside input: negative sizes are refused, and a size whose pixels
// the compressed bytes could not possibly hold is refused before anything is allocated. A record
// is whole only when its zlib stream ends right after the last pixel, with its checksum intact, at
// the last of its compressed bytes: anything else is a damaged record, never a picture.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace SxImageBlob
{
constexpr int kMaxSide = 32767;

// Ok when a width x height image fits the record's 16-bit sizes (0 .. 32767 each).
juce::Result checkStorable (int width, int height);

// The compressed record of width x height pixels of bytesPerPixel bytes each. The caller has
// checked the size with checkStorable.
juce::MemoryBlock compress (int width, int height, const void* pixels, int bytesPerPixel);

// The most bytes a zlib stream of compressedBytes bytes can inflate to (with a small allowance).
juce::int64 maxInflatedBytes (juce::int64 compressedBytes);

// Reads a record from its compressed bytes, field by field, as the stored forms need it.
class Reader
{
public:
    // compressed: the record's whole zlib stream, which must stay valid while the reader is used.
    Reader (const void* compressed, size_t compressedBytes);
    ~Reader();

    // Reads the flag, then the width (0 when fewer than 2 bytes remain) and, when the width is not
    // 0, the height the same way (a width of 0 passes over the height the writer put after it).
    void readHeader();

    bool swapped = false;
    int width = 0;
    int height = 0;

    // Ok when width x height pixels of bytesPerPixel may be allocated: neither size negative and
    // the pixels not more than the compressed input can hold.
    juce::Result checkSize (int bytesPerPixel) const;

    // Reads up to byteCount pixel bytes into dest; returns how many were read.
    juce::int64 readPixels (void* dest, juce::int64 byteCount);

    // Ok when the record ends where it was read to: no byte follows, the zlib stream ends there
    // with its checksum intact, and no compressed byte is left over.
    juce::Result checkEnd();

private:
    int readInt16OrZero();

    struct Inflater;
    std::unique_ptr<Inflater> inflater;
    size_t compressedBytes;
};

// Reverses the 4 bytes of each of count 32-bit pixels.
void swapPixelBytes (uint32_t* pixels, size_t count);

// Decodes the framework's memory-block base64 text ("<byte count>.<chars>", each character one of
// ".A-Za-z0-9+" giving 6 bits, least significant bit of the first byte upward) as its writer
// wrote it. False for any other text: a count that is not plain decimal digits, a character
// outside the alphabet (the framework's own decoder skips some and reads others as 0), or a count
// that is not the characters' (the writer gives ceil(8n / 6) characters for n bytes; an older one
// gave 8n / 6 + 1). Outside text thus cannot force a huge block or decode to other bytes quietly.
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& out);
// The framework's memory-block base64 text of the bytes, character for character as its writer
// (MemoryBlock::toBase64Encoding) gives it, in a fraction of the time.
juce::String encodeBase64 (const void* data, size_t size);
} // namespace SxImageBlob
