#pragma once
// How a colour image becomes a framework image.
//
// ImageRGBAPixelData: a premultiplied copy of the colour image in the framework's ARGB order
// (bytes B, G, R, A), each colour trunc(c * single(alpha / 255)). A snapshot: later changes to the
// colour image are not seen. Drawing into the framework image changes the copy only.
//
// ImageRGBAPixelDataNoCopy: the colour image's own buffer, which the caller has already converted
// to the framework's order (SxImageRgbaBytes::wrapAsJuceImage). A live view: the colour image keeps
// the buffer and must outlive every framework image over it; drawing writes into its buffer.
#include <juce_graphics/juce_graphics.h>

class SxImageRgbaBytes;

// What both share: a software-rendered ARGB image over 4 * width bytes per row.
class SxArgbPixelDataBase : public juce::ImagePixelData
{
public:
    SxArgbPixelDataBase (int width, int height);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override;

    const int pixelStride = 4;
    const int lineStride;

protected:
    virtual uint8_t* firstByte() = 0;
};

class ImageRGBAPixelData : public SxArgbPixelDataBase
{
public:
    explicit ImageRGBAPixelData (const SxImageRgbaBytes& source);
    ~ImageRGBAPixelData() override;

    // A copy of this pixel data as it stands (drawing made into it included).
    juce::ImagePixelData::Ptr clone() override;

private:
    ImageRGBAPixelData (const ImageRGBAPixelData& other);
    uint8_t* firstByte() override { return data; }

    uint8_t* data = nullptr; // max(height, 1) * lineStride bytes, malloc'd
};

class ImageRGBAPixelDataNoCopy : public SxArgbPixelDataBase
{
public:
    explicit ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& source);

    // Another view of the same buffer.
    juce::ImagePixelData::Ptr clone() override;

    SxImageRgbaBytes& source;

private:
    uint8_t* firstByte() override;
};

// The framework's premultiplied ARGB value (alpha << 24 | red << 16 | green << 8 | blue) of one
// SxPackedColor: each colour trunc(c * single(alpha / 255)), alpha kept. Every conversion to the
// framework uses it, so a partial refresh gives the same bytes as a full conversion.
uint32_t sxPremultipliedArgb (uint32_t packed);
