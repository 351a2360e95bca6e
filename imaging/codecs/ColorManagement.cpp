/*
 * Converts pixels between ICC profiles and sRGB with Little CMS, in place for whole bitmaps and
 * ARGB buffers and row by row for CMYK. A profile is opened from memory, its colour space decides
 * which transform is built, and the profile is closed once the transform exists, since a transform
 * does not need its profiles afterwards. Transforms are owned by the function or converter that
 * made them and deleted there. When no transform can be made, RGB and grey pixels stay untouched,
 * while CMYK falls back to plain arithmetic.
 */
#include "imaging/codecs/ColorManagement.h"

#include <algorithm>
#include <cstdint>
#include <lcms2.h>

#include <vector>

namespace sx
{
namespace
{
struct ProfileHandle
{
    // Data shorter than the 128-byte ICC header is refused before Little CMS sees it, and the
    // upper bound keeps the cast to 32 bits lossless. A refused or unreadable profile leaves the
    // handle null, which spaceOf reports as none.
    ProfileHandle (const void* data, size_t size)
        : profile (data != nullptr && size >= 128 && size <= 0x7fffffff
                       ? cmsOpenProfileFromMem (data, static_cast<cmsUInt32Number> (size))
                       : nullptr)
    {
    }
    ~ProfileHandle()
    {
        if (profile != nullptr)
            cmsCloseProfile (profile);
    }
    ProfileHandle (const ProfileHandle&) = delete;
    ProfileHandle& operator= (const ProfileHandle&) = delete;
    cmsHPROFILE profile;
};

ProfileSpace spaceOf (cmsHPROFILE profile)
{
    if (profile == nullptr)
        return ProfileSpace::none;
    // Link, abstract and named colour profiles do not describe a device's pixels, so they are
    // turned away even when their colour space field says RGB, grey or CMYK.
    const auto cls = cmsGetDeviceClass (profile);
    if (cls == cmsSigLinkClass || cls == cmsSigAbstractClass || cls == cmsSigNamedColorClass)
        return ProfileSpace::none;
    switch (cmsGetColorSpace (profile))
    {
    case cmsSigRgbData:
        return ProfileSpace::rgb;
    case cmsSigGrayData:
        return ProfileSpace::gray;
    case cmsSigCmykData:
        return ProfileSpace::cmyk;
    default:
        return ProfileSpace::none;
    }
}

// Builds a transform from the given profile to sRGB; the caller deletes it. Null when either step
// fails. The input profile must be open, which callers ensure by checking spaceOf first.
cmsHTRANSFORM makeTransform (cmsHPROFILE in, cmsUInt32Number inFormat, cmsUInt32Number outFormat,
                             cmsUInt32Number flags)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    if (srgb == nullptr)
        return nullptr;
    auto t = cmsCreateTransform (in, inFormat, srgb, outFormat, INTENT_PERCEPTUAL, flags);
    cmsCloseProfile (srgb);
    return t;
}

// Divides by 255 with rounding and no division, for products of two bytes (0 to 65025). For 200 *
// 100 = 20000: (20000 + 128) >> 8 is 78, then (20000 + 78 + 128) >> 8 is 78, as 20000 / 255 =
// 78.4. The largest product, 65025, gives 255.
inline uint8_t round255Byte (int x)
{
    return static_cast<uint8_t> ((x + ((x + 128) >> 8) + 128) >> 8);
}
} // namespace

ProfileSpace profileSpace (const void* profile, size_t size)
{
    ProfileHandle h (profile, size);
    return spaceOf (h.profile);
}

bool convertBitmapToSrgb (PhotoBitmap& bitmap, const void* profile, size_t size)
{
    if (bitmap.isEmpty())
        return false;
    ProfileHandle h (profile, size);
    const auto space = spaceOf (h.profile);

    if (space == ProfileSpace::rgb)
    {
        auto t = makeTransform (h.profile, TYPE_ARGB_8, TYPE_ARGB_8, cmsFLAGS_COPY_ALPHA);
        if (t == nullptr)
            return false;
        for (int y = 0; y < bitmap.height; ++y)
            cmsDoTransform (t, bitmap.row (y), bitmap.row (y), static_cast<cmsUInt32Number> (bitmap.width));
        cmsDeleteTransform (t);
        return true;
    }

    if (space == ProfileSpace::gray)
    {
        // A grey profile only describes grey pixels; a colour picture that carries one is left alone.
        const size_t count = bitmap.pixelCount();
        const auto* q = reinterpret_cast<const uint8_t*> (bitmap.pixels.get());
        // Every pixel is checked before any is written, so a coloured one found late still leaves
        // the whole bitmap unchanged. Byte 0 is alpha and is not compared.
        for (size_t i = 0; i < count; ++i, q += 4)
            if (q[1] != q[2] || q[2] != q[3])
                return false;

        auto t = makeTransform (h.profile, TYPE_GRAY_8, TYPE_RGB_8, 0);
        if (t == nullptr)
            return false;
        // Grey has only 256 levels, so the transform runs once over a table and each pixel is then
        // looked up. Level 128, for example, finds its red, green and blue at rgb[384] to
        // rgb[386].
        uint8_t levels[256], rgb[256 * 3];
        for (int i = 0; i < 256; ++i)
            levels[i] = static_cast<uint8_t> (i);
        cmsDoTransform (t, levels, rgb, 256);
        cmsDeleteTransform (t);

        const size_t n = bitmap.pixelCount();
        auto* p = reinterpret_cast<uint8_t*> (bitmap.pixels.get());
        for (size_t i = 0; i < n; ++i, p += 4)
        {
            const uint8_t* c = rgb + 3 * p[1];
            p[1] = c[0];
            p[2] = c[1];
            p[3] = c[2];
        }
        return true;
    }
    return false;
}

