// JPEG 2000 files (the JP2 file format) through openjpeg: 8-bit sRGB with an alpha component when
// the picture has transparency; quality 1 gives the reversible 5/3 transform (lossless), lower
// qualities the irreversible 9/7 transform at a fixed compression ratio. The resolution goes into a
// "res " box (capture and default display resolution) of the header, which openjpeg does not write,
// and the camera data into a "uuid" box of exiv2's layout after the header.
#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoderParts.h"
#include "imaging/codecs/PhotoProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <exiv2/exiv2.hpp>
#include <openjpeg.h>

namespace sx
{
namespace
{
struct OutputBytes
{
    std::vector<uint8_t> bytes;
    size_t position = 0;
    // Whether the bytes could not grow for want of memory (the encoder then fails).
    bool shortOfMemory = false;

    bool reach (size_t end)
    {
        try
        {
            if (end > bytes.size())
            {
                if (end > bytes.capacity())
                    checkPictureAllocation (std::max (end, bytes.capacity() * 2));
                bytes.resize (end);
            }
            return true;
        }
        catch (const std::bad_alloc&)
        {
            shortOfMemory = true;
            return false;
        }
    }
};

OPJ_SIZE_T writeBytes (void* buffer, OPJ_SIZE_T count, void* user)
{
    auto& out = *static_cast<OutputBytes*> (user);
    if (!out.reach (out.position + count))
        return static_cast<OPJ_SIZE_T> (-1);
    std::memcpy (out.bytes.data() + out.position, buffer, count);
    out.position += count;
    return count;
}

OPJ_OFF_T skipBytes (OPJ_OFF_T count, void* user)
{
    auto& out = *static_cast<OutputBytes*> (user);
    if (count < 0 && static_cast<size_t> (-count) > out.position)
        return -1;
    const size_t next = out.position + static_cast<size_t> (count);
    if (!out.reach (next))
        return -1;
    out.position = next;
    return count;
}

OPJ_BOOL seekBytes (OPJ_OFF_T position, void* user)
{
    auto& out = *static_cast<OutputBytes*> (user);
    if (position < 0 || !out.reach (static_cast<size_t> (position)))
        return OPJ_FALSE;
    out.position = static_cast<size_t> (position);
    return OPJ_TRUE;
}

void keepMessage (const char* text, void* user)
{
    auto& message = *static_cast<juce::String*> (user);
    if (message.isEmpty())
        message = juce::String (text).trim();
}

void ignoreMessage (const char*, void*) {}

struct CodecCloser
{
    void operator() (opj_codec_t* c) const { opj_destroy_codec (c); }
};
struct StreamCloser
{
    void operator() (opj_stream_t* s) const { opj_stream_destroy (s); }
};
struct ImageCloser
{
    void operator() (opj_image_t* i) const { opj_image_destroy (i); }
};

std::unique_ptr<opj_image_t, ImageCloser> makeImage (const SxImageRgbaBytes& picture, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    // The library's planes, one 32-bit sample a pixel each: nullptr when they may not be made.
    if (!pictureAllocationFits (picture.pixelCount() * sizeof (OPJ_INT32) * static_cast<size_t> (channels)))
        return nullptr;
    opj_image_cmptparm_t parameters[4];
    std::memset (parameters, 0, sizeof (parameters));
    for (int c = 0; c < channels; ++c)
    {
        parameters[c].dx = parameters[c].dy = 1;
        parameters[c].w = static_cast<OPJ_UINT32> (picture.width);
        parameters[c].h = static_cast<OPJ_UINT32> (picture.height);
        parameters[c].prec = 8;
        parameters[c].sgnd = 0;
    }
    std::unique_ptr<opj_image_t, ImageCloser> image (
        opj_image_create (static_cast<OPJ_UINT32> (channels), parameters, OPJ_CLRSPC_SRGB));
    if (image == nullptr)
        return image;
    image->x0 = image->y0 = 0;
    image->x1 = static_cast<OPJ_UINT32> (picture.width);
    image->y1 = static_cast<OPJ_UINT32> (picture.height);
    if (alpha)
        image->comps[3].alpha = 1;

    const size_t count = picture.pixelCount();
    for (size_t i = 0; i < count; ++i)
    {
        const SxPackedColor p = picture.pixels[i];
        image->comps[0].data[i] = sxRed (p);
        image->comps[1].data[i] = sxGreen (p);
        image->comps[2].data[i] = sxBlue (p);
        if (alpha)
            image->comps[3].data[i] = sxAlpha (p);
    }
    return image;
}

void putBigEndian16 (uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t> (v >> 8);
    p[1] = static_cast<uint8_t> (v);
}

void putBigEndian32 (uint8_t* p, uint32_t v)
{
    putBigEndian16 (p, v >> 16);
    putBigEndian16 (p + 2, v & 0xffffu);
}

uint32_t readBigEndian32At (const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// A "res " superbox holding a "resc" and a "resd" box with the same values.
std::vector<uint8_t> resolutionBox (float dpiX, float dpiY)
{
    const auto h = jp2ResolutionForDpi (dpiX);
    const auto v = jp2ResolutionForDpi (dpiY);
    std::vector<uint8_t> box (8 + 2 * 18);
    putBigEndian32 (box.data(), static_cast<uint32_t> (box.size()));
    std::memcpy (box.data() + 4, "res ", 4);
    for (int i = 0; i < 2; ++i)
    {
        uint8_t* r = box.data() + 8 + 18 * i;
        putBigEndian32 (r, 18);
        std::memcpy (r + 4, i == 0 ? "resc" : "resd", 4);
        putBigEndian16 (r + 8, v.numerator);
        putBigEndian16 (r + 10, v.denominator);
        putBigEndian16 (r + 12, h.numerator);
        putBigEndian16 (r + 14, h.denominator);
        r[16] = static_cast<uint8_t> (v.exponent);
        r[17] = static_cast<uint8_t> (h.exponent);
    }
    return box;
}

// Appends the box to the end of the "jp2h" header box. False when the file has no header box of
// the ordinary (32-bit length) kind.
bool addToHeaderBox (std::vector<uint8_t>& file, const std::vector<uint8_t>& box)
{
    size_t at = 0;
    while (at + 8 <= file.size())
    {
        const uint32_t length = readBigEndian32At (file, at);
        if (std::memcmp (file.data() + at + 4, "jp2h", 4) == 0)
        {
            if (length < 8 || at + length > file.size())
                return false;
            file.insert (file.begin() + static_cast<std::ptrdiff_t> (at + length), box.begin(), box.end());
            putBigEndian32 (file.data() + at, length + static_cast<uint32_t> (box.size()));
            return true;
        }
        if (length < 8) // 0: up to the end; 1: a 64-bit length; both come only after the header
            return false;
        at += length;
    }
    return false;
}

// The EXIF box: "uuid", the 16 bytes "JpgTiffExif->JP2", then the TIFF-structured EXIF that exiv2
// encodes. Empty when there is nothing to write; false when exiv2 refuses the entries.
bool exifBox (const PhotoExif& exif, std::vector<uint8_t>& box)
{
    box.clear();
    if (exif.isEmpty())
        return true;
    return cameraDataStep (
        [&]
        {
            Exiv2::ExifData data;
            for (const auto& e : exif.getEntries())
            {
                auto value = Exiv2::Value::create (static_cast<Exiv2::TypeId> (e.typeId));
                if (value->read (static_cast<const Exiv2::byte*> (e.data.getData()),
                                 static_cast<long> (e.data.getSize()), Exiv2::littleEndian) != 0)
                    return false;
                data.add (Exiv2::ExifKey (e.key.toStdString()), value.get());
            }
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode (blob, Exiv2::littleEndian, data);
            if (blob.empty())
                return true;
            box.resize (8 + 16 + blob.size());
            putBigEndian32 (box.data(), static_cast<uint32_t> (box.size()));
            std::memcpy (box.data() + 4, "uuid", 4);
            std::memcpy (box.data() + 8, "JpgTiffExif->JP2", 16);
            std::memcpy (box.data() + 24, blob.data(), blob.size());
            return true;
        });
}

// Inserts the box right after the "jp2h" header box (whose length must be ordinary).
bool addAfterHeaderBox (std::vector<uint8_t>& file, const std::vector<uint8_t>& box)
{
    size_t at = 0;
    while (at + 8 <= file.size())
    {
        const uint32_t length = readBigEndian32At (file, at);
        if (length < 8 || at + length > file.size())
            return false;
        at += length;
        if (std::memcmp (file.data() + at - length + 4, "jp2h", 4) == 0)
        {
            file.insert (file.begin() + static_cast<std::ptrdiff_t> (at), box.begin(), box.end());
            return true;
        }
    }
    return false;
}

int resolutionLevels (int width, int height)
{
    int levels = 1;
    const int side = std::min (width, height);
    while (levels < 6 && (1 << levels) <= side)
        ++levels;
    return levels;
}
} // namespace

Jp2Resolution jp2ResolutionForDpi (float dpi)
{
    // Grid points per metre = dpi * 10^4 / 254 = (dpi * 10^k) / 254 * 10^(4 - k): the largest k
    // that keeps the numerator in 16 bits keeps the most digits.
    const double d = std::fmin (static_cast<double> (dpiOrDefault72 (dpi)), 65535.0);
    for (int k = 4; k >= 0; --k)
    {
        const double n = std::round (d * std::pow (10.0, k));
        if (n <= 65535.0 && n >= 1.0)
            return {static_cast<uint16_t> (n), 254, static_cast<int8_t> (4 - k)};
    }
    return {static_cast<uint16_t> (std::round (d)), 254, 4};
}

bool encodeJpeg2000 (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                     const PhotoEncodeSettings& settings, juce::String& error)
{
    juce::String libraryError;
    auto fail = [&] (const juce::String& what)
    {
        error = what + (libraryError.isNotEmpty() ? " (" + libraryError + ")" : juce::String()) + ".";
        return false;
    };

    const bool alpha = hasTransparency (picture);
    auto image = makeImage (picture, alpha);
    if (image == nullptr)
        return fail ("There is not enough memory to save the picture as JPEG 2000");

    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters (&parameters);
    const float quality = juce::jlimit (0.0f, 1.0f, settings.quality);
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    parameters.numresolution = resolutionLevels (picture.width, picture.height);
    parameters.tcp_mct = 1;
    if (quality >= 1.0f)
    {
        parameters.irreversible = 0;
        parameters.tcp_rates[0] = 0.0f; // no rate limit: every bit plane is kept
    }
    else
    {
        parameters.irreversible = 1;
        // Compression ratio from 61:1 at quality 0 to about 1.6:1 just below 1; 13:1 at 0.8.
        parameters.tcp_rates[0] = 1.0f + (1.0f - quality) * 60.0f;
    }

    std::unique_ptr<opj_codec_t, CodecCloser> codec (opj_create_compress (OPJ_CODEC_JP2));
    if (codec == nullptr)
        return fail ("The JPEG 2000 encoder is not available");
    opj_set_error_handler (codec.get(), keepMessage, &libraryError);
    opj_set_warning_handler (codec.get(), ignoreMessage, nullptr);
    opj_set_info_handler (codec.get(), ignoreMessage, nullptr);
    if (!opj_setup_encoder (codec.get(), &parameters, image.get()))
        return fail ("The JPEG 2000 encoder refused the picture");
    opj_codec_set_threads (codec.get(),
                           static_cast<int> (std::max (1u, std::thread::hardware_concurrency())));

    OutputBytes output;
    std::unique_ptr<opj_stream_t, StreamCloser> stream (
        opj_stream_create (OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE));
    if (stream == nullptr)
        return fail ("There is not enough memory to save the picture as JPEG 2000");
    opj_stream_set_user_data (stream.get(), &output, nullptr);
    opj_stream_set_write_function (stream.get(), writeBytes);
    opj_stream_set_skip_function (stream.get(), skipBytes);
    opj_stream_set_seek_function (stream.get(), seekBytes);

    if (!opj_start_compress (codec.get(), image.get(), stream.get()) ||
        !opj_encode (codec.get(), stream.get()) || !opj_end_compress (codec.get(), stream.get()))
        return fail (output.shortOfMemory || libraryError.containsIgnoreCase ("memory")
                         ? "There is not enough memory to save the picture as JPEG 2000"
                         : "The picture could not be encoded as JPEG 2000");
    stream.reset();
    image.reset();

    if (!addToHeaderBox (output.bytes, resolutionBox (settings.dpiX, settings.dpiY)))
        return fail ("The JPEG 2000 header could not be completed");
    std::vector<uint8_t> exif;
    if (!exifBox (exifForPicture (settings.exif, picture), exif))
        return fail ("The photo's camera data (EXIF) could not be written");
    if (!exif.empty() && !addAfterHeaderBox (output.bytes, exif))
        return fail ("The JPEG 2000 header could not be completed");

    return out.write (output.bytes.data(), output.bytes.size());
}
} // namespace sx
