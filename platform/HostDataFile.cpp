/*
 * Reads and writes the length-prefixed records exchanged with a host application over one C
 * stream. Failure is sticky: a failed read or write clears good and no later call sets it again,
 * so callers can make several reads and test isGood once. readHostImageRecord takes the fields in
 * file order, and validates the header before its row lengths are used to judge the pixel and mask
 * blocks.
 */
#include "platform/HostDataFile.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"

#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace
{
// Width and height are differences of two int16 edges and could reach 65535 (32767 minus -32768),
// so the limit does refuse some headers.
constexpr int kMaxSide = 32767;
} // namespace

namespace
{
// open(2)'s flags for a C stream mode.
int openFlagsFor (const char* mode)
{
    // The plus may stand before or after the b ("r+b", "rb+"), so the whole mode is searched.
    const bool update = std::strchr (mode, '+') != nullptr;
    switch (mode[0])
    {
    case 'w':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
        return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return update ? O_RDWR : O_RDONLY;
    }
}
} // namespace

HostDataFile::HostDataFile (const juce::File& path, const char* mode)
{
    // The host's folder is outside input: a FIFO or device by one of the hand-off names is refused
    // instead of blocking the open or streaming without end.
    sx::OpenedRegularFile file (path, openFlagsFor (mode));
    if (file.isOpen())
    {
        // Once fdopen succeeds, fclose will close the descriptor, so file has to give it up or it
        // would have two owners.
        stream = ::fdopen (file.descriptor(), mode);
        if (stream != nullptr)
            file.release();
    }
    good = stream != nullptr;
}

void HostDataFile::close()
{
    if (stream != nullptr)
        std::fclose (stream);
    stream = nullptr;
}

