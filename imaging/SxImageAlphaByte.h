#pragma once
// SxImageAlphaByte: an 8-bit single-channel plane (masks, brush shapes, edge maps, grey work
// planes). width x height bytes, rows back to back; byte (x, y) at x + y * width.
#include "imaging/SxSmartPtr.h"
#include "imaging/SxBounds.h"
#include "imaging/SxUncleared.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Passed to the plane constructor for a plane that stays long among many made and let go meanwhile
// (an object's masks, kept from one render to the next, built side by side with other objects'
// working planes): its pixels get a mapping of their own rather than a place in the allocator's
// heaps, which the planes let go meanwhile would leave full of gaps whose pages stay resident.
struct SxOwnMapping
{
};
inline constexpr SxOwnMapping sxOwnMapping{};

class SxImageAlphaByte : public SxSmartPtr
{
public:
    SxImageAlphaByte() = default;                     // no pixels, 0 x 0
    SxImageAlphaByte (int width, int height);         // zero-filled
    SxImageAlphaByte (int width, int height, SxUncleared); // pixels not cleared
    // Zero-filled, in a mapping of their own (one of at least kOwnMappingMinPixels; a smaller plane
    // is an ordinary one); they go back to the system with the plane. Pixels may move between
    // planes of either kind (swapped): each is freed the way it was made.
    SxImageAlphaByte (int width, int height, SxOwnMapping);
    SxImageAlphaByte (const SxImageAlphaByte& other); // deep copy
    SxImageAlphaByte& operator= (const SxImageAlphaByte&) = delete;
    ~SxImageAlphaByte() override;

    // Stored forms in a property set: the compact form (raw false, the one the program uses) is
    // keyPrefix + "_data" holding the base64 text of an SxImageBlob; the raw form adds "_width" and
    // "_height" and stores the bare pixels. Saving refuses (false, nothing stored) an image wider
    // or higher than 32767 pixels.
    bool saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw) override;
    // A new image read back (the caller owns it), or null when the value is absent or empty, when
    // its sizes are negative or larger than the stored data can hold, or when the record is damaged
    // (its text or compressed stream is not as written, see SxImageBlob; errorMessage says which).
    static SxImageAlphaByte* createFromPropertySet (const juce::PropertySet& set,
                                                    const juce::String& keyPrefix, bool raw,
                                                    juce::String* errorMessage = nullptr);

    uint8_t* getRow (int y) const { return pixels + static_cast<size_t> (y) * static_cast<size_t> (width); }
    uint8_t get (int x, int y) const
    {
        return pixels[static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width)];
    }
    void set (int x, int y, uint8_t v)
    {
        pixels[static_cast<size_t> (x) + static_cast<size_t> (y) * static_cast<size_t> (width)] = v;
    }
    void readRow (uint8_t* out, int y) const;
    void writeRow (const uint8_t* in, int y);
    size_t pixelCount() const
    {
        return static_cast<size_t> (width > 0 ? width : 0) * static_cast<size_t> (height > 0 ? height : 0);
    }

    void fillRect (const SxBounds& area, uint8_t value);
    void drawRect (const SxBounds& area, uint8_t fillLevel, uint8_t outlineLevel, float cornerRadius,
                   float lineThickness);

    // A framework ARGB image in which each pixel is opaque grey of the plane's byte.
    juce::Image toJuceImage() const;

    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    // The smallest plane that SxOwnMapping maps apart: 256 KB.
    static constexpr size_t kOwnMappingMinPixels = size_t (1) << 18;
};

// The grey of a framework image: each value the truncated mean (R + G + B) / 3 of the pixel that
// SxImageRgbaBytes (image) holds (unpremultiplied as it converts them), without making that colour
// image; a new plane of the image's size the caller owns (all 0 for a format it does not convert).
SxImageAlphaByte* greyOfFrameworkImage (const juce::Image& image);

// A uniformly distributed float in [0, 1) from the process-wide random generator.
float randomFloat();
