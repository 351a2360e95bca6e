#pragma once
// The files of the plug-in hand-off: a host application's plug-in writes the image to edit into
// ".OrvixImg.dat" and waits; the program writes the result back into it and then writes the data
// file (the int32 32) as its completion marker.
//
// HostDataFile owns one C stream. Integers are int32 little-endian; strings are an int32 n and n
// bytes (the text ends at the first NUL among them); blocks are an int32 n and n bytes.
//
// Outside input: every length read from a file is checked against the bytes the file still holds
// before anything is allocated or read, and the image record's header is checked for a size, mode
// and plane count the program can convert and for row lengths that fit width x bytes per pixel.
// A file that fails a check is refused whole; nothing is read past its end.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <optional>

struct HostImageHeader
{
    int16_t hiPlane = 0, loPlane = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int16_t imageMode = 0; // 1 grey 8-bit, 3 RGB 8-bit, 10 grey 16-bit, 11 RGB 16-bit
    int32_t rowBytes = 0;
    uint8_t hasMask = 0;
    int16_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
    int32_t maskRowBytes = 0;

    int planes() const { return hiPlane - loPlane + 1; }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// The image file as the host writes it.
struct HostImageRecord
{
    juce::String category;
    int32_t actionLength = 0;
    HostImageHeader header;
    juce::MemoryBlock profile, pixels, mask;
};

class HostDataFile
{
public:
    HostDataFile() = default;
    // Opens path with a C stream mode ("rb", "r+b", "w+b"...); only a regular file opens (a FIFO or
    // a device by that name leaves the object closed at once).
    HostDataFile (const juce::File& path, const char* mode);
    // Takes over an open stream (a file, or memory through fmemopen); closes it when done.
    explicit HostDataFile (std::FILE* adopted) : stream (adopted), good (adopted != nullptr) {}
    ~HostDataFile() { close(); }
    HostDataFile (const HostDataFile&) = delete;
    HostDataFile& operator= (const HostDataFile&) = delete;

    bool isOpen() const { return stream != nullptr; }
    void close();
    // False once a read ran out of data or a write failed.
    bool isGood() const { return good; }
    // Bytes from the current position to the end of the file.
    int64_t remaining() const;

    // Reads give 0, an empty text or an empty block (and make the file not good) when the file
    // does not hold what they ask for.
    int32_t readInt32();
    juce::String readString();
    juce::MemoryBlock readBytes (int64_t n);
    // Skips n bytes; false when the file does not hold them.
    bool skip (int64_t n);
    HostImageHeader readImageHeader();

    bool writeInt32 (int32_t value);
    bool writeString (const juce::String& text);
    bool writeBlock (const void* data, size_t n);
    bool writeEffectActionData (const juce::String& actionDataText) { return writeString (actionDataText); }
    // Flushes what was written to the disk; false when that fails.
    bool flush();

private:
    std::FILE* stream = nullptr;
    bool good = true;
};

// Why a header cannot be converted, or empty when it can: a size of at least 1 x 1 and at most
// 32767 on a side, a mode and plane count of the layout table, rowBytes at least width x bytes per
// pixel, and a mask row at least the width when the mask is used.
juce::String checkHostImageHeader (const HostImageHeader& header);

// Bytes per pixel of a mode and plane count in the host's layout; 0 for combinations the program
// does not convert.
int hostBytesPerPixel (int imageMode, int planes);

// Reads the image file: the category and the action length, and unless headerOnly the action
// bytes (skipped), the header, the profile, the pixels and the mask. Every length is checked
// against the file; the pixel block must hold height rows of rowBytes and the mask block (when
// used) height rows of maskRowBytes. Nothing and a sentence in error when the file is refused.
std::optional<HostImageRecord> readHostImageRecord (HostDataFile& file, bool headerOnly, juce::String& error);