int64_t HostDataFile::remaining() const
{
    if (stream == nullptr)
        return 0;
    // Measures by seeking to the end and back, leaving the position as it was. A stream that
    // cannot tell or seek counts as having 0 bytes left, which makes readBytes and skip refuse any
    // n above 0.
    const long here = std::ftell (stream);
    if (here < 0 || std::fseek (stream, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell (stream);
    std::fseek (stream, here, SEEK_SET);
    return end > here ? static_cast<int64_t> (end - here) : 0;
}

int32_t HostDataFile::readInt32()
{
    uint8_t b[4] = {};
    if (stream == nullptr || std::fread (b, 1, 4, stream) != 4)
    {
        good = false;
        return 0;
    }
    // Combined as unsigned, so that a top byte of 128 or more is not shifted into a sign bit. The
    // bytes 32, 0, 0, 0 give 32; four bytes of 255 give -1.
    return static_cast<int32_t> (static_cast<uint32_t> (b[0]) | static_cast<uint32_t> (b[1]) << 8 |
                                 static_cast<uint32_t> (b[2]) << 16 | static_cast<uint32_t> (b[3]) << 24);
}

juce::MemoryBlock HostDataFile::readBytes (int64_t n)
{
    // Tested before the block is allocated: a length of 2000000000 in a file of 100 bytes costs no
    // memory. Negative lengths from readInt32 end here too.
    if (stream == nullptr || n < 0 || n > remaining())
    {
        good = false;
        return {};
    }
    juce::MemoryBlock block (static_cast<size_t> (n));
    if (n > 0 && std::fread (block.getData(), 1, static_cast<size_t> (n), stream) != static_cast<size_t> (n))
    {
        good = false;
        return {};
    }
    return block;
}

bool HostDataFile::skip (int64_t n)
{
    // fseek alone would accept a position past the end, hence the comparison with remaining().
    if (stream == nullptr || n < 0 || n > remaining() ||
        std::fseek (stream, static_cast<long> (n), SEEK_CUR) != 0)
    {
        good = false;
        return false;
    }
    return true;
}

juce::String HostDataFile::readString()
{
    const int32_t n = readInt32();
    // All n bytes are consumed even when a NUL ends the text early, so the next read starts at the
    // next field. If the length itself could not be read, n is 0 and the text is empty, with good
    // already false.
    const auto bytes = readBytes (n);
    if (bytes.isEmpty())
        return {};
    const auto* text = static_cast<const char*> (bytes.getData());
    size_t length = 0;
    while (length < bytes.getSize() && text[length] != 0)
        ++length;
    // A name that is not valid UTF-8 reads as empty rather than reaching the framework's decoder.
    return sx::stringFromOutsideUtf8 (text, length).value_or (juce::String());
}

HostImageHeader HostDataFile::readImageHeader()
{
    HostImageHeader h;
    // Each field takes a whole int32 in the file, 14 of them or 56 bytes in all, and the 16-bit
    // ones keep the low half: 65535 reads as -1. The statements below follow the file's order and
    // must not be rearranged.
    const auto low16 = [this] { return static_cast<int16_t> (static_cast<uint16_t> (readInt32())); };
    h.hiPlane = low16();
    h.loPlane = low16();
    h.left = low16();
    h.top = low16();
    h.right = low16();
    h.bottom = low16();
    h.imageMode = low16();
    h.rowBytes = readInt32();
    h.hasMask = static_cast<uint8_t> (readInt32());
    h.maskLeft = low16();
    h.maskTop = low16();
    h.maskRight = low16();
    h.maskBottom = low16();
    h.maskRowBytes = readInt32();
    return h;
}

bool HostDataFile::writeInt32 (int32_t value)
{
    const auto v = static_cast<uint32_t> (value);
    const uint8_t b[4] = {static_cast<uint8_t> (v), static_cast<uint8_t> (v >> 8),
                          static_cast<uint8_t> (v >> 16), static_cast<uint8_t> (v >> 24)};
    // good is tested first, so nothing more is written after a failure.
    good = good && stream != nullptr && std::fwrite (b, 1, 4, stream) == 4;
    return good;
}

bool HostDataFile::writeString (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    const size_t length = std::strlen (utf8.getAddress());
    if (length + 1 > static_cast<size_t> (std::numeric_limits<int32_t>::max()))
        return good = false;
    // The stored length counts the closing NUL: "ab" is written as 3 and three bytes, an empty
    // text as 1 and one byte.
    writeInt32 (static_cast<int32_t> (length + 1));
    // writeInt32 has cleared good if there is no stream, so fwrite is not reached with a null one.
    good = good && std::fwrite (utf8.getAddress(), 1, length + 1, stream) == length + 1;
    return good;
}

bool HostDataFile::writeBlock (const void* data, size_t n)
{
    if (n > static_cast<size_t> (std::numeric_limits<int32_t>::max()))
        return good = false;
    writeInt32 (static_cast<int32_t> (n));
    if (n > 0)
        good = good && std::fwrite (data, 1, n, stream) == n;
    return good;
}

bool HostDataFile::flush()
{
    // fflush must come first: fsync only covers what has left the C library's buffer.
    good = good && stream != nullptr && std::fflush (stream) == 0 && ::fsync (fileno (stream)) == 0;
    return good;
}

int hostBytesPerPixel (int imageMode, int planes)
{
    switch (imageMode)
    {
    case 1:
        return planes == 1 || planes == 2 ? planes : 0;
    case 10:
        return planes >= 1 ? 2 : 0; // one 16-bit grey value whatever the plane count
    case 3:
        return planes >= 3 && planes <= 5 ? planes : 0;
    // Two bytes for each plane: 4 planes give 8 bytes per pixel.
    case 11:
        return planes >= 3 && planes <= 5 ? planes * 2 : 0;
    default:
        return 0;
    }
}

juce::String checkHostImageHeader (const HostImageHeader& h)
{
    if (h.width() < 1 || h.height() < 1 || h.width() > kMaxSide || h.height() > kMaxSide)
        return "The picture's size (" + juce::String (h.width()) + " x " + juce::String (h.height()) +
               ") is not one the program can edit.";
    const int perPixel = hostBytesPerPixel (h.imageMode, h.planes());
    if (perPixel == 0)
        return "The picture's mode (" + juce::String (h.imageMode) + " with " + juce::String (h.planes()) +
               " channels) is not one the program can edit.";
    // Longer rows are accepted as padded: 100 pixels of 3 bytes need 300, and 304 passes. Negative
    // row lengths fail here, so later products of height and rowBytes are positive.
    if (static_cast<int64_t> (h.rowBytes) < static_cast<int64_t> (h.width()) * perPixel)
        return "The picture's rows are shorter than its width.";
    // The mask has one byte per pixel, so its row is compared with the width alone.
    if (h.hasMask != 0 && h.maskRowBytes < h.width())
        return "The selection's rows are shorter than the picture's width.";
    return {};
}

std::optional<HostImageRecord> readHostImageRecord (HostDataFile& file, bool headerOnly, juce::String& error)
{
    HostImageRecord record;
    const auto refuse = [&] (const juce::String& why) -> std::optional<HostImageRecord>
    {
        // An empty reason stands for the general message about a damaged file.
        error = why.isNotEmpty() ? why : juce::String ("The host's image file is cut short or damaged.");
        return std::nullopt;
    };
    if (!file.isOpen())
        return refuse ("The host's image file cannot be opened.");
    record.category = file.readString();
    record.actionLength = file.readInt32();
    if (!file.isGood() || record.actionLength < 0)
        return refuse ({});
    // The action bytes have not been checked against the file at this point; only their length is
    // known.
    if (headerOnly)
        return record;
    if (!file.skip (record.actionLength))
        return refuse ({});
    record.header = file.readImageHeader();
    if (!file.isGood())
        return refuse ({});
    if (const auto why = checkHostImageHeader (record.header); why.isNotEmpty())
        return refuse (why);
    record.profile = file.readBytes (file.readInt32());
    const int32_t pixelLength = file.readInt32();
    // Needs 64 bits, as 32767 rows of a large int32 rowBytes exceed 32. A pixel block longer than
    // this is accepted and kept whole.
    const int64_t rowsNeeded = static_cast<int64_t> (record.header.height()) * record.header.rowBytes;
    if (!file.isGood() || pixelLength < rowsNeeded)
        return refuse ({});
    record.pixels = file.readBytes (pixelLength);
    const int32_t maskLength = file.readInt32();
    if (!file.isGood())
        return refuse ({});
    record.mask = file.readBytes (maskLength);
    if (!file.isGood())
        return refuse ({});
    // An empty mask block passes even when hasMask is set, so users of the record must look at
    // mask as well as the flag.
    if (record.header.hasMask != 0 && !record.mask.isEmpty() &&
        static_cast<int64_t> (record.mask.getSize()) <
            static_cast<int64_t> (record.header.height()) * record.header.maskRowBytes)
        return refuse ("The selection is smaller than the picture.");
    return record;
}
