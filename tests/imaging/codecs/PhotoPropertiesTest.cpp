/*
 * Checks the resolution and EXIF entries that sx::readPhotoPropertiesFromData finds in photo
 * bytes, and the calls that read and write them in files. The sxtest makers give each format its
 * resolution; withExif adds camera data by storing the bytes in a temporary file, letting
 * sx::writePhotoExif change it and reading it back. Missing or unusable values must end in
 * defaults, 72 dpi and no entries, instead of an error.
 */
#include "imaging/codecs/PhotoProperties.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using sxtest::Bytes;

namespace
{
sx::PhotoProperties propertiesOf (const Bytes& bytes)
{
    return sx::readPhotoPropertiesFromData (bytes.data(), bytes.size());
}

// The bytes of the file after exiv2 has added the entries to it.
Bytes withExif (const Bytes& bytes, const char* extension,
                const std::vector<std::pair<const char*, const char*>>& entries)
{
    // writePhotoExif works on a file, hence the detour through a temporary folder; the bytes are
    // read back before folder goes out of scope. The extension includes its dot.
    sxtest::TempFolder folder;
    const auto file = folder.child (juce::String ("photo") + extension);
    sxtest::writeBytes (file, bytes);
    sx::PhotoExif exif;
    for (const auto& [key, text] : entries)
    {
        auto entry = sx::makeExifEntry (key, text);
        // makeExifEntry answers a bad key or value with an empty key, so a mistake in a test's own
        // entries is caught here.
        EXPECT_EQ (entry.key, key);
        exif.set (std::move (entry));
    }
    EXPECT_TRUE (sx::writePhotoExif (file, exif));
    return sxtest::readBytes (file);
}
} // namespace

