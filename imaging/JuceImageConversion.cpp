// Crossings between the colour and 8-bit images and the framework's images.
#include "imaging/FrameworkImage.h"
#include "imaging/ImageRGBAPixelData.h"
#include "imaging/PixelArea.h"
#include "imaging/PixelMath.h"
#include "imaging/PictureAllocationSeam.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/kernels/ParallelPieces.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

uint32_t sxPremultipliedArgb (uint32_t packed)
{
    const int a = sxAlpha (packed);
    // An opaque pixel has q = 1 and keeps its colours; alpha 128 turns a colour of 200 into 100
    // (100.39 truncated), and alpha 0 clears all three.
    const float q = static_cast<float> (a) / 255.0f;
    auto scaled = [q] (int c)
    { return static_cast<uint32_t> (static_cast<int> (static_cast<float> (c) * q)); };
    return static_cast<uint32_t> (a) << 24 | scaled (sxRed (packed)) << 16 | scaled (sxGreen (packed)) << 8 |
           scaled (sxBlue (packed));
}

namespace
{
// Writes n premultiplied pixels in the framework's memory order (B, G, R, A on every platform
// this program runs on: the framework keeps its ARGB pixels as native 32-bit words).
void premultiplyRow (const SxPackedColor* in, uint32_t* out, int n)
{
    // Each pixel is read before its own slot is written, so in and out may be the same buffer;
    // wrapAsJuceImage depends on this.
    for (int x = 0; x < n; ++x)
        out[x] = sxPremultipliedArgb (in[x]);
}

} // namespace

// ---- pixel data ------------------------------------------------------------------------------

SxArgbPixelDataBase::SxArgbPixelDataBase (int w, int h)
    : juce::ImagePixelData (juce::Image::ARGB, w, h), lineStride (4 * w)
{
}

std::unique_ptr<juce::LowLevelGraphicsContext> SxArgbPixelDataBase::createLowLevelContext()
{
    // Listeners are told before the renderer exists, as whoever asks for a context is about to
    // change the pixels. The juce::Image made from this takes a counted reference, so the object
    // must live on the heap and be held by reference counting.
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (this));
}

std::unique_ptr<juce::ImageType> SxArgbPixelDataBase::createType() const
{
    // Reports the software type, matching the plain memory buffer that both subclasses expose.
    return std::make_unique<juce::SoftwareImageType>();
}

void SxArgbPixelDataBase::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                                juce::Image::BitmapData::ReadWriteMode)
{
    // With a width of 10, pixel (2, 1) starts at byte 2 * 4 + 1 * 40 = 48. The size set below is
    // what remains of the buffer from there, not the size of the requested area. The access mode
    // goes unused because the bitmap points straight into the buffer, so writes take effect at
    // once and nothing is copied back.
    const auto offset =
        static_cast<size_t> (x) * 4 + static_cast<size_t> (y) * static_cast<size_t> (lineStride);
    bitmap.data = firstByte() + offset;
    bitmap.size = static_cast<size_t> (std::max (height, 1)) * static_cast<size_t> (lineStride) - offset;
    bitmap.pixelFormat = juce::Image::ARGB;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = 4;
}

ImageRGBAPixelData::ImageRGBAPixelData (const SxImageRgbaBytes& source)
    : SxArgbPixelDataBase (source.width, source.height)
{
    // Counting at least one row keeps the size above zero for a picture with a width but no
    // height. The copy constructor and initialiseBitmapData use the same formula, and the three
    // must stay in step.
    const auto bytes = static_cast<size_t> (std::max (height, 1)) * static_cast<size_t> (lineStride);
    data = static_cast<uint8_t*> (sx::allocatePicturePixels (bytes, true));
    if (source.pixels != nullptr)
        sx::parallelRows (height, static_cast<size_t> (lineStride),
                          [&] (int y0, int y1)
                          {
                              // A piece covers rows y0 to y1 - 1 and writes nowhere else in data,
                              // so the pieces need no lock.
                              for (int y = y0; y < y1; ++y)
                                  premultiplyRow (reinterpret_cast<const SxPackedColor*> (source.getRow (y)),
                                                  reinterpret_cast<uint32_t*> (
                                                      data + static_cast<size_t> (y) * static_cast<size_t> (lineStride)),
                                                  width);
                          });
}

