/*
 * Pairs a picture's pixels with the function that produces them. Whether the picture starts
 * decoded or empty, it keeps the maker, the shared stored bytes, its size and two mirror flags.
 * ensurePixels runs the maker, checks the size, takes the pixels over by swapping and replays the
 * flags; letGoOfPixels gives up the pixels and keeps the rest. The mutex is not recursive, so code
 * that holds it must not call a method that locks it again.
 */
#include "imaging/SxRemakeablePicture.h"

#include "imaging/SxImageRef.h"
#include "imaging/codecs/ImageFileFormats.h"

#include <utility>

SxRemakeablePicture::SxRemakeablePicture (Maker m, std::shared_ptr<const juce::MemoryBlock> bytes)
    : maker (std::move (m)), sourceBytes (std::move (bytes))
{
}

SxRemakeablePicture* SxRemakeablePicture::make (Maker maker,
                                                std::shared_ptr<const juce::MemoryBlock> sourceBytes)
{
    SxImageRef<SxImageRgbaBytes> made (maker ? maker() : nullptr);
    if (!made || made->pixels == nullptr)
        return nullptr;
    // The maker is moved only after it has been called above; the picture keeps it for making the
    // same pixels again.
    auto* picture = new SxRemakeablePicture (std::move (maker), std::move (sourceBytes));
    picture->takePixelsOf (*made);
    return picture;
}

namespace
{
// Decodes the stored bytes into a new picture; null when they decode to nothing.
SxRemakeablePicture::Maker decoderOf (std::shared_ptr<const juce::MemoryBlock> stored)
{
    // The lambda holds its own shared pointer, so the bytes live as long as any copy of the maker
    // does.
    return [stored]() -> SxImageRgbaBytes*
    {
        const juce::Image image = sx::loadOwnImageFromMemory (stored->getData(), stored->getSize());
        return image.isValid() ? new SxImageRgbaBytes (image) : nullptr;
    };
}
} // namespace

SxRemakeablePicture* SxRemakeablePicture::decode (juce::MemoryBlock bytes)
{
    return decode (std::make_shared<const juce::MemoryBlock> (std::move (bytes)));
}

SxRemakeablePicture* SxRemakeablePicture::decode (std::shared_ptr<const juce::MemoryBlock> stored)
{
    return make (decoderOf (stored), stored);
}

SxRemakeablePicture* SxRemakeablePicture::undecoded (juce::MemoryBlock bytes, int width, int height)
{
    return undecoded (std::make_shared<const juce::MemoryBlock> (std::move (bytes)), width, height);
}

SxRemakeablePicture* SxRemakeablePicture::undecoded (std::shared_ptr<const juce::MemoryBlock> stored, int width,
                                                     int height)
{
    auto* picture = new SxRemakeablePicture (decoderOf (stored), stored);
    // The size is taken on trust here and compared with the decoded one in ensurePixels: bytes
    // declared as 640 x 480 that decode to 640 x 479 make the picture fail then.
    picture->width = width;
    picture->height = height;
    return picture;
}

SxRemakeablePicture* SxRemakeablePicture::copy() const
{
    const std::lock_guard<std::mutex> guard (lock);
    auto* out = new SxRemakeablePicture (maker, sourceBytes);
    out->mirroredH = mirroredH;
    out->mirroredV = mirroredV;
    out->failed = failed;
    out->width = width;
    out->height = height;
    if (pixels != nullptr)
    {
        SxImageRgbaBytes pixelsCopy (*this);
        out->takePixelsOf (pixelsCopy);
    }
    return out;
}

// Takes no lock: callers either hold it or work on a new picture nobody else has yet. They also
// hold no pixels at that point, so the swap leaves made with none and each buffer keeps one owner.
void SxRemakeablePicture::takePixelsOf (SxImageRgbaBytes& made)
{
    std::swap (pixels, made.pixels);
    std::swap (ownsPixels, made.ownsPixels);
    width = made.width;
    height = made.height;
}

bool SxRemakeablePicture::hasPixels() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return pixels != nullptr;
}

size_t SxRemakeablePicture::letGoOfPixels()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (pixels == nullptr)
        return 0;
    // The local image takes over the buffer and its ownership flag, and gets the size so that
    // pixelCount can tell the bytes freed. This picture's own width and height stay.
    SxImageRgbaBytes gone;
    gone.width = width;
    gone.height = height;
    std::swap (pixels, gone.pixels);
    std::swap (ownsPixels, gone.ownsPixels);
    return gone.pixelCount() * sizeof (SxPackedColor);
}

bool SxRemakeablePicture::ensurePixels()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (pixels != nullptr)
        return true;
    if (failed)
        return false;
    SxImageRef<SxImageRgbaBytes> made (maker ? maker() : nullptr);
    // Checked before takePixelsOf, which would overwrite the size that the picture's users already
    // rely on.
    if (!made || made->pixels == nullptr || made->width != width || made->height != height)
    {
        failed = true;
        return false;
    }
    takePixelsOf (*made);
    // The maker gives unmirrored pixels, so the recorded mirroring is applied to them; the flags
    // themselves must not change here.
    if (mirroredH)
        flip (true);
    if (mirroredV)
        flip (false);
    return true;
}

bool SxRemakeablePicture::cannotBeMade() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return failed;
}

void SxRemakeablePicture::mirror (bool leftRight)
{
    const std::lock_guard<std::mutex> guard (lock);
    flip (leftRight);
    // Toggled, not set: mirroring twice the same way restores the original, so the flag clears and
    // unchangedSourceBytes gives the bytes again.
    bool& mirrored = leftRight ? mirroredH : mirroredV;
    mirrored = !mirrored;
}

const juce::MemoryBlock* SxRemakeablePicture::unchangedSourceBytes() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return mirroredH || mirroredV ? nullptr : sourceBytes.get();
}

bool SxRemakeablePicture::saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw)
{
    // The lock is released when ensurePixels returns, so the caller must keep the pixels from
    // being let go while they are stored.
    return ensurePixels() && SxImageRgbaBytes::saveToPropertySet (set, keyPrefix, raw);
}

SxImageRgbaBytes* copyOfPicture (const SxImageRgbaBytes& picture)
{
    if (const auto* remakeable = dynamic_cast<const SxRemakeablePicture*> (&picture))
        return remakeable->copy();
    return picture.clone();
}

size_t remakeablePixelBytes (const SxImageRgbaBytes* picture)
{
    // A null picture casts to null and counts as 0.
    const auto* remakeable = dynamic_cast<const SxRemakeablePicture*> (picture);
    return remakeable != nullptr && remakeable->hasPixels()
               ? remakeable->pixelCount() * sizeof (SxPackedColor)
               : 0;
}
