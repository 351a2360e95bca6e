/*
 * Reads a photo's resolution and camera data, and writes camera data back into encoded files.
 * Reading picks a source by format: the container's own density fields are tried first, and for
 * JPEG and TIFF the EXIF resolution stands in when they give none. EXIF values are held as
 * little-endian bytes with their type number, so an entry that is read or made here can be written
 * later without going through text. Failures while reading give empty or default properties, while
 * the writing path tells lack of memory apart from other failures by throwing bad_alloc.
 */
#include "imaging/codecs/PhotoProperties.h"

#include "imaging/codecs/PhotoChunks.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "imaging/codecs/TiffMemory.h"
#include "platform/SafeFileWrite.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace sx
{
namespace
{
// Larger files are no photos this program opens (and are not read into memory whole).
constexpr int64_t kMaxPropertyFileBytes = int64_t{2} << 30;

// Dots per inch across and down. found says that the file stated a resolution, even if its numbers
// turn out to be unusable.
struct Resolution
{
    double x = 0.0;
    double y = 0.0;
    bool found = false;
};

// Called ahead of the exiv2 work in readExif, makeExifEntry and addPhotoExif. The flag makes it
// run once even when several threads arrive together, as setting up the XMP parser is not
// thread-safe.
void initialiseExiv2()
{
    static std::once_flag once;
    std::call_once (once,
                    []
                    {
                        Exiv2::XmpParser::initialize();
                        Exiv2::LogMsg::setLevel (Exiv2::LogMsg::mute);
                    });
}

// A TIFF-style resolution pair with its unit (1 none, 2 inch, 3 centimetre).
Resolution fromUnit (double x, double y, int unit)
{
    if (unit == 2)
        return {x, y, true};
    // 100 dots per centimetre are 254 per inch.
    if (unit == 3)
        return {x * 2.54, y * 2.54, true};
    // Without a unit the two numbers only give the shape of a pixel, so they do not count as a
    // resolution.
    return {};
}

Resolution jpegDensity (const uint8_t* data, size_t size)
{
    Resolution r;
    forEachJpegSegment (data, size,
                        [&] (int marker, const uint8_t* body, size_t length)
                        {
                            // The 12 bytes reach to the end of the vertical density, the last
                            // field read here. Other segments, such as an APP0 of another kind,
                            // are passed over.
                            if (marker != 0xE0 || length < 12 || std::memcmp (body, "JFIF\0", 5) != 0)
                                return true;
                            const int units = body[7];
                            const double x = readBigEndian16 (body + 8), y = readBigEndian16 (body + 10);
                            if (units == 1)
                                r = {x, y, true};
                            else if (units == 2)
                                r = {x * 2.54, y * 2.54, true};
                            // The first JFIF segment settles it. With units 0 r stays not found,
                            // which lets the caller turn to the EXIF resolution.
                            return false;
                        });
    return r;
}

Resolution pngDensity (const uint8_t* data, size_t size)
{
    Resolution r;
    forEachPngChunk (data, size,
                     [&] (const char* type, const uint8_t* body, size_t length)
                     {
                         // pHYs has to stand before the picture data, so there is no point in
                         // walking on.
                         if (std::memcmp (type, "IDAT", 4) == 0)
                             return false;
                         if (std::memcmp (type, "pHYs", 4) != 0 || length < 9)
                             return true;
                         // 11811 pixels per metre give 299.9994, that is 300 dpi. With any other
                         // unit value the numbers are only a ratio and r stays not found.
                         if (body[8] == 1) // pixels per metre
                             r = {readBigEndian32 (body) * 0.0254, readBigEndian32 (body + 4) * 0.0254, true};
                         return false;
                     });
    return r;
}

Resolution tiffResolution (const uint8_t* data, size_t size)
{
    TiffMemoryFile file{data, size, 0};
    auto tif = openTiffInMemory (file);
    if (tif == nullptr)
        return {};
    float x = 0.0f, y = 0.0f;
    uint16_t unit = RESUNIT_INCH;
    // Both directions must be present; one alone gives no resolution.
    if (TIFFGetField (tif.get(), TIFFTAG_XRESOLUTION, &x) != 1 ||
        TIFFGetField (tif.get(), TIFFTAG_YRESOLUTION, &y) != 1)
        return {};
    TIFFGetFieldDefaulted (tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    return fromUnit (x, y, unit);
}

Resolution bmpDensity (const uint8_t* data, size_t size)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header. The older 12-byte info
    // header has no density fields, and other values would be read in their place.
    if (size < 54 || readLittleEndian32 (data + 14) < 40)
        return {};
    // The fields are signed. Zero or negative values still count as found here and become 72 in
    // dpiOrDefault.
    const auto x = static_cast<int32_t> (readLittleEndian32 (data + 38));
    const auto y = static_cast<int32_t> (readLittleEndian32 (data + 42));
    return {x * 0.0254, y * 0.0254, true};
}

Resolution psdResolution (const uint8_t* data, size_t size)
{
    Resolution r;
    forEachPsdResource (
        data, size,
        [&] (int id, const uint8_t* body, size_t length)
        {
            // The resolution resource: horizontal value at byte 0, vertical at byte 8, with unit
            // fields after each. A stored 0x012C0000 is 300 * 65536 and so gives 300.
            if (id != 0x03ED || length < 16)
                return true;
            // Fixed 16.16 values, always pixels per inch (the unit fields only say how they are shown).
            r = {readBigEndian32 (body) / 65536.0, readBigEndian32 (body + 8) / 65536.0, true};
            return false;
        });
    return r;
}

Resolution exifResolution (const Exiv2::ExifData& exif)
{
    const auto x = exif.findKey (Exiv2::ExifKey ("Exif.Image.XResolution"));
    const auto y = exif.findKey (Exiv2::ExifKey ("Exif.Image.YResolution"));
    // An entry can exist without holding any value, which leaves nothing to convert, so it is
    // treated like a missing one.
    if (x == exif.end() || y == exif.end() || x->count() == 0 || y->count() == 0)
        return {};
    // Inches are the TIFF default when the unit tag is absent.
    int unit = 2;
    const auto u = exif.findKey (Exiv2::ExifKey ("Exif.Image.ResolutionUnit"));
    if (u != exif.end() && u->count() > 0)
        unit = static_cast<int> (u->toLong());
    return fromUnit (x->toFloat(), y->toFloat(), unit);
}

PhotoExifEntry entryFromDatum (const Exiv2::Exifdatum& d)
{
    PhotoExifEntry e;
    e.key = juce::String (d.key());
    e.typeId = static_cast<int> (d.typeId());
    e.count = static_cast<int> (d.count());
    const long n = d.size();
    if (n > 0)
    {
        e.data.setSize (static_cast<size_t> (n));
        // The byte order is fixed here and must match the one addPhotoExif reads with, whatever
        // order the source file used.
        d.copy (static_cast<Exiv2::byte*> (e.data.getData()), Exiv2::littleEndian);
    }
    e.text = juce::String (d.toString());
    return e;
}

// Reads the EXIF of the data; the resolution tags of the main picture go to resolution.
PhotoExif readExif (const uint8_t* data, size_t size, Resolution& resolution)
{
    PhotoExif result;
    try
    {
        initialiseExiv2();
        auto image = Exiv2::ImageFactory::open (data, static_cast<long> (size));
        if (image.get() == nullptr)
            return result;
        image->readMetadata();
        const auto& exif = image->exifData();
        resolution = exifResolution (exif);
        // Only the Photo group is kept, so tags describing the old file's layout, such as its size
        // or resolution, do not travel into a new one. The maker note is left out as well.
        for (const auto& d : exif)
            if (d.groupName() == "Photo" && d.tagName() != "MakerNote")
                result.set (entryFromDatum (d));
    }
    catch (...)
    {
        // Drops a resolution that was read before the failure, so the caller gets either
        // everything or nothing from the EXIF. The container's own density can still be used.
        resolution = {};
        return {};
    }
    return result;
}

float dpiOrDefault (double v)
{
    const auto f = static_cast<float> (v);
    // Tested after narrowing to float, so the check applies to the very value that is returned.
    return f > 0.0f && std::isfinite (f) ? f : 72.0f;
}
} // namespace

const PhotoExifEntry* PhotoExif::find (const juce::String& key) const
{
    for (const auto& e : entries)
        if (e.key == key)
            return &e;
    // The pointer given above refers to the stored entry, so a later set of the same key changes
    // what it shows.
    return nullptr;
}

juce::String PhotoExif::getText (const juce::String& key) const
{
    const auto* e = find (key);
    // A missing key and an entry with empty text look the same here; find tells them apart.
    return e != nullptr ? e->text : juce::String();
}

void PhotoExif::set (PhotoExifEntry entry)
{
    for (auto& e : entries)
        if (e.key == entry.key)
        {
            // Replacing in place keeps one entry per key and leaves the order of the others as it
            // was.
            e = std::move (entry);
            return;
        }
    entries.push_back (std::move (entry));
}

PhotoExifEntry makeExifEntry (const juce::String& key, const juce::String& text)
{
    try
    {
        initialiseExiv2();
        Exiv2::ExifKey k (key.toStdString());
        // The tag's default type decides how the text is parsed, so a number becomes binary data
        // of the kind the tag expects. Text that does not parse, or an unknown key, gives an entry
        // with an empty key.
        auto value = Exiv2::Value::create (k.defaultTypeId());
        if (value->read (text.toStdString()) != 0)
            return {};
        Exiv2::Exifdatum datum (k, value.get());
        return entryFromDatum (datum);
    }
    catch (...)
    {
        return {};
    }
}

PhotoProperties readPhotoPropertiesFromData (const void* data, size_t size)
{
    PhotoProperties props;
    if (data == nullptr || size == 0 || size > static_cast<size_t> (kMaxPropertyFileBytes))
        return props;
    const auto* bytes = static_cast<const uint8_t*> (data);

    Resolution exifRes;
    Resolution res;
    switch (sniffPhotoFormat (data, size))
    {
    case PhotoFormat::jpeg:
        props.exif = readExif (bytes, size, exifRes);
        res = jpegDensity (bytes, size);
        // The JFIF density wins over EXIF, which is used only when the file has no JFIF segment or
        // one without a unit.
        if (!res.found)
            res = exifRes;
        break;
    case PhotoFormat::png:
        props.exif = readExif (bytes, size, exifRes);
        // exifRes is not consulted for PNG: without a usable pHYs chunk the properties keep their
        // initial resolution.
        res = pngDensity (bytes, size);
        break;
    case PhotoFormat::tiff: // camera raw files are TIFF-structured too
        props.exif = readExif (bytes, size, exifRes);
        res = tiffResolution (bytes, size);
        if (!res.found)
            res = exifRes;
        break;
    case PhotoFormat::psd:
        props.exif = readExif (bytes, size, exifRes);
        res = psdResolution (bytes, size);
        break;
    case PhotoFormat::bmp:
        res = bmpDensity (bytes, size);
        break;
    case PhotoFormat::gif:
    case PhotoFormat::unknown:
        break;
    }
    if (res.found)
    {
        props.dpiX = dpiOrDefault (res.x);
        props.dpiY = dpiOrDefault (res.y);
    }
    return props;
}

PhotoProperties readPhotoProperties (const juce::File& file)
{
    const auto length = file.getSize();
    // The size is checked before loading, so that a huge file is never read into memory.
    if (!file.existsAsFile() || length <= 0 || length > kMaxPropertyFileBytes)
        return {};
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data))
        return {};
    return readPhotoPropertiesFromData (data.getData(), data.getSize());
}

