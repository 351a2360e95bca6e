// The sizes a board's stored objects may have: a paint layer and an erase mask only the size the
// program makes for the object, a picture no larger than the program makes for its kind, and a
// size on the board no larger than the placement tool makes. Any other is told as that object's
// damage, the rest of the board opening, and before a pixel of it is decoded. The largest sizes
// the program makes open.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/AddingObjects.h"
#include "effects/chalkboard/SourcePictures.h"
#include "imaging/StoredPictureText.h"
#include "model/SettingsLoadNotes.h"

#include <sys/resource.h>
#include <zlib.h>

#include <cstring>

namespace
{
void appendBigEndian32 (juce::MemoryBlock& out, uint32_t v)
{
    const uint8_t bytes[4] = {static_cast<uint8_t> (v >> 24), static_cast<uint8_t> (v >> 16),
                              static_cast<uint8_t> (v >> 8), static_cast<uint8_t> (v)};
    out.append (bytes, 4);
}

void appendPngChunk (juce::MemoryBlock& out, const char* type, const juce::MemoryBlock& body)
{
    appendBigEndian32 (out, static_cast<uint32_t> (body.getSize()));
    juce::MemoryBlock typed (type, 4);
    typed.append (body.getData(), body.getSize());
    out.append (typed.getData(), typed.getSize());
    appendBigEndian32 (out, static_cast<uint32_t> (crc32 (0, static_cast<const Bytef*> (typed.getData()),
                                                          static_cast<uInt> (typed.getSize()))));
}

// A PNG of width x height pixels all of one value (RGBA, or grey), made without holding an image
// of its size or compressing every row: each row is compressed once after a full flush, which
// starts the compressor afresh, so the same bytes stand for every later row. A 16384 x 16384 one
// takes about a megabyte.
juce::MemoryBlock flatPng (int width, int height, bool grey, uint8_t value)
{
    const size_t rowBytes = static_cast<size_t> (width) * (grey ? 1 : 4) + 1;
    std::vector<uint8_t> row (rowBytes, value);
    row[0] = 0; // no filter
    z_stream zip{};
    deflateInit (&zip, Z_BEST_SPEED);
    std::vector<uint8_t> buffer (rowBytes + 1024);
    const auto compress = [&] (const uint8_t* data, size_t size, int flush)
    {
        zip.next_in = const_cast<uint8_t*> (data);
        zip.avail_in = static_cast<uInt> (size);
        zip.next_out = buffer.data();
        zip.avail_out = static_cast<uInt> (buffer.size());
        deflate (&zip, flush);
        return juce::MemoryBlock (buffer.data(), buffer.size() - zip.avail_out);
    };
    const juce::MemoryBlock first = compress (row.data(), rowBytes, Z_FULL_FLUSH); // with the header
    const juce::MemoryBlock again = compress (row.data(), rowBytes, Z_FULL_FLUSH);
    juce::MemoryBlock end = compress (nullptr, 0, Z_FINISH);
    deflateEnd (&zip);
    // The stream ends with the Adler-32 of all the rows, not of the two compressed.
    const uLong rowSum = adler32 (adler32 (0, nullptr, 0), row.data(), static_cast<uInt> (rowBytes));
    uLong sum = rowSum;
    for (int y = 1; y < height; ++y)
        sum = adler32_combine (sum, rowSum, static_cast<z_off_t> (rowBytes));
    end.setSize (end.getSize() - 4);
    appendBigEndian32 (end, static_cast<uint32_t> (sum));
    juce::MemoryBlock compressed (first.getSize() + static_cast<size_t> (height - 1) * again.getSize() +
                                  end.getSize());
    auto* out = static_cast<char*> (compressed.getData());
    for (const juce::MemoryBlock* block : {&first, &again, static_cast<const juce::MemoryBlock*> (&end)})
        for (int times = block == &again ? height - 1 : 1; times > 0; --times)
        {
            std::memcpy (out, block->getData(), block->getSize());
            out += block->getSize();
        }

    juce::MemoryBlock png ("\x89PNG\r\n\x1a\n", 8);
    juce::MemoryBlock header;
    appendBigEndian32 (header, static_cast<uint32_t> (width));
    appendBigEndian32 (header, static_cast<uint32_t> (height));
    const uint8_t rest[5] = {8, static_cast<uint8_t> (grey ? 0 : 6), 0, 0, 0};
    header.append (rest, 5);
    appendPngChunk (png, "IHDR", header);
    appendPngChunk (png, "IDAT", compressed);
    appendPngChunk (png, "IEND", {});
    return png;
}

// The most memory the process has held so far.
size_t peakResidentBytes()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<size_t> (usage.ru_maxrss) * 1024;
}