ImageRGBAPixelData::ImageRGBAPixelData (const ImageRGBAPixelData& other)
    : SxArgbPixelDataBase (other.width, other.height)
{
    const auto bytes = static_cast<size_t> (std::max (height, 1)) * static_cast<size_t> (lineStride);
    data = static_cast<uint8_t*> (sx::allocatePicturePixels (bytes, false));
    // The bytes are copied raw because they are already premultiplied; passing them through
    // premultiplyRow again would darken each partly transparent pixel.
    sx::parallelCopy (data, other.data, bytes, static_cast<size_t> (std::max (lineStride, 1)));
}

ImageRGBAPixelData::~ImageRGBAPixelData()
{
    // This object owns data alone, as clone allocates a buffer of its own. The release is by free,
    // so the allocation must stay malloc-compatible.
    std::free (data);
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    return new ImageRGBAPixelData (*this);
}

ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& s)
    : SxArgbPixelDataBase (s.width, s.height), source (s)
{
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    // The new object refers to the same source, so a clone is not detached: drawing into one view
    // shows in the other.
    return new ImageRGBAPixelDataNoCopy (source);
}

uint8_t* ImageRGBAPixelDataNoCopy::firstByte()
{
    // The pointer is fetched afresh on each call, but width, height and lineStride were fixed at
    // construction. The source must therefore not change size while a view of it is in use.
    return reinterpret_cast<uint8_t*> (source.pixels);
}

// ---- SxImageRgbaBytes ------------------------------------------------------------------------

namespace
{
// Rows y0..y1-1 of a framework image of width pixels, each pixel given to put (x, y, colour) as the
// colour image holds it (unpremultiplied); nothing for an unknown format.
template <typename Put>
void convertRows (const juce::Image::BitmapData& bitmap, int width, int y0, int y1, Put put)
{
    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* in = bitmap.getLinePointer (y);
        // The step comes from the bitmap rather than from the format, so images with wider pixels
        // than the format needs are read properly.
        const int stride = bitmap.pixelStride;
        switch (bitmap.pixelFormat)
        {
        case juce::Image::RGB:
            for (int x = 0; x < width; ++x, in += stride)
                put (x, y, sxPackColor (in[2], in[1], in[0], 255));
            break;
        case juce::Image::ARGB:
            for (int x = 0; x < width; ++x, in += stride)
            {
                // Opaque pixels need no division and are taken as they are. With alpha 0 no colour
                // can be recovered, so the pixel becomes 0 whatever its colour bytes hold; those
                // in between are scaled back up by their alpha.
                const int a = in[3];
                if (a == 255)
                    put (x, y, sxPackColor (in[2], in[1], in[0], 255));
                else if (a == 0)
                    put (x, y, 0);
                else
                {
                    auto unpremultiply = [a] (int c) { return unpremultipliedChannel (c, a); };
                    put (
                        x, y,
                        sxPackColor (unpremultiply (in[2]), unpremultiply (in[1]), unpremultiply (in[0]), a));
                }
            }
            break;
        case juce::Image::SingleChannel:
            // The single channel is spread over red, green and blue as an opaque grey; it is not
            // treated as transparency.
            for (int x = 0; x < width; ++x, in += stride)
                put (x, y, sxPackColor (in[0], in[0], in[0], 255));
            break;
        case juce::Image::UnknownFormat:
        default:
            return;
        }
    }
}

bool isConvertible (const juce::Image::BitmapData& bitmap)
{
    // Must name the same formats as the switch in convertRows. If a format passed here without a
    // case there, the constructor below would leave its pixels unwritten.
    return bitmap.pixelFormat == juce::Image::RGB || bitmap.pixelFormat == juce::Image::ARGB ||
           bitmap.pixelFormat == juce::Image::SingleChannel;
}
} // namespace

// The conversion writes every pixel of the known formats, so only an unknown one is cleared.
SxImageRgbaBytes::SxImageRgbaBytes (const juce::Image& image)
    : SxImageRgbaBytes (image.isValid() ? image.getWidth() : 0, image.isValid() ? image.getHeight() : 0,
                        sxUncleared)
{
    // A null image was given the size 0 x 0 above, so it ends here as an empty picture.
    if (!image.isValid() || pixelCount() == 0)
        return;
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    if (!isConvertible (bitmap))
    {
        // The buffer was requested uncleared, and convertRows would write nothing for this format,
        // so without the clear its contents would be undefined.
        clear();
        return;
    }
    const auto w = static_cast<size_t> (width);
    sx::parallelRows (height, w * 4,
                      [&] (int y0, int y1)
                      {
                          convertRows (bitmap, width, y0, y1,
                                       [this, w] (int x, int y, SxPackedColor c) {
                                           // The index is formed in size_t so that a large picture
                                           // cannot overflow int. Pieces hold separate rows and so
                                           // write separate pixels.
                                           pixels[static_cast<size_t> (y) * w + static_cast<size_t> (x)] = c;
                                       });
                      });
}

