#include "imaging/SxImageBlob.h"

#include <zlib.h>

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

// One zlib stream over the record's compressed bytes, inflated on demand. zlib checks the stream's
// Adler-32 checksum as it reaches the end, and says Z_STREAM_END only when it matches.
struct Reader::Inflater
{
    Inflater (const void* data, size_t size) : next (static_cast<const Bytef*> (data)), left (size)
    {
        started = inflateInit (&stream) == Z_OK;
        failed = !started;
    }

    ~Inflater()
    {
        if (started)
            inflateEnd (&stream);
    }

    // Inflates up to count bytes into dest; returns how many came out. Stops early at the stream's
    // end, at damaged data, or when the compressed bytes run out.
    size_t inflateInto (uint8_t* dest, size_t count)
    {
        constexpr size_t kMaxStep = size_t (1) << 30; // zlib counts in 32 bits
        size_t done = 0;
        while (done < count && !ended && !failed)
        {
            if (stream.avail_in == 0 && left > 0)
            {
                const size_t step = std::min (left, kMaxStep);
                stream.next_in = const_cast<Bytef*> (next);
                stream.avail_in = static_cast<uInt> (step);
                next += step;
                left -= step;
            }
            stream.next_out = dest + done;
            stream.avail_out = static_cast<uInt> (std::min (count - done, kMaxStep));
            const uInt room = stream.avail_out;
            const int rc = inflate (&stream, Z_NO_FLUSH);
            done += room - stream.avail_out;
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc == Z_BUF_ERROR)
                break; // the compressed bytes ran out before the stream's end
            else if (rc != Z_OK)
                failed = true;
        }
        return done;
    }

    bool inputUsedUp() const { return stream.avail_in == 0 && left == 0; }

    z_stream stream{};
    const Bytef* next;
    size_t left; // compressed bytes not yet handed to zlib
    bool started = false, ended = false, failed = false;
};

Reader::Reader (const void* compressed, size_t size)
    : inflater (std::make_unique<Inflater> (compressed, size)), compressedBytes (size)
{
}

Reader::~Reader() = default;

int Reader::readInt16OrZero()
{
    uint8_t b[2];
    if (inflater->inflateInto (b, 2) != 2)
        return 0;
    return static_cast<int16_t> (static_cast<uint16_t> (b[0] | (b[1] << 8)));
}

void Reader::readHeader()
{
    uint8_t flag = 0;
    if (inflater->inflateInto (&flag, 1) == 1)
        swapped = flag != 0;
    width = readInt16OrZero();
    const int second = readInt16OrZero();
    if (width != 0)
        height = second;
}

juce::Result Reader::checkSize (int bytesPerPixel) const
{
    if (width < 0 || height < 0)
        return juce::Result::fail ("the stored image has a negative size (" + juce::String (width) + " x " +
                                   juce::String (height) + ")");
    const auto bytes = static_cast<juce::int64> (width) * height * bytesPerPixel;
    if (bytes > maxInflatedBytes (static_cast<juce::int64> (compressedBytes)))
        return juce::Result::fail ("the stored data is too short for an image of " + juce::String (width) +
                                   " x " + juce::String (height) + " pixels");
    return juce::Result::ok();
}

juce::int64 Reader::readPixels (void* dest, juce::int64 byteCount)
{
    if (byteCount <= 0)
        return 0;
    return static_cast<juce::int64> (
        inflater->inflateInto (static_cast<uint8_t*> (dest), static_cast<size_t> (byteCount)));
}

juce::Result Reader::checkEnd()
{
    uint8_t more = 0;
    if (inflater->inflateInto (&more, 1) != 0)
        return juce::Result::fail ("the stored image holds more data than its pixels");
    if (!inflater->ended)
        return juce::Result::fail ("the stored image is damaged: its data fails its check");
    if (!inflater->inputUsedUp())
        return juce::Result::fail ("the stored image is followed by data that is not its own");
    return juce::Result::ok();
}

void swapPixelBytes (uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i] = juce::ByteOrder::swap (pixels[i]);
}

namespace
{
// The alphabet of the framework's memory-block base64 text: character i stands for the value i.
constexpr char kBase64Alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The 6 bits each byte stands for as a character of the alphabet; -1 for any other byte.
struct Base64Values
{
    int8_t of[256];
    constexpr Base64Values() : of()
    {
        for (auto& value : of)
            value = -1;
        for (int i = 0; i < 64; ++i)
            of[static_cast<uint8_t> (kBase64Alphabet[i])] = static_cast<int8_t> (i);
    }
};
constexpr Base64Values kBase64Values;
} // namespace