// Boards of the test board's photo, stored and opened again with their damage noted.
struct StoredSizes : BoardRenders
{
    // A board holding the objects (the effect takes them) as stored.
    SxPropertySet storedBoard (const std::vector<SxChalkboardFunItem*>& objects)
    {
        ChalkboardEffect effect;
        setUpEffect (effect);
        effect.setSourceImage (photos.working.get(), false);
        effect.deleteAllItems();
        for (auto* item : objects)
        {
            item->delegate = &effect;
            item->effect = &effect;
            item->center = {200.0f, 150.0f};
            if (item->scale == SxPoint (1.0f, 1.0f))
                item->scale = {90.0f, 60.0f};
            effect.addItem (item);
            item->refresh();
        }
        SxPropertySet stored;
        effect.saveSettings (stored, {});
        return stored;
    }

    // The stored set of object index, changed by edit.
    static void editObject (SxPropertySet& settings, int index,
                            const std::function<void (SxPropertySet&)>& edit)
    {
        const juce::String key = "FunItemPreset_" + juce::String (index);
        SxPropertySet object;
        object.restoreFromXml (*settings.getXmlValue (key));
        edit (object);
        settings.setValue (key, object.createXml().get());
    }

    // The board opened into board; what it left out, one clause a line.
    juce::String open (ChalkboardEffect& board, const SxPropertySet& stored)
    {
        setUpEffect (board);
        board.setSourceImage (photos.working.get(), false);
        SettingsLoadNotes notes;
        LayerSettingsOptions options;
        options.notes = &notes;
        board.loadSettings (stored, options);
        return notes.leftOut.joinIntoString ("\n");
    }
};

const char* const damaged = " is damaged and was left out";
} // namespace

// A paint layer is 500 x 500 and an erase mask 300 x 300 (a bubble's 500 x 500); stored at another
// size either is left out and told, and one far larger is told without being decoded.
TEST_F (StoredSizes, ALayerOfAnotherSizeThanTheObjectMakesIsToldAndNeverDecoded)
{
    auto* art = new SxChalkboardFunItem();
    art->picture.reset (drawingPicture (60, 40));
    const auto stored = storedBoard ({art, new SxChalkboardBubbleItem()});
    const struct
    {
        int object;
        const char* key;
        int width, height;
        const char* told; // null: it opens
    } cases[] = {
        // First the layers that would take a gigabyte and a quarter of one decoded (blank, which
        // the program once read back as no layer without a word).
        {0, "colorBrushImage", 16384, 16384,
         "the color brushing of the Fun Stuff object (object 1 of 2 on the board)"},
        {0, "chalkEraseImage", 16384, 16384,
         "the erasing of the Fun Stuff object (object 1 of 2 on the board)"},
        {0, "colorBrushImage", 500, 500, nullptr},
        {0, "colorBrushImage", 501, 500,
         "the color brushing of the Fun Stuff object (object 1 of 2 on the board)"},
        {0, "colorBrushImage", 500, 499,
         "the color brushing of the Fun Stuff object (object 1 of 2 on the board)"},
        {0, "chalkEraseImage", 300, 300, nullptr},
        {0, "chalkEraseImage", 300, 301, "the erasing of the Fun Stuff object (object 1 of 2 on the board)"},
        {1, "chalkEraseImage", 500, 500, nullptr},
        {1, "chalkEraseImage", 300, 300, "the erasing of the text bubble (object 2 of 2 on the board)"},
        {1, "colorBrushImage", 16384, 16384,
         "the color brushing of the text bubble (object 2 of 2 on the board)"},
    };
    const size_t peakBefore = peakResidentBytes();
    for (const auto& c : cases)
    {
        const bool huge = c.width > 10000;
        SCOPED_TRACE (juce::String (c.key) + " of object " + juce::String (c.object) + ", " +
                      juce::String (c.width) + " x " + juce::String (c.height));
        SxPropertySet changed (stored);
        const bool grey = juce::String (c.key) == "chalkEraseImage";
        editObject (
            changed, c.object,
            [&] (SxPropertySet& object)
            { sx::storePictureBytes (object, c.key, flatPng (c.width, c.height, grey, huge ? 0 : 7)); });
        ChalkboardEffect board;
        EXPECT_EQ (open (board, changed),
                   c.told != nullptr ? juce::String (c.told) + damaged : juce::String());
        ASSERT_EQ (board.getItems().size(), 2u) << "the rest opened";
        auto& item = dynamic_cast<SxChalkboardFunItem&> (*board.getItems()[static_cast<size_t> (c.object)]);
        item.decodeStoredLayers(); // as the pass that draws it does
        const auto sizeOf = [] (const auto& layer)
        {
            return layer ? SxPoint (static_cast<float> (layer->width), static_cast<float> (layer->height))
                         : SxPoint();
        };
        const SxPoint layer = grey ? sizeOf (item.chalkEraseImage) : sizeOf (item.colorBrushImage);
        EXPECT_EQ (layer, c.told == nullptr
                              ? SxPoint (static_cast<float> (c.width), static_cast<float> (c.height))
                              : SxPoint());
        // Decoded, either would take a gigabyte; less is held by what the test itself makes (and
        // a sanitizer's quarantine of freed memory, up to a quarter of one).
        if (huge)
        {
            EXPECT_LT (peakResidentBytes(), peakBefore + (size_t (640) << 20)) << "a layer was decoded";
        }
    }
}

