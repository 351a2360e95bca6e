// The chalk clip-art object: its mask sizes and the grey drawing into them, its stored keys and
// pictures (file forms and undo snapshots), copies, its random look, flips, the quarter turn and
// its control handlers.
#include "ObjectFixtures.h"
#include "helpers/DamagedPictures.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/StoredPictureText.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/SxPropertySet.h"
#include "imaging/SxRemakeablePicture.h"
#include "imaging/kernels/MaskOps.h"
#include "model/SettingsLoadNotes.h"
#include "support/PicturesShortOfMemory.h"
#include "support/LogCapture.h"
#include "tools/SxBrush.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>
#include <zlib.h>

namespace
{
// The bytes a stored image text holds (the framework's memory-block base-64 form).
juce::MemoryBlock storedBytes (const SxPropertySet& set, const char* key)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (bytes.fromBase64Encoding (set.getValue (key))) << key;
    return bytes;
}

bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::equal (a.pixels, a.pixels + a.pixelCount(), b.pixels);
}

bool samePixels (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.width == b.width && a.height == b.height &&
           std::equal (a.pixels, a.pixels + a.pixelCount(), b.pixels);
}

SxImageAlphaByte* coordinatePlane (int w, int h)
{
    auto* plane = new SxImageAlphaByte (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plane->set (x, y, static_cast<uint8_t> ((x * 7 + y * 13) & 0xff));
    return plane;
}

// A clip-art object with every image it can hold, each with content that shows any mirroring.
void fillImages (SxChalkboardFunItem& item)
{
    item.picture.reset (coordinatePicture (6, 4));
    item.chalkMask.reset (coordinatePlane (9, 5));
    item.edgeMask.reset (coordinatePlane (9, 5));
    item.chalkEraseImage.reset (coordinatePlane (300, 300));
    item.colorBrushImage.reset (coordinatePicture (500, 500));
}

// The stored set of such an object with a picture of 40 x 26.
SxPropertySet storedWithEveryPicture (SxChalkboardFunItem& item)
{
    fillImages (item);
    item.picture.reset (coordinatePicture (40, 26));
    SxPropertySet set;
    item.saveToPropertySet (set, {});
    return set;
}
} // namespace

TEST (ClipArtMasks, SizeFollowsTheObjectAndTheRenderScale)
{
    struct Case
    {
        SxPoint size;
        float renderScale;
        int width, height;
    };
    // trunc(side x 3 / scale + 10).
    const Case cases[] = {
        {{320.0f, 320.0f}, 1.0f, 970, 970},
        {{320.0f, 160.0f}, 2.0f, 490, 250},
        {{100.0f, 50.0f}, 0.5f, 610, 310},
        {{33.3f, 10.0f}, 3.0f, 43, 20},
    };
    for (const auto& c : cases)
    {
        SxChalkboardFunItem item;
        item.picture.reset (flatPicture (32, 32, sxPackColor (255, 255, 255, 255)));
        item.scale = c.size;
        item.renderMask (c.renderScale);
        ASSERT_TRUE (item.chalkMask && item.edgeMask);
        EXPECT_EQ (item.chalkMask->width, c.width) << c.size.x << " at " << c.renderScale;
        EXPECT_EQ (item.chalkMask->height, c.height) << c.size.y << " at " << c.renderScale;
        EXPECT_EQ (item.edgeMask->width, c.width);
        EXPECT_EQ (item.edgeMask->height, c.height);
        // The paint layer and the erase mask are made by strokes only.
        EXPECT_FALSE (item.colorBrushImage);
        EXPECT_FALSE (item.chalkEraseImage);
    }

    // A white picture on a 320 x 320 object at scale 1 covers columns and rows 5..959 with
    // trunc(255 x 0.65) = 165.
    SxChalkboardFunItem item;
    item.picture.reset (flatPicture (32, 32, sxPackColor (255, 255, 255, 255)));
    item.scale = {320.0f, 320.0f};
    item.renderMask (1.0f);
    const SxImageAlphaByte& m = *item.chalkMask;
    for (int k : {4, 960, 969})
    {
        EXPECT_EQ (m.get (k, 500), 0) << k;
        EXPECT_EQ (m.get (500, k), 0) << k;
    }
    for (int k : {5, 500, 959})
    {
        EXPECT_EQ (m.get (k, 500), 165) << k;
        EXPECT_EQ (m.get (500, k), 165) << k;
    }
    // The outline lies along the drawing's border, not inside it.
    EXPECT_EQ (item.edgeMask->get (500, 500), 0);
}

