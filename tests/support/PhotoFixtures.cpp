/*
 * Builds small picture files and ICC profiles as byte vectors, so that image-decoding code can be
 * fed known input. The JPEG and PNG makers let their library write to memory. The makers that use
 * libtiff write a temporary file, close it and load it back through readBytes. The BMP, PSD, GIF
 * and raw TIFF makers lay out their bytes themselves, appending with the put16/put32 helpers or
 * overwriting reserved places with the "At" variants. No state is kept between calls, so the same
 * arguments give the same picture content.
 */
#include "PhotoFixtures.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace sxtest
{
namespace
{
// Appends the high byte first; the casts drop everything above the low 16 bits. 0x1234 becomes 12
// 34.
void put16be (Bytes& b, uint32_t v)
{
    b.push_back (static_cast<uint8_t> (v >> 8));
    b.push_back (static_cast<uint8_t> (v));
}
// Big-endian order comes from sending the upper half first: 0x12345678 is appended as 12 34 56 78.
// PNG and PSD fields need this order.
void put32be (Bytes& b, uint32_t v)
{
    put16be (b, v >> 16);
    put16be (b, v & 0xffff);
}
void put16le (Bytes& b, uint32_t v)
{
    b.push_back (static_cast<uint8_t> (v));
    b.push_back (static_cast<uint8_t> (v >> 8));
}
// The mirror of put32be: the lower half goes first, so 0x12345678 is appended as 78 56 34 12, as
// BMP and GIF expect.
void put32le (Bytes& b, uint32_t v)
{
    put16le (b, v & 0xffff);
    put16le (b, v >> 16);
}

// Inserts a chunk right after IHDR (which always ends at byte 33).
void insertPngChunk (Bytes& png, const char* type, const Bytes& body)
{
    Bytes chunk;
    // The length field counts the body alone, while the checksum further down covers the type and
    // the body but not the length.
    put32be (chunk, static_cast<uint32_t> (body.size()));
    chunk.insert (chunk.end(), type, type + 4);
    chunk.insert (chunk.end(), body.begin(), body.end());
    // The checksum is chained: the result over the four type letters is the start value for the
    // body, which equals one pass over both joined together.
    uLong crc = crc32 (0, reinterpret_cast<const Bytef*> (type), 4);
    crc = crc32 (crc, body.data(), static_cast<uInt> (body.size()));
    put32be (chunk, static_cast<uint32_t> (crc));
    // 33 is the 8-byte signature plus the 25 bytes of IHDR (4 length, 4 type, 13 data, 4
    // checksum). As the position is fixed, a chunk inserted later ends up in front of those
    // inserted before it.
    png.insert (png.begin() + 33, chunk.begin(), chunk.end());
}

// Takes over the profile and closes it, so the caller must not use or close the handle afterwards.
Bytes saveProfile (cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    // With a null buffer Little CMS only reports the size needed; the second call then fills a
    // vector of exactly that size.
    cmsSaveProfileToMem (profile, nullptr, &size);
    Bytes bytes (size);
    cmsSaveProfileToMem (profile, bytes.data(), &size);
    cmsCloseProfile (profile);
    return bytes;
}
} // namespace

Picture gradientPicture (int width, int height)
{
    Picture p{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // The cast keeps the value modulo 256, so wide pictures wrap instead of saturating: x
            // = 6 gives 250, x = 7 gives 290, stored as 34.
            p.rgba.push_back (static_cast<uint8_t> (40 * x + 10));
            p.rgba.push_back (static_cast<uint8_t> (30 * y + 20));
            // Blue falls along the diagonal and wraps below zero: x + y = 20 gives 0, and 21 gives
            // -10, stored as 246.
            p.rgba.push_back (static_cast<uint8_t> (200 - 10 * (x + y)));
            p.rgba.push_back (255);
        }
    return p;
}

Picture flatPicture (int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Picture p{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        p.rgba.insert (p.rgba.end(), {r, g, b, a});
    return p;
}

Bytes makeJpeg (const Picture& picture, const JpegOptions& options)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error (&jerr);
    jpeg_create_compress (&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Given a null pointer and size 0, libjpeg allocates the buffer itself and grows it as needed.
    // out and outSize hold their final values only after jpeg_finish_compress.
    jpeg_mem_dest (&cinfo, &out, &outSize);

    // adobeCmyk wins over gray when both are set, here and in the colour space below; the two
    // choices must agree.
    const int components = options.adobeCmyk ? 4 : (options.gray ? 1 : 3);
    cinfo.image_width = static_cast<JDIMENSION> (picture.width);
    cinfo.image_height = static_cast<JDIMENSION> (picture.height);
    cinfo.input_components = components;
    cinfo.in_color_space = options.adobeCmyk ? JCS_CMYK : (options.gray ? JCS_GRAYSCALE : JCS_RGB);
    // The defaults depend on in_color_space, so that must be set first. This call also resets
    // sampling factors, the JFIF flag and the density, so the changes below have to come after it.
    jpeg_set_defaults (&cinfo);
    jpeg_set_quality (&cinfo, options.quality, TRUE);
    // For colour input the default gives the first component (luma) 2 x 2 and the others 1 x 1.
    // Lowering the first to 1 x 1 makes them equal, so every component keeps full resolution.
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1; // no chroma subsampling
    cinfo.write_JFIF_header = options.densityUnit >= 0 ? TRUE : FALSE;
    if (options.densityUnit >= 0)
    {
        cinfo.density_unit = static_cast<UINT8> (options.densityUnit);
        cinfo.X_density = static_cast<UINT16> (options.densityX);
        cinfo.Y_density = static_cast<UINT16> (options.densityY);
    }
    jpeg_start_compress (&cinfo, TRUE);
    // The profile markers must come after jpeg_start_compress has written the file header and
    // before the first scanline.
    if (!options.iccProfile.empty())
        jpeg_write_icc_profile (&cinfo, options.iccProfile.data(),
                                static_cast<unsigned> (options.iccProfile.size()));

    std::vector<uint8_t> row (static_cast<size_t> (picture.width) * static_cast<size_t> (components));
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < components; ++c)
            {
                // Components are taken from the front of the RGBA pixel: grey reads only R, RGB
                // reads the first three bytes, and CMYK reads A as the K amount.
                const uint8_t v = picture.at (x, y)[c];
                // CMYK is stored inverted, so full ink 255 becomes 0 and no ink becomes 255.
                row[static_cast<size_t> (x * components + c)] =
                    options.adobeCmyk ? static_cast<uint8_t> (255 - v) : v;
            }
        JSAMPROW r = row.data();
        jpeg_write_scanlines (&cinfo, &r, 1);
    }
    jpeg_finish_compress (&cinfo);
    jpeg_destroy_compress (&cinfo);
    Bytes bytes (out, out + outSize);
    // The buffer came from libjpeg's malloc, and jpeg_destroy_compress does not release it. It is
    // freed here once its bytes have been copied.
    std::free (out);
    return bytes;
}

