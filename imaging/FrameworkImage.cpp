/*
 * Makes a software image and turns missing pixel memory into std::bad_alloc, checking once before
 * the allocation and once after it.
 */
#include "imaging/FrameworkImage.h"

#include "imaging/PictureAllocationSeam.h"

#include <new>

namespace sx
{
juce::Image makeFrameworkImage (juce::Image::PixelFormat format, int width, int height, bool clear)
{
    const size_t bytesPerPixel = format == juce::Image::ARGB ? 4 : format == juce::Image::RGB ? 3 : 1;
    // Widened before multiplying, since 40000 x 30000 x 4 overflows an int. Empty sizes skip both
    // checks.
    if (width > 0 && height > 0)
        checkPictureAllocation (static_cast<size_t> (width) * static_cast<size_t> (height) * bytesPerPixel);
    juce::Image image (format, width, height, clear, juce::SoftwareImageType());
    if (width > 0 && height > 0)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        if (pixels.data == nullptr)
            throw std::bad_alloc();
    }
    return image;
}
} // namespace sx