TEST (ClipArtMasks, ChalkMaskDrawingModes)
{
    auto greyRow = [] (std::initializer_list<int> greys)
    {
        auto* picture = new SxImageRgbaBytes (static_cast<int> (greys.size()), 1);
        int x = 0;
        for (int g : greys)
            picture->setPixel (sxPackColor (g, g, g, 255), x++, 0);
        return SxImageRef<SxImageRgbaBytes> (picture);
    };

    // Equal sizes: pixel for pixel, shifted, each pixel the truncated mean of its channels.
    SxImageRef<SxImageRgbaBytes> coords (coordinatePicture (4, 3));
    SxImageAlphaByte copy (8, 8);
    buildChalkMask (copy, *coords, {0.0f, 0.0f, 3.0f, 2.0f}, {2.0f, 3.0f, 5.0f, 5.0f});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 5;
            EXPECT_EQ (copy.get (x, y), inside ? ((x - 2) + (y - 3) + 7) / 3 : 0) << x << ", " << y;
        }

    // Enlarging samples bilinearly: 0 and 100 spread over five pixels.
    auto two = greyRow ({0, 100});
    SxImageAlphaByte wide (5, 1);
    buildChalkMask (wide, *two, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 4.0f, 0.0f});
    const int expectedWide[] = {0, 25, 50, 75, 100};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ (wide.get (x, 0), expectedWide[x]) << x;

    // Reducing averages boxes: four pixels (inclusive edges 0..3) into two (0..1) give the box of
    // source pixels 0..2 and then the last pixel alone.
    auto four = greyRow ({0, 30, 60, 90});
    SxImageAlphaByte narrow (2, 1);
    buildChalkMask (narrow, *four, {0.0f, 0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ (narrow.get (0, 0), 30);
    EXPECT_EQ (narrow.get (1, 0), 90);

    // A destination rectangle outside the image draws nothing.
    SxImageAlphaByte none (4, 4);
    buildChalkMask (none, *four, {0.0f, 0.0f, 3.0f, 0.0f}, {10.0f, 10.0f, 12.0f, 11.0f});
    EXPECT_EQ (std::count (none.pixels, none.pixels + none.pixelCount(), 0), 16);

    // From the picture's grey, the same bytes wherever the mask does not enlarge it.
    const std::unique_ptr<SxImageAlphaByte> coordsGrey (chalk::greyOf (*coords)),
        fourGrey (chalk::greyOf (*four));
    SxImageAlphaByte copyFromGrey (8, 8), narrowFromGrey (2, 1);
    EXPECT_FALSE (chalkMaskEnlarges ({0.0f, 0.0f, 3.0f, 2.0f}, {2.0f, 3.0f, 5.0f, 5.0f}));
    buildChalkMaskFromGrey (copyFromGrey, *coordsGrey, {0.0f, 0.0f, 3.0f, 2.0f}, {2.0f, 3.0f, 5.0f, 5.0f});
    EXPECT_TRUE (std::equal (copy.pixels, copy.pixels + copy.pixelCount(), copyFromGrey.pixels));
    buildChalkMaskFromGrey (narrowFromGrey, *fourGrey, {0.0f, 0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE (std::equal (narrow.pixels, narrow.pixels + narrow.pixelCount(), narrowFromGrey.pixels));
    EXPECT_TRUE (chalkMaskEnlarges ({0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 4.0f, 0.0f}));
    EXPECT_FALSE (chalkMaskEnlarges ({0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.5f, 0.0f}))
        << "equal whole sizes copy";
}

TEST (ClipArtMasks, ChalkMaskFallsBackToThePicturesGrey)
{
    SxChalkboardFunItem item;
    EXPECT_EQ (item.getChalkMask(), nullptr);
    item.picture.reset (coordinatePicture (5, 4));
    const SxImageAlphaByte* mask = item.getChalkMask();
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->width, 5);
    EXPECT_EQ (mask->get (4, 3), (4 + 3 + 7) / 3);
}

// A build that runs out of memory for the picture it draws from, after its chalk mask was made,
// holds nothing of it afterwards (the leak checker sees a plane kept by nobody), and the next build
// with room makes the masks.
TEST (ClipArtMasks, ABuildThatRunsOutOfMemoryKeepsNothingItMade)
{
    SxChalkboardFunItem item;
    item.picture.reset (
        SxRemakeablePicture::make ([] { return flatPicture (600, 400, sxPackColor (255, 255, 255, 255)); }));
    item.letGoOfPicture();
    item.scale = {30.0f, 20.0f}; // masks of 100 x 70
    {
        const sxtest::PicturesShortOfMemory memoryShort (600 * 400 * sizeof (SxPackedColor));
        EXPECT_THROW (item.renderMask (1.0f), std::bad_alloc);
    }
    EXPECT_FALSE (item.chalkMask);
    EXPECT_FALSE (item.edgeMask);
    item.renderMask (1.0f);
    ASSERT_TRUE (item.chalkMask && item.edgeMask);
    EXPECT_EQ (item.chalkMask->get (50, 35), 165);
}

TEST_F (ObjectTest, ClipArtStoresItsKeysAndPicturesInTheirFileForms)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    fillImages (item);
    item.chalkColor = sxPackColor (10, 20, 30, 40);
    item.chalkColorStrength = 0.625f;
    item.shadingTextureFileName = "chalk-b";
    item.flippedV = true;
    item.textureOffset = {12.5f, 140.25f};
    item.textureRotation = 2.3561945f;

    SxPropertySet set;
    item.saveToPropertySet (set, {});
    const juce::StringArray keys = keysOf (set);
    const juce::StringArray chalkKeys = {"chalkColor.red",
                                         "chalkColor.green",
                                         "chalkColor.blue",
                                         "chalkColor.alpha",
                                         "chalkColorStrength",
                                         "textureOffset.x",
                                         "textureOffset.y",
                                         "textureRotation",
                                         "savePlacementImageToPreset",
                                         "flippedH",
                                         "flippedV",
                                         "shadingTextureFileName",
                                         "placementImage",
                                         "placementImage.crc32",
                                         "colorBrushImage",
                                         "colorBrushImage.crc32",
                                         "chalkEraseImage",
                                         "chalkEraseImage.crc32"};
    ASSERT_EQ (keys.size(), 9 + chalkKeys.size());
    for (int i = 0; i < chalkKeys.size(); ++i)
        EXPECT_EQ (keys[9 + i], chalkKeys[i]);
    EXPECT_EQ (set.getValue ("chalkColor.alpha"), "40");
    EXPECT_EQ (set.getValue ("flippedV"), "1");

    // Pictures: the byte count, a dot, then the framework's base-64 digits; JPEG for the picture,
    // PNG for the paint layer and the erase mask; beside each, zlib's CRC-32 of its bytes in eight
    // hexadecimal digits.
    for (const char* key : {"placementImage", "colorBrushImage", "chalkEraseImage"})
    {
        const auto bytes = storedBytes (set, key);
        const auto crc =
            crc32 (0, static_cast<const Bytef*> (bytes.getData()), static_cast<uInt> (bytes.getSize()));
        EXPECT_EQ (set.getValue (juce::String (key) + ".crc32"),
                   juce::String::toHexString (static_cast<juce::int64> (crc)).paddedLeft ('0', 8))
            << key;
    }
    const auto jpeg = storedBytes (set, "placementImage");
    EXPECT_TRUE (set.getValue ("placementImage").startsWith (juce::String (jpeg.getSize()) + "."));
    EXPECT_EQ (static_cast<uint8_t> (jpeg[0]), 0xff);
    EXPECT_EQ (static_cast<uint8_t> (jpeg[1]), 0xd8);
    for (const char* key : {"colorBrushImage", "chalkEraseImage"})
    {
        const auto png = storedBytes (set, key);
        EXPECT_EQ (juce::String (static_cast<const char*> (png.getData()) + 1, 3), "PNG") << key;
    }

    SxChalkboardFunItem loaded;
    place (loaded, {}, {1.0f, 1.0f});
    loaded.maskDirty = false;
    loaded.loadFromPropertySet (set, {});
    EXPECT_EQ (loaded.chalkColor, item.chalkColor);
    EXPECT_FLOAT_EQ (loaded.chalkColorStrength, 0.625f);
    EXPECT_EQ (loaded.shadingTextureFileName, "chalk-b");
    EXPECT_TRUE (loaded.flippedV);
    EXPECT_FALSE (loaded.flippedH);
    EXPECT_FLOAT_EQ (loaded.textureOffset.y, 140.25f);
    EXPECT_NEAR (loaded.textureRotation, 2.35619f, 1e-6);
    EXPECT_TRUE (loaded.maskDirty);
    EXPECT_FALSE (loaded.chalkMask) << "masks are rebuilt, never stored";
    // Nothing is decoded as the set is read: the picture by the masks' build, the layers by the
    // pass that draws the object (or the first stroke).
    ASSERT_TRUE (loaded.picture);
    EXPECT_EQ (loaded.picture->pixels, nullptr);
    EXPECT_FALSE (loaded.colorBrushImage || loaded.chalkEraseImage);
    loaded.decodeStoredLayers();
    // Lossless layers come back exactly; the JPEG picture at its size.
    ASSERT_TRUE (loaded.pictureWithPixels() && loaded.colorBrushImage && loaded.chalkEraseImage);
    EXPECT_EQ (loaded.picture->width, 6);
    EXPECT_TRUE (samePixels (*loaded.colorBrushImage, *item.colorBrushImage));
    EXPECT_TRUE (samePixels (*loaded.chalkEraseImage, *item.chalkEraseImage));
}

TEST_F (ObjectTest, ClipArtLeavesOutWhatItDoesNotHave)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    item.picture.reset (flatPicture (4, 4, sxPackColor (9, 9, 9, 255)));
    item.savePlacementImageToPreset = false;
    SxPropertySet set;
    item.saveToPropertySet (set, {});
    for (const char* key : {"placementImage", "colorBrushImage", "chalkEraseImage", "shadingTextureFileName"})
        EXPECT_FALSE (set.containsKey (key)) << key;

    item.savePlacementImageToPreset = true;
    item.picture.reset();
    SxPropertySet withoutPicture;
    item.saveToPropertySet (withoutPicture, {});
    EXPECT_FALSE (withoutPicture.containsKey ("placementImage"));

    // Loading: missing keys read as 0 (the colour's alpha too); a missing image key keeps the
    // layer the object had; image text that does not decode gives no picture.
    SxChalkboardFunItem loaded;
    place (loaded, {}, {1.0f, 1.0f});
    loaded.colorBrushImage.reset (flatPicture (500, 500, sxPackColor (1, 1, 1, 1)));
    SxPropertySet sparse;
    sparse.setInt ("chalkColor.red", 200);
    sparse.setString ("placementImage", "12.this is no picture");
    loaded.loadFromPropertySet (sparse, {});
    EXPECT_EQ (loaded.chalkColor, sxPackColor (200, 0, 0, 0));
    EXPECT_EQ (loaded.chalkColorStrength, 0.0f);
    EXPECT_FALSE (loaded.savePlacementImageToPreset);
    EXPECT_TRUE (loaded.shadingTextureFileName.isEmpty());
    EXPECT_FALSE (loaded.picture);
    ASSERT_TRUE (loaded.colorBrushImage);
    EXPECT_EQ (loaded.colorBrushImage->getPixel (0, 0), sxPackColor (1, 1, 1, 1));
}

