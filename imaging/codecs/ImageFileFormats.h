#pragma once
// The program's image file formats on top of the framework's.
//
// SxJPEGImageFormat and SxPNGImageFormat decode exactly as the framework's formats do; their writers
// also store the resolution and extra markers that an image carries in its property set
// (juce::Image::getProperties):
//   "resX", "resY"         number, default 72: JPEG JFIF density in dots per inch (integer part,
//                          16-bit field) and PNG pHYs pixels per metre (trunc (res * 39.3701)).
//   "markerCount"          integer, default 0: JPEG only, number of extra markers.
//   "Marker<i>"            integer: marker code of marker i (0xE0..0xEF or 0xFE).
//   "MarkerData<i>"        text: its payload in juce::MemoryBlock::toBase64Encoding form.
// An APP0 marker whose payload starts with "JFIF\0" or "Adobe" is not written (the writer makes its
// own JFIF header).
//
// RAWJuceImageFormat ("JRA") is the framework's pixel memory with a 15-byte header:
//   "JRA", int32 width, int32 height, int32 flag (0: rows of 3-byte RGB pixels, 1: rows of 4-byte
//   premultiplied ARGB pixels), then height rows of the image's line stride (4 * width for ARGB,
//   3 * width rounded up to a multiple of 4 for RGB), little-endian, pixel bytes B, G, R (, A).
// Single-channel images are written as ARGB. The reader sizes nothing beyond the data present.
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <optional>

class SxJPEGImageFormat : public juce::JPEGImageFormat
{
public:
    // 0..1; a negative value means the default, replaced by 0.85 at the first write.
    void setQuality (float newQuality) { quality = newQuality; }
    float getQuality() const { return quality; }

    // False when the image is null, a marker cannot be stored (bad code, payload over 65533
    // bytes), the codec fails or the stream refuses a write. Nothing is written for a bad marker.
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& out) override;

private:
    float quality = -1.0f;
};

class SxPNGImageFormat : public juce::PNGImageFormat
{
public:
    // 8 bits per channel: RGB for RGB images, RGBA (straight alpha) otherwise; sBIT 8 and pHYs.
    // False when the image is null, the codec fails or the stream refuses a write.
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& out) override;
};

class RAWJuceImageFormat : public juce::ImageFileFormat
{
public:
    juce::String getFormatName() override { return "JRA"; }
    bool canUnderstand (juce::InputStream& input) override;
    bool usesFileExtension (const juce::File& file) override;

    // An ARGB image; the null image for a size below 1, or when the data holds not even one row.
    // A file cut short gives the rows that are present (a partly filled last row stays clear).
    juce::Image decodeImage (juce::InputStream& input) override;

    bool writeImageToStream (const juce::Image& image, juce::OutputStream& out) override;

    static constexpr int headerSize = 15;
};

namespace sx
{
// Puts row y of a picture into row as 8-bit R, G, B (and A) bytes.
using PngRowFill = std::function<void (int y, uint8_t* row)>;
// Writes a width x height picture as SxPNGImageFormat writes an image: 8 bits per channel, RGBA
// (straight alpha) or RGB, sBIT 8 and pHYs for dpiX x dpiY, the rows as fillRow gives them. False
// for a size below 1, when the codec fails or the stream refuses a write.
bool writePngRows (juce::OutputStream& out, int width, int height, bool withAlpha, double dpiX, double dpiY,
                   const PngRowFill& fillRow);

// Decodes a stored image (a pack item, an image kept in a preset or project): JRA by its own
// reader, PNG, JPEG and GIF by the photo decoders (which check every size against the data and
// survive damaged data), as a premultiplied ARGB image. The stream is read to its end (at most
// 256 MiB). Null image when the data is no image of these formats or cannot be decoded.
juce::Image loadImageFromStream (juce::InputStream& input);

// The same over bytes in memory; the null image for null data or fewer than 5 bytes.
juce::Image loadImageFromMemory (const void* data, size_t numBytes);

// An image this program stored itself (a placed object's pictures in a preset or project): as
// loadImageFromMemory, but a picture whose decoder reports corrupt data gives the null image, as a
// damaged PNG does through its checksums. JPEG holds no checksum, and a changed byte mostly
// decodes to a wrong picture; the decoder's reports of corrupt data are the only sign. (The photo
// road opens such a JPEG with a notice instead: a camera's stray bytes are no damage there.)
juce::Image loadOwnImageFromMemory (const void* data, size_t numBytes);

// What decoding a stored image in full (as loadOwnImageFromMemory decodes it, keeping no pixel)
// says of it: it decodes; it is damaged (loadOwnImageFromMemory gives the null image for it); or
// that is not known, the memory for decoding it not being had. A JPEG's coded data is decoded whole
// at an eighth of its size, which decodes every block's coefficients (where damage shows).
enum class StoredImageCheck
{
    decodes,
    damaged,
    notKnown
};
StoredImageCheck checkOwnImage (const void* data, size_t numBytes);

// The width and height a stored image declares in its header (the program's own form, PNG, JPEG
// or GIF, as loadOwnImageFromMemory reads them), read without decoding a pixel: what a decode of
// the image gives when it succeeds. Nothing when no such header reads, or it declares no pixels.
struct StoredImageSize
{
    int width = 0;
    int height = 0;
};
std::optional<StoredImageSize> readStoredImageSize (const void* data, size_t numBytes);

struct DecodeLimits;
// A picture of outside origin (a notification's picture, an application's icon): PNG, JPEG or GIF
// only, by the photo decoders within the caller's pixel caps, as a premultiplied ARGB image; the
// null image otherwise, or without memory for it. Never the framework's decoders, never the
// stored-image format.
juce::Image loadOutsidePicture (const void* data, size_t numBytes, const DecodeLimits& limits);
} // namespace sx
