// The JPEG and PNG writers, checked by parsing their output with libjpeg and libpng, and the raw
// "JRA" format.
#include "helpers/DamagedPictures.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/PhotoLoading.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/PhotoFixtures.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace
{
// Fills each pixel from its own coordinates, so a swapped row, column or channel shows up in a
// comparison. The casts wrap: at x = 7 red is 290, stored as 34. Alpha is 255 - x * 50, so in an
// ARGB image up to eight pixels wide only column 0 is opaque; an RGB image drops the alpha and
// every pixel reads back opaque.
juce::Image makeTestImage (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image image (format, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (
                x, y,
                juce::Colour::fromRGBA ((juce::uint8) (x * 40 + 10), (juce::uint8) (y * 70 + 20),
                                        (juce::uint8) (x * y * 9 + 30), (juce::uint8) (255 - x * 50)));
    return image;
}

// Sets "resX" and "resY" unless void (absent).
juce::Image withResolution (juce::Image image, const juce::var& resX, const juce::var& resY)
{
    // An unset property and a set one take different paths in the writers, so a void var must
    // leave the property out and not store a void. juce::Image is a shared handle, so the
    // properties land on the caller's image too, although it is passed by value.
    if (!resX.isVoid())
        image.getProperties()->set ("resX", resX);
    if (!resY.isVoid())
        image.getProperties()->set ("resY", resY);
    return image;
}

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failed write the
// caller still gets whatever bytes reached the stream, and its own checks run on those.
juce::MemoryBlock writeWith (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

// The starting values, false and -1, are what readJpegHeader returns when libjpeg gives up, so a
// failed read cannot pass for a density of 0 or a unit of 0.
struct JpegHeader
{
    bool sawJfif = false;
    int unit = -1, densityX = -1, densityY = -1;
    std::vector<std::pair<int, std::string>> markers; // APPn and COM markers in file order
};

// manager must stay the first member: libjpeg hands back only a pointer to its jpeg_error_mgr, and
// the error handler casts that pointer to the whole struct to reach jump.
struct JpegErrorTrap
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Has libjpeg parse the file as far as its frame and scan headers, with no pixel decoded, and
// copies out the density and the saved markers. A libjpeg error lands in the setjmp branch, which
// fails the test and returns the header still at its defaults.
JpegHeader readJpegHeader (const juce::MemoryBlock& file)
{
    JpegHeader header;
    jpeg_decompress_struct info{};
    JpegErrorTrap trap;
    info.err = jpeg_std_error (&trap.manager);
    // error_exit must not return, as libjpeg goes on in an undefined state if it does; jumping out
    // replaces the default handler, which would end the whole test process.
    trap.manager.error_exit = [] (j_common_ptr c)
    { std::longjmp (reinterpret_cast<JpegErrorTrap*> (c->err)->jump, 1); };
    // Set before jpeg_create_decompress, since that call can already report an error. The zeroed
    // info makes the destroy call valid even then. The jump skips destructors, so keep C++ objects
    // that own memory out of the libjpeg calls below; the strings are built only after the last
    // call that can fail.
    if (setjmp (trap.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        ADD_FAILURE() << "libjpeg could not read the header";
        return header;
    }
    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, static_cast<const unsigned char*> (file.getData()),
                  static_cast<unsigned long> (file.getSize()));
    // Markers are discarded unless asked for before jpeg_read_header. The limit of 0xffff is above
    // the longest possible payload, 65533 bytes, so none is cut. APP0 is still parsed as the JFIF
    // header when it is saved as well.
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers (&info, JPEG_APP0 + m, 0xffff);
    jpeg_save_markers (&info, JPEG_COM, 0xffff);
    jpeg_read_header (&info, TRUE);
    header.sawJfif = info.saw_JFIF_marker;
    header.unit = info.density_unit;
    header.densityX = info.X_density;
    header.densityY = info.Y_density;
    // The list lives in memory that libjpeg frees on destroy, so it is copied first. Payloads hold
    // zero bytes and have no terminator, hence the explicit length.
    for (auto* m = info.marker_list; m != nullptr; m = m->next)
        header.markers.emplace_back (m->marker,
                                     std::string (reinterpret_cast<const char*> (m->data), m->data_length));
    jpeg_destroy_decompress (&info);
    return header;
}

struct PngPhys
{
    bool present = false;
    png_uint_32 x = 0, y = 0;
    int unit = -1;
    int colourType = -1;
};

// Reads the chunks before the image data through the low-level libpng interface, as the simplified
// one gives no access to pHYs. The simplified reader runs first only to confirm that it accepts
// the same header; its state is freed at once because the read is never finished.
PngPhys readPngPhys (const juce::MemoryBlock& file)
{
    PngPhys result;
    png_image probe{};
    probe.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE (png_image_begin_read_from_memory (&probe, file.getData(), file.getSize()));
    png_image_free (&probe);

    // The read position over the block, handed to libpng as its io pointer; it must outlive every
    // read, so it sits beside the png struct in this function.
    struct Reader
    {
        const juce::MemoryBlock* file;
        size_t pos = 0;
    } reader{&file};
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct (png);
    // With no error function given, libpng's default one prints the message and jumps here,
    // including for the "short" error raised by the read callback below.
    if (setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_read_struct (&png, &info, nullptr);
        ADD_FAILURE() << "libpng could not read the header";
        return result;
    }
    png_set_read_fn (png, &reader,
                     [] (png_structp p, png_bytep data, png_size_t n)
                     {
                         auto* r = static_cast<Reader*> (png_get_io_ptr (p));
                         // png_error does not return, so the copy below runs only when all n bytes
                         // are present.
                         if (r->pos + n > r->file->getSize())
                             png_error (p, "short");
                         std::memcpy (data, static_cast<const char*> (r->file->getData()) + r->pos, n);
                         r->pos += n;
                     });
    png_read_info (png, info);
    result.colourType = png_get_color_type (png, info);
    int unit = -1;
    // Returns 0 and leaves the outputs alone when the file has no pHYs chunk; unit then stays -1,
    // which no valid chunk gives.
    result.present = png_get_pHYs (png, info, &result.x, &result.y, &unit) != 0;
    result.unit = unit;
    png_destroy_read_struct (&png, &info, nullptr);
    return result;
}

// Stores one marker the way the JPEG writer looks for it: the code under "Marker0" and the payload
// under "MarkerData0", as text in JUCE's own base64 form, which starts with the size and is not
// the standard encoding. markerCount is left to the caller, so a test can make it disagree with
// the markers set.
void setMarker (juce::Image& image, int index, int code, const juce::MemoryBlock& payload)
{
    auto* p = image.getProperties();
    p->set ("Marker" + juce::String (index), code);
    p->set ("MarkerData" + juce::String (index), payload.toBase64Encoding());
}
} // namespace

TEST (JpegWriter, WritesDensityFromResolutionProperties)
{
    struct Case
    {
        juce::var resX, resY;
        int expectX, expectY;
    };
    // Without properties the density is 72. Numbers are cut and not rounded, so 299.9 gives 299,
    // and a numeric string counts as its number. Unit 1, checked below, is dots per inch.
    const Case cases[] = {{{}, {}, 72, 72}, {300, 150, 300, 150}, {299.9, "96", 299, 96}};
    for (const auto& c : cases)
    {
        const auto image = withResolution (makeTestImage (juce::Image::RGB, 8, 6), c.resX, c.resY);
        SxJPEGImageFormat jpeg;
        const auto header = readJpegHeader (writeWith (jpeg, image));
        EXPECT_TRUE (header.sawJfif);
        EXPECT_EQ (header.unit, 1);
        EXPECT_EQ (header.densityX, c.expectX);
        EXPECT_EQ (header.densityY, c.expectY);
    }
}

TEST (JpegWriter, WritesExtraMarkersInOrderAndSkipsDuplicateJfifHeader)
{
    auto image = makeTestImage (juce::Image::ARGB, 5, 4);
    // The lengths are explicit because the payloads contain zero bytes. The 14 bytes of the first
    // include the literal's own terminator, and the expected string further down is built with the
    // same 14.
    const juce::MemoryBlock exif ("Exif\0\0payload", 14), icc ("ICC_PROFILE\0x", 13), jfif ("JFIF\0\1\2", 7);
    image.getProperties()->set ("markerCount", 4);
    setMarker (image, 0, 225, exif);
    setMarker (image, 1, 226, icc);
    setMarker (image, 2, 0xE0, jfif); // a second JFIF header: dropped
    setMarker (image, 3, 0xE1, jfif); // the same bytes as APP1: kept

    SxJPEGImageFormat jpeg;
    const auto file = writeWith (jpeg, image);
    const auto header = readJpegHeader (file);
    // Four markers were handed over and one was dropped, so three remain beside the header the
    // writer makes itself. 225 and 226 are 0xE1 and 0xE2, that is APP1 and APP2. Index 3 shows
    // that the drop depends on the marker code as well as on the bytes.
    ASSERT_EQ (header.markers.size(), 4u);
    EXPECT_EQ (header.markers[0].first, 0xE0); // the writer's own JFIF header
    EXPECT_EQ (header.markers[1], std::make_pair (225, std::string ("Exif\0\0payload", 14)));
    EXPECT_EQ (header.markers[2], std::make_pair (226, std::string ("ICC_PROFILE\0x", 13)));
    EXPECT_EQ (header.markers[3], std::make_pair (0xE1, std::string ("JFIF\0\1\2", 7)));

    // The markers precede the image data: the decoder still reads the picture.
    const auto decoded = sx::loadImageFromMemory (file.getData(), file.getSize());
    EXPECT_EQ (decoded.getWidth(), 5);
    EXPECT_EQ (decoded.getHeight(), 4);
}

TEST (JpegWriter, RefusesMarkersThatCannotBeStoredAndWritesNothing)
{
    struct Case
    {
        int code;
        size_t payloadSize;
        int count;
    };
    // 0xD8 is the start-of-image marker, which carries no payload. A segment's 16-bit length
    // counts its own two bytes, so a payload may have at most 65533: 65534 + 2 = 65536 no longer
    // fits.
    const Case cases[] = {{0xD8, 4, 1}, {0xE1, 65534, 1}, {0xE1, 4, 2} /* count without Marker1 */};
    for (const auto& c : cases)
    {
        auto image = makeTestImage (juce::Image::RGB, 4, 4);
        image.getProperties()->set ("markerCount", c.count);
        setMarker (image, 0, c.code, juce::MemoryBlock (c.payloadSize, true));
        juce::MemoryOutputStream out;
        SxJPEGImageFormat jpeg;
        EXPECT_FALSE (jpeg.writeImageToStream (image, out)) << c.code << " " << c.payloadSize;
        // An empty stream shows that the markers are checked before the first byte goes out, so a
        // refused image leaves no half-written file behind.
        EXPECT_EQ (out.getDataSize(), 0u);
    }
}

TEST (JpegWriter, DefaultQualityIsStoredAndNullImageFails)
{
    SxJPEGImageFormat jpeg;
    juce::MemoryOutputStream out;
    EXPECT_FALSE (jpeg.writeImageToStream (juce::Image(), out));
    writeWith (jpeg, makeTestImage (juce::Image::RGB, 3, 3));
    EXPECT_FLOAT_EQ (jpeg.getQuality(), 0.85f);
}

TEST (PngWriter, WritesPhysChunkFromResolution)
{
    struct Case
    {
        juce::var resX, resY;
        png_uint_32 expectX, expectY;
    };
    // pHYs counts pixels per metre, so a resolution in dots per inch is divided by 0.0254 and cut:
    // 72 gives 2834.6, stored as 2834, and 150 gives 5905.5, stored as 5905. Values out of range
    // are clamped: -5 to 0, and 1.0e12 to 0x7fffffff, the largest integer PNG allows.
    const Case cases[] = {{{}, {}, 2834, 2834}, {300, 150, 11811, 5905}, {-5, 1.0e12, 0, 0x7fffffff}};
    for (const auto& c : cases)
    {
        const auto image = withResolution (makeTestImage (juce::Image::ARGB, 4, 3), c.resX, c.resY);
        SxPNGImageFormat png;
        const auto phys = readPngPhys (writeWith (png, image));
        EXPECT_TRUE (phys.present);
        EXPECT_EQ (phys.unit, PNG_RESOLUTION_METER);
        EXPECT_EQ (phys.x, c.expectX);
        EXPECT_EQ (phys.y, c.expectY);
    }
}

TEST (PngWriter, KeepsPixelsForEveryPixelFormat)
{
    for (auto format : {juce::Image::RGB, juce::Image::ARGB, juce::Image::SingleChannel})
    {
        const auto image = makeTestImage (format, 5, 3);
        SxPNGImageFormat png;
        const auto file = writeWith (png, image);
        // Single-channel images go out as RGB with alpha, like ARGB ones, and not as a grey PNG.
        EXPECT_EQ (readPngPhys (file).colourType,
                   format == juce::Image::RGB ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA);
        const auto decoded = sx::loadImageFromMemory (file.getData(), file.getSize());
        ASSERT_TRUE (decoded.isValid());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                const auto a = image.getPixelAt (x, y), b = decoded.getPixelAt (x, y);
                EXPECT_EQ (a.getAlpha(), b.getAlpha());
                // For the ARGB picture this leaves column 0 alone, as the alphas across a row are
                // 255, 205, 155, 105 and 55; for RGB all fifteen pixels are compared.
                if (a.getAlpha() == 255) // translucent colours round through premultiplication
                {
                    EXPECT_EQ (a.getARGB(), b.getARGB()) << format << " " << x << "," << y;
                }
            }
    }
}

TEST (PngWriter, FailsWhenTheStreamRefusesWrites)
{
    // Turns every write down from the first byte on. The writers must pass that on as false, since
    // a caller has no other sign that nothing was stored.
    struct RefusingStream : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void*, size_t) override { return false; }
    } refusing;
    const auto image = makeTestImage (juce::Image::ARGB, 4, 4);
    SxPNGImageFormat png;
    SxJPEGImageFormat jpeg;
    RAWJuceImageFormat jra;
    EXPECT_FALSE (png.writeImageToStream (image, refusing));
    EXPECT_FALSE (jpeg.writeImageToStream (image, refusing));
    EXPECT_FALSE (jra.writeImageToStream (image, refusing));
}