// Runs a step that uses exiv2 and sorts its failures into two kinds: lack of memory leaves as
// std::bad_alloc, everything else becomes false. Callers must therefore be ready to catch
// bad_alloc.
bool cameraDataStep (const std::function<bool()>& step)
{
    try
    {
        return step();
    }
    catch (const std::bad_alloc&)
    {
        // Without this handler the catch-all at the end would turn lack of memory into a plain
        // false.
        throw;
    }
    catch (const Exiv2::AnyError& e)
    {
        // exiv2 reports a failed allocation as an error code of its own, which is translated so
        // that callers have one exception to handle.
        if (e.code() == Exiv2::kerMallocFailed)
            throw std::bad_alloc();
        return false;
    }
    catch (...)
    {
        return false;
    }
}

bool addPhotoExif (juce::MemoryBlock& bytes, const PhotoExif& exif)
{
    return cameraDataStep (
        [&]
        {
            initialiseExiv2();
            auto image = Exiv2::ImageFactory::open (static_cast<const Exiv2::byte*> (bytes.getData()),
                                                    static_cast<long> (bytes.getSize()));
            if (image.get() == nullptr)
                return false;
            // Reads what the file already holds, so that the new entries are merged into it and do
            // not replace it all.
            image->readMetadata();
            auto data = image->exifData();
            for (const auto& e : exif.getEntries())
            {
                Exiv2::ExifKey key (e.key.toStdString());
                auto value = Exiv2::Value::create (static_cast<Exiv2::TypeId> (e.typeId));
                if (value->read (static_cast<const Exiv2::byte*> (e.data.getData()),
                                 static_cast<long> (e.data.getSize()), Exiv2::littleEndian) != 0)
                    return false;
                // The index adds the key when it is missing; an existing value is overwritten.
                data[key.key()].setValue (value.get());
            }
            image->setExifData (data);
            image->writeMetadata();

            // exiv2 has changed its own in-memory copy and not bytes, so the finished file has to
            // be read back from there.
            auto& written = image->io();
            if (written.open() != 0)
                return false;
            const long size = written.size();
            // The size is signed and may be negative on failure; max keeps that from becoming an
            // enormous allocation.
            juce::MemoryBlock result (static_cast<size_t> (std::max (size, 0L)));
            const bool whole =
                size > 0 && written.read (static_cast<Exiv2::byte*> (result.getData()), size) == size;
            written.close();
            if (!whole)
                return false;
            // The caller's bytes are replaced only after a complete read, so they are unchanged
            // after any failure.
            bytes = std::move (result);
            return true;
        });
}

bool writePhotoExif (const juce::File& file, const PhotoExif& exif)
{
    try
    {
        juce::MemoryBlock bytes;
        // The order matters: the file must exist and be small enough before it is loaded, and be
        // loaded before the entries go in. The file on disk is not touched until all of this has
        // worked.
        if (!file.existsAsFile() || file.getSize() > kMaxPropertyFileBytes || !file.loadFileAsData (bytes) ||
            !addPhotoExif (bytes, exif))
            return false;
        juce::String error;
        return writeFileReplacing (file, bytes.getData(), bytes.getSize(), error);
    }
    catch (const std::bad_alloc&)
    {
        // The caller gets only true or false, so the bad_alloc that addPhotoExif lets through ends
        // here.
        return false;
    }
}
} // namespace sx
