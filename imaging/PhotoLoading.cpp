#include "imaging/PhotoLoading.h"

#include "imaging/SxImageRgbaBytes.h"
#include "imaging/codecs/PhotoDecoder.h"
#include "platform/RegularFileRead.h"

namespace
{
// Files larger than this are not read into memory; they decode to nothing.
constexpr juce::int64 kMaxPhotoFileBytes = juce::int64{2} << 30;

SxImageRgbaBytes* decodeFile (const juce::File& file, bool nullWhenUnreadable, sx::FileReadStatus* status)
{
    juce::MemoryBlock data;
    const auto read = sx::readRegularFile (file, kMaxPhotoFileBytes, data);
    if (status != nullptr)
        *status = read;
    if (read != sx::FileReadStatus::ok && read != sx::FileReadStatus::tooLarge && nullWhenUnreadable)
        return nullptr;

    if (data.isEmpty())
        return adoptPhotoBitmap ({});
    auto bitmap = sx::isRawPhotoPath (file.getFullPathName())
                      ? sx::decodeRawPhotoData (data.getData(), data.getSize())
                      : sx::decodePhotoData (data.getData(), data.getSize());
    return adoptPhotoBitmap (std::move (bitmap));
}
} // namespace

SxImageRgbaBytes* adoptPhotoBitmap (sx::PhotoBitmap&& bitmap)
{
    auto* image = new SxImageRgbaBytes();
    if (bitmap.isEmpty())
        return image;
    image->width = bitmap.width;
    image->height = bitmap.height;
    image->pixels = bitmap.pixels.release();
    image->ownsPixels = true;
    bitmap.width = bitmap.height = 0;
    return image;
}

SxImageRgbaBytes* loadImageFromFile (const juce::String& path, sx::FileReadStatus* status)
{
    if (status != nullptr)
        *status = sx::FileReadStatus::missing;
    if (!juce::File::isAbsolutePath (path))
        return nullptr;
    return decodeFile (juce::File (path), true, status);
}

SxImageRgbaBytes* decodePhotoFile (const juce::File& file)
{
    return decodeFile (file, false, nullptr);
}