TEST (RawJuceFormat, ArgbRoundTripKeepsPixelMemory)
{
    const auto image = makeTestImage (juce::Image::ARGB, 3, 2);
    RAWJuceImageFormat jra;
    const auto file = writeWith (jra, image);
    // The header is three letters and three 4-byte integers, 3 + 3 * 4 = 15 bytes, followed by 3 *
    // 2 pixels of 4 bytes. The integers are little-endian, so offsets 3, 7 and 11 hold the low
    // bytes of width, height and the alpha flag.
    ASSERT_EQ (file.getSize(), 15u + 24u);
    const auto* bytes = static_cast<const uint8_t*> (file.getData());
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 3), "JRA");
    EXPECT_EQ (bytes[3], 3);
    EXPECT_EQ (bytes[7], 2);
    EXPECT_EQ (bytes[11], 1);

    const auto decoded = sx::loadImageFromMemory (file.getData(), file.getSize());
    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getFormat(), juce::Image::ARGB);
    const juce::Image::BitmapData a (image, juce::Image::BitmapData::readOnly),
        b (decoded, juce::Image::BitmapData::readOnly);
    // Compared row by row, 3 pixels of 4 bytes each, because the two images may have different
    // line strides and any bytes past the row mean nothing.
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), 12), 0);
}