TEST_F (ObjectTest, UndoSnapshotsShareThePictureAndCopyTheLayersStrokesChange)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    fillImages (item);
    SxImageRef<SxImageRgbaBytes> original;
    original.share (item.picture.get());
    SxImageRef<SxImageRgbaBytes> before (item.picture->clone());

    LayerSettingsOptions options;
    options.undoSnapshot = true;
    SxPropertySet snapshot;
    item.saveToPropertySet (snapshot, options);
    for (const char* key : {"placementImage", "colorBrushImage", "chalkEraseImage"})
        EXPECT_FALSE (snapshot.containsKey (key)) << "nothing is encoded: " << key;
    ASSERT_EQ (snapshot.images.size(), 2u);
    EXPECT_EQ (snapshot.images[0], item.picture.get()) << "the picture is shared";
    EXPECT_NE (snapshot.images[1], item.colorBrushImage.get()) << "the paint layer is copied";

    SxChalkboardFunItem restored;
    place (restored, {}, {1.0f, 1.0f});
    restored.loadFromPropertySet (snapshot, options);
    EXPECT_EQ (restored.picture.get(), original.get()) << "restoring shares it again";
    EXPECT_TRUE (samePixels (*restored.colorBrushImage, *item.colorBrushImage));
    EXPECT_TRUE (samePixels (*restored.chalkEraseImage, *item.chalkEraseImage));
    EXPECT_NE (restored.colorBrushImage.get(), snapshot.images[1]);

    // Flipping either object leaves the shared picture, and so the snapshot, as it was.
    item.flip (true);
    restored.flip (false);
    EXPECT_TRUE (samePixels (*original, *before));
    EXPECT_NE (item.picture.get(), original.get());
    SxChalkboardFunItem again;
    place (again, {}, {1.0f, 1.0f});
    again.loadFromPropertySet (snapshot, options);
    EXPECT_TRUE (samePixels (*again.picture, *before));
}

// A paint layer and an erase mask read from a stored set stay the bytes they were read from, in
// undo snapshots, copies and saves, decoded or not, until a stroke reaching the object, a flip or a
// reset changes them: a stroke that misses the object decodes nothing.
TEST_F (ObjectTest, ALayerAsReadStaysItsBytesUntilItChanges)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    const auto set = storedWithEveryPicture (item);
    SxChalkboardFunItem loaded;
    place (loaded, {100.0f, 80.0f}, {60.0f, 40.0f});
    loaded.loadFromPropertySet (set, {});
    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    const auto layersAsRead = [&] (const SxPropertySet& stored)
    {
        return stored.getValue ("colorBrushImage") == set.getValue ("colorBrushImage") &&
               stored.getValue ("chalkEraseImage") == set.getValue ("chalkEraseImage");
    };

    SxBrush brush (20.0f, 0.0f, 1.0f);
    loaded.paintStroke ({400.0f, 300.0f}, brush, sxPackColor (200, 10, 10, 255), false);
    loaded.eraseStroke ({400.0f, 300.0f}, brush, 255, false);
    EXPECT_FALSE (loaded.colorBrushImage || loaded.chalkEraseImage) << "a stroke elsewhere decodes nothing";
    for (bool decoded : {false, true})
    {
        SCOPED_TRACE (decoded ? "decoded" : "not decoded");
        if (decoded)
            loaded.decodeStoredLayers();
        SxPropertySet snapshot, saved;
        loaded.saveToPropertySet (snapshot, undo);
        loaded.saveToPropertySet (saved, {});
        EXPECT_TRUE (layersAsRead (snapshot));
        EXPECT_EQ (snapshot.images.size(), 1u) << "the picture alone is shared";
        EXPECT_TRUE (snapshot.alphaImages.empty());
        EXPECT_TRUE (layersAsRead (saved));
        SxChalkboardFunItem copy;
        copy.copyFrom (loaded);
        SxPropertySet copied;
        copy.saveToPropertySet (copied, {});
        EXPECT_TRUE (layersAsRead (copied));

        SxChalkboardFunItem restored;
        place (restored, {}, {1.0f, 1.0f});
        restored.loadFromPropertySet (snapshot, undo);
        restored.decodeStoredLayers();
        ASSERT_TRUE (restored.colorBrushImage && restored.chalkEraseImage);
        EXPECT_TRUE (samePixels (*restored.colorBrushImage, *item.colorBrushImage));
        EXPECT_TRUE (samePixels (*restored.chalkEraseImage, *item.chalkEraseImage));
    }

    // Painted where it lies, the paint layer is its pixels again; the erase mask stays as read.
    loaded.paintStroke (loaded.center, brush, sxPackColor (200, 10, 10, 255), false);
    EXPECT_FALSE (loaded.paintLayerBytes);
    SxPropertySet snapshot;
    loaded.saveToPropertySet (snapshot, undo);
    EXPECT_FALSE (snapshot.containsKey ("colorBrushImage"));
    EXPECT_EQ (snapshot.images.size(), 2u) << "the paint layer is copied";
    EXPECT_EQ (snapshot.getValue ("chalkEraseImage"), set.getValue ("chalkEraseImage"));
    loaded.flip (true);
    EXPECT_FALSE (loaded.paintLayerBytes || loaded.eraseMaskBytes);
}

