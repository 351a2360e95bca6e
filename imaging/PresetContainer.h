#pragma once
// The container of user presets and project files, and the four layouts a preset file may have.
//
// Container ("VER3"), all integers signed 32-bit little-endian:
//   0  magic "VER3" (0x33524556)
//   4  thumbnailOffset: byte offset of the thumbnail from the start of the file
//   8  thumbnailLength: its length in bytes
//   12 body: an SxPropertySet in its key/value stream form
//   thumbnailOffset: a 400 x 400 JPEG picture (the writer puts it right after the body, so the
//   file ends with it)
// Short container ("VER2", 0x32524556): the magic directly followed by the body; no thumbnail.
// Built-in presets are XML property lists; any other non-empty file is "text lines".
//
// Preset and project files are outside input: every reader here bounds each offset, length and
// count by the bytes it was given and never reads or allocates beyond them.
#include "imaging/SxPropertySet.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

class SxImageRgbaBytes;

namespace sx
{
inline constexpr juce::int32 kContainerMagic = 0x33524556;      // "VER3"
inline constexpr juce::int32 kShortContainerMagic = 0x32524556; // "VER2"
inline constexpr int kContainerHeaderBytes = 12;
inline constexpr int kContainerThumbnailSide = 400;
// Preset files larger than this are not read.
inline constexpr juce::int64 kMaxPresetBytes = juce::int64{256} << 20;
// A thumbnail file beside a preset larger than this, or a thumbnail wider or higher than this
// many pixels, is not shown.
inline constexpr juce::int64 kMaxThumbnailFileBytes = juce::int64{16} << 20;
inline constexpr int kMaxThumbnailSide = 4096;

struct PresetContainerHeader
{
    juce::int32 magic = kContainerMagic;
    juce::int32 thumbnailOffset = 0;
    juce::int32 thumbnailLength = 0;

    // The header at the start of data: a "VER3" header when the first four bytes say so and all
    // twelve are present; nothing otherwise.
    static std::optional<PresetContainerHeader> read (const void* data, size_t size);
    // The thumbnail's byte range when it lies inside a file of fileSize bytes, after the header.
    std::optional<juce::Range<juce::int64>> thumbnailRange (juce::int64 fileSize) const;
    // Where the body ends in a file of fileSize bytes: the thumbnail offset when it is sound, else
    // the end of the file.
    juce::int64 bodyEnd (juce::int64 fileSize) const;
};

// Writes a container to out, which must be seekable (the header's two integers are filled in
// after the body and thumbnail are written). False when the stream refuses a write or a seek, or
// the file would exceed what 32-bit offsets address.
bool writePresetContainer (juce::OutputStream& out, const SxPropertySet& body,
                           const juce::MemoryBlock& thumbnailJpeg);

// The container thumbnail of a rendered picture: the picture covers a 400 x 400 square, centred
// (the longer side overflows and is cut off), over opaque mid-grey where it is transparent, as a
// JPEG at the encoder's default quality. A picture with a zero side leaves the square black. Empty
// when the encoder fails.
juce::MemoryBlock makeContainerThumbnail (const SxImageRgbaBytes& picture);

// The thumbnail embedded in a container file; an invalid image for any other file, a thumbnail
// range outside the file or undecodable bytes.
juce::Image readContainerThumbnail (const juce::File& file);
// The same for a container held in memory.
juce::Image readContainerThumbnail (const void* data, size_t size);

// A picture file shown as a preset's thumbnail (the ".jpg" beside a preset), through the bounded
// photo decoders in any format they read; an invalid image for a file that is no regular file, is
// over kMaxThumbnailFileBytes, or does not decode within kMaxThumbnailSide.
juce::Image readThumbnailFile (const juce::File& file);

// What a container's body holds, which sets how many pairs its reader lets through for its size
// (see PropertyStreamRead.h): a board's settings (an effect preset, as the effect takes it) or a
// layer stack (a project, a preset of the stack, a layer preset).
enum class PresetBody
{
    board,
    stack
};

enum class PresetLayout
{
    empty,          // nothing in the file (or it cannot be read)
    container,      // "VER3"
    shortContainer, // "VER2"
    propertyList,   // XML property list
    textLines       // other UTF-8 text that is no XML: carries no settings
};

struct PresetContents
{
    PresetLayout layout = PresetLayout::empty;
    SxPropertySet settings; // container bodies and property lists; empty otherwise
    // Why a file could not be read ("is not a regular file", "is too large"...), to follow its
    // name in a message; empty when it was read.
    juce::String problem;
    // A container that ends before its header, its body or its thumbnail is whole (cut short).
    bool endsEarly = false;
    // A container whose body announces more pairs than any body of its kind the program writes
    // holds for its size: none is read, and problem says the file is damaged.
    bool tooManyPairs = false;
};

// Reads a preset held in memory (a file's bytes or a resource-pack item) in the first layout that
// fits. A container that ends early gives no settings (endsEarly, and the problem "is damaged: it
// ends early"); one that announces far more pairs than its bytes hold in any body of its kind the
// program writes gives none (tooManyPairs). No bytes at all are "empty" with the problem "is
// empty"; bytes that are no UTF-8 text, or XML that does not parse within the limits, are "empty"
// with the problem "cannot be read".
PresetContents readPresetData (const void* data, size_t size, PresetBody body = PresetBody::board);
// The same for a file, read only when it is a regular file of at most kMaxPresetBytes; a file
// that cannot be read is "empty" with its problem.
PresetContents readPresetFile (const juce::File& file, PresetBody body = PresetBody::board);
} // namespace sx
