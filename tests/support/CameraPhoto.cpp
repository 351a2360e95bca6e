/*
 * Builds a test JPEG in two passes over one file: the encoded picture with its density goes to
 * disk first, then the capture date is written into that existing file as EXIF.
 */
#include "CameraPhoto.h"

#include "PhotoFixtures.h"
#include "imaging/codecs/PhotoProperties.h"

namespace sxtest
{
juce::File writeCameraPhoto (const juce::File& file, int width, int height,
                             const juce::String& dateTimeOriginal, int dpiX, int dpiY)
{
    JpegOptions options;
    options.densityUnit = 1;
    options.densityX = dpiX;
    options.densityY = dpiY;
    writeBytes (file, makeJpeg (gradientPicture (width, height), options));
    sx::PhotoExif exif;
    exif.set (sx::makeExifEntry ("Exif.Photo.DateTimeOriginal", dateTimeOriginal));
    sx::writePhotoExif (file, exif);
    return file;
}
} // namespace sxtest