Bytes makePng (const Picture& picture, const PngOptions& options)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32> (picture.width);
    image.height = static_cast<png_uint_32> (picture.height);
    image.format = options.alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

    // The pixels are repacked without gaps, 4 or 3 bytes each to match image.format. That is why a
    // row stride of 0, meaning tightly packed rows, can be passed below.
    Bytes pixels;
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        pixels.insert (pixels.end(), picture.rgba.begin() + static_cast<long> (i),
                       picture.rgba.begin() + static_cast<long> (i + (options.alpha ? 4 : 3)));

    png_alloc_size_t size = 0;
    // A null buffer makes libpng report the size needed. The second call does the writing and sets
    // size to the bytes actually used, to which the vector is then cut.
    png_image_write_to_memory (&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes png (size);
    png_image_write_to_memory (&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
    png.resize (size);

    if (options.physUnit >= 0)
    {
        // The pHYs body is 9 bytes: two 4-byte densities and the unit byte.
        Bytes body;
        put32be (body, options.physX);
        put32be (body, options.physY);
        body.push_back (static_cast<uint8_t> (options.physUnit));
        insertPngChunk (png, "pHYs", body);
    }
    if (!options.iccProfile.empty())
    {
        // The iCCP body starts with a profile name and its terminating zero, then the compression
        // method, where 0 means zlib deflate. The compressed profile follows.
        Bytes body{'i', 'c', 'c', 0, 0};
        // compressBound gives the worst-case length. compress then overwrites packed with the real
        // length, and only that many bytes go into the chunk.
        uLongf packed = compressBound (static_cast<uLong> (options.iccProfile.size()));
        Bytes z (packed);
        compress (z.data(), &packed, options.iccProfile.data(),
                  static_cast<uLong> (options.iccProfile.size()));
        body.insert (body.end(), z.begin(), z.begin() + static_cast<long> (packed));
        insertPngChunk (png, "iCCP", body);
    }
    return png;
}

Bytes makeTiff (const Picture& picture, const TiffOptions& options)
{
    // Declared before the TIFF handle and kept until the return, because the file is deleted when
    // this object is destroyed and must still exist when it is read back.
    juce::TemporaryFile temp (".tif");
    TIFF* tif = TIFFOpen (temp.getFile().getFullPathName().toRawUTF8(), "w");
    // cmyk takes precedence over alpha. Both use four samples, but for CMYK the fourth byte is K,
    // so the extra-sample tag is written only for RGB with alpha.
    const int samples = options.cmyk ? 4 : (options.alpha ? 4 : 3);
    TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t> (picture.width));
    TIFFSetField (tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t> (picture.height));
    TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, options.bitsPerSample);
    TIFFSetField (tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, options.cmyk ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_RGB);
    TIFFSetField (tif, TIFFTAG_COMPRESSION, options.compression);
    TIFFSetField (tif, TIFFTAG_ORIENTATION, options.orientation);
    TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, options.rowsPerStrip);
    if (options.alpha && !options.cmyk)
    {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField (tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (options.resolutionX > 0.0f)
    {
        TIFFSetField (tif, TIFFTAG_XRESOLUTION, options.resolutionX);
        TIFFSetField (tif, TIFFTAG_YRESOLUTION, options.resolutionY);
        TIFFSetField (tif, TIFFTAG_RESOLUTIONUNIT, options.resolutionUnit);
    }
    if (!options.iccProfile.empty())
        TIFFSetField (tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t> (options.iccProfile.size()),
                      options.iccProfile.data());

    const size_t bytesPerSample = options.bitsPerSample == 16 ? 2 : 1;
    std::vector<uint8_t> row (static_cast<size_t> (picture.width) * static_cast<size_t> (samples) *
                              bytesPerSample);
    for (int y = 0; y < picture.height; ++y)
    {
        // o is the byte position in the row; it restarts for each row and advances by 1 or 2 per
        // sample.
        size_t o = 0;
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < samples; ++c)
            {
                const uint8_t v = picture.at (x, y)[c];
                if (bytesPerSample == 2)
                {
                    // Multiplying by 257 repeats the byte in both halves, so 0 stays 0 and 255
                    // becomes 65535. For example 200 becomes 51400, which is 0xC8C8.
                    const uint16_t wide = static_cast<uint16_t> (v * 257);
                    std::memcpy (row.data() + o, &wide, 2);
                    o += 2;
                }
                else
                    row[o++] = v;
            }
        TIFFWriteScanline (tif, row.data(), static_cast<uint32_t> (y), 0);
    }
    // Closing flushes the last strip and writes the directory, so the file is complete only after
    // this and must not be read earlier.
    TIFFClose (tif);
    return readBytes (temp.getFile());
}