juce::String encodeBase64 (const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    const size_t characters = (size * 8 + 5) / 6;
    juce::String text (static_cast<juce::uint64> (size));
    const auto prefix = static_cast<size_t> (text.getNumBytesAsUTF8());
    text.preallocateBytes (prefix + 2 + characters);
    // The text is ASCII: its UTF-8 bytes are written where the framework's writer puts its
    // characters, one byte each.
    char* out = text.getCharPointer().getAddress() + prefix;
    *out++ = '.';
    // Three bytes give four characters, 6 bits each, the least significant bit of the first byte
    // first; the last one or two bytes give as many characters as their bits need.
    size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const uint32_t bits = bytes[i] | (uint32_t (bytes[i + 1]) << 8) | (uint32_t (bytes[i + 2]) << 16);
        out[0] = kBase64Alphabet[bits & 63];
        out[1] = kBase64Alphabet[(bits >> 6) & 63];
        out[2] = kBase64Alphabet[(bits >> 12) & 63];
        out[3] = kBase64Alphabet[bits >> 18];
        out += 4;
    }
    if (const size_t left = size - i; left > 0)
    {
        const uint32_t bits = bytes[i] | (left > 1 ? uint32_t (bytes[i + 1]) << 8 : 0u);
        *out++ = kBase64Alphabet[bits & 63];
        *out++ = kBase64Alphabet[(bits >> 6) & 63];
        if (left > 1)
            *out++ = kBase64Alphabet[(bits >> 12) & 63];
    }
    *out = 0;
    return text;
}

bool decodeBase64 (const juce::String& text, juce::MemoryBlock& out)
{
    // The alphabet is ASCII, so the UTF-8 bytes can be walked directly: every byte of another
    // character is 0x80 or above and fails.
    const auto* chars = reinterpret_cast<const uint8_t*> (text.toRawUTF8());
    const size_t length = text.getNumBytesAsUTF8();

    size_t dot = 0;
    juce::uint64 declared = 0;
    for (; dot < length && chars[dot] >= '0' && chars[dot] <= '9'; ++dot)
    {
        if (declared > (juce::uint64 (1) << 40)) // far beyond what any text carries
            return false;
        declared = declared * 10 + (chars[dot] - '0');
    }
    if (dot == 0 || dot >= length || chars[dot] != '.')
        return false;

    const juce::uint64 characters = length - dot - 1;
    if (characters != (declared * 8 + 5) / 6 && characters != declared * 8 / 6 + 1)
        return false;

    out.setSize (static_cast<size_t> (declared), false);
    auto* dest = static_cast<uint8_t*> (out.getData());
    const size_t size = out.getSize();
    const uint8_t* in = chars + dot + 1;
    const uint8_t* const end = chars + length;
    // Each character gives the next 6 bits, least significant bit of the first byte upward: four
    // characters make three bytes, and the bits past the last byte are padding.
    size_t written = 0;
    int bad = 0;
    for (; written + 3 <= size; written += 3, in += 4)
    {
        const int a = kBase64Values.of[in[0]], b = kBase64Values.of[in[1]];
        const int c = kBase64Values.of[in[2]], d = kBase64Values.of[in[3]];
        bad |= a | b | c | d;
        const uint32_t bits = uint32_t (a & 63) | (uint32_t (b & 63) << 6) | (uint32_t (c & 63) << 12) |
                              (uint32_t (d & 63) << 18);
        dest[written] = static_cast<uint8_t> (bits);
        dest[written + 1] = static_cast<uint8_t> (bits >> 8);
        dest[written + 2] = static_cast<uint8_t> (bits >> 16);
    }
    uint32_t bits = 0;
    int bitCount = 0;
    for (; in < end; ++in)
    {
        const int value = kBase64Values.of[*in];
        bad |= value;
        bits |= static_cast<uint32_t> (value & 63) << bitCount;
        bitCount += 6;
        if (bitCount >= 8)
        {
            if (written < size)
                dest[written++] = static_cast<uint8_t> (bits);
            bits >>= 8;
            bitCount -= 8;
        }
    }
    if (bad < 0)
    {
        out.reset();
        return false;
    }
    return true;
}
} // namespace SxImageBlob
