#include "imaging/SxImageBlob.h"

#include <algorithm>
#include <cstring>

namespace SxImageBlob
{
juce::Result checkStorable (int width, int height)
{
    if (width < 0 || height < 0)
        return juce::Result::fail ("the image has a negative size");
    if (width > kMaxSide || height > kMaxSide)
        return juce::Result::fail ("the image is " + juce::String (width) + " x " + juce::String (height) +
                                   " pixels; images wider or higher than " + juce::String (kMaxSide) +
                                   " pixels cannot be stored");
    return juce::Result::ok();
}

juce::MemoryBlock compress (int width, int height, const void* pixels, int bytesPerPixel)
{
    jassert (checkStorable (width, height).wasOk());
    juce::MemoryOutputStream memory (256);
    {
        juce::GZIPCompressorOutputStream zipper (memory, 9);
        zipper.writeByte (0);
        if (zipper.writeShort (static_cast<short> (width)) && zipper.writeShort (static_cast<short> (height)))
        {
            const auto bytes = static_cast<size_t> (width) * static_cast<size_t> (height) *
                               static_cast<size_t> (bytesPerPixel);
            if (bytes > 0 && pixels != nullptr)
                zipper.write (pixels, bytes);
        }
        zipper.flush();
    }
    memory.flush();
    return memory.getMemoryBlock();
}

juce::int64 maxInflatedBytes (juce::int64 compressedBytes)
{
    // Deflate cannot expand by more than about 1032 : 1; the allowance covers headers.
    return compressedBytes * 1040 + 4096;
}

Reader::Reader (juce::InputStream& inflated, juce::int64 compressed)
    : in (inflated), compressedBytes (compressed)
{
}

int Reader::readInt16OrZero()
{
    uint8_t b[2];
    if (in.read (b, 2) != 2)
        return 0;
    return static_cast<int16_t> (static_cast<uint16_t> (b[0] | (b[1] << 8)));
}

void Reader::readHeader()
{
    uint8_t flag = 0;
    if (in.read (&flag, 1) == 1)
        swapped = flag != 0;
    width = readInt16OrZero();
    if (width != 0)
        height = readInt16OrZero();
}

juce::Result Reader::checkSize (int bytesPerPixel) const
{
    if (width < 0 || height < 0)
        return juce::Result::fail ("the stored image has a negative size (" + juce::String (width) + " x " +
                                   juce::String (height) + ")");
    const auto bytes = static_cast<juce::int64> (width) * height * bytesPerPixel;
    if (compressedBytes >= 0 && bytes > maxInflatedBytes (compressedBytes))
        return juce::Result::fail ("the stored data is too short for an image of " + juce::String (width) +
                                   " x " + juce::String (height) + " pixels");
    return juce::Result::ok();
}

juce::int64 Reader::readPixels (void* dest, juce::int64 byteCount)
{
    auto* out = static_cast<char*> (dest);
    juce::int64 done = 0;
    while (done < byteCount)
    {
        const int chunk = static_cast<int> (std::min<juce::int64> (byteCount - done, 1 << 30));
        const int got = in.read (out + done, chunk);
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

void swapPixelBytes (uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] = juce::ByteOrder::swap (pixels[i]);
}

bool decodeBase64 (const juce::String& text, juce::MemoryBlock& out)
{
    // The framework's decoding table: characters '+' .. 'z', each giving 6 bits (characters of that
    // range outside the alphabet give 0); every other character is skipped.
    static const char table[] = {63, 0,  0,  0,  0,  53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 0,
                                 0,  0,  0,  0,  0,  0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                 0,  0,  0,  0,  0,  0,  27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};

    const int dot = text.indexOfChar ('.');
    if (dot < 0)
        return false;
    const auto declared = text.substring (0, dot).getLargeIntValue();
    if (declared < 0)
        return false;

    // The alphabet is ASCII, so the UTF-8 bytes can be walked directly: the bytes of other
    // characters are all 0x80 or above and are skipped, as the characters themselves would be.
    const auto* chars = reinterpret_cast<const uint8_t*> (text.toRawUTF8());
    const size_t length = std::strlen (text.toRawUTF8());
    size_t start = 0;
    while (start < length && chars[start] != '.')
        ++start;
    ++start;

    auto valueOf = [] (uint8_t c) { return static_cast<int> (c) - 43; };
    juce::int64 usable = 0;
    for (size_t i = start; i < length; ++i)
        if (juce::isPositiveAndBelow (valueOf (chars[i]), static_cast<int> (sizeof (table))))
            ++usable;

    const auto size = static_cast<size_t> (std::min<juce::int64> (declared, (usable * 6 + 7) / 8));
    out.setSize (size, true);
    auto* dest = static_cast<uint8_t*> (out.getData());
    // Each character gives the next 6 bits, least significant bit of the first byte upward.
    uint32_t bits = 0;
    int bitCount = 0;
    size_t written = 0;
    for (size_t i = start; i < length && written < size; ++i)
    {
        const int c = valueOf (chars[i]);
        if (!juce::isPositiveAndBelow (c, static_cast<int> (sizeof (table))))
            continue;
        bits |= static_cast<uint32_t> (table[c]) << bitCount;
        bitCount += 6;
        if (bitCount >= 8)
        {
            dest[written++] = static_cast<uint8_t> (bits);
            bits >>= 8;
            bitCount -= 8;
        }
    }
    if (written < size && bitCount > 0)
        dest[written] = static_cast<uint8_t> (bits);
    return true;
}
} // namespace SxImageBlob
