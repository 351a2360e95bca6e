/*
 * Saves pictures through sx::savePhotoFile and checks what ends up on disk. The round trip writes
 * makePicture's ramp in the formats of kFormats and compares size, resolution, camera data, alpha
 * and pixels with what the sxtest readers return; JPEG quality is judged from the quantisation
 * table that firstQuantiser reads with libjpeg. Failed saves must give a reason and leave the old
 * file as it was. The memory tests save in a forked child with capped address space, so the limit
 * does not touch the test process.
 */
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoderParts.h"
#include "imaging/codecs/PhotoEncoders.h"
#include "support/AddressLimitTests.h"
#include "support/MappedBytes.h"
#include "support/PhotoReadBack.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jpeglib.h>

using sx::SavedPhotoFormat;

namespace
{
// 37 x 23: a colour ramp; a fully transparent block (10 x 5, colour 10, 20, 30) at the top left
// and a half-transparent block (8 x 8, colour 200, 100, 50, alpha 128) at (16, 8).
SxImageRgbaBytes* makePicture (bool transparent = true)
{
    // The caller has to release the picture, which the tests do through PictureRef. At this size
    // the ramp stays below 256 even without the masks: its largest values are 36 x 7 = 252, 22 x
    // 11 = 242 and 58 x 3 = 174.
    auto* p = new SxImageRgbaBytes (37, 23);
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x)
            p->setPixel (sxPackColor ((x * 7) & 255, (y * 11) & 255, ((x + y) * 3) & 255, 255), x, y);
    if (transparent)
    {
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 10; ++x)
                p->setPixel (sxPackColor (10, 20, 30, 0), x, y);
        for (int y = 8; y < 16; ++y)
            for (int x = 16; x < 24; ++x)
                p->setPixel (sxPackColor (200, 100, 50, 128), x, y);
    }
    return p;
}

// Takes over one reference to the picture and releases it at the end of the scope, also when a
// fatal assertion returns early. A copy would release the same reference again, so pass the
// picture itself around.
struct PictureRef
{
    explicit PictureRef (SxImageRgbaBytes* p) : picture (p) {}
    ~PictureRef() { picture->release(); }
    SxImageRgbaBytes* picture;
    SxImageRgbaBytes& operator*() const { return *picture; }
};

sx::PhotoExif cameraData()
{
    // The stated 4000 x 3000 differs from makePicture's 37 x 23. The round trip expects the real
    // size in the saved file, which shows that saving replaces these two entries and keeps the
    // others.
    sx::PhotoExif exif;
    for (auto [key, text] :
         {std::pair{"Exif.Photo.DateTimeOriginal", "2021:06:05 14:03:02"},
          std::pair{"Exif.Photo.ExposureTime", "1/125"}, std::pair{"Exif.Photo.PixelXDimension", "4000"},
          std::pair{"Exif.Photo.PixelYDimension", "3000"}})
        exif.set (sx::makeExifEntry (key, text));
    return exif;
}

struct FormatCase
{
    SavedPhotoFormat format;
    const char* fileName;
    sxtest::ReadBack (*read) (const juce::File&);
    bool storesAlpha;
    bool exact; // every pixel comes back as written (at quality 1)
};

// PNG is not marked exact although its opaque pixels must match without any difference: the
// colours under its transparent and half-transparent pixels go uncompared.
const FormatCase kFormats[] = {
    {SavedPhotoFormat::jpeg, "saved.jpg", sxtest::readJpegFile, false, false},
    {SavedPhotoFormat::png, "saved.png", sxtest::readPngFile, true, false},
    {SavedPhotoFormat::tiff, "saved.tiff", sxtest::readTiffFile, true, true},
    {SavedPhotoFormat::jpeg2000, "saved.jp2", sxtest::readJp2File, true, true},
};

class PhotoEncoderRoundTrip : public ::testing::TestWithParam<FormatCase>
{
};

// The largest difference over red, green and blue; alpha is left out and has to be compared
// separately.
int channelDifference (const uint8_t* a, SxPackedColor b)
{
    return std::max (
        {std::abs (a[0] - sxRed (b)), std::abs (a[1] - sxGreen (b)), std::abs (a[2] - sxBlue (b))});
}
} // namespace