Bytes makeBmp (const Picture& picture, int32_t pixelsPerMetre)
{
    // Rounds a row up to a multiple of 4 bytes, as BMP requires. Width 2 needs 6 bytes and gets 8;
    // width 4 needs 12 and stays at 12.
    const uint32_t rowBytes = (static_cast<uint32_t> (picture.width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t> (picture.height);
    Bytes b{'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header. A 2 x 2 picture has 16 data
    // bytes, giving a file size of 70.
    put32le (b, 54 + dataBytes);
    put32le (b, 0);
    put32le (b, 54);
    put32le (b, 40);
    put32le (b, static_cast<uint32_t> (picture.width));
    put32le (b, static_cast<uint32_t> (picture.height)); // positive: bottom row first
    put16le (b, 1);
    put16le (b, 24);
    put32le (b, 0);
    put32le (b, dataBytes);
    put32le (b, static_cast<uint32_t> (pixelsPerMetre));
    put32le (b, static_cast<uint32_t> (pixelsPerMetre));
    put32le (b, 0);
    put32le (b, 0);
    for (int y = picture.height - 1; y >= 0; --y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            const uint8_t* p = picture.at (x, y);
            // BMP stores blue, green, red; alpha is dropped.
            b.insert (b.end(), {p[2], p[1], p[0]});
        }
        for (uint32_t pad = static_cast<uint32_t> (picture.width) * 3; pad < rowBytes; ++pad)
            b.push_back (0);
    }
    return b;
}

Bytes makePsd (const Picture& picture, double resolution, const Bytes& iccProfile)
{
    Bytes b{'8', 'B', 'P', 'S'};
    put16be (b, 1);
    b.insert (b.end(), 6, 0);
    put16be (b, 3); // channels
    // Height comes before width here, the reverse of the order in the BMP and GIF headers.
    put32be (b, static_cast<uint32_t> (picture.height));
    put32be (b, static_cast<uint32_t> (picture.width));
    put16be (b, 8);
    put16be (b, 3); // RGB
    put32be (b, 0); // colour mode data

    Bytes resources;
    // Appends one resource block. The size field holds the true length, while an odd body gets a
    // zero byte after it that is not counted, so the next block starts at an even position.
    auto addResource = [&] (int id, const Bytes& body)
    {
        resources.insert (resources.end(), {'8', 'B', 'I', 'M'});
        put16be (resources, static_cast<uint32_t> (id));
        put16be (resources, 0); // empty name, padded
        put32be (resources, static_cast<uint32_t> (body.size()));
        resources.insert (resources.end(), body.begin(), body.end());
        if (body.size() % 2 != 0)
            resources.push_back (0);
    };
    if (resolution > 0.0)
    {
        Bytes body;
        // 16.16 fixed point: 300 pixels per inch becomes 300 x 65536 = 19660800, or 0x012C0000.
        // The same value is written for both directions.
        const auto fixed = static_cast<uint32_t> (resolution * 65536.0);
        put32be (body, fixed);
        put16be (body, 1);
        put16be (body, 1);
        put32be (body, fixed);
        put16be (body, 1);
        put16be (body, 1);
        addResource (0x03ED, body);
    }
    if (!iccProfile.empty())
        addResource (1039, iccProfile);
    // The section length is known only once the resources are built, so they are collected in a
    // separate vector first. It includes their padding bytes. With no resources it is 0.
    put32be (b, static_cast<uint32_t> (resources.size()));
    b.insert (b.end(), resources.begin(), resources.end());

    put32be (b, 0); // layer and mask information
    put16be (b, 0); // raw image data, one channel after the other
    // The channel loop is outermost, so a whole plane is written before the next: two pixels come
    // out as R0 R1 G0 G1 B0 B1.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                b.push_back (picture.at (x, y)[c]);
    return b;
}

namespace
{
// Opens a DNG of 16-bit samples through libtiff and writes the tags every one made here shares: a
// camera that sees linear sRGB, shot under D65 with a neutral white balance.
TIFF* startDng (const juce::TemporaryFile& temp, int width, int height, int samples, int photometric,
                int orientation)
{
    // The caller keeps ownership of temp and must close the returned handle before reading the
    // file. Tags special to one kind of DNG have to be set before the first scanline is written.
    TIFF* tif = TIFFOpen (temp.getFile().getFullPathName().toRawUTF8(), "w");
    TIFFSetField (tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t> (width));
    TIFFSetField (tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t> (height));
    TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField (tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // One strip holds the whole picture.
    TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t> (height));
    TIFFSetField (tif, TIFFTAG_ORIENTATION, orientation);
    TIFFSetField (tif, TIFFTAG_MAKE, "Test");
    TIFFSetField (tif, TIFFTAG_MODEL, "Camera");
    const uint8_t version[4] = {1, 4, 0, 0};
    TIFFSetField (tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField (tif, TIFFTAG_UNIQUECAMERAMODEL, "Test Camera");
    // XYZ to camera: the camera sees linear sRGB.
    float xyzToCamera[9] = {3.2406f, -1.5372f, -0.4986f, -0.9689f, 1.8758f,
                            0.0415f, 0.0557f,  -0.2040f, 1.0570f};
    TIFFSetField (tif, TIFFTAG_COLORMATRIX1, 9, xyzToCamera);
    float neutral[3] = {1.0f, 1.0f, 1.0f};
    TIFFSetField (tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    TIFFSetField (tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21); // D65
    return tif;
}
} // namespace

Bytes makeLinearDng (int width, int height, int orientation)
{
    juce::TemporaryFile temp (".dng");
    TIFF* tif = startDng (temp, width, height, 3, 34892 /* linear raw */, orientation);
    std::vector<uint16_t> row (static_cast<size_t> (width) * 3);
    for (int y = 0; y < height; ++y)
    {
        // Integer division puts the middle row of an odd height in the lower half: with 5 rows,
        // rows 0 and 1 are warm and rows 2 to 4 grey.
        const bool top = y < height / 2;
        for (size_t x = 0; x < static_cast<size_t> (width); ++x)
        {
            row[3 * x] = top ? 40000 : 8000;
            row[3 * x + 1] = top ? 20000 : 8000;
            row[3 * x + 2] = top ? 5000 : 8000;
        }
        TIFFWriteScanline (tif, row.data(), static_cast<uint32_t> (y), 0);
    }
    TIFFClose (tif);
    return readBytes (temp.getFile());
}

Bytes makeBayerDng (int width, int height)
{
    juce::TemporaryFile temp (".dng");
    TIFF* tif = startDng (temp, width, height, 1, PHOTOMETRIC_CFA, 1);
    const uint16_t repeat[2] = {2, 2};
    TIFFSetField (tif, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    // The colour codes are 0 red, 1 green, 2 blue, read row by row over the 2 x 2 cell. The red
    // and blue tests in the loop below must match this pattern.
    const uint8_t rggb[4] = {0, 1, 1, 2};
    TIFFSetField (tif, TIFFTAG_CFAPATTERN, 4, rggb);
    std::vector<uint16_t> row (static_cast<size_t> (width));
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // A linear congruential generator with a fixed seed, so the noise is the same on every
            // call. Unsigned arithmetic wraps modulo 2^32 by definition.
            noise = noise * 1664525u + 1013904223u;
            const bool red = (y & 1) == 0 && (x & 1) == 0, blue = (y & 1) == 1 && (x & 1) == 1;
            // Red and blue stay below 60000 and green below 30000, because x / width and y /
            // height are less than 1. The multiplication comes first, as the integer quotient
            // alone would be 0.
            const int level = red    ? 60000 * x / width
                              : blue ? 60000 * y / height
                                     : 30000 * (x + y) / (width + height);
            // Shifting by 21 keeps the top 11 bits, which is 0 to 2047. The largest sum is below
            // 62047, so it fits in 16 bits.
            row[static_cast<size_t> (x)] = static_cast<uint16_t> (level + static_cast<int> (noise >> 21));
        }
        TIFFWriteScanline (tif, row.data(), static_cast<uint32_t> (y), 0);
    }
    TIFFClose (tif);
    return readBytes (temp.getFile());
}

Bytes makeGif()
{
    return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0xf1, 0x03, 0x00,
            0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x21,
            0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x02,
            0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x44, 0x34, 0x05, 0x00, 0x3b};
}

namespace
{
// Overwrites bytes in place, low byte first, so the vector must already reach past at + 1; nothing
// is grown here.
void put16At (Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t> (v);
    b[at + 1] = static_cast<uint8_t> (v >> 8);
}
void put32At (Bytes& b, size_t at, uint32_t v)
{
    put16At (b, at, v & 0xffff);
    put16At (b, at + 2, v >> 16);
}
// The shift binds tighter than the bitwise or, so the second byte becomes the high one: 34 12
// reads as 0x1234.
uint32_t get16At (const Bytes& b, size_t at)
{
    return b[at] | static_cast<uint32_t> (b[at + 1]) << 8;
}
uint32_t get32At (const Bytes& b, size_t at)
{
    return get16At (b, at) | get16At (b, at + 2) << 16;
}

// Works out the full layout before writing any sample, since the directory in front must hold the
// offsets of data that follows it. A null picture means only the size is known and samples inside
// it become 0x80.
Bytes rawTiff (const Picture* picture, uint32_t w, uint32_t h, const RawTiffLayout& layout)
{
    const bool rgb = layout.extraSamples < 0;
    const uint32_t samples = rgb ? 3u : 1u + static_cast<uint32_t> (layout.extraSamples);
    const uint32_t sampleBytes = layout.bitsPerSample == 16 ? 2 : 1;
    // With separate planes, each plane has its own full set of strips or tiles and a pixel takes
    // one sample in it. Interleaved, there is one set and a pixel takes all its samples.
    const uint32_t planes = layout.planar ? samples : 1;
    const uint32_t perPixel = (layout.planar ? 1 : samples) * sampleBytes;
    const bool tiled = layout.tileSide > 0;
    const uint32_t pieceW = tiled ? layout.tileSide : w;
    const uint32_t pieceH = tiled ? layout.tileSide : (layout.rowsPerStrip > 0 ? layout.rowsPerStrip : h);
    // Both divisions round up: width 10 with tiles of 4 gives (10 + 3) / 4 = 3 across. Strips span
    // the width, so across is 1. Without tiles the width is a divisor, as is the height when
    // rowsPerStrip is 0, so neither may be 0.
    const uint32_t across = (w + pieceW - 1) / pieceW, down = (h + pieceH - 1) / pieceH;
    const uint32_t pieces = across * down * planes;
    // For 5 rows in strips of 2, strip 2 has min (2, 5 - 4) = 1 row. Tiles are stored at full size
    // even at the edge. The product is 64-bit because pieces can be very large.
    auto pieceBytes = [&] (uint32_t row) // the last strip holds only the rows left
    { return uint64_t{pieceW} * (tiled ? pieceH : std::min (pieceH, h - row * pieceH)) * perPixel; };

    // Header, directory, then its arrays (bits, extra samples, offsets, counts), then the data.
    struct Entry
    {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // TIFF wants directory entries in ascending tag order, which is why strip and tile tags are
    // added in separate steps. Type 3 is a 16-bit value and type 4 a 32-bit one. A value of 0
    // marks an entry filled in later.
    std::vector<Entry> entries = {{256, 4, 1, w},
                                  {257, 4, 1, h},
                                  {258, 3, samples, 0},
                                  {259, 3, 1, layout.compression},
                                  {262, 3, 1, rgb ? 2u : 1u}};
    if (!tiled)
        entries.push_back ({273, 4, pieces, 0});
    entries.push_back ({277, 3, 1, samples});
    if (!tiled)
        entries.insert (entries.end(), {{278, 4, 1, pieceH}, {279, 4, pieces, 0}});
    entries.push_back ({284, 3, 1, layout.planar ? 2u : 1u});
    if (tiled)
        entries.insert (entries.end(),
                        {{322, 4, 1, pieceW}, {323, 4, 1, pieceH}, {324, 4, pieces, 0}, {325, 4, pieces, 0}});
    if (samples > (rgb ? 3u : 1u))
        entries.push_back ({338, 3, samples - (rgb ? 3u : 1u), 0});

    Bytes b{'I', 'I', 42, 0, 8, 0, 0, 0};
    // The directory is a 2-byte count, 12 bytes per entry and a 4-byte link to the next one.
    // resize fills with zeros, so the link stays 0 and no further directory follows. Ten entries,
    // as for RGB in strips, put the arrays at 8 + 2 + 120 + 4 = 134.
    const size_t directoryAt = 8, arraysAt = directoryAt + 2 + 12 * entries.size() + 4;
    b.resize (arraysAt);
    put16At (b, directoryAt, static_cast<uint32_t> (entries.size()));
    // Where each entry's values are to be written; 0 means nothing is left to fill in. It cannot
    // be a real position, since the header is there.
    std::vector<size_t> arrayOf (entries.size(), 0);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const size_t bytes = size_t{e.count} * (e.type == 3 ? 2 : 4);
        const size_t at = directoryAt + 2 + 12 * i;
        put16At (b, at, e.tag);
        put16At (b, at + 2, e.type);
        put32At (b, at + 4, e.count);
        if (bytes <= 4 && e.value != 0)
            e.type == 3 ? put16At (b, at + 8, e.value) : put32At (b, at + 8, e.value);
        else
        {
            // Values of at most 4 bytes live inside the entry, larger ones in an array behind the
            // directory. For RGB in one strip, the three bit depths take 6 bytes at 134, while the
            // single strip offset stays in its entry.
            arrayOf[i] = bytes <= 4 ? at + 8 : b.size();
            if (bytes > 4)
            {
                put32At (b, at + 8, static_cast<uint32_t> (b.size()));
                // Odd lengths get a padding byte so the next array starts at an even position.
                b.resize (b.size() + bytes + bytes % 2);
            }
        }
    }
    // The arrays have their final size only now, so the data offsets need this second pass over
    // the entries.
    uint64_t dataAt = b.size();
    for (size_t i = 0; i < entries.size(); ++i)
        for (uint32_t k = 0; arrayOf[i] != 0 && k < entries[i].count; ++k)
        {
            // The grid of pieces repeats for each plane, so the remainder gives the place within
            // the plane. The row matters because the last strip may be shorter.
            const uint32_t piece = k % (across * down), row = piece / across;
            switch (entries[i].tag)
            {
            case 258:
                put16At (b, arrayOf[i] + 2 * k, static_cast<uint32_t> (layout.bitsPerSample));
                break;
            case 338:
                put16At (b, arrayOf[i] + 2 * k, 0); // unspecified
                break;
            case 273:
            case 324:
                put32At (b, arrayOf[i] + 4 * k, static_cast<uint32_t> (dataAt));
                // Pieces lie back to back, each starting where the previous one ends. After the
                // loop dataAt is the length of the complete file, which the cut-off below relies
                // on.
                dataAt += pieceBytes (row);
                break;
            default: // byte counts
                put32At (b, arrayOf[i] + 4 * k, static_cast<uint32_t> (pieceBytes (row)));
                break;
            }
        }

    // The data, piece by piece, up to fileBytes.
    const uint64_t end = std::min (dataAt, layout.fileBytes);
    for (uint32_t k = 0; k < pieces && b.size() < end; ++k)
    {
        const uint32_t plane = k / (across * down), piece = k % (across * down);
        const uint32_t x0 = (piece % across) * pieceW, y0 = (piece / across) * pieceH;
        // Tiles run on past the bottom and right edges to their full size, while strips stop at
        // the last row. Testing the size per pixel stops the work soon after the limit, however
        // large the picture.
        for (uint32_t y = y0; y < y0 + pieceH && (tiled || y < h) && b.size() < end; ++y)
            for (uint32_t x = x0; x < x0 + pieceW && b.size() < end; ++x)
                for (uint32_t c = layout.planar ? plane : 0; c < (layout.planar ? plane + 1 : samples); ++c)
                {
                    // Positions outside the picture stay 0: at width 10 the third tile of side 4
                    // covers x = 8 to 11, and 10 and 11 are padding.
                    uint8_t v = 0;
                    if (x < w && y < h)
                        v = picture == nullptr || (!rgb && c > 0)
                                ? 0x80
                                : picture->at (static_cast<int> (x), static_cast<int> (y))[rgb ? c : 0];
                    // For 16 bits the byte is written twice, the same as multiplying by 257, and
                    // the result does not depend on byte order.
                    b.insert (b.end(), sampleBytes, v);
                }
    }
    // A pixel's samples are written without a check between them, so the data can pass the limit
    // slightly. This also cuts the header or directory when fileBytes is smaller than they are.
    if (b.size() > end)
        b.resize (static_cast<size_t> (end));
    return b;
}
} // namespace

Bytes makeRawTiff (const Picture& picture, const RawTiffLayout& layout)
{
    return rawTiff (&picture, static_cast<uint32_t> (picture.width), static_cast<uint32_t> (picture.height),
                    layout);
}

Bytes makeRawTiff (uint32_t width, uint32_t height, const RawTiffLayout& layout)
{
    return rawTiff (nullptr, width, height, layout);
}

Bytes withTiffDirectoryFirst (const Bytes& tiff)
{
    // Bytes 4 to 7 of the header hold the directory's position. The input must be little-endian
    // with its picture data between byte 8 and the directory, as only that range is carried over
    // as a block.
    const uint32_t oldAt = get32At (tiff, 4);
    const uint32_t count = get16At (tiff, oldAt);
    const size_t directoryBytes = 2 + 12 * size_t{count} + 4;
    // New layout: header, directory, the values it points to past it, then the old bytes 8..oldAt.
    Bytes front (tiff.begin(), tiff.begin() + 8);
    put32At (front, 4, 8);
    front.insert (front.end(), tiff.begin() + oldAt,
                  tiff.begin() + static_cast<long> (oldAt + directoryBytes));
    // The link to a following directory is cleared, because its old position would no longer be
    // valid.
    put32At (front, 8 + directoryBytes - 4, 0); // first picture only
    const auto typeBytes = [] (uint32_t type)
    {
        return type == 3 || type == 8                  ? 2u
               : type == 4 || type == 9 || type == 11  ? 4u
               : type == 5 || type == 10 || type == 12 ? 8u
                                                       : 1u;
    };
    std::vector<std::pair<size_t, size_t>> moved; // (entry, old offset) of values stored apart
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t e = 8 + 2 + 12 * size_t{i};
        const size_t bytes = size_t{get32At (front, e + 4)} * typeBytes (get16At (front, e + 2));
        if (bytes > 4)
        {
            const uint32_t old = get32At (front, e + 8);
            // The new position is the present end of front, so it must be stored before the values
            // are appended. They are copied from their old place, wherever in the file that was.
            put32At (front, e + 8, static_cast<uint32_t> (front.size()));
            front.insert (front.end(), tiff.begin() + old, tiff.begin() + static_cast<long> (old + bytes));
            if (front.size() % 2 != 0)
                front.push_back (0);
        }
    }
    // Old byte 8 will land at front.size(), so that is the distance everything moves. If front is
    // 300 bytes long, the shift is 292 and offset 8 becomes 300. It must be taken after the last
    // value is appended and before the old data is.
    const uint32_t shift = static_cast<uint32_t> (front.size() - 8);
    // Data offsets (strips, tiles, JPEG tables and the like lie in the old bytes 8..oldAt) move by shift.
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t e = 8 + 2 + 12 * size_t{i};
        const uint32_t tag = get16At (front, e), n = get32At (front, e + 4);
        // Only strip offsets (273) and tile offsets (324) are adjusted, and they are handled as
        // 32-bit numbers.
        if (tag != 273 && tag != 324)
            continue;
        // A single offset sits in the entry itself. Several sit in the array copied above, which
        // the entry already points to at its new position.
        if (n == 1)
            put32At (front, e + 8, get32At (front, e + 8) + shift);
        else
            for (uint32_t k = 0; k < n; ++k)
            {
                const size_t at = get32At (front, e + 8) + 4 * size_t{k};
                put32At (front, at, get32At (front, at) + shift);
            }
    }
    front.insert (front.end(), tiff.begin() + 8, tiff.begin() + oldAt);
    return front;
}