namespace
{
// Dabs of a soft brush along a row of the object (in board pixels), every step pixels from x0 to x1:
// paint of colour, or erasing.
void strokeAlong (SxChalkboardFunItem& item, SxBrush& brush, float y, float x0, float x1, float step,
                  std::optional<SxPackedColor> colour)
{
    for (float x = x0; x <= x1; x += step)
        if (colour.has_value())
            item.paintStroke ({x, y}, brush, *colour, false);
        else
            item.eraseStroke ({x, y}, brush, 255, false);
}

// Marks the pixels that differ between two images of the same size.
template <typename Image>
void markChanged (const Image& before, const Image& after, std::vector<bool>& changed)
{
    for (size_t i = 0; i < before.pixelCount(); ++i)
        if (before.pixels[i] != after.pixels[i])
            changed[i] = true;
}

// The pixels no stroke changed that differ between two images, as "count, first at (x, y)".
template <typename Image>
juce::String unchangedPixelsThatDiffer (const Image& first, const Image& last,
                                        const std::vector<bool>& changed)
{
    int count = 0;
    juce::String firstAt;
    for (size_t i = 0; i < first.pixelCount(); ++i)
        if (!changed[i] && first.pixels[i] != last.pixels[i])
        {
            if (count++ == 0)
                firstAt = " first at (" + juce::String (static_cast<int> (i) % first.width) + ", " +
                          juce::String (static_cast<int> (i) / first.width) + ")";
        }
    return juce::String (count) + firstAt;
}
} // namespace

// Semi-transparent paint, painted by soft brushes and stored, then read, reached by another stroke
// and stored again five times: every pixel of the paint layer and the erase mask that no later
// stroke changed is what it was when first read back, whatever its alpha. (Each save once lowered
// about half of them by up to 63 levels.)
TEST_F (ObjectTest, ALayerReadReachedByAStrokeAndStoredAgainKeepsWhatTheStrokesMissed)
{
    const SxPoint centre (250.0f, 250.0f), size (500.0f, 500.0f); // a board pixel a layer pixel
    SxChalkboardFunItem item;
    place (item, centre, size);
    SxBrush brush (60.0f, 0.8f, 1.0f);
    strokeAlong (item, brush, 120.0f, 40.0f, 460.0f, 9.0f, sxPackColor (200, 120, 40, 150));
    strokeAlong (item, brush, 160.0f, 60.0f, 440.0f, 13.0f, sxPackColor (30, 90, 220, 90));
    strokeAlong (item, brush, 200.0f, 40.0f, 460.0f, 11.0f, sxPackColor (250, 250, 250, 40));
    strokeAlong (item, brush, 140.0f, 40.0f, 460.0f, 17.0f, std::nullopt);
    SxPropertySet stored;
    item.saveToPropertySet (stored, {});

    const auto read = [&] (const SxPropertySet& set)
    {
        auto loaded = std::make_unique<SxChalkboardFunItem>();
        place (*loaded, centre, size);
        loaded->loadFromPropertySet (set, {});
        loaded->decodeStoredLayers();
        return loaded;
    };
    const auto first = read (stored);
    ASSERT_TRUE (first->colorBrushImage && first->chalkEraseImage);
    const auto& paint = *first->colorBrushImage;
    const int partial = static_cast<int> (std::count_if (paint.pixels, paint.pixels + paint.pixelCount(),
                                                         [] (SxPackedColor c)
                                                         { return sxAlpha (c) > 0 && sxAlpha (c) < 255; }));
    ASSERT_GT (partial, 20000) << "paint of many partial alphas";

    std::vector<bool> paintChanged (paint.pixelCount()), eraseChanged (first->chalkEraseImage->pixelCount());
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE ("stored again " + juce::String (round + 1) + " times");
        const auto loaded = read (stored);
        const SxImageRef<SxImageRgbaBytes> paintBefore (loaded->colorBrushImage->clone());
        const SxImageAlphaByte eraseBefore (*loaded->chalkEraseImage);
        const float y = 300.0f + 35.0f * static_cast<float> (round);
        strokeAlong (*loaded, brush, y, 60.0f + 60.0f * static_cast<float> (round), 440.0f, 15.0f,
                     sxPackColor (40 * round, 200, 255 - 30 * round, 120 + 20 * round));
        strokeAlong (*loaded, brush, y + 15.0f, 100.0f, 300.0f, 20.0f, std::nullopt);
        markChanged (*paintBefore, *loaded->colorBrushImage, paintChanged);
        markChanged (eraseBefore, *loaded->chalkEraseImage, eraseChanged);
        stored = {};
        loaded->saveToPropertySet (stored, {});
    }

    const auto last = read (stored);
    ASSERT_TRUE (last->colorBrushImage && last->chalkEraseImage);
    EXPECT_EQ (unchangedPixelsThatDiffer (paint, *last->colorBrushImage, paintChanged), "0");
    EXPECT_EQ (unchangedPixelsThatDiffer (*first->chalkEraseImage, *last->chalkEraseImage, eraseChanged),
               "0");
    EXPECT_GT (std::count (paintChanged.begin(), paintChanged.end(), false), 100000) << "most of it missed";
}