TEST_P (PhotoEncoderRoundTrip, KeepsSizeResolutionCameraDataAndAlpha)
{
    const auto& c = GetParam();
    sxtest::TempFolder folder;
    const auto file = folder.child (c.fileName);
    PictureRef picture (makePicture());

    sx::PhotoEncodeSettings settings;
    settings.format = c.format;
    settings.quality = 1.0f;
    settings.dpiX = 300.0f;
    settings.dpiY = 240.0f;
    settings.exif = cameraData();
    juce::String error;
    ASSERT_TRUE (sx::savePhotoFile (*picture, file, settings, error)) << error;

    const auto back = c.read (file);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.width, 37);
    EXPECT_EQ (back.height, 23);
    // PNG keeps whole pixels per metre, a few hundredths of a dot per inch.
    EXPECT_NEAR (back.dpiX, 300.0, 0.03);
    // Rounding to whole pixels per metre costs at most half of one, 0.0127 dots per inch. 300 dpi
    // is 11811.02 per metre, and 11811 reads back as 299.9994.
    EXPECT_NEAR (back.dpiY, 240.0, 0.03);

    EXPECT_EQ (sxtest::readExifText (file, "Exif.Photo.DateTimeOriginal"), "2021:06:05 14:03:02");
    EXPECT_EQ (sxtest::readExifText (file, "Exif.Photo.ExposureTime"), "1/125");
    EXPECT_EQ (sxtest::readExifText (file, "Exif.Photo.PixelXDimension"), "37");
    EXPECT_EQ (sxtest::readExifText (file, "Exif.Photo.PixelYDimension"), "23");

    if (c.storesAlpha)
    {
        EXPECT_EQ (back.channels, 4);
        EXPECT_EQ (back.at (3, 2)[3], 0);
        EXPECT_EQ (back.at (20, 10)[3], 128);
    }
    else
    {
        // Transparent areas are laid over white.
        EXPECT_EQ (back.channels, 3);
        EXPECT_LE (channelDifference (back.at (3, 2), 0xffffffffu), 3);
        // Over white a channel becomes 255 - (255 - c) x 128 / 255: 200 gives about 227, 100 gives
        // 177 and 50 gives 152. The margin of 8 covers rounding and JPEG's loss.
        EXPECT_LE (channelDifference (back.at (20, 10), sxPackColor (228, 177, 153, 255)), 8);
    }

    // Exact formats are asserted pixel by pixel and stop at the first mismatch, leaving this at 0.
    // For the others the worst difference among opaque pixels is collected and judged once after
    // the loops.
    int worst = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
        {
            const auto p = picture.picture->getPixel (x, y);
            if (c.exact)
            {
                ASSERT_EQ (back.at (x, y)[3], sxAlpha (p)) << x << ", " << y;
                ASSERT_EQ (channelDifference (back.at (x, y), p), 0) << x << ", " << y;
            }
            else if (sxAlpha (p) == 255)
                worst = std::max (worst, channelDifference (back.at (x, y), p));
        }
    // JPEG subsamples the colour, which blurs the ramp's steps and the blocks' edges a little.
    EXPECT_LE (worst, c.format == SavedPhotoFormat::jpeg ? 20 : 0);

    if (c.format == SavedPhotoFormat::tiff)
    {
        EXPECT_EQ (back.tiffCompression, 5); // LZW
        EXPECT_TRUE (back.tiffUnassociatedAlpha);
    }
}

// Each test is named after its file's extension without the dot, such as png or jp2. gtest needs
// these names unique and made of letters, digits and underscores, so a new row in kFormats needs
// an extension of its own.
INSTANTIATE_TEST_SUITE_P (
    EachFormat, PhotoEncoderRoundTrip, ::testing::ValuesIn (kFormats),
    [] (const auto& info)
    { return juce::File (info.param.fileName).getFileExtension().substring (1).toStdString(); });

TEST (PhotoEncoders, MissingOrUnusableResolutionIs72AndOpaquePicturesHaveNoAlphaChannel)
{
    sxtest::TempFolder folder;
    PictureRef picture (makePicture (false));
    for (const auto& c : kFormats)
        for (float dpi : {0.0f, -300.0f, std::numeric_limits<float>::quiet_NaN()})
        {
            const auto file = folder.child (c.fileName);
            sx::PhotoEncodeSettings settings;
            settings.format = c.format;
            settings.dpiX = dpi;
            settings.dpiY = dpi;
            juce::String error;
            ASSERT_TRUE (sx::savePhotoFile (*picture, file, settings, error)) << error;
            const auto back = c.read (file);
            ASSERT_TRUE (back.ok) << c.fileName;
            EXPECT_NEAR (back.dpiX, 72.0, 0.03) << c.fileName << " " << dpi;
            EXPECT_NEAR (back.dpiY, 72.0, 0.03) << c.fileName << " " << dpi;
            // This picture has no transparent pixel, so even formats that can store alpha must
            // write three channels.
            EXPECT_EQ (back.channels, 3) << c.fileName;
            // No camera data was given, so none is written.
            EXPECT_EQ (sxtest::readExifText (file, "Exif.Photo.PixelXDimension"), "") << c.fileName;
        }
}