// A picture is read up to the largest the program makes for the object's kind and shape: for clip
// art a library picture fitted into its box inside a border, 1504 x 1504, or elongated (half of one
// side exceeds the other) 2404 long and at most 1204 wide; for an image the photo object's picture
// (a duplicate of the photo object stores it), 1501 x 1501, or a photo one pixel wide, not fitted;
// for a text bubble its text picture, 2500 x 1250, a single line's 2500 x 625. The largest of each
// opens; one pixel more is told, and the object opens without it.
TEST_F (StoredSizes, APictureLargerThanTheProgramMakesForTheKindAndShapeIsTold)
{
    // The largest sizes, as the program's own rules make them.
    const auto libraryPicture = [] (int w, int h)
    {
        const PictureSize fit = fitNewPicture (w, h, libraryFitSide (w, h));
        return SxPoint (static_cast<float> (fit.width + 5), static_cast<float> (fit.height + 5));
    };
    ASSERT_EQ (libraryPicture (1024, 1024), SxPoint (1504.0f, 1504.0f));
    ASSERT_EQ (libraryPicture (7198, 3598), SxPoint (2404.0f, 1204.0f)) << "the widest elongated one";
    ASSERT_EQ (libraryPicture (20000, 9998), SxPoint (2404.0f, 1204.0f));
    const SxImageRef<SxImageRgbaBytes> photoPicture (
        makeSourcePicture (SxImageRef<SxImageRgbaBytes> (drawingPicture (300, 300)).get()));
    ASSERT_EQ (photoPicture->width, 1501);
    ASSERT_EQ (photoPicture->height, 1501);
    const PictureSize thinImage = fitNewPicture (1, 3000, imageBox);
    ASSERT_EQ (thinImage.width + 1, 1) << "a photo one pixel wide is not fitted";

    const juce::String art ("the picture of the Fun Stuff object (object 1 of 3 on the board)");
    const juce::String image ("the picture of the image (object 2 of 3 on the board)");
    const juce::String bubble ("the picture of the text bubble (object 3 of 3 on the board)");
    const struct
    {
        int object;
        int width, height;
        int lineStyle;            // a bubble's
        const juce::String* told; // null: it opens
    } cases[] = {
        {0, 1504, 1504, 0, nullptr}, {0, 1505, 1504, 0, &art},    {0, 1504, 1505, 0, &art},
        {0, 2404, 1204, 0, nullptr}, {0, 1204, 2404, 0, nullptr}, {0, 2405, 1204, 0, &art},
        {0, 2404, 1205, 0, &art},    {0, 1205, 2404, 0, &art},    {0, 2404, 2404, 0, &art},
        {1, 1501, 1501, 0, nullptr}, {1, 1502, 1501, 0, &image},  {1, 1501, 1502, 0, &image},
        {1, 1, 65500, 0, nullptr},   {1, 65500, 1, 0, nullptr},   {1, 2, 1502, 0, &image},
        {1, 1, 65501, 0, &image},    {2, 2500, 1250, 0, nullptr}, {2, 2501, 1250, 0, &bubble},
        {2, 2500, 1251, 0, &bubble}, {2, 2500, 625, 1, nullptr},  {2, 2500, 626, 1, &bubble},
        {2, 2501, 625, 1, &bubble},
    };
    auto* clipArt = new SxChalkboardFunItem();
    clipArt->picture.reset (drawingPicture (60, 40));
    auto* imageItem = new SxChalkboardImageItem();
    imageItem->picture.reset (photoPicture->clone());
    imageItem->savePlacementImageToPreset = true;
    const auto stored = storedBoard ({clipArt, imageItem, new SxChalkboardBubbleItem()});
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("object " + juce::String (c.object) + ", " + juce::String (c.width) + " x " +
                      juce::String (c.height) + ", line style " + juce::String (c.lineStyle));
        SxPropertySet changed (stored);
        editObject (changed, c.object,
                    [&c] (SxPropertySet& object)
                    {
                        sx::storePictureBytes (object, "placementImage",
                                               flatPng (c.width, c.height, false, 90));
                        object.setInt ("currentSelectedEditorStyle", c.lineStyle);
                    });
        ChalkboardEffect board;
        EXPECT_EQ (open (board, changed), c.told != nullptr ? *c.told + damaged : juce::String());
        ASSERT_EQ (board.getItems().size(), 3u);
        const auto& picture = board.getItems()[static_cast<size_t> (c.object)]->picture;
        ASSERT_EQ (picture != nullptr, c.told == nullptr);
        if (picture)
        {
            EXPECT_EQ (SxPoint (static_cast<float> (picture->width), static_cast<float> (picture->height)),
                       SxPoint (static_cast<float> (c.width), static_cast<float> (c.height)));
        }
    }

    // Stored as the program stores them (JPEG), the largest library and photo pictures open.
    for (auto* item :
         {new SxChalkboardFunItem(), static_cast<SxChalkboardFunItem*> (new SxChalkboardImageItem())})
    {
        const bool isImage = item->getClassName() == "ChalkboardImageItem";
        SCOPED_TRACE (item->getClassName());
        item->picture.reset (isImage ? photoPicture->clone()
                                     : flatPicture (2404, 1204, sxPackColor (90, 90, 90, 255)));
        item->savePlacementImageToPreset = true;
        ChalkboardEffect board;
        EXPECT_EQ (open (board, storedBoard ({item})), "");
        ASSERT_EQ (board.getItems().size(), 1u);
        ASSERT_TRUE (board.getItems()[0]->picture);
        EXPECT_EQ (board.getItems()[0]->picture->width, isImage ? 1501 : 2404);
    }
}

