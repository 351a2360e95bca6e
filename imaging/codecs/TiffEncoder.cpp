// TIFF files through libtiff: 8-bit RGB or RGBA (unassociated alpha) in LZW-compressed strips,
// with the resolution in dots per inch.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoderParts.h"
#include "imaging/codecs/TiffMemory.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sx
{
namespace
{
// Keeps the first message libtiff reports in the String given as user data and ignores the later
// ones. Text beyond 511 characters is cut. The nonzero return tells libtiff that the error is
// dealt with, so its global handler is not called.
int keepError (TIFF*, void* user, const char* module, const char* format, va_list args)
{
    char text[512];
    std::vsnprintf (text, sizeof (text), format, args);
    auto& message = *static_cast<juce::String*> (user);
    if (message.isEmpty())
        message = juce::String (module != nullptr ? module : "TIFF") + ": " + juce::String (text);
    return 1;
}

int ignoreWarning (TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// The file libtiff writes: a stream, and how far it reaches (libtiff seeks relative to the end).
struct TiffStreamFile
{
    // Borrowed from the caller. Offsets in the TIFF are used directly as positions in this stream,
    // so the file has to start at position 0 and the stream has to be seekable.
    juce::OutputStream& out;
    uint64_t end = 0;
};

tmsize_t writeToStream (thandle_t h, void* data, tmsize_t size)
{
    auto* f = static_cast<TiffStreamFile*> (h);
    // A negative size is refused first, as the cast would turn it into a huge count.
    if (size < 0 || !f->out.write (data, static_cast<size_t> (size)))
        return -1;
    // libtiff goes back to patch earlier bytes, such as the header's offset to the directory, and
    // that must not shrink the end: with 5000 bytes written, rewriting bytes 4 to 7 leaves the
    // position at 8 and end at 5000.
    f->end = std::max (f->end, static_cast<uint64_t> (f->out.getPosition()));
    return size;
}

toff_t seekInStream (thandle_t h, toff_t offset, int whence)
{
    auto* f = static_cast<TiffStreamFile*> (h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<uint64_t> (f->out.getPosition());
    else if (whence == SEEK_END)
        base = f->end;
    else if (whence != SEEK_SET)
        return static_cast<toff_t> (-1);
    // offset is unsigned; a "negative" relative seek wraps, which the sum undoes.
    const uint64_t target = base + offset;
    if (target > f->end)
    {
        // Past the end: the gap is written as zeros, as a file system would read a hole.
        if (!f->out.setPosition (static_cast<juce::int64> (f->end)) ||
            !f->out.writeRepeatedByte (0, static_cast<size_t> (target - f->end)))
            return static_cast<toff_t> (-1);
        // Writing the zeros has also moved the stream to target, so no second seek is needed: with
        // end at 10 and target at 13, three zeros go in from 10 on.
        f->end = target;
        return target;
    }
    return f->out.setPosition (static_cast<juce::int64> (target)) ? target : static_cast<toff_t> (-1);
}

tmsize_t readNothing (thandle_t, void*, tmsize_t)
{
    return -1;
}

// TIFFClose calls this, but the stream belongs to the caller and stays open.
int closeNothing (thandle_t)
{
    return 0;
}

toff_t streamSize (thandle_t h)
{
    return static_cast<TiffStreamFile*> (h)->end;
}

int mapNothing (thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing (thandle_t, void*, toff_t) {}

// libtiff holds the addresses of file and libraryError while the handle lives, so both must
// outlive it. Null when the options cannot be allocated or the open fails.
std::unique_ptr<TIFF, TiffCloser> openForWriting (TiffStreamFile& file, bool bigTiff,
                                                  juce::String& libraryError)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr)
        return {};
    TIFFOpenOptionsSetErrorHandlerExtR (options, keepError, &libraryError);
    TIFFOpenOptionsSetWarningHandlerExtR (options, ignoreWarning, nullptr);
    TIFF* tif = TIFFClientOpenExt ("photo", bigTiff ? "w8" : "w", &file, readNothing, writeToStream,
                                   seekInStream, closeNothing, streamSize, mapNothing, unmapNothing, options);
    TIFFOpenOptionsFree (options);
    return std::unique_ptr<TIFF, TiffCloser> (tif);
}
} // namespace

// On false, error holds the reason and out may already hold part of a file, since libtiff writes
// the header on opening.
bool encodeTiff (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                 const PhotoEncodeSettings& settings, juce::String& error)
{
    const bool alpha = hasTransparency (picture);
    const int channels = alpha ? 4 : 3;
    // A 40000 x 30000 picture without alpha has rows of 120000 bytes, 3.6 billion bytes in all;
    // that is above 3 << 30 (3221225472), so it becomes a BigTIFF.
    const auto rowBytes = static_cast<size_t> (picture.width) * static_cast<size_t> (channels);
    // Classic TIFF addresses 4 GiB; LZW can grow incompressible data a little, so leave room.
    const bool bigTiff = rowBytes * static_cast<size_t> (picture.height) > (size_t{3} << 30);

    // Both are declared before tif so that they are destroyed after it: closing the handle on an
    // early return can still write to the file and report errors.
    juce::String libraryError;
    TiffStreamFile file{out};
    auto tif = openForWriting (file, bigTiff, libraryError);
    auto fail = [&] (const juce::String& what)
    {
        error = what + (libraryError.isNotEmpty() ? " (" + libraryError + ")" : juce::String()) + ".";
        return false;
    };
    if (tif == nullptr)
        return fail ("The TIFF file cannot be created");

    TIFF* t = tif.get();
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    // The chain stops at the first field refused. Rows per strip comes last because libtiff works
    // out its default from the size of a row, which depends on the width, sample depth and
    // channels set before it.
    const bool fieldsSet =
        TIFFSetField (t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t> (picture.width)) == 1 &&
        TIFFSetField (t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t> (picture.height)) == 1 &&
        TIFFSetField (t, TIFFTAG_BITSPERSAMPLE, 8) == 1 &&
        TIFFSetField (t, TIFFTAG_SAMPLESPERPIXEL, channels) == 1 &&
        TIFFSetField (t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 &&
        TIFFSetField (t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
        TIFFSetField (t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
        TIFFSetField (t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) == 1 &&
        (!alpha || TIFFSetField (t, TIFFTAG_EXTRASAMPLES, 1, extra) == 1) &&
        TIFFSetField (t, TIFFTAG_XRESOLUTION, dpiOrDefault72 (settings.dpiX)) == 1 &&
        TIFFSetField (t, TIFFTAG_YRESOLUTION, dpiOrDefault72 (settings.dpiY)) == 1 &&
        TIFFSetField (t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1 &&
        TIFFSetField (t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize (t, 0)) == 1;
    if (!fieldsSet)
        return fail ("The TIFF file cannot be set up");

    std::vector<uint8_t> row (rowBytes);
    for (int y = 0; y < picture.height; ++y)
    {
        const auto* s = reinterpret_cast<const SxPackedColor*> (picture.getRow (y));
        uint8_t* d = row.data();
        for (int x = 0; x < picture.width; ++x)
        {
            *d++ = static_cast<uint8_t> (sxRed (s[x]));
            *d++ = static_cast<uint8_t> (sxGreen (s[x]));
            *d++ = static_cast<uint8_t> (sxBlue (s[x]));
            if (alpha)
                *d++ = static_cast<uint8_t> (sxAlpha (s[x]));
        }
        if (TIFFWriteScanline (t, row.data(), static_cast<uint32_t> (y), 0) < 0)
            return fail ("Writing the TIFF file failed");
    }
    // Writes the last strip and the directory while a failure can still be returned; TIFFClose
    // returns nothing.
    if (TIFFFlush (t) != 1)
        return fail ("Writing the TIFF file failed");
    tif.reset();
    // An error met while closing shows only through keepError. A message kept from an earlier call
    // fails the encoding too, even if that call reported success.
    if (libraryError.isNotEmpty())
        return fail ("Writing the TIFF file failed");
    return true;
}
} // namespace sx
