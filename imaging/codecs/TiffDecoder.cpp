// TIFF decoding with libtiff: the first page through libtiff's RGBA reader, which reduces 16-bit
// samples to 8, expands palettes and grey, and converts CMYK, YCbCr and Lab. The stored rows are
// read in file order and then turned upright by the Orientation tag.
#include "imaging/codecs/DecodedPicture.h"
#include "imaging/codecs/TiffMemory.h"

#include "imaging/PictureAllocationSeam.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace sx
{
namespace
{
// Uncompressed data packs at most 8 pixels a byte (1-bit samples). Compressed data: generous
// bounds per scheme; fax coding can describe a blank row in a few bits, so it is bounded by rows.
bool plausibleTiffSize (TIFF* tif, uint32_t w, uint32_t h, size_t fileBytes, const DecodeLimits& limits)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted (tif, TIFFTAG_COMPRESSION, &compression);
    switch (compression)
    {
    case COMPRESSION_NONE:
        return isPlausiblePhotoSize (w, h, fileBytes, 8, limits);
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTRLEW:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
        return isPlausiblePhotoSize (w, h, fileBytes, uint64_t{8} * w, limits);
    case COMPRESSION_PACKBITS:
        return isPlausiblePhotoSize (w, h, fileBytes, 8 * 64, limits);
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
        return isPlausiblePhotoSize (w, h, fileBytes, 1024, limits);
    default:
        return isPlausiblePhotoSize (w, h, fileBytes, uint64_t{8} << 12, limits);
    }
}

// Where the data of the first picture ends, by its strips' or tiles' offsets and byte counts.
uint64_t declaredDataEnd (TIFF* tif)
{
    const uint32_t pieces = TIFFIsTiled (tif) ? TIFFNumberOfTiles (tif) : TIFFNumberOfStrips (tif);
    uint64_t end = 0;
    for (uint32_t i = 0; i < pieces; ++i)
    {
        const uint64_t offset = TIFFGetStrileOffset (tif, i), count = TIFFGetStrileByteCount (tif, i);
        end = std::max (end, offset > UINT64_MAX - count ? UINT64_MAX : offset + count);
    }
    return end;
}

// Where a read of data cut short would go on in zeros: the declared end, when reading the rest as
// zeros costs no more than the picture kept (4 bytes a pixel) twice over, both the zeros added
// and the largest strip or tile buffer libtiff allocates to read them into. 0 otherwise: many
// samples a pixel, or data declared past all reason, are read no further than the data goes.
uint64_t zeroFilledEnd (TIFF* tif, uint32_t w, uint32_t h, uint64_t dataBytes, uint64_t declaredEnd)
{
    const uint64_t allowance = uint64_t{w} * h * 4 * 2;
    const uint64_t largestPiece = TIFFIsTiled (tif) ? TIFFTileSize64 (tif) : TIFFStripSize64 (tif);
    if (largestPiece == 0 || largestPiece > allowance + (uint64_t{16} << 20))
        return 0;
    return declaredEnd > dataBytes && declaredEnd - dataBytes <= allowance ? declaredEnd : 0;
}

// Decodes the first picture of data whose first `size` bytes are the file's (the rest, when the
// file was cut short, zeros). cutEnd, when given, is set to where a read with zeros would go
// (zeroFilledEnd). Data that ends before its strips or tiles do is damaged, whether or not libtiff says so (a
// tile past the end fails without a word, and the tile before it stands in its place).
DecodedPicture decodeWhole (const uint8_t* data, size_t size, size_t dataBytes, const DecodeLimits& limits,
                            uint64_t* cutEnd)
{
    DecodedPicture result;
    TiffMemoryFile file{data, dataBytes, 0};
    auto tif = openTiffInMemory (file);
    if (tif == nullptr)
        return result;

    uint32_t w = 0, h = 0;
    if (TIFFGetField (tif.get(), TIFFTAG_IMAGEWIDTH, &w) != 1 ||
        TIFFGetField (tif.get(), TIFFTAG_IMAGELENGTH, &h) != 1 ||
        !plausibleTiffSize (tif.get(), w, h, size, limits))
        return result;
    const uint64_t declaredEnd = declaredDataEnd (tif.get());
    if (cutEnd != nullptr)
        *cutEnd = zeroFilledEnd (tif.get(), w, h, size, declaredEnd);

    char message[1024] = {};
    if (TIFFRGBAImageOK (tif.get(), message) != 1)
        return result;

    TIFFRGBAImage img{};
    if (TIFFRGBAImageBegin (&img, tif.get(), 0, message) != 1)
        return result;

    // Asking for the file's own orientation makes libtiff copy rows in stored order.
    const int orientation = img.orientation;
    img.req_orientation = img.orientation;

    auto bitmap = PhotoBitmap::allocate (static_cast<int> (w), static_cast<int> (h));
    if (bitmap.isEmpty())
    {
        result.bitmap.outOfMemory = bitmap.outOfMemory;
        TIFFRGBAImageEnd (&img);
        return result;
    }
    const int errorsBefore = file.errors;
    bool ok = img.width == w && img.height == h;
    if (ok)
        ok = TIFFRGBAImageGet (&img, bitmap.pixels.get(), w, h) == 1;
    TIFFRGBAImageEnd (&img);
    if (!ok)
        return result;
    // Rows past the end of cut-short data, or of a strip that could not be read, stay blank (or are
    // read from zeros): the photo opens, told as damaged.
    bitmap.damaged = file.errors > errorsBefore || declaredEnd > size;
    bitmap.corruptData = bitmap.damaged;

    // libtiff gives packed R | G << 8 | B << 16 | A << 24 with associated (premultiplied) alpha.
    const size_t n = bitmap.pixelCount();
    uint32_t* px = bitmap.pixels.get();
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t v = px[i];
        int r = static_cast<int> (TIFFGetR (v)), g = static_cast<int> (TIFFGetG (v)),
            b = static_cast<int> (TIFFGetB (v));
        const int a = static_cast<int> (TIFFGetA (v));
        if (a == 0)
            r = g = b = 0;
        else if (a < 255)
        {
            r = std::min (255, r * 255 / a);
            g = std::min (255, g * 255 / a);
            b = std::min (255, b * 255 / a);
        }
        auto* p = reinterpret_cast<uint8_t*> (px + i);
        p[0] = static_cast<uint8_t> (a);
        p[1] = static_cast<uint8_t> (r);
        p[2] = static_cast<uint8_t> (g);
        p[3] = static_cast<uint8_t> (b);
    }
    orientBitmap (bitmap, orientation);

    // A CMYK profile no longer fits RGB pixels: libtiff has already converted them.
    uint32_t profileSize = 0;
    void* profile = nullptr;
    uint16_t photometric = PHOTOMETRIC_RGB;
    TIFFGetFieldDefaulted (tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    if (photometric != PHOTOMETRIC_SEPARATED &&
        TIFFGetField (tif.get(), TIFFTAG_ICCPROFILE, &profileSize, &profile) == 1 && profile != nullptr)
        result.iccProfile.replaceAll (profile, profileSize);

    result.bitmap = std::move (bitmap);
    return result;
}
} // namespace