// Without a usable CMYK profile transform stays null, and convertRow takes the arithmetic road.
// The reversed format makes Little CMS undo the inversion itself, so convertRow passes inverted
// samples on as they are.
CmykConverter::CmykConverter (const void* profile, size_t size, bool inv) : inverted (inv)
{
    ProfileHandle h (profile, size);
    if (spaceOf (h.profile) == ProfileSpace::cmyk)
        transform = makeTransform (h.profile, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, TYPE_RGB_8, 0);
}

CmykConverter::~CmykConverter()
{
    if (transform != nullptr)
        cmsDeleteTransform (static_cast<cmsHTRANSFORM> (transform));
}

void CmykConverter::convertRow (const uint8_t* cmyk, uint8_t* argb, int pixels) const
{
    if (pixels <= 0)
        return;
    if (transform != nullptr)
    {
        // The transform writes three bytes a pixel into a buffer of its own; they are then spread
        // to four with opaque alpha, by which time the CMYK input is no longer needed and may be
        // overwritten.
        std::vector<uint8_t> rgb (static_cast<size_t> (pixels) * 3);
        cmsDoTransform (static_cast<cmsHTRANSFORM> (transform), cmyk, rgb.data(),
                        static_cast<cmsUInt32Number> (pixels));
        for (int i = 0; i < pixels; ++i)
        {
            argb[4 * i] = 255;
            argb[4 * i + 1] = rgb[3 * static_cast<size_t> (i)];
            argb[4 * i + 2] = rgb[3 * static_cast<size_t> (i) + 1];
            argb[4 * i + 3] = rgb[3 * static_cast<size_t> (i) + 2];
        }
        return;
    }
    for (int i = 0; i < pixels; ++i)
    {
        // All four samples are read before any output byte is written, so a row can be converted
        // in place. With cyan 55 and black 155, red is 200 * 100 / 255, rounded to 78.
        int c = cmyk[4 * i], m = cmyk[4 * i + 1], y = cmyk[4 * i + 2], k = cmyk[4 * i + 3];
        if (inverted)
            c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        argb[4 * i] = 255;
        argb[4 * i + 1] = round255Byte ((255 - c) * (255 - k));
        argb[4 * i + 2] = round255Byte ((255 - m) * (255 - k));
        argb[4 * i + 3] = round255Byte ((255 - y) * (255 - k));
    }
}
bool convertArgbPixels (uint8_t* argb, size_t pixelCount, const void* profile, size_t size, bool toProfile)
{
    if (argb == nullptr || profile == nullptr || size == 0 || size > static_cast<size_t> (UINT32_MAX))
        return false;
    cmsHPROFILE host = cmsOpenProfileFromMem (profile, static_cast<cmsUInt32Number> (size));
    if (host == nullptr)
        return false;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = nullptr;
    // Only an RGB profile fits the ARGB layout on both sides. Without the copy-alpha flag Little
    // CMS skips the alpha byte on output, and as the conversion is in place the old value remains.
    if (srgb != nullptr && cmsGetColorSpace (host) == cmsSigRgbData)
        transform = toProfile
                        ? cmsCreateTransform (srgb, TYPE_ARGB_8, host, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0)
                        : cmsCreateTransform (host, TYPE_ARGB_8, srgb, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile (host);
    if (srgb != nullptr)
        cmsCloseProfile (srgb);
    if (transform == nullptr)
        return false;
    // In chunks, as Little CMS counts pixels in 32 bits.
    constexpr size_t chunk = size_t{1} << 24;
    // 40,000,000 pixels go as two chunks of 16,777,216 and a last one of 6,445,568.
    for (size_t done = 0; done < pixelCount; done += chunk)
    {
        const size_t n = std::min (chunk, pixelCount - done);
        cmsDoTransform (transform, argb + done * 4, argb + done * 4, static_cast<cmsUInt32Number> (n));
    }
    cmsDeleteTransform (transform);
    return true;
}
} // namespace sx