Bytes makeRampGif (int width, int height)
{
    Bytes b{'G', 'I', 'F', '8', '9', 'a'};
    put16le (b, static_cast<uint32_t> (width));
    put16le (b, static_cast<uint32_t> (height));
    // The low three bits of the first byte are 6, and the table size is 2^(6 + 1) = 128.
    b.insert (b.end(), {0xf6, 0x00, 0x00}); // a global table of 128 entries
    for (int i = 0; i < 128; ++i)
        b.insert (b.end(), 3, static_cast<uint8_t> (2 * i));
    b.push_back (0x2c);
    put16le (b, 0);
    put16le (b, 0);
    put16le (b, static_cast<uint32_t> (width));
    put16le (b, static_cast<uint32_t> (height));
    b.push_back (0x00);
    b.push_back (7); // 8-bit codes: 128 clear, 129 end
    Bytes codes;
    for (int i = 0; i < width * height; ++i)
    {
        // After a clear, the decoder adds about one table entry per code, starting at 130, and
        // would switch to 9-bit codes near entry 256. Clearing every 100 pixels keeps it below
        // that, so each code remains exactly one byte.
        if (i % 100 == 0)
            codes.push_back (128);
        codes.push_back (static_cast<uint8_t> ((i % width + 3 * (i / width)) % 128));
    }
    codes.push_back (129);
    // GIF data is split into blocks of at most 255 bytes, each led by its length: 300 codes become
    // blocks of 255 and 45. The zero byte after the loop ends the data.
    for (size_t at = 0; at < codes.size(); at += 255)
    {
        const size_t n = std::min<size_t> (255, codes.size() - at);
        b.push_back (static_cast<uint8_t> (n));
        b.insert (b.end(), codes.begin() + static_cast<long> (at),
                  codes.begin() + static_cast<long> (at + n));
    }
    b.push_back (0);
    b.push_back (0x3b);
    return b;
}