TEST_F (ObjectTest, ADuplicateCopiesTheLookButDrawsItsOwnTexturePlacement)
{
    std::unique_ptr<SxChalkboardFunItem> source;
    {
        const ScopedEffectRandom draws (sequence ({0.1f, 0.2f, 0.0f}));
        source = std::make_unique<SxChalkboardFunItem>();
    }
    SxChalkboardFunItem& item = *source;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    fillImages (item);
    item.chalkColor = sxPackColor (1, 2, 3, 4);
    item.chalkColorStrength = 0.3f;
    item.shadingTextureFileName = "chalk-b";
    item.flippedH = true;
    item.savePlacementImageToPreset = false;
    item.maskDirty = false;

    const ScopedEffectRandom draws (sequence ({0.5f, 0.6f, 0.99f}));
    std::unique_ptr<SxFunItem> copy (item.clone());
    copy->copyFrom (item);
    auto* dup = dynamic_cast<SxChalkboardFunItem*> (copy.get());
    ASSERT_NE (dup, nullptr);
    EXPECT_EQ (dup->effect, &effect);
    EXPECT_EQ (dup->chalkColor, item.chalkColor);
    EXPECT_EQ (dup->chalkColorStrength, 0.3f);
    EXPECT_EQ (dup->shadingTextureFileName, "chalk-b");
    EXPECT_TRUE (dup->flippedH);
    EXPECT_FALSE (dup->maskDirty);
    EXPECT_TRUE (dup->savePlacementImageToPreset);
    EXPECT_NE (dup->colorBrushImage.get(), item.colorBrushImage.get());
    EXPECT_TRUE (samePixels (*dup->colorBrushImage, *item.colorBrushImage));
    EXPECT_NE (dup->chalkEraseImage.get(), item.chalkEraseImage.get());
    EXPECT_TRUE (samePixels (*dup->chalkEraseImage, *item.chalkEraseImage));
    EXPECT_TRUE (samePixels (*dup->chalkMask, *item.chalkMask));
    // Texture placement: the source drew 15, 30 and k = 0; the duplicate 75, 90 and k = 3.
    EXPECT_FLOAT_EQ (item.textureOffset.x, 15.0f);
    EXPECT_FLOAT_EQ (dup->textureOffset.x, 75.0f);
    EXPECT_FLOAT_EQ (dup->textureOffset.y, 90.0f);
    EXPECT_NEAR (juce::radiansToDegrees (dup->textureRotation), 225.0, 1e-4);
}

TEST (ClipArtLook, TextureRotationIsOneOfFourDiagonals)
{
    const struct
    {
        float r;
        double degrees;
    } cases[] = {{0.0f, -45.0}, {0.25f, 45.0}, {0.5f, 135.0}, {0.9999f, 225.0}};
    for (const auto& c : cases)
    {
        const ScopedEffectRandom draws (sequence ({0.0f, 0.9999f, c.r}));
        SxChalkboardFunItem item;
        EXPECT_NEAR (juce::radiansToDegrees (item.textureRotation), c.degrees, 1e-4) << c.r;
        EXPECT_GE (item.textureOffset.y, 0.0f);
        EXPECT_LT (item.textureOffset.y, 150.0f);
        EXPECT_TRUE (item.showsEditMenuButton);
    }
}

TEST (ClipArtLook, RandomizePicksTextureAndStrength)
{
    auto pack = SyntheticPack::standard();
    SxChalkboardFunItem item;
    item.maskDirty = false;
    item.chalkColor = sxPackColor (5, 6, 7, 8);
    const ScopedEffectRandom draws (sequence ({0.75f, 0.5f}));
    item.randomize();
    EXPECT_TRUE (item.maskDirty);
    EXPECT_EQ (item.shadingTextureFileName, "chalk-b");
    EXPECT_FLOAT_EQ (item.chalkColorStrength, 0.45f);
    EXPECT_EQ (item.chalkColor, sxPackColor (5, 6, 7, 8));
}

TEST_F (ObjectTest, FlipsMirrorEveryImageAndTwoRestoreThem)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    fillImages (item);
    item.maskDirty = false;
    SxChalkboardFunItem before;
    before.copyFrom (item);

    item.flip (true);
    EXPECT_TRUE (item.flippedH);
    EXPECT_EQ (item.picture->getPixel (0, 1), before.picture->getPixel (5, 1));
    EXPECT_EQ (item.chalkMask->get (0, 2), before.chalkMask->get (8, 2));
    EXPECT_EQ (item.chalkEraseImage->get (0, 7), before.chalkEraseImage->get (299, 7));
    item.flip (false);
    EXPECT_TRUE (item.flippedV);
    EXPECT_EQ (item.picture->getPixel (0, 0), before.picture->getPixel (5, 3));
    EXPECT_EQ (item.edgeMask->get (0, 0), before.edgeMask->get (8, 4));
    EXPECT_EQ (item.colorBrushImage->getPixel (0, 0), before.colorBrushImage->getPixel (499, 499));

    item.flip (true);
    item.flip (false);
    EXPECT_FALSE (item.flippedH || item.flippedV);
    EXPECT_TRUE (samePixels (*item.picture, *before.picture));
    EXPECT_TRUE (samePixels (*item.colorBrushImage, *before.colorBrushImage));
    EXPECT_TRUE (samePixels (*item.chalkMask, *before.chalkMask));
    EXPECT_TRUE (samePixels (*item.edgeMask, *before.edgeMask));
    EXPECT_TRUE (samePixels (*item.chalkEraseImage, *before.chalkEraseImage));
    EXPECT_FALSE (item.maskDirty) << "flips do not rebuild the masks";

    // Each flip renders the object's box once and pushes one undo snapshot.
    ASSERT_EQ (host.areas.size(), 4u);
    EXPECT_EQ (host.areas[0], quadBoundingBox (item));
    EXPECT_FALSE (host.flags[0]);
    EXPECT_EQ (undo.undoPushes, 4);

    // The buttons reach the same operations by name.
    juce::TextButton flipH ("flipHorizontalButton"), other ("somethingElse");
    item.buttonClicked (&flipH);
    EXPECT_TRUE (item.flippedH);
    item.buttonClicked (&other);
    EXPECT_TRUE (item.maskDirty) << "other buttons are control changes";
}

