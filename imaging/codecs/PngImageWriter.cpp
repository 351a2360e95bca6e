// The PNG writer with a pHYs chunk, on the system's libpng.
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/codecs/ImagePropertyValues.h"
#include "imaging/codecs/ImageRowBytes.h"

#include <vector>

#include <png.h>

namespace
{
// Reaches writeBytes through libpng's io pointer. The stream is borrowed, and the target sits on
// writePngRows' stack for as long as encode runs.
struct WriteTarget
{
    juce::OutputStream* out = nullptr;
};

// libpng ignores a write callback's return value, so a refused write is raised as a libpng error:
// it passes through leaveOnError and makes encode return false.
void writeBytes (png_structp png, png_bytep data, png_size_t length)
{
    auto* target = static_cast<WriteTarget*> (png_get_io_ptr (png));
    if (!target->out->write (data, length))
        png_error (png, "stream refused a write");
}

// Passed because libpng, given a null flush callback, falls back to its own, which treats the io
// pointer as a C FILE.
void flushNothing (png_structp) {}
void ignoreWarning (png_structp, png_const_charp) {}
// libpng requires that an error handler never return, so this one jumps to the setjmp in encode.
void leaveOnError (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

// Pixels per metre for a resolution in dots per inch: the value as float, widened, times 39.3701,
// truncated; limited to what the chunk can hold.
png_uint_32 pixelsPerMetre (double dpi)
{
    const double perMetre = static_cast<double> (static_cast<float> (dpi)) * 39.3701;
    // Written as a negation so that NaN also gives 0, as zero and negative values do.
    if (!(perMetre > 0.0))
        return 0;
    // The limit is tested before the cast, since converting an out-of-range double is undefined.
    // 72 dpi gives 2834.6472, stored as 2834.
    return perMetre >= 2147483647.0 ? 0x7fffffffu : static_cast<png_uint_32> (perMetre);
}

// Everything that can jump back lives in this frame; the objects with destructors are made by the
// caller, before the jump target is set.
bool encode (png_structp png, png_infop info, int width, int height, bool withAlpha,
             const sx::PngRowFill& fillRow, std::vector<png_byte>& row, png_uint_32 resX, png_uint_32 resY)
{
    // Any libpng error below comes back here with a nonzero value; bytes already written stay in
    // the stream.
    if (setjmp (png_jmpbuf (png)) != 0)
        return false;

    png_set_IHDR (png, info, static_cast<png_uint_32> (width), static_cast<png_uint_32> (height), 8,
                  withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_8 significant{};
    significant.red = significant.green = significant.blue = significant.alpha = 8;
    png_set_sBIT (png, info, &significant);
    png_set_pHYs (png, info, resX, resY, PNG_RESOLUTION_METER);
    png_write_info (png, info);

    for (int y = 0; y < height; ++y)
    {
        // One buffer serves every row, so fillRow must set all of its width times 3 or 4 bytes
        // each time.
        fillRow (y, row.data());
        png_write_row (png, row.data());
    }
    png_write_end (png, info);
    return true;
}
} // namespace

namespace sx
{
bool writePngRows (juce::OutputStream& out, int width, int height, bool withAlpha, double dpiX, double dpiY,
                   const PngRowFill& fillRow)
{
    if (width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct (png);
    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        return false;
    }

    WriteTarget target{&out};
    png_set_write_fn (png, &target, writeBytes, flushNothing);
    std::vector<png_byte> row (static_cast<size_t> (width) * (withAlpha ? 4 : 3));
    const bool ok = encode (png, info, width, height, withAlpha, fillRow, row, pixelsPerMetre (dpiX),
                            pixelsPerMetre (dpiY));
    // Reached after success and failure alike, because encode turns libpng's jump into a plain
    // return.
    png_destroy_write_struct (&png, &info);
    return ok;
}
} // namespace sx

bool SxPNGImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    if (!image.isValid())
        return false;
    const auto* properties = image.getProperties();
    const auto dpi = [properties] (const char* key)
    { return properties != nullptr ? sx::propertyAsDouble (*properties, key, 72.0) : 72.0; };
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    // Anything but RGB, single-channel images included, is written with four channels.
    const bool withAlpha = source.pixelFormat != juce::Image::RGB;
    return sx::writePngRows (out, source.width, source.height, withAlpha, dpi ("resX"), dpi ("resY"),
                             [&source, withAlpha] (int y, uint8_t* row)
                             { sx::straightRowBytes (source, y, withAlpha, row); });
}
