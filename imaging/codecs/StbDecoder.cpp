// BMP, PSD (the composite image) and GIF (the first frame) through Debian's shared stb_image.
//
// stb_image picks its decoder by testing the data against each format in turn; the photo decoder
// only hands over data whose signature it has already recognised, so the format stb chooses is
// the one named here. Sizes are checked with stbi_info before anything is decoded. A file cut
// short decodes with zeros where its data ends, told as damaged.
#include "imaging/codecs/DecodedPicture.h"
#include "imaging/codecs/PhotoChunks.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace sx
{
namespace
{
uint64_t pixelsPerByte (PhotoFormat format)
{
    switch (format)
    {
    case PhotoFormat::bmp:
        return 8; // 1-bit rows, no run-length coding in stb
    case PhotoFormat::psd:
        return 64; // PackBits runs of 128 bytes per 2 in one channel
    case PhotoFormat::gif:
        return 4096; // an LZW code stands for at most 4096 pixels
    default:
        return 0;
    }
}

struct StbFree
{
    void operator() (stbi_uc* p) const { stbi_image_free (p); }
};

// The data as stb_image reads it through callbacks, which notes a read at the data's end: stb_image
// then goes on with zeros (a BMP's missing rows come out black, a GIF's or a PSD's whatever the
// zeros decode to), and the picture is cut short.
struct StbReadThrough
{
    const uint8_t* data;
    size_t size;
    size_t position = 0;
    bool readPastTheEnd = false;

    static int read (void* user, char* out, int n)
    {
        auto* r = static_cast<StbReadThrough*> (user);
        const size_t left = r->size - r->position;
        if (n > 0 && left == 0)
            r->readPastTheEnd = true;
        const size_t count = n > 0 ? std::min (static_cast<size_t> (n), left) : 0;
        if (count > 0)
            std::memcpy (out, r->data + r->position, count);
        r->position += count;
        return static_cast<int> (count);
    }
    static void skip (void* user, int n)
    {
        auto* r = static_cast<StbReadThrough*> (user);
        const size_t left = r->size - r->position;
        if (n < 0)
            r->position -= std::min (static_cast<size_t> (-static_cast<int64_t> (n)), r->position);
        else
            r->position += std::min (static_cast<size_t> (n), left);
    }
    static int eof (void* user)
    {
        const auto* r = static_cast<StbReadThrough*> (user);
        return r->position >= r->size ? 1 : 0;
    }
};

// The ICC profile of a Photoshop file (image resource 1039).
juce::MemoryBlock psdProfile (const uint8_t* data, size_t size)
{
    juce::MemoryBlock profile;
    forEachPsdResource (data, size,
                        [&] (int id, const uint8_t* body, size_t length)
                        {
                            if (id != 1039)
                                return true;
                            profile.replaceAll (body, length);
                            return false;
                        });
    return profile;
}
} // namespace

DecodedPicture decodeStbPicture (PhotoFormat format, const uint8_t* data, size_t size,
                                 const DecodeLimits& limits)
{
    DecodedPicture result;
    const uint64_t density = pixelsPerByte (format);
    if (density == 0 || size > static_cast<size_t> (INT_MAX))
        return result;

    const int length = static_cast<int> (size);
    int w = 0, h = 0, channels = 0;
    if (stbi_info_from_memory (data, length, &w, &h, &channels) == 0 || w <= 0 || h <= 0 ||
        !isPlausiblePhotoSize (static_cast<uint64_t> (w), static_cast<uint64_t> (h), size, density, limits))
        return result;

    int dw = 0, dh = 0;
    StbReadThrough through{data, size};
    const stbi_io_callbacks callbacks{&StbReadThrough::read, &StbReadThrough::skip, &StbReadThrough::eof};
    std::unique_ptr<stbi_uc, StbFree> rgba (
        stbi_load_from_callbacks (&callbacks, &through, &dw, &dh, &channels, 4));
    if (rgba == nullptr || dw != w || dh != h)
        return result;

    auto bitmap = PhotoBitmap::allocate (w, h);
    if (bitmap.isEmpty())
        return result;
    const size_t n = bitmap.pixelCount();
    const stbi_uc* s = rgba.get();
    auto* d = reinterpret_cast<uint8_t*> (bitmap.pixels.get());
    for (size_t i = 0; i < n; ++i, s += 4, d += 4)
    {
        d[0] = s[3];
        d[1] = s[0];
        d[2] = s[1];
        d[3] = s[2];
    }
    bitmap.damaged = bitmap.corruptData = through.readPastTheEnd;
    result.bitmap = std::move (bitmap);
    if (format == PhotoFormat::psd)
        result.iccProfile = psdProfile (data, size);
    return result;
}
} // namespace sx