TEST_F (ObjectTest, AQuarterTurnRendersBothBoxesWithAScreenMargin)
{
    struct Case
    {
        float zoom;
        float margin; // trunc(30 / zoom + 1)
    };
    const Case cases[] = {{1.0f, 31.0f}, {2.0f, 16.0f}, {0.25f, 121.0f}};
    for (const auto& c : cases)
    {
        host.areas.clear();
        board.zoom = c.zoom;
        SxChalkboardFunItem item;
        place (item, {200.0f, 100.0f}, {100.0f, 50.0f});
        juce::TextButton rotate ("rotateRightButton");
        item.buttonClicked (&rotate);
        EXPECT_NEAR (item.orientation, -juce::MathConstants<double>::halfPi, 1e-12);
        // Before: 150..249 x 75..124; after: 175..224 x 50..149.
        ASSERT_EQ (host.areas.size(), 1u);
        const SxBounds& area = host.areas[0];
        EXPECT_NEAR (area.left, 150.0f - c.margin, 1.0f) << c.zoom;
        EXPECT_NEAR (area.top, 50.0f - c.margin, 1.0f) << c.zoom;
        EXPECT_NEAR (area.right, 249.0f + c.margin, 1.0f) << c.zoom;
        EXPECT_NEAR (area.bottom, 149.0f + c.margin, 1.0f) << c.zoom;
    }
    EXPECT_EQ (undo.undoPushes, 3);
}

TEST_F (ObjectTest, ColourChangesRenderWhileOtherControlsRebuildTheMasks)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    effect.invalidate (false);

    for (const char* name : {"chalkColorPicker", "chalkColorPickerColor"})
    {
        item.maskDirty = false;
        juce::Component chip (name);
        item.controlChanged (&chip);
        EXPECT_FALSE (item.maskDirty) << name;
    }
    EXPECT_EQ (host.areas.size(), 2u);
    EXPECT_EQ (undo.undoPushes, 2);
    EXPECT_FALSE (effect.isDirty());

    juce::Slider strength ("strength");
    item.sliderValueChanged (&strength);
    EXPECT_TRUE (item.maskDirty);
    EXPECT_TRUE (effect.isDirty()) << "the effect is told it changed";
    EXPECT_EQ (undo.undoPushes, 3);
    EXPECT_EQ (host.areas.size(), 2u);
}

TEST_F (ObjectTest, ATextureChoiceRendersWithoutUndo)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    item.shadingTextureFileName = "chalk-a";
    item.maskDirty = false;
    item.imageChosen (nullptr, 1);
    EXPECT_EQ (item.shadingTextureFileName, "chalk-b");
    EXPECT_EQ (host.areas.size(), 1u);
    for (int outside : {-1, 2})
    {
        item.textureChosen (outside);
        EXPECT_EQ (item.shadingTextureFileName, "chalk-b") << outside;
    }
    EXPECT_EQ (undo.undoPushes, 0);
    EXPECT_FALSE (item.maskDirty);
}