DecodedPicture decodeTiffPicture (const uint8_t* data, size_t size, const DecodeLimits& limits)
{
    uint64_t cutEnd = 0;
    auto decoded = decodeWhole (data, size, size, limits, &cutEnd);
    // Data cut short (a picture in one strip cut anywhere fails whole, and so does a compressed
    // strip cut in its middle; a tile missing takes the look of the one before): read again with the
    // missing bytes as zeros, which gives the rows that are there, told as damaged. zeroFilledEnd
    // bounds the zeros by the picture kept, never by what the file declares. (The zeros are in
    // memory, not served by the read callback: libtiff's RGBA reader refuses tiles it cannot map.)
    if ((!decoded.bitmap.isEmpty() && !decoded.bitmap.damaged) || decoded.bitmap.outOfMemory ||
        cutEnd <= size || !pictureAllocationFits (static_cast<size_t> (cutEnd)))
        return decoded;
    std::unique_ptr<uint8_t[]> padded (new (std::nothrow) uint8_t[static_cast<size_t> (cutEnd)]());
    if (padded == nullptr)
        return decoded;
    std::copy (data, data + size, padded.get());
    auto completed = decodeWhole (padded.get(), size, static_cast<size_t> (cutEnd), limits, nullptr);
    return completed.bitmap.isEmpty() && !completed.bitmap.outOfMemory ? std::move (decoded)
                                                                       : std::move (completed);
}
} // namespace sx
