#pragma once
// SxImageBlob: the stored record of an image, one zlib stream (level 9, default window) of
//   uint8 byte-swap flag (0 when written here; non-zero: every 32-bit pixel has its bytes reversed)
//   int16 width, int16 height (little-endian, signed)
//   the pixels, rows top to bottom (4 bytes per colour pixel A, R, G, B; 1 byte per 8-bit pixel).
// Sizes are 16-bit: an image wider or higher than 32767 pixels cannot be stored and is refused.
//
// Reading treats every size as outside input: negative sizes are refused, and a size whose pixels
// the compressed bytes could not possibly hold is refused before anything is allocated.
#include <juce_core/juce_core.h>

#include <cstdint>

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

// Reads a record from a decompressing stream, field by field, as the stored forms need it.
class Reader
{
public:
    // inflated reads the decompressed record; compressedBytes is how many compressed bytes feed it
    // (-1 when unknown), used to refuse sizes the data cannot hold.
    Reader (juce::InputStream& inflated, juce::int64 compressedBytes);

    // Reads the flag, then the width (0 when fewer than 2 bytes remain) and, when the width is not
    // 0, the height the same way.
    void readHeader();

    bool swapped = false;
    int width = 0;
    int height = 0;

    // Ok when width x height pixels of bytesPerPixel may be allocated: neither size negative and
    // the pixels not more than the compressed input can hold.
    juce::Result checkSize (int bytesPerPixel) const;

    // Reads up to byteCount pixel bytes into dest; returns how many were read.
    juce::int64 readPixels (void* dest, juce::int64 byteCount);

private:
    int readInt16OrZero();

    juce::InputStream& in;
    juce::int64 compressedBytes;
};

// Reverses the 4 bytes of each of count 32-bit pixels.
void swapPixelBytes (uint32_t* pixels, size_t count);

// The framework's memory-block base64 text ("<byte count>.<chars>") decoded like the framework does,
// except that a negative count fails and a count larger than the characters can carry is cut to
// what they carry (the missing bytes would be zero), so outside text cannot force a huge block.
bool decodeBase64 (const juce::String& text, juce::MemoryBlock& out);
} // namespace SxImageBlob