Bytes linearRgbProfile()
{
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* linear = cmsBuildGamma (nullptr, 1.0);
    // The three channels share one curve, so it is freed only once, after the profile has taken
    // its own copy. saveProfile then closes the profile.
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsHPROFILE profile = cmsCreateRGBProfile (&white, &primaries, curves);
    cmsFreeToneCurve (linear);
    return saveProfile (profile);
}

Bytes linearGrayProfile()
{
    cmsToneCurve* linear = cmsBuildGamma (nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile (cmsD50_xyY(), linear);
    cmsFreeToneCurve (linear);
    return saveProfile (profile);
}

Bytes makePngClaimingSize (uint32_t width, uint32_t height)
{
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto big = [] (uint32_t v) {
        return Bytes{uint8_t (v >> 24), uint8_t (v >> 16), uint8_t (v >> 8), uint8_t (v)};
    };
    // Appends to out, so the calls must follow the file's chunk order. Type and data are joined
    // first because the checksum covers both, while the length counts the data only.
    const auto chunk = [&] (const char* type, const Bytes& data)
    {
        const auto length = big (static_cast<uint32_t> (data.size()));
        out.insert (out.end(), length.begin(), length.end());
        Bytes typed (type, type + 4);
        typed.insert (typed.end(), data.begin(), data.end());
        out.insert (out.end(), typed.begin(), typed.end());
        const auto crc =
            big (static_cast<uint32_t> (crc32 (0, typed.data(), static_cast<uInt> (typed.size()))));
        out.insert (out.end(), crc.begin(), crc.end());
    };
    // The claimed size goes in before the checksum is computed, so the header's checksum matches
    // it. These 8 bytes and the 5 below make up the 13 of IHDR.
    auto header = big (width);
    const auto h = big (height);
    header.insert (header.end(), h.begin(), h.end());
    header.insert (header.end(), {8, 6, 0, 0, 0});
    chunk ("IHDR", header);
    chunk ("IDAT", {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    chunk ("IEND", {});
    return out;
}

Bytes makeJpegClaimingSize (uint16_t width, uint16_t height)
{
    // Default options write no JFIF marker and no profile, so no such bytes precede the frame
    // header the search looks for.
    auto bytes = makeJpeg (gradientPicture (16, 16));
    // Starts after the 2-byte start marker and takes the first baseline (0xc0) or progressive
    // (0xc2) frame header. The bound keeps i + 8 inside the vector.
    for (size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2))
        {
            // After the 2-byte marker come a 2-byte length and a precision byte, so height is at i
            // + 5 and width at i + 7, both high byte first.
            bytes[i + 5] = uint8_t (height >> 8), bytes[i + 6] = uint8_t (height);
            bytes[i + 7] = uint8_t (width >> 8), bytes[i + 8] = uint8_t (width);
            break;
        }
    return bytes;
}

Bytes readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* p = static_cast<const uint8_t*> (block.getData());
    // An empty file gives an empty vector. The bytes are copied because block is destroyed on
    // return.
    return Bytes (p, p + block.getSize());
}

void writeBytes (const juce::File& file, const Bytes& bytes)
{
    file.replaceWithData (bytes.data(), bytes.size());
}
} // namespace sxtest