TEST (PhotoProperties, ResolutionOfEachFormatWith72WhenMissingOrNotPositive)
{
    const auto p = sxtest::gradientPicture (4, 4);
    auto jfif = [&] (int unit, int x, int y)
    {
        sxtest::JpegOptions o;
        o.densityUnit = unit;
        o.densityX = x;
        o.densityY = y;
        return sxtest::makeJpeg (p, o);
    };
    auto phys = [&] (int unit, uint32_t x, uint32_t y)
    {
        sxtest::PngOptions o;
        o.physUnit = unit;
        o.physX = x;
        o.physY = y;
        return sxtest::makePng (p, o);
    };
    // A TIFF resolution unit of 1 means none, 2 inch and 3 centimetre, whereas JFIF uses 0, 1 and
    // 2 for the same three.
    auto tiff = [&] (float x, float y, int unit)
    {
        sxtest::TiffOptions o;
        o.resolutionX = x;
        o.resolutionY = y;
        o.resolutionUnit = unit;
        return sxtest::makeTiff (p, o);
    };
    const auto exifOnly = withExif (
        jfif (-1, 0, 0), ".jpg", {{"Exif.Image.XResolution", "240/1"}, {"Exif.Image.YResolution", "180/1"}});

    // Values per centimetre are multiplied by 2.54, so 118 gives 299.72; values per metre by
    // 0.0254, so 3780 gives 96.012. The axes are judged separately: a zero x density becomes 72
    // while y keeps its 96.
    const struct
    {
        const char* name;
        Bytes bytes;
        float x, y;
    } cases[] = {
        {"JFIF per inch", jfif (1, 300, 150), 300.0f, 150.0f},
        {"JFIF per cm", jfif (2, 118, 40), 299.72f, 101.6f},
        {"JFIF aspect ratio only", jfif (0, 1, 1), 72.0f, 72.0f},
        {"JFIF zero density", jfif (1, 0, 96), 72.0f, 96.0f},
        {"JPEG, EXIF resolution only", exifOnly, 240.0f, 180.0f},
        {"pHYs per metre", phys (1, 11811, 3780), 300.0f, 96.012f},
        {"pHYs unknown unit", phys (0, 11811, 11811), 72.0f, 72.0f},
        {"PNG without pHYs", sxtest::makePng (p), 72.0f, 72.0f},
        {"TIFF per inch", tiff (300.0f, 200.0f, 2), 300.0f, 200.0f},
        {"TIFF per cm", tiff (100.0f, 50.0f, 3), 254.0f, 127.0f},
        {"TIFF without unit", tiff (300.0f, 300.0f, 1), 72.0f, 72.0f},
        {"TIFF without resolution", sxtest::makeTiff (p), 72.0f, 72.0f},
        {"BMP", sxtest::makeBmp (p, 11811), 300.0f, 300.0f},
        {"BMP negative", sxtest::makeBmp (p, -2835), 72.0f, 72.0f},
        {"PSD", sxtest::makePsd (p, 240.0), 240.0f, 240.0f},
        {"PSD without resolution", sxtest::makePsd (p), 72.0f, 72.0f},
        {"GIF", sxtest::makeGif(), 72.0f, 72.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto props = propertiesOf (c.bytes);
        // The margin covers whole numbers per metre: 11811 is 299.9994 dpi, not quite 300.
        EXPECT_NEAR (props.dpiX, c.x, 0.01f);
        EXPECT_NEAR (props.dpiY, c.y, 0.01f);
    }
}

TEST (PhotoProperties, ExifDictionaryHoldsTheExifEntriesOnly)
{
    const std::vector<std::pair<const char*, const char*>> entries = {
        {"Exif.Photo.ExposureTime", "1/125"},
        {"Exif.Photo.FNumber", "28/10"},
        {"Exif.Photo.DateTimeOriginal", "2024:05:01 10:00:00"},
        {"Exif.Photo.ISOSpeedRatings", "200"},
        {"Exif.Image.Make", "Camera Maker"},  // main picture's tag: not part of the dictionary
        {"Exif.GPSInfo.GPSLatitudeRef", "N"}, // GPS: not part of the dictionary
    };
    const auto p = sxtest::gradientPicture (4, 4);
    const struct
    {
        const char* extension;
        Bytes bytes;
    } files[] = {
        {".jpg", sxtest::makeJpeg (p)}, {".tif", sxtest::makeTiff (p)}, {".png", sxtest::makePng (p)}};

    for (const auto& f : files)
    {
        SCOPED_TRACE (f.extension);
        const auto exif = propertiesOf (withExif (f.bytes, f.extension, entries)).exif;
        EXPECT_EQ (exif.getText ("Exif.Photo.ExposureTime"), "1/125");
        // The fraction comes back as it was given, not reduced to 14/5.
        EXPECT_EQ (exif.getText ("Exif.Photo.FNumber"), "28/10");
        EXPECT_EQ (exif.getText ("Exif.Photo.DateTimeOriginal"), "2024:05:01 10:00:00");
        EXPECT_EQ (exif.getText ("Exif.Photo.ISOSpeedRatings"), "200");
        EXPECT_EQ (exif.find ("Exif.Image.Make"), nullptr);
        EXPECT_EQ (exif.find ("Exif.GPSInfo.GPSLatitudeRef"), nullptr);

        // The stored form: a rational is two little-endian 32-bit numbers.
        const auto* exposure = exif.find ("Exif.Photo.ExposureTime");
        ASSERT_NE (exposure, nullptr);
        // Type 5 is EXIF's unsigned rational, and the count is in values, not bytes: one rational
        // takes eight bytes, here 1 and then 0x7d = 125. The block needs its length spelled out
        // because the literal contains zero bytes.
        EXPECT_EQ (exposure->typeId, 5);
        EXPECT_EQ (exposure->count, 1);
        EXPECT_EQ (exposure->data, juce::MemoryBlock ("\x01\0\0\0\x7d\0\0\0", 8));
    }

    // The JPEG fixture has no camera data of its own, so the entries found in it above came from
    // withExif.
    EXPECT_TRUE (propertiesOf (sxtest::makeJpeg (p)).exif.isEmpty());
}

TEST (PhotoProperties, BadKeysFilesAndValuesFailCleanly)
{
    EXPECT_TRUE (sx::makeExifEntry ("Exif.Photo.NoSuchTag", "1").key.isEmpty());
    EXPECT_TRUE (sx::makeExifEntry ("Exif.Photo.ExposureTime", "not a number").key.isEmpty());

    sxtest::TempFolder folder;
    sx::PhotoExif exif;
    exif.set (sx::makeExifEntry ("Exif.Photo.ExposureTime", "1/60"));
    // Writing reports a missing file with false, whereas reading has no failure result and returns
    // the defaults.
    EXPECT_FALSE (sx::writePhotoExif (folder.child ("missing.jpg"), exif));

    const auto props = sx::readPhotoProperties (folder.child ("missing.jpg"));
    EXPECT_EQ (props.dpiX, 72.0f);
    EXPECT_EQ (props.dpiY, 72.0f);
    EXPECT_TRUE (props.exif.isEmpty());
}
