#pragma once
// SxImageRgbaBytes: the colour image. width x height SxPackedColor words, rows top to bottom,
// back to back (pixel (x, y) is word x + y * width). Straight alpha.
#include "imaging/SxPackedColor.h"
#include "imaging/SxSmartPtr.h"
#include "imaging/SxBounds.h"
#include "imaging/ResamplingModes.h"
#include "imaging/SxUncleared.h"

#include <juce_graphics/juce_graphics.h>

class SxImageAlphaByte;

class SxImageRgbaBytes : public SxSmartPtr
{
public:
    SxImageRgbaBytes();                                   // no pixels, 0 x 0
    SxImageRgbaBytes (int width, int height);             // zero-filled (transparent black)
    SxImageRgbaBytes (int width, int height, SxUncleared); // pixels not cleared
    SxImageRgbaBytes (const SxImageRgbaBytes& other);     // deep copy, new identifier
    explicit SxImageRgbaBytes (const juce::Image& image); // framework image conversion
    SxImageRgbaBytes& operator= (const SxImageRgbaBytes&) = delete;
    ~SxImageRgbaBytes() override;

    SxImageRgbaBytes* clone() const { return new SxImageRgbaBytes (*this); }

    // Stored forms in a property set: the compact form (raw false, the one the program uses) is
    // keyPrefix + "_data" holding the base64 text of an SxImageBlob; the raw form adds "_width" and
    // "_height" and stores the bare pixels. Saving refuses (false, nothing stored) an image wider
    // or higher than 32767 pixels.
    bool saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw) override;
    // A new image read back (the caller owns it), or null when the value is absent or empty, when
    // its sizes are negative or larger than the stored data can hold, or when the record is damaged
    // (its text or compressed stream is not as written, see SxImageBlob; errorMessage says which).
    static SxImageRgbaBytes* createFromPropertySet (const juce::PropertySet& set,
                                                    const juce::String& keyPrefix, bool raw,
                                                    juce::String* errorMessage = nullptr);

    // Pixel access (x column, y row).
    uint8_t* getRow (int y) const
    {
        return reinterpret_cast<uint8_t*> (pixels + static_cast<size_t> (y) * static_cast<size_t> (width));
    }
    SxPackedColor getPixel (int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return pixels[static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width)];
    }
    void readPixel (void* out, int x, int y) const;
    void setPixel (SxPackedColor word, int x, int y)
    {
        pixels[static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width)] = word;
    }
    void readRow (SxPackedColor* out, int y) const;
    void writeRow (const SxPackedColor* in, int y);
    void readColumn (SxPackedColor* out, int x) const;
    void writeColumn (const SxPackedColor* in, int x);
    SxBounds getBounds() const
    {
        return {0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height)};
    }
    size_t pixelCount() const
    {
        return static_cast<size_t> (width > 0 ? width : 0) * static_cast<size_t> (height > 0 ? height : 0);
    }

    // Whole-image and area operations.
    void clear();
    void fill (SxPackedColor word);
    void fillRect (SxBounds& area, SxPackedColor word);
    void copyPixelsFrom (const SxImageRgbaBytes& source);
    void copyRect (const SxImageRgbaBytes& source, const SxBounds& sourceArea, float x, float y);
    void setFromGray (const SxImageAlphaByte& plane);
    void flip (bool horizontal);
    void compositeOver (const SxImageRgbaBytes& source, const SxBounds* area = nullptr);
    void compositeThroughMask (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                               const SxBounds* area = nullptr);
    void fillThroughMask (SxPackedColor word, const SxImageAlphaByte& mask, const SxBounds* area = nullptr);
    void multiplyAlpha (const SxImageRgbaBytes& other, const SxBounds* area = nullptr);
    void flattenOnto (SxPackedColor background);

    // Resampling (imaging/ColorResampling.cpp). sample: the pixel at a float position, clamped into
    // the image, by interpolation (an unnamed value reads as the smooth cubic blend). drawScaled:
    // the source area mapped onto the destination area of this image (nearest; bilinear for
    // bilinear and bicubic; box average; by size: box when the destination is not wider, bilinear
    // otherwise; clear and unnamed values draw nothing). resize: a new buffer of the new size,
    // cleared (clear) or resampled (bySize: box when narrower, bilinear otherwise; other modes as
    // drawScaled draws them). resizeToFill: a buffer of the area's size covered by the whole image,
    // its aspect ratio kept and the overflow cut equally from both sides.
    SxPackedColor sample (SxColourSampling mode, float x, float y) const;
    void drawScaled (const SxImageRgbaBytes& source, const SxBounds& sourceArea,
                     const SxBounds& destinationArea, SxResampling mode);
    void resize (int newWidth, int newHeight, SxResampling quality);
    void resizeToFill (const SxBounds& area, SxResampling mode);

    // Framework images. toJuceImage: a premultiplied copy (ImageRGBAPixelData); a null image for
    // an image without pixels. wrapAsJuceImage: converts this image's own buffer in place to the
    // framework's premultiplied order and returns a live view of it (ImageRGBAPixelDataNoCopy);
    // afterwards the buffer is no longer in SxPackedColor order and this image must outlive the view.
    // copyIntoJuceImage: clips area to this image (the clipped edges are written back; the empty
    // rectangle means the whole image) and writes those pixels premultiplied, exactly as the copy
    // does, into an ARGB target (other formats are left alone); notify sends the target's
    // data-changed message.
    juce::Image toJuceImage() const;
    void toJuceImage (juce::Image& out) const;
    juce::Image wrapAsJuceImage();
    void copyIntoJuceImage (juce::Image& target, SxBounds& area, bool notify) const;

    // Old project files: an "IMAG" chunk (int32 tag, int32 length, compressed SxImageBlob) or a bare
    // compressed record at the stream's position, up to the stream's end. A new image, or null when
    // the chunk's record has a zero size, any size is negative or larger than the data can hold,
    // the chunk claims more bytes than the stream holds, or the record is damaged (see SxImageBlob).
    static SxImageRgbaBytes* readFromStream (juce::InputStream& in, juce::String* errorMessage = nullptr);

    // The temporary photo file (private to the running program): int32 width, int32 height, then the
    // pixels, in the application's data folder under fileName (a plain file name).
    // saveToTempFile replaces an older file in one step; false when a write fails, and the older
    // file (when there was one) is then left as it was: it does not hold this image.
    bool saveToTempFile (const juce::String& fileName) const;
    // Replaces this image's pixels with the file's and clears the identifier and swapFile; deletes
    // the file afterwards when asked. A missing, empty, truncated or inconsistent file returns false
    // and leaves the image as it was.
    bool loadFromTempFile (const juce::String& fileName, bool deleteAfterwards);
    static void deleteTempFile (const juce::String& fileName);
    // The file of that name in the application's data folder; a name that is not a plain file
    // name gives an invalid juce::File.
    static juce::File tempFile (const juce::String& fileName);

    // Fields, in the declared order of the stored layout.
    SxPackedColor* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool ownsPixels = false;
    bool swapFile = false;
    juce::String identifier;

    // Next identifier to be handed out (process-wide, starts at 1).
    static juce::String takeNextIdentifier();
};
