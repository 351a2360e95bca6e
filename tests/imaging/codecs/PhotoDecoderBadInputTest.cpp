// Truncated, lying and random files: the decoders give an empty bitmap or a picture of the
// announced size, never a crash, a hang or an allocation beyond the limits.
#include "imaging/codecs/DecodedPicture.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "imaging/codecs/PhotoProperties.h"
#include "support/PhotoFixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using sxtest::Bytes;

namespace
{
void put16 (Bytes& b, size_t at, uint32_t v, bool bigEndian)
{
    b[at] = static_cast<uint8_t> (bigEndian ? v >> 8 : v);
    b[at + 1] = static_cast<uint8_t> (bigEndian ? v : v >> 8);
}
void put32 (Bytes& b, size_t at, uint32_t v, bool bigEndian)
{
    put16 (b, at + (bigEndian ? 0 : 2), v >> 16, bigEndian);
    put16 (b, at + (bigEndian ? 2 : 0), v & 0xffff, bigEndian);
}

size_t findMarker (const Bytes& b, uint8_t marker)
{
    for (size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == marker)
            return i;
    return 0;
}

// The sample fixtures of every format, the seeds of the bad-input cases.
std::vector<std::pair<const char*, Bytes>> samples()
{
    const auto p = sxtest::gradientPicture (24, 20);
    sxtest::JpegOptions progressive;
    sxtest::TiffOptions deflate;
    deflate.compression = 8;
    return {
        {"jpeg", sxtest::makeJpeg (p)}, {"png", sxtest::makePng (p)}, {"tiff", sxtest::makeTiff (p, deflate)},
        {"bmp", sxtest::makeBmp (p)},   {"psd", sxtest::makePsd (p)}, {"gif", sxtest::makeGif()},
    };
}

void expectEmptyOrSized (const Bytes& bytes, int w, int h)
{
    const auto bitmap = sx::decodePhotoData (bytes.data(), bytes.size());
    if (!bitmap.isEmpty())
    {
        EXPECT_EQ (bitmap.width, w);
        EXPECT_EQ (bitmap.height, h);
    }
    (void)sx::readPhotoPropertiesFromData (bytes.data(), bytes.size());
}

// A 1 x 1 PNG with a chunk of the given type that declares `declared` bytes of which the file
// holds the `held` bytes that follow its header (a lie swallows the chunks after it), placed
// before the picture data or after it. With declared = held the chunk is whole, checksum included.
Bytes pngWithChunk (const char* type, uint32_t declared, size_t held, bool afterPicture)
{
    const auto big = [] (Bytes& out, uint32_t v) {
        out.insert (out.end(), {uint8_t (v >> 24), uint8_t (v >> 16), uint8_t (v >> 8), uint8_t (v)});
    };
    const auto chunk = [&] (Bytes& out, const char* name, const Bytes& body)
    {
        big (out, static_cast<uint32_t> (body.size()));
        const size_t typeAt = out.size();
        out.insert (out.end(), name, name + 4);
        out.insert (out.end(), body.begin(), body.end());
        big (out,
             static_cast<uint32_t> (crc32 (0, out.data() + typeAt, static_cast<uInt> (body.size() + 4))));
    };
    Bytes lying;
    big (lying, declared);
    lying.insert (lying.end(), type, type + 4);
    for (size_t i = 0; i < held; ++i)
        lying.push_back (static_cast<uint8_t> (i < 8 ? "Comment"[i] : 'a' + i % 26));
    if (declared == held)
        big (lying, static_cast<uint32_t> (crc32 (0, lying.data() + 4, static_cast<uInt> (held + 4))));

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk (out, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    if (!afterPicture)
        out.insert (out.end(), lying.begin(), lying.end());
    chunk (out, "IDAT", {0x78, 0x9c, 0x63, 0x60, 0x60, 0x60, 0x60, 0x00, 0x00, 0x00, 0x05, 0x00, 0x01});
    if (afterPicture)
        out.insert (out.end(), lying.begin(), lying.end());
    chunk (out, "IEND", {});
    return out;
}

struct DecodeInAChild
{
    bool finished = false; // the child reported back
    bool decoded = false;  // a picture came out
    bool damaged = false;  // told as damaged
    long peakGrowthKb = 0; // how far the child's peak resident memory rose while decoding
};

// Decodes the bytes in a child process, whose peak memory is its own: a decoder that allocates
// and touches a size a file only claims shows there, in the release and the sanitizer builds alike.
DecodeInAChild decodeInAChild (const Bytes& bytes)
{
    int report[2];
    if (::pipe (report) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close (report[0]);
        rusage before{}, after{};
        ::getrusage (RUSAGE_SELF, &before);
        const auto bitmap = sx::decodePhotoData (bytes.data(), bytes.size());
        ::getrusage (RUSAGE_SELF, &after);
        const long result[3] = {bitmap.isEmpty() ? 0 : 1, after.ru_maxrss - before.ru_maxrss,
                                bitmap.damaged ? 1 : 0};
        const bool written =
            ::write (report[1], result, sizeof (result)) == static_cast<ssize_t> (sizeof (result));
        ::_exit (written ? 0 : 1);
    }
    ::close (report[1]);
    DecodeInAChild outcome;
    long result[3] = {};
    if (child > 0 && ::read (report[0], result, sizeof (result)) == static_cast<ssize_t> (sizeof (result)))
        outcome = {true, result[0] != 0, result[2] != 0, result[1]};
    ::close (report[0]);
    int status = 0;
    if (child > 0)
        ::waitpid (child, &status, 0);
    return outcome;
}
} // namespace

TEST (PhotoDecoderBadInput, TruncatedFilesNeverCrash)
{
    for (const auto& [name, bytes] : samples())
    {
        SCOPED_TRACE (name);
        const auto full = sx::decodePhotoData (bytes.data(), bytes.size());
        ASSERT_FALSE (full.isEmpty());
        for (size_t cut = 0; cut < bytes.size(); cut += std::max<size_t> (1, bytes.size() / 97))
            expectEmptyOrSized (Bytes (bytes.begin(), bytes.begin() + static_cast<long> (cut)), full.width,
                                full.height);
    }
}

TEST (PhotoDecoderBadInput, CorruptedBytesNeverCrash)
{
    std::mt19937 random (12345);
    for (const auto& [name, bytes] : samples())
    {
        SCOPED_TRACE (name);
        for (int round = 0; round < 200; ++round)
        {
            auto damaged = bytes;
            const int flips = 1 + static_cast<int> (random() % 8);
            for (int i = 0; i < flips; ++i)
                damaged[random() % damaged.size()] = static_cast<uint8_t> (random());
            // The picture may come out at another size when a size field was hit; it only has to survive.
            const auto bitmap = sx::decodePhotoData (damaged.data(), damaged.size());
            EXPECT_LE (bitmap.pixelCount(), size_t{1} << 28);
            (void)sx::readPhotoPropertiesFromData (damaged.data(), damaged.size());
        }
    }
}

TEST (PhotoDecoderBadInput, HeadersClaimingHugePicturesAreRefused)
{
    const auto picture = sxtest::gradientPicture (8, 8);

    auto png = sxtest::makePng (picture);
    put32 (png, 16, 60000, true);
    put32 (png, 20, 60000, true);
    put32 (png, 29, static_cast<uint32_t> (crc32 (0, png.data() + 12, 17)), true); // a valid IHDR checksum

    auto jpeg = sxtest::makeJpeg (picture);
    const size_t sof = findMarker (jpeg, 0xC0);
    ASSERT_NE (sof, 0u);
    put16 (jpeg, sof + 5, 65000, true);
    put16 (jpeg, sof + 7, 65000, true);

    auto bmp = sxtest::makeBmp (picture);
    put32 (bmp, 18, 60000, false);
    put32 (bmp, 22, 60000, false);

    auto psd = sxtest::makePsd (picture);
    put32 (psd, 14, 60000, true);
    put32 (psd, 18, 60000, true);

    auto gif = sxtest::makeGif();
    put16 (gif, 6, 65535, false); // logical screen
    put16 (gif, 8, 65535, false);
    put16 (gif, 38, 65535, false); // first frame
    put16 (gif, 40, 65535, false);

    sxtest::TiffOptions deflate;
    deflate.compression = 8;
    auto tiff =
        sxtest::makeTiff (sxtest::flatPicture (20000, 2, 0, 0, 0), deflate); // small file, 40000 pixels
    // Claim 20000 rows of the same data: 400 million pixels in a few hundred bytes.
    const bool little = tiff[0] == 'I';
    const uint32_t ifd =
        little ? (tiff[4] | tiff[5] << 8 | tiff[6] << 16 | static_cast<uint32_t> (tiff[7]) << 24) : 0;
    ASSERT_TRUE (little);
    const int entries = tiff[ifd] | tiff[ifd + 1] << 8;
    for (int i = 0; i < entries; ++i)
    {
        const size_t e = ifd + 2 + 12 * static_cast<size_t> (i);
        if ((tiff[e] | tiff[e + 1] << 8) == 257) // ImageLength
            put16 (tiff, e + 8, 20000, false);
    }

    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {{"png", png}, {"jpeg", jpeg}, {"bmp", bmp}, {"psd", psd}, {"gif", gif}, {"tiff", tiff}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_TRUE (sx::decodePhotoData (c.bytes.data(), c.bytes.size()).isEmpty());
    }
}

TEST (PhotoDecoderBadInput, RandomAndEmptyDataDecodeToNothing)
{
    std::mt19937 random (7);
    Bytes noise (4096);
    for (auto& b : noise)
        b = static_cast<uint8_t> (random());
    const Bytes cases[] = {
        {}, {0xFF}, {0xFF, 0xD8, 0xFF}, {'G', 'I', 'F', '8', '9', 'a'}, {'I', 'I', '*', 0}, noise};
    for (const auto& bytes : cases)
    {
        EXPECT_TRUE (sx::decodePhotoData (bytes.data(), bytes.size()).isEmpty());
        EXPECT_TRUE (sx::decodeRawPhotoData (bytes.data(), bytes.size()).isEmpty());
        const auto props = sx::readPhotoPropertiesFromData (bytes.data(), bytes.size());
        EXPECT_EQ (props.dpiX, 72.0f);
        EXPECT_TRUE (props.exif.isEmpty());
    }
    EXPECT_TRUE (sx::decodePhotoData (nullptr, 100).isEmpty());
}

TEST (PhotoDecoderBadInput, ColourProfilesInflatingPastTheCapAreDroppedAndThePhotoKept)
{
    // Zeros deflate about 1000 : 1, so each of these PNGs stays small whatever its profile
    // inflates to.
    const auto picture = sxtest::gradientPicture (12, 8);
    const struct
    {
        const char* what;
        size_t profileBytes;
        bool kept;
    } cases[] = {
        {"a profile over several buffer sizes", 200000, true},
        {"a profile just at the cap", sx::kMaxInflatedProfileBytes, true},
        {"one byte past the cap", sx::kMaxInflatedProfileBytes + 1, false},
        {"12 MB", size_t{12} << 20, false},
        {"100 MB", size_t{100} << 20, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sxtest::PngOptions options;
        options.iccProfile.assign (c.profileBytes, 0);
        const auto png = sxtest::makePng (picture, options);
        options.iccProfile = {};
        EXPECT_LT (png.size(), c.profileBytes / 100 + 4096);
        const auto decoded = sx::decodePngPicture (png.data(), png.size(), sx::DecodeLimits{});
        EXPECT_EQ (decoded.bitmap.width, 12);
        EXPECT_EQ (decoded.bitmap.height, 8);
        EXPECT_EQ (decoded.iccProfile.getSize(), c.kept ? c.profileBytes : 0);
        // The whole road: the photo opens, without colour management from that profile.
        const auto bitmap = sx::decodePhotoData (png.data(), png.size());
        EXPECT_EQ (bitmap.width, 12);
    }
}

TEST (PhotoDecoderBadInput, ChunksDeclaringMoreThanTheFileHoldsAreRefusedBeforeAnyAllocation)
{
    // libpng allocates (and clears) a text, palette or EXIF chunk's declared length before it
    // reads the chunk: 141 bytes declaring 2^31 - 1 cost 2 GB and seconds before the file failed.
    constexpr uint32_t kLargest = 0x7fffffff;
    constexpr long kMostGrowthKb = 64 * 1024;
    const struct
    {
        const char* type;
        uint32_t declared;
        bool afterPicture;
    } cases[] = {
        {"tEXt", kLargest, false},   {"zTXt", kLargest, false}, {"iTXt", kLargest, false},
        {"sPLT", kLargest, false},   {"eXIf", kLargest, false}, {"tEXt", kLargest, true},
        {"tEXt", 100u << 20, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.type) + " declaring " + std::to_string (c.declared) +
                      (c.afterPicture ? " after the picture data" : ""));
        const auto png = pngWithChunk (c.type, c.declared, 63, c.afterPicture);
        EXPECT_EQ (png.size(), 141u);
        const auto outcome = decodeInAChild (png);
        ASSERT_TRUE (outcome.finished);
        EXPECT_FALSE (outcome.decoded);
        EXPECT_LT (outcome.peakGrowthKb, kMostGrowthKb);
    }

    // The same chunks whole, and a text chunk larger than libpng keeps in memory (which is
    // dropped), leave the photo as it is.
    for (const auto& [type, length] : {std::pair{"tEXt", size_t (62)},
                                       {"zTXt", size_t (62)},
                                       {"iTXt", size_t (62)},
                                       {"tEXt", size_t (9) << 20}})
    {
        SCOPED_TRACE (std::string (type) + " of " + std::to_string (length) + " bytes");
        const auto png = pngWithChunk (type, static_cast<uint32_t> (length), length, false);
        const auto bitmap = sx::decodePhotoData (png.data(), png.size());
        EXPECT_EQ (bitmap.width, 1);
        EXPECT_EQ (bitmap.height, 1);
    }
}

// Uncompressed data cut short is read on in zeros only as far as the picture kept pays for: a
// file of many samples a pixel, cut to a few hundred kilobytes, declares gigabytes past its end.
// Its peak stays near the same picture's with one sample, and either opens told as damaged or
// does not open.
TEST (PhotoDecoderBadInput, DataCutShortCostsNoMoreThanThePictureKept)
{
    constexpr long kMostAboveOneSampleKb = 50 * 1024;
    const struct
    {
        uint32_t side;
        int bits, extraSamples;
        uint64_t fileBytes;
    } cases[] = {
        {1024, 8, 999, 139 * 1024},
        {4096, 16, 63, 2 << 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.side) + " square, " + std::to_string (c.bits) + " bits, " +
                      std::to_string (c.extraSamples + 1) + " samples");
        sxtest::RawTiffLayout many, one;
        many.bitsPerSample = one.bitsPerSample = c.bits;
        many.extraSamples = c.extraSamples;
        one.extraSamples = 0;
        many.fileBytes = one.fileBytes = c.fileBytes;
        const auto manyBytes = sxtest::makeRawTiff (c.side, c.side, many);
        const auto oneBytes = sxtest::makeRawTiff (c.side, c.side, one);
        ASSERT_EQ (manyBytes.size(), c.fileBytes);
        const auto manyOutcome = decodeInAChild (manyBytes), oneOutcome = decodeInAChild (oneBytes);
        ASSERT_TRUE (manyOutcome.finished && oneOutcome.finished);
        EXPECT_LT (manyOutcome.peakGrowthKb, oneOutcome.peakGrowthKb + kMostAboveOneSampleKb);
        EXPECT_TRUE (!manyOutcome.decoded || manyOutcome.damaged);
        EXPECT_TRUE (oneOutcome.decoded && oneOutcome.damaged);
    }
}
