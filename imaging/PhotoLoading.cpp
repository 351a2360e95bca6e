/*
 * Turns photo files, or bytes already read, into new colour images that the caller owns. Both file
 * loaders go through decodeFile, which reads the file and passes the bytes to decodePhotoBytes;
 * that chooses a decoder by path and hands the bitmap to adoptPhotoBitmap. Only loadImageFromFile
 * can return null.
 */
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
    const auto read = readPhotoFile (file, data);
    if (status != nullptr)
        *status = read;
    // An oversized file goes on even when null is wanted for unreadable ones: with no data it
    // becomes a 0 x 0 image.
    if (read != sx::FileReadStatus::ok && read != sx::FileReadStatus::tooLarge && nullWhenUnreadable)
        return nullptr;
    return decodePhotoBytes (data, file.getFullPathName());
}
} // namespace

sx::FileReadStatus readPhotoFile (const juce::File& file, juce::MemoryBlock& data)
{
    data.reset();
    return sx::readRegularFile (file, kMaxPhotoFileBytes, data);
}

SxImageRgbaBytes* decodePhotoBytes (const juce::MemoryBlock& data, const juce::String& path, bool* damaged,
                                    bool* shortOfMemory)
{
    if (damaged != nullptr)
        *damaged = false;
    if (shortOfMemory != nullptr)
        *shortOfMemory = false;
    if (data.isEmpty())
        return adoptPhotoBitmap ({});
    auto bitmap = sx::isRawPhotoPath (path) ? sx::decodeRawPhotoData (data.getData(), data.getSize())
                                            : sx::decodePhotoData (data.getData(), data.getSize());
    // Damage is reported only when there are pixels to show, shortage of memory only when there
    // are none.
    if (damaged != nullptr)
        *damaged = bitmap.damaged && !bitmap.isEmpty();
    if (shortOfMemory != nullptr)
        *shortOfMemory = bitmap.outOfMemory && bitmap.isEmpty();
    return adoptPhotoBitmap (std::move (bitmap));
}

SxImageRgbaBytes* adoptPhotoBitmap (sx::PhotoBitmap&& bitmap)
{
    auto* image = new SxImageRgbaBytes();
    if (bitmap.isEmpty())
        return image;
    image->width = bitmap.width;
    image->height = bitmap.height;
    // release() ends the bitmap's ownership and ownsPixels gives it to the image, so the buffer
    // keeps a single owner.
    image->pixels = bitmap.pixels.release();
    image->ownsPixels = true;
    bitmap.width = bitmap.height = 0;
    return image;
}

SxImageRgbaBytes* loadImageFromFile (const juce::String& path, sx::FileReadStatus* status)
{
    // Set first because a path that is not absolute returns before any read could set it.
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