// Where a JPEG segment of that marker starts (its 0xFF), or -1.
int jpegMarkerAt (const juce::MemoryBlock& jpeg, uint8_t marker)
{
    const auto* bytes = static_cast<const uint8_t*> (jpeg.getData());
    for (size_t i = 2; i + 1 < jpeg.getSize(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == marker)
            return static_cast<int> (i);
    return -1;
}

TEST_F (ObjectTest, ClipArtPicturesTheJpegDecoderFindsCorruptAreDroppedAndAnIntactOneKept)
{
    // JPEG holds no checksum: a changed byte mostly decodes to a wrong picture, and only the
    // decoder's own reports of corrupt data show it. Such a picture goes as a damaged PNG goes.
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    const auto set = storedWithEveryPicture (item);
    const auto intact = storedBytes (set, "placementImage");
    const int app0 = jpegMarkerAt (intact, 0xe0);
    const int scan = jpegMarkerAt (intact, 0xda);
    const int end = static_cast<int> (intact.getSize()) - 2; // the end-of-image marker
    ASSERT_GT (app0, 0);
    ASSERT_GT (scan, app0);
    const int scanData = scan + 2 + (static_cast<uint8_t> (intact[scan + 2]) << 8 | static_cast<uint8_t> (intact[scan + 3]));
    ASSERT_LT (scanData + 8, end);

    const auto changed = [&] (std::initializer_list<std::pair<int, uint8_t>> edits)
    {
        auto bytes = intact;
        for (const auto& [at, value] : edits)
            bytes[static_cast<size_t> (at)] = static_cast<char> (value);
        return bytes;
    };
    auto withTail = intact;
    const juce::MemoryBlock tail (64, true);
    withTail.insert (tail.getData(), tail.getSize(), static_cast<size_t> (end));
    const auto byteAt = [&] (int at) { return static_cast<uint8_t> (intact[static_cast<size_t> (at)]); };
    const struct
    {
        const char* what; // and what the decoder says
        juce::MemoryBlock bytes;
    } cases[] = {
        {"a coded byte in the middle changed (bad Huffman code)",
         changed ({{(scanData + end) / 2, static_cast<uint8_t> (byteAt ((scanData + end) / 2) ^ 0x5a)}})},
        {"the first coded byte changed", changed ({{scanData, static_cast<uint8_t> (byteAt (scanData) ^ 0x81)}})},
        {"a marker in the coded data (premature end of data segment)",
         changed ({{scanData + 4, 0xff}, {scanData + 5, 0xd9}})},
        {"bytes behind the coded data (seen only on reading on to the end marker)", withTail},
        {"the end marker changed (premature end of the file)", changed ({{end + 1, 0x00}})},
        {"the header's length one short (extraneous bytes before a marker)",
         changed ({{app0 + 3, static_cast<uint8_t> (byteAt (app0 + 3) - 1)}})},
    };

    const auto load = [&] (const juce::MemoryBlock& bytes)
    {
        // Stored as before pictures carried checksums, so that the decoder is what finds the damage.
        SxPropertySet stored (set);
        stored.removeValue ("placementImage.crc32");
        stored.setString ("placementImage", bytes.toBase64Encoding());
        auto loaded = std::make_unique<SxChalkboardFunItem>();
        place (*loaded, {}, {1.0f, 1.0f});
        loaded->loadFromPropertySet (stored, {});
        loaded->decodeStoredLayers();
        return loaded;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NE (c.bytes, intact);
        const auto loaded = load (c.bytes);
        EXPECT_FALSE (loaded->picture);
        // The other pictures are not touched.
        ASSERT_NE (loaded->colorBrushImage, nullptr);
        EXPECT_TRUE (samePixels (*loaded->colorBrushImage, *item.colorBrushImage));
        ASSERT_NE (loaded->chalkEraseImage, nullptr);
    }

    // The intact picture loads as it was stored (JPEG's loss aside).
    const auto kept = load (intact);
    ASSERT_TRUE (kept->picture);
    EXPECT_EQ (kept->picture->width, 40);
    EXPECT_EQ (kept->picture->height, 26);
    EXPECT_NEAR (sxRed (kept->picture->getPixel (30, 20)), 30, 8);
    EXPECT_NEAR (sxGreen (kept->picture->getPixel (30, 20)), 20, 8);
}

// Stored pictures whose checksum holds and whose header reads, but whose image data does not decode
// (only bytes written so by another hand): a load that tells what it left out (a person's file
// opened) decodes each in full and tells it as any damaged picture, leaving it out and keeping the
// object's other pictures; one decoded so ahead is not decoded again.
TEST_F (ObjectTest, StoredPicturesThatDoNotDecodeAreToldAsTheyAreRead)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    auto set = storedWithEveryPicture (item);
    set.setString ("className", item.getClassName());
    const struct
    {
        const char* what;
        const char* key;
        juce::MemoryBlock bytes;
        const char* part;
        const char* kept;
    } cases[] = {
        {"a picture whose coded data is noise", "placementImage",
         sxtest::jpegWithGarbageData (storedBytes (set, "placementImage")), "picture", "colour erase"},
        {"a paint layer whose image data does not inflate", "colorBrushImage",
         sxtest::pngWhoseDataDoesNotInflate (storedBytes (set, "colorBrushImage")), "color brushing",
         "picture erase"},
        {"a paint layer cut short", "colorBrushImage",
         sxtest::cutShort (storedBytes (set, "colorBrushImage")), "color brushing", "picture erase"},
        {"an erase mask whose image data does not inflate", "chalkEraseImage",
         sxtest::pngWhoseDataDoesNotInflate (storedBytes (set, "chalkEraseImage")), "erasing",
         "picture colour"},
    };
    const auto picturesOf = [] (SxChalkboardFunItem& loaded)
    {
        loaded.decodeStoredLayers();
        juce::StringArray names;
        if (loaded.pictureWithPixels() != nullptr)
            names.add ("picture");
        if (loaded.colorBrushImage)
            names.add ("colour");
        if (loaded.chalkEraseImage)
            names.add ("erase");
        return names.joinIntoString (" ");
    };
    for (const auto& c : cases)
        for (const bool ahead : {false, true})
        {
            SCOPED_TRACE (juce::String (c.what) + (ahead ? ", decoded ahead" : ""));
            SxPropertySet damaged (set);
            sx::storePictureBytes (damaged, c.key, c.bytes);
            ASSERT_TRUE (sx::readStoredImageSize (c.bytes.getData(), c.bytes.getSize()).has_value())
                << "its header reads";
            if (ahead)
                SxChalkboardFunItem::decodeStoredPicturesAhead (damaged);
            SxChalkboardFunItem loaded;
            place (loaded, {100.0f, 80.0f}, {60.0f, 40.0f});
            SettingsLoadNotes notes;
            notes.objectBeingRead = "the Fun Stuff object (object 1 of 1 on the board)";
            LayerSettingsOptions options;
            options.notes = &notes;
            loaded.loadFromPropertySet (damaged, options);
            EXPECT_EQ (
                notes.leftOut.joinIntoString ("\n"),
                "the " + juce::String (c.part) +
                    " of the Fun Stuff object (object 1 of 1 on the board) is damaged and was left out");
            EXPECT_EQ (picturesOf (loaded), c.kept);
        }

    // Whole pictures, decoded ahead or as they are read, are told nothing and kept as their bytes.
    for (const bool ahead : {false, true})
    {
        SxPropertySet whole (set);
        if (ahead)
        {
            SxChalkboardFunItem::decodeStoredPicturesAhead (whole);
            for (const char* key : {"placementImage", "colorBrushImage", "chalkEraseImage"})
                EXPECT_TRUE (sx::pictureDecodedAhead (whole, key)) << key;
        }
        SxChalkboardFunItem loaded;
        place (loaded, {100.0f, 80.0f}, {60.0f, 40.0f});
        SettingsLoadNotes notes;
        LayerSettingsOptions options;
        options.notes = &notes;
        loaded.loadFromPropertySet (whole, options);
        EXPECT_TRUE (notes.isEmpty());
        ASSERT_TRUE (loaded.picture);
        EXPECT_EQ (loaded.picture->pixels, nullptr) << "no pixel kept";
        EXPECT_FALSE (loaded.colorBrushImage || loaded.chalkEraseImage);
        EXPECT_EQ (picturesOf (loaded), "picture colour erase");
    }
}

// A load that tells nothing (an undo snapshot, a copy, a thumbnail) decodes a picture stored with its
// checksum only when its masks are built: one that does not decode is logged once there, the object
// is drawn as one without a picture, and it is stored again as it was read.
TEST_F (ObjectTest, AClipArtPictureThatDoesNotDecodeWhenItsMasksAreBuiltIsLoggedAndKept)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    const auto set = storedWithEveryPicture (item);
    SxPropertySet damaged (set);
    sx::storePictureBytes (damaged, "placementImage",
                           sxtest::jpegWithGarbageData (storedBytes (set, "placementImage")));

    SxChalkboardFunItem loaded;
    place (loaded, {}, {60.0f, 40.0f});
    loaded.loadFromPropertySet (damaged, {});
    ASSERT_TRUE (loaded.picture);
    EXPECT_EQ (loaded.picture->width, 40);

    sxtest::LogCapture log;
    loaded.renderMask (1.0f);
    EXPECT_TRUE (log.mentions ("does not decode")) << "told in the log";
    ASSERT_TRUE (loaded.chalkMask);
    EXPECT_TRUE (std::all_of (loaded.chalkMask->pixels,
                              loaded.chalkMask->pixels + loaded.chalkMask->pixelCount(),
                              [] (uint8_t v) { return v == 0; }))
        << "drawn without a picture";
    loaded.renderMask (1.0f);
    EXPECT_EQ (log.count ("does not decode"), 1) << "tried once";

    SxPropertySet again;
    loaded.saveToPropertySet (again, {});
    EXPECT_EQ (again.getValue ("placementImage"), damaged.getValue ("placementImage"));
    EXPECT_EQ (again.getValue ("placementImage.crc32"), damaged.getValue ("placementImage.crc32"));
}