// An object is at most eight times the larger side of its board (the placement tool scales none
// larger): on this 400 x 300 board, 3200. A stored object larger is not read, and told.
TEST_F (StoredSizes, AnObjectStoredLargerThanThePlacementToolMakesIsTold)
{
    const struct
    {
        SxPoint size;
        const char* told;
    } cases[] = {
        {{3200.0f, 1600.0f}, nullptr},
        {{1600.0f, 3200.0f}, nullptr},
        {{3201.0f, 1600.0f},
         "the Fun Stuff object (object 1 of 1 on the board) cannot be read and was left out"},
        {{1600.0f, 3201.0f},
         "the Fun Stuff object (object 1 of 1 on the board) cannot be read and was left out"},
        {{20000.0f, 15000.0f},
         "the Fun Stuff object (object 1 of 1 on the board) cannot be read and was left out"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size.x) + " x " + juce::String (c.size.y));
        auto* art = new SxChalkboardFunItem();
        art->picture.reset (drawingPicture (60, 40));
        art->scale = c.size;
        ChalkboardEffect board;
        EXPECT_EQ (open (board, storedBoard ({art})),
                   c.told != nullptr ? juce::String (c.told) : juce::String());
        ASSERT_EQ (board.getItems().size(), c.told != nullptr ? 0u : 1u);
        if (c.told == nullptr)
        {
            EXPECT_EQ (board.getItems()[0]->scale, c.size);
        }
    }
}