SxImageAlphaByte* greyOfFrameworkImage (const juce::Image& image)
{
    // The caller owns the returned plane. It is not null even for an invalid image, which gives a
    // 0 x 0 plane; an unknown format gives the plane as constructed.
    auto* plane = new SxImageAlphaByte (image.isValid() ? image.getWidth() : 0,
                                        image.isValid() ? image.getHeight() : 0);
    if (plane->pixelCount() == 0)
        return plane;
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);
    if (!isConvertible (bitmap))
        return plane;
    sx::parallelRows (plane->height, static_cast<size_t> (plane->width) * 4,
                      [&] (int y0, int y1)
                      {
                          convertRows (bitmap, plane->width, y0, y1,
                                       [plane] (int x, int y, SxPackedColor c) {
                                           // The mean is truncated: 10, 20 and 31 give 61 / 3 =
                                           // 20. It uses the unpremultiplied colours and ignores
                                           // alpha, so a half-transparent pixel is not darkened,
                                           // while a fully transparent one counts as 0.
                                           plane->getRow (y)[x] = static_cast<uint8_t> (
                                               (sxRed (c) + sxGreen (c) + sxBlue (c)) / 3);
                                       });
                      });
    return plane;
}

juce::Image SxImageRgbaBytes::toJuceImage() const
{
    if (width <= 0 || height <= 0)
        return {};
    // The juce::Image takes over the new pixel data and deletes it with the last reference.
    return juce::Image (new ImageRGBAPixelData (*this));
}

void SxImageRgbaBytes::toJuceImage (juce::Image& out) const
{
    out = toJuceImage();
}

juce::Image SxImageRgbaBytes::wrapAsJuceImage()
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return {};
    // Converts in place, so afterwards the buffer no longer holds straight SxPackedColor values. A
    // second call would premultiply again: at alpha 128 a colour of 200 becomes 100, then 50.
    premultiplyRow (pixels, reinterpret_cast<uint32_t*> (pixels), static_cast<int> (pixelCount()));
    return juce::Image (new ImageRGBAPixelDataNoCopy (*this));
}

void SxImageRgbaBytes::copyIntoJuceImage (juce::Image& target, SxBounds& area, bool notify) const
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return;
    // area is the caller's own object and comes back clipped to this image.
    clipRectToBounds (area, imageBounds (width, height));
    if (target.isValid() && target.getFormat() == juce::Image::ARGB)
    {
        // Taking the smaller width and height keeps both the reads and the writes in range when
        // target and source differ in size.
        const auto span =
            pixelAreaOf (area, std::min (width, target.getWidth()), std::min (height, target.getHeight()));
        juce::Image::BitmapData bitmap (target, juce::Image::BitmapData::readWrite);
        sx::parallelRows (span.y1 - span.y0, static_cast<size_t> (span.width()) * 4,
                          [&] (int r0, int r1)
                          {
                              // parallelRows counts from 0, so span.y0 is added back: a span of
                              // rows 10 to 29 arrives as 0 to 19. Source rows are width pixels
                              // apart, while the target's position comes from its own bitmap.
                              for (int y = span.y0 + r0; y < span.y0 + r1; ++y)
                                  premultiplyRow (
                                      pixels + static_cast<size_t> (y) * static_cast<size_t> (width) + span.x0,
                                      reinterpret_cast<uint32_t*> (bitmap.getPixelPointer (span.x0, y)),
                                      span.width());
                          });
    }
    // Sent after the block above has closed, so the bitmap access has ended and the new pixels are
    // in place when listeners hear of it.
    if (notify && target.isValid())
        target.getPixelData()->sendDataChangeMessage();
}

// ---- SxImageAlphaByte ------------------------------------------------------------------------

juce::Image SxImageAlphaByte::toJuceImage() const
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return {};
    auto image = sx::makeFrameworkImage (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
    sx::parallelRows (height, static_cast<size_t> (width) * 4,
                      [&] (int y0, int y1)
                      {
                          for (int y = y0; y < y1; ++y)
                          {
                              auto* out = reinterpret_cast<juce::PixelARGB*> (bitmap.getLinePointer (y));
                              const uint8_t* in = getRow (y);
                              // At alpha 255 straight and premultiplied colours are the same, so
                              // the grey is stored without scaling.
                              for (int x = 0; x < width; ++x)
                                  out[x].setARGB (255, in[x], in[x], in[x]);
                          }
                      });
    return image;
}