TEST (RawJuceFormat, RgbAndSingleChannelImagesReadBackAsWritten)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        size_t fileSize;
        int flag;
    };
    // 5 RGB pixels make 15 bytes per row, padded to 16; single-channel goes out as ARGB rows.
    const Case cases[] = {{juce::Image::RGB, 15 + 16 * 3, 0}, {juce::Image::SingleChannel, 15 + 20 * 3, 1}};
    for (const auto& c : cases)
    {
        const auto image = makeTestImage (c.format, 5, 3);
        RAWJuceImageFormat jra;
        const auto file = writeWith (jra, image);
        EXPECT_EQ (file.getSize(), c.fileSize);
        EXPECT_EQ (static_cast<const uint8_t*> (file.getData())[11], c.flag);
        const auto decoded = sx::loadImageFromMemory (file.getData(), file.getSize());
        ASSERT_EQ (decoded.getWidth(), 5);
        ASSERT_EQ (decoded.getHeight(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
            {
                // Single-channel pixels come back as white with their alpha.
                const auto expected =
                    c.format == juce::Image::RGB
                        ? image.getPixelAt (x, y)
                        : juce::Colours::white.withAlpha (image.getPixelAt (x, y).getAlpha());
                EXPECT_EQ (decoded.getPixelAt (x, y).getARGB(), expected.getARGB())
                    << c.format << " " << x << "," << y;
            }
    }
}

TEST (RawJuceFormat, SizesAreCheckedAgainstTheDataPresent)
{
    // Builds a file whose header may claim any size while pixelBytes sets how much data really
    // follows; the filler value does not matter, as only sizes are checked. Another third letter
    // spoils the signature.
    auto header = [] (int w, int h, int flag, size_t pixelBytes, char third = 'A')
    {
        juce::MemoryOutputStream out;
        out.write ("JR", 2);
        out.writeByte (third);
        out.writeInt (w);
        out.writeInt (h);
        out.writeInt (flag);
        for (size_t i = 0; i < pixelBytes; ++i)
            out.writeByte ((char)0x7f);
        return out.getMemoryBlock();
    };
    struct Case
    {
        juce::MemoryBlock file;
        int expectW, expectH;
    };
    // The height comes from the data present, rounded up to whole rows, and not from the header.
    // At width 2 with alpha a row is 8 bytes, so the 28 bytes of the fourth case are 3.5 rows and
    // give 4. Less than a row at 100000 pixels, or no data, gives no image.
    const Case cases[] = {
        {header (100000, 100000, 1, 16), 0, 0},         // not one row present
        {header (0x7fffffff, 0x7fffffff, 0, 64), 0, 0}, // huge both ways
        {header (-4, 3, 1, 48), 0, 0},                  // negative width
        {header (2, 0x7fffffff, 1, 8 * 3 + 4), 2, 4},   // 3.5 rows present: 4 rows, last half filled
        {header (3, 2, 1, 0), 0, 0},                    // header only
        {header (1, 1, 1, 4, 'B'), 0, 0},               // not JRA at all
    };
    for (const auto& c : cases)
    {
        const auto image = sx::loadImageFromMemory (c.file.getData(), c.file.getSize());
        EXPECT_EQ (image.getWidth(), c.expectW);
        EXPECT_EQ (image.getHeight(), c.expectH);
    }

    // A stream of unknown length is measured by reading it.
    struct UnknownLength : juce::MemoryInputStream
    {
        using juce::MemoryInputStream::MemoryInputStream;
        juce::int64 getTotalLength() override { return -1; }
    };
    const auto file = header (2, 1000, 1, 8 * 2);
    // The false means the stream reads from file directly without copying it, so file has to
    // outlive the stream.
    UnknownLength stream (file, false);
    RAWJuceImageFormat jra;
    ASSERT_TRUE (jra.canUnderstand (stream));
    // canUnderstand reads the signature from the stream, so the position is put back before
    // decoding. The 16 bytes present make 2 rows of the 1000 claimed.
    stream.setPosition (0);
    EXPECT_EQ (jra.decodeImage (stream).getHeight(), 2);
}

TEST (ImageDecoding, TriesFormatsInOrderAndRewinds)
{
    const auto image = makeTestImage (juce::Image::ARGB, 6, 5);
    SxPNGImageFormat png;
    SxJPEGImageFormat jpeg;
    RAWJuceImageFormat jra;
    for (juce::ImageFileFormat* format : std::initializer_list<juce::ImageFileFormat*>{&png, &jpeg, &jra})
    {
        juce::MemoryOutputStream out;
        out.write ("prefix", 6); // decoding starts wherever the stream stands
        ASSERT_TRUE (format->writeImageToStream (image, out));
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        in.setPosition (6);
        const auto decoded = sx::loadImageFromStream (in);
        EXPECT_EQ (decoded.getWidth(), 6) << format->getFormatName();
        EXPECT_EQ (decoded.getHeight(), 5) << format->getFormatName();
    }
    // Four bytes carry the signature and only the first byte of the width. The null pointer below
    // comes with a size of 100, so the pointer itself has to be checked and not just the size.
    EXPECT_FALSE (sx::loadImageFromMemory ("JRA\1", 4).isValid());
    EXPECT_FALSE (sx::loadImageFromMemory (nullptr, 100).isValid());
    EXPECT_TRUE (jra.usesFileExtension (juce::File ("/tmp/x.JRA")));
    EXPECT_FALSE (jra.usesFileExtension (juce::File ("/tmp/x.jpg")));
}

TEST (ImageDecoding, StoredImagesGoThroughThePhotoDecodersAndSurviveDamage)
{
    using namespace sxtest;
    // Pixels arrive premultiplied in the framework's order.
    const auto translucent = makePng (flatPicture (3, 2, 200, 100, 50, 128));
    const auto decoded = sx::loadImageFromMemory (translucent.data(), translucent.size());
    ASSERT_EQ (decoded.getWidth(), 3);
    ASSERT_EQ (decoded.getHeight(), 2);
    const auto pixel = decoded.getPixelAt (2, 1);
    EXPECT_EQ (pixel.getAlpha(), 128);
    // The tolerance covers premultiplying: 200 * 128 / 255 is stored as 100, and 100 * 255 / 128
    // gives back 199.2.
    EXPECT_NEAR (pixel.getRed(), 200, 1); // getPixelAt gives the straight colour back
    EXPECT_NEAR (pixel.getBlue(), 50, 1);

    // Damaged PNG, JPEG and GIF data (cut short, or a byte changed anywhere) give an image or
    // nothing; the framework's own decoders crashed or wrote past their buffers on such data.
    const std::pair<const char*, Bytes> seeds[] = {
        {"png", makePng (gradientPicture (24, 16))},
        {"jpeg", makeJpeg (gradientPicture (24, 16))},
        {"gif", makeGif()},
    };
    for (const auto& [name, bytes] : seeds)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (sx::loadImageFromMemory (bytes.data(), bytes.size()).isValid());
        // The result is ignored on purpose: a shortened file may or may not give an image, and the
        // test is that the call returns.
        for (size_t cut = 5; cut < bytes.size(); cut += 3)
            sx::loadImageFromMemory (bytes.data(), cut);
        for (size_t at = 0; at < bytes.size(); ++at)
            for (const uint8_t change : {uint8_t{0x00}, uint8_t{0xff}, uint8_t{0x80}})
            {
                auto damaged = bytes;
                // XOR with 0 would change nothing, so that entry flips the lowest bit instead;
                // 0xff inverts the byte and 0x80 flips its highest bit. Each byte of each seed is
                // tried with all three.
                damaged[at] ^= change == 0 ? 0x01 : change;
                const auto image = sx::loadImageFromMemory (damaged.data(), damaged.size());
                if (image.isValid())
                {
                    // A changed size field must not yield a vast image from a tiny file: 1 << 22
                    // is 4194304 pixels, as in 2048 x 2048. The product is taken in 64 bits so
                    // that it cannot overflow and slip under the limit.
                    EXPECT_LE (static_cast<juce::int64> (image.getWidth()) * image.getHeight(), 1 << 22);
                }
            }
    }
}

