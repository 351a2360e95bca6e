/*
 * Decodes image files into a ReadBack of four bytes per pixel, together with the size, channel
 * count and resolution found in the file. Each reader starts from a default ReadBack, and its ok
 * flag stays false when opening or decoding fails, though other fields may already be filled by
 * then. The JPEG and PNG readers open the file here and leave library errors by a long jump, so
 * they keep their buffers in the outer function and decode in an inner one. The TIFF and JPEG 2000
 * readers hand the path to the library and go by return values. The EXIF functions turn exceptions
 * into an empty result, and the format check looks only at leading bytes.
 */
#include "PhotoReadBack.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <exiv2/exiv2.hpp>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

namespace sxtest
{
size_t differingPixels (const ReadBack& a, const ReadBack& b)
{
    // Identical pictures give 0 as well, so a caller that expects equality has to check ok and the
    // sizes itself.
    if (!a.ok || !b.ok || a.width != b.width || a.height != b.height)
        return 0;
    size_t differing = 0;
    // The samples start at 0: a 10 by 10 picture is compared at rows and columns 0, 4 and 8, which
    // makes 9 pixels.
    for (int y = 0; y < a.height; y += 4)
        for (int x = 0; x < a.width; x += 4)
            differing += std::memcmp (a.at (x, y), b.at (x, y), 3) != 0 ? 1 : 0;
    return differing;
}

namespace
{
struct FileCloser
{
    void operator() (std::FILE* f) const
    {
        if (f != nullptr)
            std::fclose (f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile (const juce::File& file)
{
    return FilePtr (std::fopen (file.getFullPathName().toRawUTF8(), "rb"));
}

// The manager has to stay the first member: libjpeg hands back only a pointer to it, and jpegLeave
// casts that pointer to the whole trap.
struct JpegTrap
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library's own error_exit ends the process, and a replacement must not return to the caller,
// hence the jump back into decodeJpeg.
void jpegLeave (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegTrap*> (info->err)->jump, 1);
}

// The row buffer, the picture and the decoder state belong to the caller, because a long jump runs
// no destructors for objects made between setjmp and the error.
bool decodeJpeg (std::FILE* f, jpeg_decompress_struct& info, JpegTrap& trap, ReadBack& r,
                 std::vector<uint8_t>& row)
{
    // The error manager goes in before the decoder is created, since creating it can already raise
    // an error.
    info.err = jpeg_std_error (&trap.manager);
    trap.manager.error_exit = jpegLeave;
    // Gives 0 when first passed; a jump from jpegLeave arrives here again with 1, and the decoder
    // is then released on this path instead of at the end.
    if (setjmp (trap.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }
    jpeg_create_decompress (&info);
    jpeg_stdio_src (&info, f);
    jpeg_read_header (&info, TRUE);
    // Reading the header sets a default output colour space, so the choice must come after it and
    // before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    r.width = static_cast<int> (info.output_width);
    r.height = static_cast<int> (info.output_height);
    // This counts the components stored in the file, not the output's: a grey JPEG gives 1
    // although its pixels are expanded to RGB.
    r.channels = info.num_components;
    // Unit 1 means dots per inch; with another unit both values stay 0.
    if (info.saw_JFIF_marker && info.density_unit == 1)
    {
        r.dpiX = info.X_density;
        r.dpiY = info.Y_density;
    }
    r.rgba.resize (static_cast<size_t> (r.width) * static_cast<size_t> (r.height) * 4);
    row.resize (static_cast<size_t> (r.width) * 3);
    while (info.output_scanline < info.output_height)
    {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const auto y = info.output_scanline;
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines (&info, rows, 1);
        for (int x = 0; x < r.width; ++x)
        {
            // With a width of 10, pixel (3, 2) starts at byte 4 * (2 * 10 + 3) = 92.
            auto* d = r.rgba.data() +
                      4 * (static_cast<size_t> (y) * static_cast<size_t> (r.width) + static_cast<size_t> (x));
            std::memcpy (d, row.data() + 3 * x, 3);
            d[3] = 255;
        }
    }
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}

void pngLeave (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

// Neither outcome frees the libpng structures; readPngFile does that after the return.
bool decodePng (png_structp png, png_infop info, ReadBack& r, std::vector<png_bytep>& rows)
{
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;
    png_read_info (png, info);
    r.width = static_cast<int> (png_get_image_width (png, info));
    r.height = static_cast<int> (png_get_image_height (png, info));
    // Asked before the transformations below are set, so it tells the file's own layout: a palette
    // picture gives 1.
    r.channels = png_get_channels (png, info);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs (png, info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER)
    {
        // Pixels per metre become pixels per inch: 11811 * 0.0254 is about 300.
        r.dpiX = resX * 0.0254;
        r.dpiY = resY * 0.0254;
    }
    // Together these bring every PNG layout to 8-bit RGBA: palettes, low bit depths and
    // transparency entries are expanded, 16-bit samples cut to 8, grey tripled, and an alpha of
    // 255 added where there is none.
    png_set_expand (png);
    png_set_strip_16 (png);
    png_set_gray_to_rgb (png);
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    // Makes the transformations take effect, which the row size of width * 4 below relies on.
    png_read_update_info (png, info);
    r.rgba.resize (static_cast<size_t> (r.width) * static_cast<size_t> (r.height) * 4);
    rows.resize (static_cast<size_t> (r.height));
    // libpng writes straight into the pixel buffer through these pointers, so the buffer must not
    // be resized once they are taken.
    for (int y = 0; y < r.height; ++y)
        rows[static_cast<size_t> (y)] =
            r.rgba.data() + static_cast<size_t> (y) * static_cast<size_t> (r.width) * 4;
    png_read_image (png, rows.data());
    // Reads the chunks after the pixels too, so an error there also makes the decoding fail.
    png_read_end (png, nullptr);
    return true;
}

// The bytes are widened to unsigned before the shift, as a top byte of 128 or more would not fit a
// signed int when moved up by 24.
uint32_t bigEndian32 (const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t bigEndian16 (const uint8_t* p)
{
    return static_cast<uint16_t> ((p[0] << 8) | p[1]);
}

// Finds box type inside the span of boxes [begin, end); returns its body span.
bool findBox (const uint8_t* begin, const uint8_t* end, const char* type, const uint8_t*& body,
              const uint8_t*& bodyEnd)
{
    // A box is a 4-byte length that counts its own 8-byte header, a 4-byte type and the body, so a
    // box of length 18 has a body of 10 bytes.
    while (end - begin >= 8)
    {
        const uint32_t length = bigEndian32 (begin);
        // Lengths below 8 end the search, including the special values 0 and 1; a length of 0
        // would otherwise keep the loop in place.
        if (length < 8 || length > static_cast<uint32_t> (end - begin))
            return false;
        if (std::memcmp (begin + 4, type, 4) == 0)
        {
            body = begin + 8;
            bodyEnd = begin + length;
            return true;
        }
        begin += length;
    }
    return false;
}

// The fraction n / d times ten to the power e is in pixels per metre: 30000 / 254 with e = 2 gives
// 11811.02, which is 300 per inch. A zero denominator counts as no resolution.
double jp2Dpi (uint16_t n, uint16_t d, int8_t e)
{
    return d == 0 ? 0.0 : n / static_cast<double> (d) * std::pow (10.0, e) * 0.0254;
}

void ignoreOpj (const char*, void*) {}
} // namespace

ReadBack readJpegFile (const juce::File& file)
{
    ReadBack r;
    auto f = openFile (file);
    if (f == nullptr)
        return r;
    // Zeroed so that destroying it is harmless even when creation itself fails.
    jpeg_decompress_struct info{};
    JpegTrap trap;
    std::vector<uint8_t> row;
    r.ok = decodeJpeg (f.get(), info, trap, r, row);
    return r;
}

ReadBack readPngFile (const juce::File& file)
{
    ReadBack r;
    auto f = openFile (file);
    if (f == nullptr)
        return r;
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngLeave, nullptr);
    png_infop info = png_create_info_struct (png);
    png_init_io (png, f.get());
    std::vector<png_bytep> rows;
    r.ok = decodePng (png, info, r, rows);
    // Reached after success and after a jump alike, since decodePng turns the jump into a plain
    // false.
    png_destroy_read_struct (&png, &info, nullptr);
    return r;
}

ReadBack readTiffFile (const juce::File& file)
{
    ReadBack r;
    TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
    if (tif == nullptr)
        return r;
    uint32_t w = 0, h = 0;
    uint16_t spp = 0, bps = 0, compression = 0, unit = RESUNIT_INCH;
    float rx = 0.0f, ry = 0.0f;
    TIFFGetField (tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField (tif, TIFFTAG_IMAGELENGTH, &h);
    // The defaulted calls supply the TIFF default for an absent tag, for instance one sample per
    // pixel.
    TIFFGetFieldDefaulted (tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted (tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted (tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted (tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField (tif, TIFFTAG_XRESOLUTION, &rx) == 1 &&
        TIFFGetField (tif, TIFFTAG_YRESOLUTION, &ry) == 1 && unit == RESUNIT_INCH)
    {
        r.dpiX = rx;
        r.dpiY = ry;
    }
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    // The array belongs to libtiff and is valid only while the file is open, so its one entry is
    // examined now.
    if (TIFFGetField (tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extraCount == 1)
        r.tiffUnassociatedAlpha = extra[0] == EXTRASAMPLE_UNASSALPHA;
    r.width = static_cast<int> (w);
    r.height = static_cast<int> (h);
    r.channels = spp;
    r.tiffCompression = compression;
    // Other layouts leave ok false, yet the size, channels and compression set above can still be
    // read.
    if (bps == 8 && (spp == 3 || spp == 4))
    {
        r.rgba.resize (static_cast<size_t> (w) * h * 4);
        std::vector<uint8_t> row (static_cast<size_t> (TIFFScanlineSize (tif)));
        r.ok = true;
        for (uint32_t y = 0; y < h && r.ok; ++y)
        {
            r.ok = TIFFReadScanline (tif, row.data(), y, 0) == 1;
            for (uint32_t x = 0; x < w; ++x)
            {
                auto* d = r.rgba.data() + 4 * (static_cast<size_t> (y) * w + x);
                std::memcpy (d, row.data() + spp * x, 3);
                d[3] = spp == 4 ? row[spp * x + 3] : 255;
            }
        }
    }
    TIFFClose (tif);
    return r;
}

ReadBack readJp2File (const juce::File& file)
{
    ReadBack r;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return r;
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const uint8_t *header = nullptr, *headerEnd = nullptr, *res = nullptr, *resEnd = nullptr, *resc = nullptr,
                  *rescEnd = nullptr;
    // The boxes are nested, jp2h holding "res " (with a space to fill four characters) and that
    // holding "resc". Its 10 bytes are two 4-byte fractions, vertical first, then their two
    // exponents.
    if (findBox (data, data + bytes.getSize(), "jp2h", header, headerEnd) &&
        findBox (header, headerEnd, "res ", res, resEnd) && findBox (res, resEnd, "resc", resc, rescEnd) &&
        rescEnd - resc == 10)
    {
        r.dpiY = jp2Dpi (bigEndian16 (resc), bigEndian16 (resc + 2), static_cast<int8_t> (resc[8]));
        r.dpiX = jp2Dpi (bigEndian16 (resc + 4), bigEndian16 (resc + 6), static_cast<int8_t> (resc[9]));
    }

    opj_codec_t* codec = opj_create_decompress (OPJ_CODEC_JP2);
    opj_set_error_handler (codec, ignoreOpj, nullptr);
    opj_set_warning_handler (codec, ignoreOpj, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters (&parameters);
    opj_setup_decoder (codec, &parameters);
    opj_stream_t* stream =
        opj_stream_create_default_file_stream (file.getFullPathName().toRawUTF8(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    // The order matters: each step needs the one before it, and the first failure skips the rest,
    // leaving ok false.
    if (stream != nullptr && opj_read_header (stream, codec, &image) && opj_decode (codec, stream, image) &&
        opj_end_decompress (codec, stream) && image->numcomps >= 3)
    {
        r.width = static_cast<int> (image->comps[0].w);
        r.height = static_cast<int> (image->comps[0].h);
        r.channels = static_cast<int> (image->numcomps);
        const size_t count = static_cast<size_t> (r.width) * static_cast<size_t> (r.height);
        r.rgba.resize (count * 4);
        // Planes are interleaved here; with three components the fourth byte becomes 255.
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
                r.rgba[4 * i + static_cast<size_t> (c)] =
                    c < r.channels ? static_cast<uint8_t> (image->comps[c].data[i]) : uint8_t{255};
        r.ok = true;
    }
    if (image != nullptr)
        opj_image_destroy (image);
    if (stream != nullptr)
        opj_stream_destroy (stream);
    opj_destroy_codec (codec);
    return r;
}

// A malformed key also gives empty text, because ExifKey throws for it.
juce::String readExifText (const juce::File& file, const juce::String& key)
{
    try
    {
        auto image = Exiv2::ImageFactory::open (file.getFullPathName().toStdString());
        image->readMetadata();
        const auto& exif = image->exifData();
        const auto it = exif.findKey (Exiv2::ExifKey (key.toStdString()));
        return it == exif.end() ? juce::String() : juce::String (it->toString());
    }
    catch (...)
    {
        return {};
    }
}

// A key that occurs twice counts twice, and an unreadable file gives 0 just like one without
// matches.
int countExifKeys (const juce::File& file, const juce::String& prefix)
{
    try
    {
        auto image = Exiv2::ImageFactory::open (file.getFullPathName().toStdString());
        image->readMetadata();
        int n = 0;
        for (const auto& d : image->exifData())
            n += juce::String (d.key()).startsWith (prefix) ? 1 : 0;
        return n;
    }
    catch (...)
    {
        return 0;
    }
}
juce::String photoFormatByMagic (const juce::File& file)
{
    juce::MemoryBlock head;
    // The longest signature below has 12 bytes, so this size check keeps the comparisons inside
    // the data.
    if (!file.existsAsFile() || !file.loadFileAsData (head) || head.getSize() < 12)
        return {};
    const auto* b = static_cast<const uint8_t*> (head.getData());
    const auto starts = [&] (std::initializer_list<uint8_t> magic)
    { return std::equal (magic.begin(), magic.end(), b); };
    if (starts ({0xff, 0xd8, 0xff}))
        return "JPEG";
    if (starts ({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}))
        return "PNG";
    // Both byte orders are accepted, each for classic TIFF (42) and BigTIFF (43).
    if (starts ({'I', 'I', 42, 0}) || starts ({'M', 'M', 0, 42}) || starts ({'I', 'I', 43, 0}) ||
        starts ({'M', 'M', 0, 43}))
        return "TIFF";
    if (starts ({0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}))
        return "JPEG2000";
    return {};
}
} // namespace sxtest