TEST_F (ObjectTest, ClipArtPicturesThatAreDamagedOrClaimHugeSizesGiveNone)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    fillImages (item);
    SxPropertySet set;
    item.saveToPropertySet (set, {});

    // Stored text as presets and projects from elsewhere may hold it: the picture bytes cut short or
    // changed (the framework's decoders crashed on such bytes), and counts far beyond the digits
    // (which once sized the memory block before a digit was read).
    const auto digits = [&] (const char* key) { return set.getValue (key).fromFirstOccurrenceOf (".", false, false); };
    const auto encoded = [] (juce::MemoryBlock bytes) { return bytes.toBase64Encoding(); };
    auto cut = storedBytes (set, "colorBrushImage");
    cut.setSize (cut.getSize() / 2);
    auto changed = storedBytes (set, "placementImage");
    for (size_t at = 20; at < changed.getSize(); at += 37)
        changed[at] = static_cast<char> (changed[at] ^ 0xa5);
    const struct
    {
        const char* key;
        juce::String text;
    } cases[] = {
        {"colorBrushImage", encoded (cut)},
        {"placementImage", encoded (changed)},
        {"colorBrushImage", "99999999999." + digits ("colorBrushImage")},
        {"chalkEraseImage", "4000000000." + digits ("chalkEraseImage").substring (0, 8)},
        {"placementImage", "-5." + digits ("placementImage")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.substring (0, 24));
        SxPropertySet damaged (set);
        damaged.setString (c.key, c.text);
        damaged.removeValue (juce::String (c.key) + ".crc32"); // the decoders get the bytes
        SxChalkboardFunItem loaded;
        place (loaded, {}, {1.0f, 1.0f});
        loaded.loadFromPropertySet (damaged, {});
        loaded.decodeStoredLayers();
        // The other pictures still load; the damaged one gives nothing or a picture of its own size.
        const int present = (loaded.picture ? 1 : 0) + (loaded.colorBrushImage ? 1 : 0) + (loaded.chalkEraseImage ? 1 : 0);
        EXPECT_GE (present, 2);
        if (loaded.colorBrushImage)
        {
            EXPECT_LE (loaded.colorBrushImage->width, item.colorBrushImage->width);
        }
    }
}

// One character of a stored picture's text changed, anywhere in it: the picture is left out and
// noted, never read back with other pixels; the object's other pictures are kept. A set stored
// before pictures carried checksums reads as it always did.
TEST_F (ObjectTest, ClipArtPicturesWithOneCharacterChangedAreNotedAndLeftOut)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    const auto set = storedWithEveryPicture (item);
    const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");

    struct Loaded
    {
        std::unique_ptr<SxChalkboardFunItem> item = std::make_unique<SxChalkboardFunItem>();
        juce::StringArray notes;
        // Which pictures came back, as "picture colour erase".
        juce::String pictures() const
        {
            juce::StringArray names;
            if (item->picture)
                names.add ("picture");
            if (item->colorBrushImage)
                names.add ("colour");
            if (item->chalkEraseImage)
                names.add ("erase");
            return names.joinIntoString (" ");
        }
    };
    const auto load = [&] (const SxPropertySet& stored)
    {
        Loaded loaded;
        place (*loaded.item, {}, {1.0f, 1.0f});
        SettingsLoadNotes notes;
        notes.objectBeingRead = "the Fun Stuff object (object 1 of 1 on the board)";
        LayerSettingsOptions options;
        options.notes = &notes;
        loaded.item->loadFromPropertySet (stored, options);
        loaded.item->decodeStoredLayers();
        loaded.notes = notes.leftOut;
        return loaded;
    };

    const struct
    {
        const char* key;
        const char* part;
        const char* kept; // the pictures that still come back
    } pictures[] = {{"placementImage", "picture", "colour erase"},
                    {"colorBrushImage", "color brushing", "picture erase"},
                    {"chalkEraseImage", "erasing", "picture colour"}};
    for (const auto& p : pictures)
    {
        const juce::String text = set.getValue (p.key);
        const int dot = text.indexOfChar ('.');
        // 40 places spread over the text, the byte count's digits among them; a base-64 character
        // changes in its lowest bit, which is always one of the picture's.
        for (int n = 0; n < 40; ++n)
        {
            const int at = n * (text.length() - 1) / 39;
            SCOPED_TRACE (juce::String (p.key) + " at " + juce::String (at) + " of " +
                          juce::String (text.length()));
            const auto old = text[at];
            const juce::juce_wchar changed = at < dot    ? (old == '9' ? '8' : old + 1)
                                             : at == dot ? '0'
                                                         : alphabet[alphabet.indexOfChar (old) ^ 1];
            SxPropertySet damaged (set);
            damaged.setString (p.key, text.replaceSection (at, 1, juce::String::charToString (changed)));
            const auto loaded = load (damaged);
            EXPECT_EQ (loaded.pictures(), p.kept);
            EXPECT_EQ (
                loaded.notes.joinIntoString ("|"),
                "the " + juce::String (p.part) +
                    " of the Fun Stuff object (object 1 of 1 on the board) is damaged and was left out");
        }
    }

    // The whole set, and the same stored before checksums were kept: every picture, nothing noted.
    SxPropertySet older (set);
    for (const auto& p : pictures)
        older.removeValue (juce::String (p.key) + ".crc32");
    for (const SxPropertySet* stored : std::initializer_list<const SxPropertySet*>{&set, &older})
    {
        const auto loaded = load (*stored);
        EXPECT_EQ (loaded.pictures(), "picture colour erase");
        EXPECT_TRUE (loaded.notes.isEmpty()) << loaded.notes.joinIntoString ("|");
        EXPECT_TRUE (samePixels (*loaded.item->colorBrushImage, *item.colorBrushImage));
    }

    // A checksum that is no checksum, or that of other bytes, leaves its picture out; one without
    // a picture, or beside an empty text (an encoder that gave nothing), notes nothing.
    const struct
    {
        const char* checksum;
        const char* picture; // nullptr: as stored
        const char* kept;
        bool noted;
    } checksums[] = {
        {"", nullptr, "colour erase", true},         {"1234567", nullptr, "colour erase", true},
        {"0x123456", nullptr, "colour erase", true}, {"00000000", nullptr, "colour erase", true},
        {"zzzzzzzz", nullptr, "colour erase", true}, {"00000000", "", "colour erase", false},
    };
    for (const auto& c : checksums)
    {
        SCOPED_TRACE (c.checksum);
        SxPropertySet stored (set);
        stored.setString ("placementImage.crc32", c.checksum);
        if (c.picture != nullptr)
            stored.setString ("placementImage", c.picture);
        const auto loaded = load (stored);
        EXPECT_EQ (loaded.pictures(), c.kept);
        EXPECT_EQ (loaded.notes.size(), c.noted ? 1 : 0);
    }
    // The checksum's letters in either case.
    SxPropertySet upper (set);
    upper.setString ("placementImage.crc32", set.getValue ("placementImage.crc32").toUpperCase());
    EXPECT_EQ (load (upper).pictures(), "picture colour erase");
}