namespace
{
// manager has to stay the first member: error_exit gets libjpeg's pointer to it and casts that
// back to the whole JpegTrap to reach jump.
struct JpegTrap
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The first entry (DC) of the first quantisation table, -1 when the file cannot be read.
int firstQuantiser (const juce::File& file, jpeg_decompress_struct& info, JpegTrap& trap, std::FILE* f)
{
    // info, trap and f belong to the caller. They therefore keep their values across longjmp,
    // which can leave locals changed since setjmp indeterminate, and the caller can close the file
    // on both paths. The error manager is set before jpeg_create_decompress, which may already
    // report through it.
    info.err = jpeg_std_error (&trap.manager);
    // libjpeg does not expect error_exit to return, and its default version ends the process.
    // Jumping back turns a broken file into -1.
    trap.manager.error_exit = [] (j_common_ptr i)
    { std::longjmp (reinterpret_cast<JpegTrap*> (i->err)->jump, 1); };
    // setjmp gives 0 when first called and 1 after an error, so it has to come before the first
    // libjpeg call that can fail. The caller's zeroed info lets the destroy call work even if
    // creation failed.
    if (setjmp (trap.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return -1;
    }
    jpeg_create_decompress (&info);
    jpeg_stdio_src (&info, f);
    jpeg_read_header (&info, TRUE);
    // Reading the header is enough: it takes in the quantisation tables that stand before the
    // first scan, and no pixels are decoded.
    const int q = info.quant_tbl_ptrs[0] != nullptr ? info.quant_tbl_ptrs[0]->quantval[0] : -1;
    jpeg_destroy_decompress (&info);
    juce::ignoreUnused (file);
    return q;
}

int firstQuantiser (const juce::File& file)
{
    std::FILE* f = std::fopen (file.getFullPathName().toRawUTF8(), "rb");
    if (f == nullptr)
        return -1;
    jpeg_decompress_struct info{};
    JpegTrap trap;
    const int q = firstQuantiser (file, info, trap, f);
    std::fclose (f);
    return q;
}
} // namespace

TEST (PhotoEncoders, QualityReachesTheEncoders)
{
    sxtest::TempFolder folder;
    PictureRef picture (makePicture (false));
    // The lambda uses EXPECT because gtest's ASSERT macros return without a value, which a
    // function returning the file cannot do. Saving under a used name replaces the earlier result,
    // so a file has to be examined before the next save.
    auto save = [&] (SavedPhotoFormat format, float quality, const char* name)
    {
        sx::PhotoEncodeSettings settings;
        settings.format = format;
        settings.quality = quality;
        juce::String error;
        EXPECT_TRUE (sx::savePhotoFile (*picture, folder.child (name), settings, error)) << error;
        return folder.child (name);
    };

    // libjpeg scales the standard luminance DC quantiser 16: quality 80 gives 16 * 40 / 100 = 6;
    // quality 0 is taken as 1, whose 16 * 5000 / 100 is capped at 255 in baseline files.
    const struct
    {
        float quality;
        // Quality 1 scales the table by 0, and libjpeg raises the entry to its minimum of 1. The
        // qualities -2 and 3 must give the same as 0 and 1, so values outside that range are
        // clamped.
        int dc;
    } jpegCases[] = {{0.8f, 6}, {0.0f, 255}, {1.0f, 1}, {-2.0f, 255}, {3.0f, 1}};
    for (const auto& c : jpegCases)
        EXPECT_EQ (firstQuantiser (save (SavedPhotoFormat::jpeg, c.quality, "q.jpg")), c.dc) << c.quality;

    // JPEG 2000 below 1 is lossy and smaller; at 1 it is exact (checked in the round trip).
    const auto lossy = save (SavedPhotoFormat::jpeg2000, 0.8f, "lossy.jp2");
    const auto lossless = save (SavedPhotoFormat::jpeg2000, 1.0f, "lossless.jp2");
    EXPECT_LT (lossy.getSize(), lossless.getSize());
    const auto back = sxtest::readJp2File (lossy);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.width, 37);
}

