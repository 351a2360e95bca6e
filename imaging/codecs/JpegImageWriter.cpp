// The JPEG writer with JFIF density and extra markers, on the system's libjpeg.
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/codecs/ImagePropertyValues.h"
#include "imaging/codecs/ImageRowBytes.h"
#include "imaging/SxImageBlob.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace
{
// Writes a picture as a baseline JPEG in RGB, dropping any alpha, with density and extra markers
// taken from its property set. The writer first gathers and checks the markers, then makes
// everything that owns memory, and only then enters the libjpeg call sequence. There, rows pass
// one at a time through a fixed buffer to the output stream. libjpeg errors jump back into
// compress, while stream failures are only remembered and turn the result to false at the end.
struct MarkerToWrite
{
    int code = 0;
    juce::MemoryBlock data;
};

bool isStorableMarkerCode (int code)
{
    return (code >= JPEG_APP0 && code <= JPEG_APP0 + 15) || code == JPEG_COM;
}

// Picks out a stored JFIF segment, since libjpeg writes its own from the density fields and a
// second one would repeat it.
bool isDuplicateHeader (int code, const juce::MemoryBlock& data)
{
    if (code != JPEG_APP0 || data.getSize() < 5)
        return false;
    return std::memcmp (data.getData(), "JFIF\0", 5) == 0 || std::memcmp (data.getData(), "Adobe", 5) == 0;
}

// Reads "markerCount", "Marker<i>" and "MarkerData<i>". False when a marker cannot be stored; a
// count without its entries stops at the first missing code, which reads as 0 and is refused.
bool collectMarkers (const juce::NamedValueSet* properties, std::vector<MarkerToWrite>& markers)
{
    if (properties == nullptr)
        return true;

    const int count = sx::propertyAsInt (*properties, "markerCount", 0);
    for (int i = 0; i < count; ++i)
    {
        MarkerToWrite marker;
        marker.code = sx::propertyAsInt (*properties, "Marker" + juce::String (i), 0);
        const auto text =
            properties->getWithDefault ("MarkerData" + juce::String (i), juce::var()).toString();
        // Empty text is accepted and leaves the data empty, giving a marker without payload; text
        // that does not decode refuses the whole picture.
        if (text.isNotEmpty() && !SxImageBlob::decodeBase64 (text, marker.data))
            return false;

        if (isDuplicateHeader (marker.code, marker.data))
            continue;
        // A segment's 16-bit length counts its own two bytes, so 65535 - 2 = 65533 bytes of data
        // fit.
        if (!isStorableMarkerCode (marker.code) || marker.data.getSize() > 65533)
            return false;
        markers.push_back (std::move (marker));
    }
    return true;
}

struct ErrorTrap
{
    // Must stay the first member: leaveOnError casts libjpeg's pointer to it back to the whole
    // ErrorTrap.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void leaveOnError (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<ErrorTrap*> (info->err)->jump, 1);
}
void ignoreMessage (j_common_ptr) {}

struct StreamDestination
{
    // First member for the same reason: of() casts info->dest back to the whole struct.
    jpeg_destination_mgr manager;
    juce::OutputStream* out = nullptr;
    bool failed = false;
    JOCTET buffer[16384];

    static StreamDestination& of (j_compress_ptr info)
    {
        return *reinterpret_cast<StreamDestination*> (info->dest);
    }

    static void start (j_compress_ptr info)
    {
        auto& d = of (info);
        d.manager.next_output_byte = d.buffer;
        d.manager.free_in_buffer = sizeof (d.buffer);
    }

    // libjpeg calls this when the buffer is full, so all 16384 bytes go out whatever
    // free_in_buffer says. Returning TRUE even after a failed write keeps the encoder going; FALSE
    // would ask it to suspend.
    static boolean flushFull (j_compress_ptr info)
    {
        auto& d = of (info);
        if (!d.out->write (d.buffer, sizeof (d.buffer)))
            d.failed = true;
        start (info);
        return TRUE;
    }

    static void finish (j_compress_ptr info)
    {
        auto& d = of (info);
        // With 16000 bytes still free, 16384 - 16000 = 384 bytes remain to be written.
        const size_t used = sizeof (d.buffer) - d.manager.free_in_buffer;
        if (used > 0 && !d.out->write (d.buffer, used))
            d.failed = true;
    }
};

// Everything that can jump back lives in this frame; the objects with destructors are made by the
// caller, before the jump target is set.
bool compress (jpeg_compress_struct& info, ErrorTrap& trap, StreamDestination& dest,
               const juce::Image::BitmapData& source, std::vector<JSAMPLE>& row,
               const std::vector<MarkerToWrite>& markers, int quality, UINT16 densityX, UINT16 densityY)
{
    info.err = jpeg_std_error (&trap.manager);
    trap.manager.error_exit = leaveOnError;
    trap.manager.output_message = ignoreMessage;
    // Set before jpeg_create_compress, which can itself fail. After a jump, bytes already flushed
    // stay in the stream.
    if (setjmp (trap.jump) != 0)
    {
        jpeg_destroy_compress (&info);
        return false;
    }
    jpeg_create_compress (&info);

    dest.manager.init_destination = StreamDestination::start;
    dest.manager.empty_output_buffer = StreamDestination::flushFull;
    dest.manager.term_destination = StreamDestination::finish;
    info.dest = &dest.manager;

    info.image_width = static_cast<JDIMENSION> (source.width);
    info.image_height = static_cast<JDIMENSION> (source.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set and overwrites the other parameters, so the settings below
    // must follow it.
    jpeg_set_defaults (&info);
    info.write_JFIF_header = TRUE;
    info.dct_method = JDCT_FLOAT;
    info.optimize_coding = TRUE;
    jpeg_set_quality (&info, quality, TRUE);
    // Unit 1 means dots per inch.
    info.density_unit = 1;
    info.X_density = densityX;
    info.Y_density = densityY;

    jpeg_start_compress (&info, TRUE);
    // libjpeg accepts markers only between jpeg_start_compress and the first scanline; they follow
    // its JFIF header in list order.
    for (const auto& m : markers)
        jpeg_write_marker (&info, m.code, static_cast<const JOCTET*> (m.data.getData()),
                           static_cast<unsigned int> (m.data.getSize()));

    JSAMPROW rowPointer = row.data();
    while (info.next_scanline < info.image_height)
    {
        sx::straightRowBytes (source, static_cast<int> (info.next_scanline), false, row.data());
        jpeg_write_scanlines (&info, &rowPointer, 1);
    }
    jpeg_finish_compress (&info);
    jpeg_destroy_compress (&info);
    return !dest.failed;
}
} // namespace

bool SxJPEGImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    if (!image.isValid())
        return false;

    std::vector<MarkerToWrite> markers;
    // Done before any output, so a refused marker leaves the stream untouched.
    if (!collectMarkers (image.getProperties(), markers))
        return false;

    // A negative quality selects 0.85, which stays in the member for later calls. The scaled value
    // is then clamped: 0.85 gives 85, 1.5 gives 100.
    if (quality < 0.0f)
        quality = 0.85f;
    const int jpegQuality = juce::jlimit (0, 100, juce::roundToInt (quality * 100.0f));

    const auto* properties = image.getProperties();
    const auto densityX =
        static_cast<UINT16> (properties != nullptr ? sx::propertyAsInt (*properties, "resX", 72) : 72);
    const auto densityY =
        static_cast<UINT16> (properties != nullptr ? sx::propertyAsInt (*properties, "resY", 72) : 72);

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    std::vector<JSAMPLE> row (static_cast<size_t> (source.width) * 3);
    StreamDestination dest;
    dest.out = &out;
    ErrorTrap trap;
    // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creation fails
    // early.
    jpeg_compress_struct info{};
    return compress (info, trap, dest, source, row, markers, jpegQuality, densityX, densityY);
}
