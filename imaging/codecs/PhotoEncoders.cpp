/*
 * Turns a finished picture into JPEG, PNG, TIFF or JPEG 2000 bytes and puts them into a stream or
 * a file. encodePhoto is the common entry that picks the encoder; JPEG and PNG are handled here
 * through framework images, which carry the resolution as properties. Saving wraps that entry: the
 * camera data is added to the encoded bytes in memory where the encoder does not write it, and the
 * target is replaced by way of a temporary file. Each failing step returns false, and the reason
 * travels in the error string.
 */
#include "imaging/codecs/PhotoEncoders.h"

#include "imaging/FrameworkImage.h"
#include "imaging/codecs/EncodedBytes.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoEncoderParts.h"
#include "platform/SafeFileWrite.h"

#include <cmath>
#include <new>

namespace sx
{
namespace
{
// An RGB framework image of the picture's colours; alpha is ignored.
juce::Image opaqueJuceImage (const SxImageRgbaBytes& picture)
{
    auto image = makeFrameworkImage (juce::Image::RGB, picture.width, picture.height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < picture.height; ++y)
    {
        auto* d = out.getLinePointer (y);
        const auto* s = reinterpret_cast<const SxPackedColor*> (picture.getRow (y));
        // Steps by the image's own pixelStride, since the framework decides how many bytes an RGB
        // pixel takes.
        for (int x = 0; x < picture.width; ++x, d += out.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (d)->setARGB (255, static_cast<uint8_t> (sxRed (s[x])),
                                                            static_cast<uint8_t> (sxGreen (s[x])),
                                                            static_cast<uint8_t> (sxBlue (s[x])));
    }
    return image;
}

bool writeWithFormat (juce::ImageFileFormat& format, juce::Image image, juce::OutputStream& out,
                      const PhotoEncodeSettings& settings, juce::String& error)
{
    if (!image.isValid())
    {
        error = "There is not enough memory to save the picture.";
        return false;
    }
    auto* properties = image.getProperties();
    // The format writers take the resolution from these image properties, so they must be set
    // before writing.
    properties->set ("resX", dpiOrDefault72 (settings.dpiX));
    properties->set ("resY", dpiOrDefault72 (settings.dpiY));

    if (format.writeImageToStream (image, out))
        return true;
    error = "The picture could not be encoded as " + format.getFormatName() + ".";
    return false;
}

bool encodeJpeg (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                 const PhotoEncodeSettings& settings, juce::String& error)
{
    // Checked before any pixels are converted, so that an oversized picture costs no memory and
    // leaves the stream untouched.
    if (picture.width > kMaxJpegSide || picture.height > kMaxJpegSide)
    {
        error = "The picture is " + juce::String (picture.width) + " x " + juce::String (picture.height) +
                " pixels; a JPEG file holds at most " + juce::String (kMaxJpegSide) +
                " pixels on a side. Save it as PNG, TIFF or JPEG 2000 instead.";
        return false;
    }
    SxJPEGImageFormat format;
    format.setQuality (juce::jlimit (0.0f, 1.0f, settings.quality));
    // JFIF keeps whole dots per inch in 16 bits.
    auto jpegSettings = settings;
    // A setting of 70000 is written as 65535. The default is applied first, so that fmin sees a
    // finite, positive value.
    jpegSettings.dpiX = std::fmin (dpiOrDefault72 (settings.dpiX), 65535.0f);
    jpegSettings.dpiY = std::fmin (dpiOrDefault72 (settings.dpiY), 65535.0f);
    if (!hasTransparency (picture))
        return writeWithFormat (format, opaqueJuceImage (picture), out, jpegSettings, error);
    // opaqueJuceImage ignores alpha, so transparent pixels would show whatever colour lies hidden
    // in them unless they are blended onto white first.
    SxImageRgbaBytes flattened (picture);
    flattened.flattenOnto (kSxOpaqueWhite);
    return writeWithFormat (format, opaqueJuceImage (flattened), out, jpegSettings, error);
}

bool encodePng (const SxImageRgbaBytes& picture, juce::OutputStream& out, const PhotoEncodeSettings& settings,
                juce::String& error)
{
    SxPNGImageFormat format;
    // The choice of framework image decides whether the file gets an alpha channel; a single pixel
    // below 255 is enough.
    return writeWithFormat (format,
                            hasTransparency (picture) ? picture.toJuceImage() : opaqueJuceImage (picture),
                            out, settings, error);
}

} // namespace

PhotoExif exifForPicture (const PhotoExif& exif, const SxImageRgbaBytes& picture)
{
    PhotoExif result = exif;
    // Empty camera data stays empty, so that a picture without any does not gain a block holding
    // only its size.
    if (exif.isEmpty())
        return result;
    for (const auto& [key, value] : {std::pair{"Exif.Photo.PixelXDimension", picture.width},
                                     std::pair{"Exif.Photo.PixelYDimension", picture.height}})
    {
        auto entry = makeExifEntry (key, juce::String (value));
        // makeExifEntry signals failure by an empty key; such an entry is skipped and does not get
        // into the data.
        if (entry.key.isNotEmpty())
            result.set (std::move (entry));
    }
    return result;
}

bool hasTransparency (const SxImageRgbaBytes& picture)
{
    const size_t count = picture.pixelCount();
    // Stops at the first pixel that is not opaque; an opaque picture is read to the end.
    for (size_t i = 0; i < count; ++i)
        if (sxAlpha (picture.pixels[i]) != 255)
            return true;
    return false;
}

float dpiOrDefault72 (float dpi)
{
    return std::isfinite (dpi) && dpi > 0.0f ? dpi : 72.0f;
}

bool encodePhoto (const SxImageRgbaBytes& picture, juce::OutputStream& out,
                  const PhotoEncodeSettings& settings, juce::String& error)
{
    // Clears what an earlier call may have left, so that a message found afterwards belongs to
    // this one.
    error.clear();
    if (picture.pixels == nullptr || picture.pixelCount() == 0)
    {
        error = "There is no picture to save.";
        return false;
    }
    switch (settings.format)
    {
    case SavedPhotoFormat::jpeg:
        return encodeJpeg (picture, out, settings, error);
    case SavedPhotoFormat::png:
        return encodePng (picture, out, settings, error);
    case SavedPhotoFormat::tiff:
        return encodeTiff (picture, out, settings, error);
    case SavedPhotoFormat::jpeg2000:
        return encodeJpeg2000 (picture, out, settings, error);
    }
    // Reached only with a format value outside the enum, as each named one returns above.
    error = "Unknown file format.";
    return false;
}

bool encodePhotoFile (const SxImageRgbaBytes& picture, const juce::File& file,
                      const PhotoEncodeSettings& settings, juce::String& error)
{
    error.clear();
    // The same error string serves the encoder and the file writer, so either can give the reason.
    // The file is written directly, so a failure may leave it incomplete; savePhotoFile avoids
    // that.
    return writeFileContents (
        file, [&] (juce::OutputStream& out) { return encodePhoto (picture, out, settings, error); }, error);
}

bool savePhotoFile (const SxImageRgbaBytes& picture, const juce::File& target,
                    const PhotoEncodeSettings& settings, juce::String& error)
{
    // The JPEG 2000 encoder writes the camera data itself; for the others exiv2 adds it to the
    // encoded bytes in memory, so that the file is written once, through the counted road.
    const bool exifAfterwards = settings.format != SavedPhotoFormat::jpeg2000 && !settings.exif.isEmpty();
    // Without memory for the encoder's work or the encoded bytes the file is not written (the one
    // it would replace stays), and the reason is told.
    auto encode = [&] (juce::OutputStream& out, juce::String& message)
    {
        try
        {
            // With no camera data to add, or with JPEG 2000, the encoder writes straight to the
            // temporary file and no second copy of the bytes is held.
            if (!exifAfterwards)
                return encodePhoto (picture, out, settings, message);
            EncodedBytes encoded;
            const bool written = encodePhoto (picture, encoded, settings, message);
            // Asked before the encoder's own result, because a buffer that could not grow also
            // makes the encoder fail, and its message would then hide the real cause. The
            // exception is caught just below.
            if (encoded.shortOfMemory())
                throw std::bad_alloc();
            if (!written)
                return false;
            auto bytes = encoded.takeBytes();
            // Works on complete encoded bytes, since the camera data is inserted into a finished
            // file. Running out of memory in here arrives as bad_alloc and gets the memory
            // message, other failures get this one.
            if (!addPhotoExif (bytes, exifForPicture (settings.exif, picture)))
            {
                message = "The photo's camera data (EXIF) could not be written.";
                return false;
            }
            return out.write (bytes.getData(), bytes.getSize());
        }
        catch (const std::bad_alloc&)
        {
            message = "There is not enough memory to write it.";
            return false;
        }
    };
    // The encoder only ever sees the temporary file, so a failed encode or a full disk does not
    // touch target.
    return writeFileReplacing (
        target,
        [&] (const juce::File& temporary, juce::String& message)
        {
            return writeFileContents (
                temporary, [&] (juce::OutputStream& out) { return encode (out, message); }, message);
        },
        error);
}
} // namespace sx