TEST (PhotoEncoders, FailuresAreReportedAndKeepTheOldFile)
{
    sxtest::TempFolder folder;
    const auto existing = folder.child ("photo.jpg");
    ASSERT_TRUE (existing.replaceWithText ("the user's photo"));

    PictureRef empty (new SxImageRgbaBytes());
    PictureRef tooWide (new SxImageRgbaBytes (sx::kMaxJpegSide + 1, 1));
    PictureRef small (makePicture());
    const struct
    {
        const char* name;
        SxImageRgbaBytes& picture;
        SavedPhotoFormat format;
        juce::File target;
        const char* messagePart;
    } cases[] = {
        {"no pixels", *empty, SavedPhotoFormat::jpeg, existing, "no picture"},
        {"wider than JPEG allows", *tooWide, SavedPhotoFormat::jpeg, existing, "65500"},
        {"missing folder", *small, SavedPhotoFormat::png, folder.child ("gone/photo.png"), "does not exist"},
    };
    for (const auto& c : cases)
    {
        sx::PhotoEncodeSettings settings;
        settings.format = c.format;
        juce::String error;
        EXPECT_FALSE (sx::savePhotoFile (c.picture, c.target, settings, error)) << c.name;
        EXPECT_TRUE (error.contains (c.messagePart)) << c.name << ": " << error;
        EXPECT_EQ (existing.loadFileAsString(), "the user's photo") << c.name;
        // The one entry is the old photo, so neither a temporary file nor the missing folder may
        // have appeared.
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << c.name;
    }

    // The same picture in a format that holds it is written.
    sx::PhotoEncodeSettings png;
    png.format = SavedPhotoFormat::png;
    juce::String error;
    EXPECT_TRUE (sx::savePhotoFile (*tooWide, folder.child ("wide.png"), png, error)) << error;
    EXPECT_EQ (sxtest::readPngFile (folder.child ("wide.png")).width, sx::kMaxJpegSide + 1);
}