TEST (ImageDecoding, CorruptJpegDataRefusesAStoredImageOfOursButNotAPhoto)
{
    using namespace sxtest;
    const auto intact = makeJpeg (gradientPicture (48, 32), {.quality = 90, .densityUnit = 1});
    // Gives the first place where 0xff is followed by the marker code. The search starts after the
    // two bytes of the start-of-image marker, so a hit is at least 2 and 0 can stand for not
    // found, which the assertions below rely on.
    const auto markerAt = [&] (uint8_t marker)
    {
        for (size_t i = 2; i + 1 < intact.size(); ++i)
            if (intact[i] == 0xff && intact[i + 1] == marker)
                return i;
        return size_t{0};
    };
    // 0xdb starts the quantisation tables and 0xda the scan, after which the coded data runs. The
    // tables must come first, so that the bytes inserted before them fall between segments and not
    // into the coded data.
    const size_t tables = markerAt (0xdb);
    const size_t scan = markerAt (0xda);
    ASSERT_GT (tables, 0u);
    ASSERT_GT (scan, tables);
    // Stray bytes between two segments, as some cameras leave them: libjpeg says "Corrupt JPEG
    // data: 2 extraneous bytes before marker 0xdb" and decodes every pixel.
    auto stray = intact;
    stray.insert (stray.begin() + static_cast<std::ptrdiff_t> (tables), {0x00, 0x00});
    // Two changed bytes in the middle of the coded data that read as an end marker: "premature end
    // of data segment", the rest of the pixels made up.
    auto changed = intact;
    changed[(scan + intact.size()) / 2] = 0xff;
    changed[(scan + intact.size()) / 2 + 1] = 0xd9;

    const struct
    {
        const char* what;
        Bytes bytes;
        bool photoNotice; // the photo opens with the damaged-photo notice
        bool storedKept;  // a picture this program stored loads
    } cases[] = {
        {"intact", intact, false, true},
        {"stray bytes between segments", stray, false, false},
        {"an end marker in the coded data", changed, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::MemoryBlock data (c.bytes.data(), c.bytes.size());
        // Starts as true so that the intact case passes only if decodePhotoBytes itself sets it to
        // false.
        bool damaged = true;
        const std::unique_ptr<SxImageRgbaBytes> photo (decodePhotoBytes (data, "photo.jpg", &damaged));
        ASSERT_NE (photo, nullptr);
        EXPECT_EQ (photo->width, 48) << "every case opens as a photo";
        EXPECT_EQ (damaged, c.photoNotice);
        // The same bytes go through both loaders: loadImageFromMemory accepts all three cases,
        // while loadOwnImageFromMemory accepts only the intact one. The stray bytes cost no pixel
        // and raise no photo notice, yet the strict loader still refuses them.
        EXPECT_TRUE (sx::loadImageFromMemory (data.getData(), data.getSize()).isValid());
        EXPECT_EQ (sx::loadOwnImageFromMemory (data.getData(), data.getSize()).isValid(), c.storedKept);
    }
}

// Checking a stored image (decoding it whole, keeping no pixel; a JPEG's coded data at an eighth of
// its size) says it decodes exactly when loadOwnImageFromMemory gives an image for it: intact
// pictures of each form, and pictures damaged where only decoding shows it.
TEST (ImageDecoding, CheckingAStoredImageAgreesWithDecodingIt)
{
    using namespace sxtest;
    const auto jpeg = makeJpeg (gradientPicture (300, 200), {.quality = 80, .densityUnit = 1});
    const auto asBlock = [] (const Bytes& bytes) { return juce::MemoryBlock (bytes.data(), bytes.size()); };
    const auto asBytes = [] (const juce::MemoryBlock& block)
    {
        return Bytes (static_cast<const uint8_t*> (block.getData()),
                      static_cast<const uint8_t*> (block.getData()) + block.getSize());
    };
    // Takes the bytes by value, so the intact JPEG stays as it was for the other cases and calls
    // can be nested to change two neighbouring bytes.
    const auto changedAt = [] (Bytes bytes, size_t at, uint8_t value)
    {
        bytes[at] = value;
        return bytes;
    };
    // The place both byte edits share. XOR with 0x5a, which is not zero, makes sure the changed
    // byte differs from whatever was there.
    const auto middle = jpeg.size() * 2 / 3;
    const auto png = makePng (gradientPicture (120, 90));
    juce::MemoryOutputStream jra;
    ASSERT_TRUE (RAWJuceImageFormat().writeImageToStream (makeTestImage (juce::Image::ARGB, 5, 3), jra));
    const struct
    {
        const char* what;
        Bytes bytes;
        bool decodes;
    } cases[] = {
        {"an intact JPEG", jpeg, true},
        {"a grey JPEG", makeJpeg (gradientPicture (90, 70), {.gray = true}), true},
        {"a CMYK JPEG", makeJpeg (gradientPicture (40, 30), {.adobeCmyk = true}), true},
        {"a JPEG whose coded data is noise", asBytes (jpegWithGarbageData (asBlock (jpeg))), false},
        {"a JPEG with a coded byte changed",
         changedAt (jpeg, middle, static_cast<uint8_t> (jpeg[middle] ^ 0x5a)), false},
        {"a JPEG with an end marker in its coded data",
         changedAt (changedAt (jpeg, middle, 0xff), middle + 1, 0xd9), false},
        {"a JPEG cut short", asBytes (cutShort (asBlock (jpeg), 0.7)), false},
        {"an intact PNG", png, true},
        {"a PNG whose image data does not inflate", asBytes (pngWhoseDataDoesNotInflate (asBlock (png))),
         false},
        {"a PNG cut short", asBytes (cutShort (asBlock (png), 0.6)), false},
        {"a GIF", makeGif(), true},
        {"the program's own form", asBytes (jra.getMemoryBlock()), true},
        {"text", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const bool decoded = sx::loadOwnImageFromMemory (c.bytes.data(), c.bytes.size()).isValid();
        EXPECT_EQ (decoded, c.decodes);
        // Compared with what the decode just gave and not with the table, so a disagreement
        // between the two functions shows even where the decode itself was not as expected.
        EXPECT_EQ (sx::checkOwnImage (c.bytes.data(), c.bytes.size()),
                   decoded ? sx::StoredImageCheck::decodes : sx::StoredImageCheck::damaged);
    }
}

// The size a stored image's header declares, read without a pixel decoded, is the size a decode
// gives: for the program's own form, PNG, JPEG (with its frame header after other segments, or
// grey) and GIF; a header that claims more than its data holds is read as it claims. No header of
// these, one cut short, or one declaring no pixels gives none.
TEST (ImageDecoding, AStoredImageSizeIsReadFromItsHeaderAlone)
{
    using namespace sxtest;
    juce::MemoryOutputStream jra;
    ASSERT_TRUE (RAWJuceImageFormat().writeImageToStream (makeTestImage (juce::Image::ARGB, 5, 3), jra));
    const auto asBytes = [] (const juce::MemoryBlock& block)
    {
        return Bytes (static_cast<const uint8_t*> (block.getData()),
                      static_cast<const uint8_t*> (block.getData()) + block.getSize());
    };
    // No sizes are listed here: the decoder's own result is the reference, so the header reader
    // and the decoder cannot drift apart unnoticed.
    const struct
    {
        const char* what;
        Bytes bytes;
    } decodable[] = {
        {"the program's own form", asBytes (jra.getMemoryBlock())},
        {"PNG", makePng (gradientPicture (24, 16))},
        {"grey PNG", makePng (gradientPicture (7, 30), {.alpha = false})},
        {"JPEG", makeJpeg (gradientPicture (33, 17), {.densityUnit = 1, .iccProfile = linearRgbProfile()})},
        {"grey JPEG", makeJpeg (gradientPicture (9, 40), {.gray = true})},
        {"GIF", makeGif()},
    };
    for (const auto& c : decodable)
    {
        SCOPED_TRACE (c.what);
        const auto size = sx::readStoredImageSize (c.bytes.data(), c.bytes.size());
        const auto image = sx::loadOwnImageFromMemory (c.bytes.data(), c.bytes.size());
        // Both are asserted before size is dereferenced, since reading through an empty optional
        // is undefined.
        ASSERT_TRUE (size.has_value() && image.isValid());
        EXPECT_EQ (size->width, image.getWidth());
        EXPECT_EQ (size->height, image.getHeight());
    }

    // The PNG claims 327680000 pixels, about 1.3 GB at 4 bytes each, so a reader that decoded or
    // allocated would stand out. 65535 is the largest side a JPEG frame header can hold.
    const auto png = makePngClaimingSize (16384, 20000);
    const auto jpeg = makeJpegClaimingSize (65535, 3);
    for (const auto& [bytes, width, height] : {std::tuple{png, 16384, 20000}, std::tuple{jpeg, 65535, 3}})
    {
        const auto size = sx::readStoredImageSize (bytes.data(), bytes.size());
        ASSERT_TRUE (size.has_value());
        EXPECT_EQ (size->width, width);
        EXPECT_EQ (size->height, height);
    }

    const auto cut = [] (Bytes bytes, size_t size)
    {
        bytes.resize (size);
        return bytes;
    };
    const auto intactPng = makePng (gradientPicture (24, 16));
    const auto intactJpeg = makeJpeg (gradientPicture (24, 16), {.densityUnit = 1});
    // The cuts fall inside the size fields where they can. A PNG's width ends at byte 20, so 20
    // bytes hold the width and no height. In the program's own form the height takes bytes 7 to
    // 10, so 9 bytes end in the middle of it.
    const struct
    {
        const char* what;
        Bytes bytes;
    } unreadable[] = {
        {"nothing", {}},
        {"text", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"a PNG cut inside its header", cut (intactPng, 20)},
        {"a JPEG cut before its frame header", cut (intactJpeg, 22)},
        {"a PNG of no pixels", makePngClaimingSize (0, 16)},
        {"a JPEG of no rows", makeJpegClaimingSize (16, 0)},
        {"the program's own form cut short", cut (asBytes (jra.getMemoryBlock()), 9)},
    };
    for (const auto& c : unreadable)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (sx::readStoredImageSize (c.bytes.data(), c.bytes.size()).has_value());
    }
    EXPECT_FALSE (sx::readStoredImageSize (nullptr, 100).has_value());
}

// A stored image decoded where its framework image's pixels cannot be had (in a process of its own
// under an address-space limit with room for the decoded pixels and not for both): the decode
// fails as an allocation does, which a render pass catches, rather than writing through the
// framework's null pixels.
TEST (ImageDecoding, AStoredImageWithoutMemoryForItsPixelsFailsAsAnAllocation)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // Clang announces its sanitizers through __has_feature. The check is nested because a compiler
    // without that operator could not parse it on the same line as the defined test.
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#endif
#endif
    constexpr int side = 3000; // 36 MB of pixels, decoded and then as the framework's image
    juce::Image picture (juce::Image::ARGB, side, side, true);
    // One flat colour compresses to a small PNG, so the stored bytes take hardly any of the memory
    // being measured.
    picture.clear (picture.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, png));
    picture = {};
    const juce::MemoryBlock bytes = png.getMemoryBlock();

    // The limit is set in a child because it would otherwise bind every later test, and a lowered
    // hard limit cannot be raised again without privileges. The child reports back through its
    // exit code alone.
    const pid_t child = fork();
    if (child == 0)
    {
        // Room for the decoded pixels and a half more above what the process maps now.
        long mappedKb = 0;
        if (FILE* status = std::fopen ("/proc/self/status", "r"))
        {
            char line[256];
            while (std::fgets (line, sizeof line, status) != nullptr)
                if (std::sscanf (line, "VmSize: %ld kB", &mappedKb) == 1)
                    break;
            std::fclose (status);
        }
        // The allowance is 3000 * 3000 * 4 * 3 / 2 = 54000000 bytes above what is mapped: enough
        // for one set of 36000000, too little for the 72000000 that two need. It is measured in
        // the child just before the decode, as the mapped size differs from run to run.
        const rlim_t limit = (static_cast<rlim_t> (mappedKb) << 10) + (rlim_t (side) * side * 4 * 3 / 2);
        const rlimit cap{limit, limit};
        setrlimit (RLIMIT_AS, &cap);
        try
        {
            const juce::Image decoded = sx::loadOwnImageFromMemory (bytes.getData(), bytes.getSize());
            // _exit ends the child at once, without running the test framework's teardown or
            // writing out again the output buffers copied from the parent.
            _exit (decoded.isValid() ? 2 : 3);
        }
        catch (const std::bad_alloc&)
        {
            _exit (0);
        }
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    // Checked before the exit code, which means something only for a process that exited by
    // itself; a write through null pixels would end the child by a signal and fail here.
    ASSERT_TRUE (WIFEXITED (status)) << "the decode ended its process with signal " << WTERMSIG (status);
    EXPECT_EQ (WEXITSTATUS (status), 0) << "2: decoded within the limit, 3: decoded to nothing";
}
