#pragma once
// SxRemakeablePicture: a colour image whose pixels can be let go, the image keeping its size, and
// made again exactly when they are needed: decoded again from the stored bytes they were decoded
// from, or drawn again by the function that drew them. Mirroring done to the picture is recorded,
// and done again to pixels made again. The objects placed on a board hold the pictures they can
// make again this way, so that a board of many objects need not hold every picture decoded.
//
// While its pixels are gone, pixels is null and width and height stay the picture's: whoever reads
// the pixels calls ensurePixels first. Letting go, making again and mirroring are locked, so that
// objects sharing a picture (and undo snapshots, which share it too) may ask for its pixels from
// several threads; not letting go while another thread reads them is up to the caller.
#include "imaging/SxImageRgbaBytes.h"

#include <functional>
#include <memory>
#include <mutex>

class SxRemakeablePicture : public SxImageRgbaBytes
{
public:
    // Makes a new image (the caller's reference) with the same pixels at every call; null when it
    // cannot.
    using Maker = std::function<SxImageRgbaBytes*()>;

    // The picture maker makes, with its pixels; null when maker makes none. sourceBytes, when
    // given, are the stored bytes maker decodes.
    static SxRemakeablePicture* make (Maker maker, std::shared_ptr<const juce::MemoryBlock> sourceBytes = {});
    // The picture stored bytes decode to (PNG, JPEG or the program's own form, by
    // sx::loadOwnImageFromMemory); null when they decode to nothing.
    static SxRemakeablePicture* decode (juce::MemoryBlock bytes);
    static SxRemakeablePicture* decode (std::shared_ptr<const juce::MemoryBlock> bytes);
    // A width x height picture whose pixels are decoded from stored bytes (as decode does) only
    // when they are first asked for: it holds none until then. When the bytes decode to nothing or
    // to another size, it cannot make its pixels (cannotBeMade), and never tries again.
    static SxRemakeablePicture* undecoded (juce::MemoryBlock bytes, int width, int height);
    static SxRemakeablePicture* undecoded (std::shared_ptr<const juce::MemoryBlock> bytes, int width, int height);

    // A new picture of the same source and mirroring, holding a copy of the pixels when this one
    // holds them.
    SxRemakeablePicture* copy() const;

    bool hasPixels() const;
    // Frees the pixels; returns the bytes freed.
    size_t letGoOfPixels();
    // Makes the pixels again when they are gone; false when they cannot be made (the picture then
    // has none).
    bool ensurePixels();
    // Whether making the pixels failed: the picture has none and makes none.
    bool cannotBeMade() const;
    // Mirrors the picture left-right or top-bottom: its pixels when it holds them, and the pixels
    // made again later.
    void mirror (bool leftRight);
    // The stored bytes the pixels are decoded from, when the picture is them unchanged (never
    // mirrored); otherwise null.
    const juce::MemoryBlock* unchangedSourceBytes() const;

    // The stored form needs the pixels: they are made again first.
    bool saveToPropertySet (SxPropertySet& set, const juce::String& keyPrefix, bool raw) override;

private:
    SxRemakeablePicture (Maker maker, std::shared_ptr<const juce::MemoryBlock> sourceBytes);
    // Moves made's pixels and size into this picture.
    void takePixelsOf (SxImageRgbaBytes& made);

    Maker maker;
    std::shared_ptr<const juce::MemoryBlock> sourceBytes;
    bool mirroredH = false, mirroredV = false;
    bool failed = false;
    mutable std::mutex lock;
};

// A copy of a picture for an object of its own: a remakeable picture's copy() (which holds no
// pixels while the picture holds none), any other picture's clone.
SxImageRgbaBytes* copyOfPicture (const SxImageRgbaBytes& picture);

// The bytes of a picture's pixels that can be let go: a remakeable picture's while it holds them;
// 0 for any other.
size_t remakeablePixelBytes (const SxImageRgbaBytes* picture);