// A picture saved where the process has too little address space left for its encoding (in a
// process of its own under an address-space limit, as a machine nearly out of memory gives it): the
// save fails and says memory ran short, and the file it would replace stays, with no temporary
// file left. Each format, with camera data (encoded in memory, then written once) and without.
TEST (PhotoEncoders, ASaveWithoutMemoryForItsEncodingIsToldAndKeepsTheOldFile)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit leaves";
#endif
#endif
    sxtest::TempFolder folder;
    // 4000 x 3000 of noise, which no encoder makes much smaller: 48 MB of pixels.
    PictureRef picture (new SxImageRgbaBytes (4000, 3000));
    juce::Random noise (7);
    for (size_t i = 0; i < (*picture).pixelCount(); ++i)
        (*picture).pixels[i] = static_cast<SxPackedColor> (noise.nextInt64());
    const struct
    {
        const char* name;
        SavedPhotoFormat format;
        bool withExif;
    } cases[] = {
        {"PNG with camera data", SavedPhotoFormat::png, true},
        {"TIFF with camera data", SavedPhotoFormat::tiff, true},
        {"JPEG with camera data", SavedPhotoFormat::jpeg, true},
        {"JPEG 2000", SavedPhotoFormat::jpeg2000, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case has its own target and the earlier ones stay in the folder, which the file
        // count below relies on.
        const auto target = folder.child (juce::String ("photo-") + c.name + ".out");
        ASSERT_TRUE (target.replaceWithText ("the user's photo"));
        sx::PhotoEncodeSettings settings;
        settings.format = c.format;
        if (c.withExif)
            settings.exif = cameraData();
        const pid_t child = fork();
        if (child == 0)
        {
            // Room for 20 MB more than the process maps now.
            const rlim_t limit = sxtest::mappedBytesNow() + (rlim_t (20) << 20);
            // The room is measured in the child, on top of what it already maps, so about 21
            // million bytes remain for encoding 48 million bytes of noise.
            const rlimit cap{limit, limit};
            setrlimit (RLIMIT_AS, &cap);
            juce::String error;
            const bool saved = sx::savePhotoFile (*picture, target, settings, error);
            // _exit ends the child at once, without the destructors of folder and picture or the
            // exit handlers inherited from the test process. Code 0 stands for the expected
            // refusal.
            _exit (saved ? 2 : error.contains ("not enough memory") ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ (waitpid (child, &status, 0), child);
        // An exception escaping the save, such as std::bad_alloc, would abort the child and show
        // up here as a signal.
        ASSERT_TRUE (WIFEXITED (status)) << "the save ended its process with signal " << WTERMSIG (status);
        EXPECT_EQ (WEXITSTATUS (status), 0) << "2: written within the limit, 3: failed for another reason";
        EXPECT_EQ (target.loadFileAsString(), "the user's photo");
        // &c - cases is the row's index, so one file may exist after the first case and four after
        // the last.
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"),
                   int (&c - cases) + 1)
            << "a temporary file was left";
    }
}

TEST (PhotoEncoders, Jpeg2000ResolutionKeepsTheMostDigitsIn16Bits)
{
    const struct
    {
        float dpi;
        int numerator, exponent;
    } cases[] = {{300.0f, 30000, 2},   {72.0f, 7200, 2},   {0.5f, 5000, 0}, {2400.0f, 24000, 3},
                 {65535.0f, 65535, 4}, {1.0e9f, 65535, 4}, {0.0f, 7200, 2}};
    for (const auto& c : cases)
    {
        // The value in pixels per metre is numerator / 254 x 10^exponent, as dpi / 0.0254 equals
        // dpi x 10000 / 254. For 300 dpi, 3000000 becomes 30000 x 10^2; exponent 1 would need
        // 300000, more than 65535. 1e9 dpi is held at 65535 with exponent 4, and 0 falls back to
        // 72 dpi.
        const auto r = sx::jp2ResolutionForDpi (c.dpi);
        EXPECT_EQ (r.numerator, c.numerator) << c.dpi;
        EXPECT_EQ (r.denominator, 254) << c.dpi;
        EXPECT_EQ (r.exponent, c.exponent) << c.dpi;
    }
}

// A save short of memory at whatever step of its encoding (the encoder's work, the encoded bytes
// growing, the camera data added to them): over a range of rooms left under an address-space
// limit, each save is written or says memory ran short, never that the picture could not be
// encoded or its camera data written, and the file it would replace stays.
TEST (PhotoEncoders, ASaveShortOfMemoryAtAnyStepSaysMemoryRanShort)
{
    if (sxtest::sanitizerReservesAddressSpace())
        GTEST_SKIP() << sxtest::kAddressLimitSkipped;
    sxtest::TempFolder folder;
    // 1200 x 900 of noise: 4.3 MB of pixels, about as many encoded.
    PictureRef picture (new SxImageRgbaBytes (1200, 900));
    juce::Random noise (11);
    for (size_t i = 0; i < (*picture).pixelCount(); ++i)
        (*picture).pixels[i] = static_cast<SxPackedColor> (noise.nextInt64()) | 0xff000000u;
    const struct
    {
        const char* name;
        SavedPhotoFormat format;
    } cases[] = {
        {"PNG", SavedPhotoFormat::png},
        {"JPEG 2000", SavedPhotoFormat::jpeg2000},
    };
    const auto target = folder.child ("photo.out");
    for (const auto& c : cases)
        for (int roomMB = 4; roomMB <= 64; roomMB += 4)
        {
            SCOPED_TRACE (juce::String (c.name) + " with " + juce::String (roomMB) + " MB of room");
            // A save that succeeded in the previous round has replaced the target, so the old text
            // is put back first.
            ASSERT_TRUE (target.replaceWithText ("the user's photo"));
            sx::PhotoEncodeSettings settings;
            settings.format = c.format;
            settings.quality = 1.0f;
            settings.exif = cameraData();
            // The child has its own copy of memory, so its message comes back through a pipe and
            // the outcome through the exit code, where 0 means written.
            int pipe[2];
            ASSERT_EQ (::pipe (pipe), 0);
            const pid_t child = fork();
            if (child == 0)
            {
                ::close (pipe[0]);
                const rlim_t limit = sxtest::mappedBytesNow() + (rlim_t (roomMB) << 20);
                const rlimit cap{limit, limit};
                setrlimit (RLIMIT_AS, &cap);
                juce::String error;
                const bool saved = sx::savePhotoFile (*picture, target, settings, error);
                const auto told = error.toStdString();
                (void)!::write (pipe[1], told.data(), told.size());
                _exit (saved ? 0 : 1);
            }
            ::close (pipe[1]);
            // The parent has closed its own write end; otherwise read would wait for ever instead
            // of returning 0 once the child ends. Emptying the pipe before waitpid also keeps the
            // child from blocking on a full one.
            std::string told;
            char buffer[512];
            for (ssize_t n; (n = ::read (pipe[0], buffer, sizeof buffer)) > 0;)
                told.append (buffer, static_cast<size_t> (n));
            ::close (pipe[0]);
            int status = 0;
            ASSERT_EQ (waitpid (child, &status, 0), child);
            ASSERT_TRUE (WIFEXITED (status))
                << "the save ended its process with signal " << WTERMSIG (status);
            if (WEXITSTATUS (status) == 0)
                continue;
            EXPECT_NE (told.find ("not enough memory"), std::string::npos) << told;
            EXPECT_EQ (target.loadFileAsString(), "the user's photo");
        }
}
