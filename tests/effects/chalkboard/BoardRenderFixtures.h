#pragma once
// Boards of placed objects rendered for the tests of the objects' working images: a small board
// with noisy textures and a border, objects of every kind placed on it, strokes across them, and
// the hashes of the preview and the full-resolution render.
#include "ObjectFixtures.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "model/LayerManager.h"
#include "tools/SxBrush.h"

#include <cstdint>
#include <utility>
#include <vector>

// A brush whose dab is a side x side disc of one value.
struct DiscBrush : SxBrush
{
    DiscBrush (int side, uint8_t value) : SxBrush (static_cast<float> (side), 0.0f, 1.0f)
    {
        mask = new SxImageAlphaByte (side, side);
        const float r = static_cast<float> (side) / 2.0f;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const float dx = static_cast<float> (x) + 0.5f - r, dy = static_cast<float> (y) + 0.5f - r;
                mask->set (x, y, dx * dx + dy * dy <= r * r ? value : 0);
            }
    }
};

inline uint64_t fnv1a (const void* data, size_t bytes)
{
    uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline uint64_t hashOf (const SxImageRgbaBytes& image)
{
    return fnv1a (image.pixels, image.pixelCount() * sizeof (SxPackedColor));
}

// A drawing with hard shapes and soft light: a dark frame, a bright disc and a grey ramp.
inline SxImageRgbaBytes* drawingPicture (int w, int h)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int dx = x - w / 2, dy = y - h / 2;
            int v = 40 + 150 * x / w;
            if (dx * dx + dy * dy < (h / 3) * (h / 3))
                v = 245;
            if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4)
                v = 10;
            picture->setPixel (sxPackColor (v, (v + y) & 0xff, v / 2, 255), x, y);
        }
    return picture;
}

// The bytes of the images an object holds: its picture (with pixels), masks and layers.
inline size_t heldBytes (const SxChalkboardFunItem& item)
{
    size_t bytes = 0;
    for (const SxImageAlphaByte* plane :
         {item.chalkMask.get(), item.edgeMask.get(), item.chalkEraseImage.get()})
        if (plane != nullptr)
            bytes += plane->pixelCount();
    for (const SxImageRgbaBytes* image : {item.picture.get(), item.colorBrushImage.get()})
        if (image != nullptr && image->pixels != nullptr)
            bytes += image->pixelCount() * sizeof (SxPackedColor);
    return bytes;
}

// The kinds of board: an object with a picture of its own (as duplicated or opened boards hold it),
// a text bubble, the photo object, and objects added by the program's own roads: library clip art
// picked from the library (its picture drawn again from the library when let go) and an image from
// a file.
enum class Kind
{
    clipArt,
    bubble,
    photo,
    libraryClipArt,
    imageFromFile
};

struct BoardCase
{
    Kind kind;
    bool painted, erased, enlarged;

    juce::String name() const
    {
        const char* kinds[] = {"clip art", "bubble", "photo object", "library clip art", "image from a file"};
        return juce::String (kinds[static_cast<int> (kind)]) + (painted ? ", painted" : "") +
               (erased ? ", erased" : "") + (enlarged ? ", enlarged" : ", small");
    }
};

// The boards of a kind: small and enlarged, each plain, painted, and painted and erased.
inline std::vector<BoardCase> boardsOf (Kind kind)
{
    std::vector<BoardCase> boards;
    for (bool enlarged : {false, true})
        for (int strokes : {0, 1, 3})
            boards.push_back ({kind, (strokes & 1) != 0, (strokes & 2) != 0, enlarged});
    return boards;
}

// The boards of a kind stored and opened again: plain and small, painted and erased and small,
// painted and enlarged, painted and erased and enlarged.
inline std::vector<BoardCase> openedBoardsOf (Kind kind)
{
    return {{kind, false, false, false},
            {kind, true, true, false},
            {kind, true, false, true},
            {kind, true, true, true}};
}

// The photo layer of a stack: its output is the working image.
struct WorkingImageLayer : Layer
{
    SxImageRgbaBytes* image = nullptr;
    SxImageRgbaBytes* applyEffect (LayerRenderContext&) override { return image; }
};

// The render scale of a 400 x 300 board, as the frame gives it.
struct BoardScale : LayerManagerCallback
{
    float getPreviewScale() override { return 400.0f / 1024.0f; }
};

struct Photos : LayerCallback
{
    SxImageRef<SxImageRgbaBytes> working, original;
    SxImageRgbaBytes* getWorkingImage() override { return working.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return original.get(); }
};

// A 400 x 300 board (its photo the drawing above, three times as large at full resolution) with
// noisy textures, a border and no smudge, on which one object of a case is placed, stroked as the
// case says between two renders, and rendered at preview and at full resolution.
struct BoardRenders : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    SyntheticPack pack;
    RecordingHost host;
    Photos photos;
    TestBoard board;

    BoardRenders()
    {
        juce::Random r (5);
        for (auto [name, w, h] : {std::tuple{"grain.png", 90, 70}, std::tuple{"tooth.png", 50, 80}})
        {
            auto texture = std::make_unique<SxImageRgbaBytes> (w, h);
            for (size_t k = 0; k < texture->pixelCount(); ++k)
            {
                const int v = r.nextInt (256);
                texture->pixels[k] = sxPackColor (v, v, v, 255);
            }
            pack.add (chalk::texturesGroup, name, std::move (texture));
        }
        // The library's one picture, listed by its thumbnail.
        pack.add ("Chalkboard-Thumbnail_Fun Stuff", "star.png",
                  std::unique_ptr<SxImageRgbaBytes> (drawingPicture (30, 22)));
        pack.add (chalk::funStuffGroup, "star.png",
                  std::unique_ptr<SxImageRgbaBytes> (drawingPicture (300, 220)));
        photos.working.reset (drawingPicture (400, 300));
        photos.original.reset (drawingPicture (1200, 900));
        board.size = {400.0f, 300.0f};
    }

    void setUpEffect (ChalkboardEffect& effect)
    {
        effect.setCallback (&photos);
        effect.setItemRenderThreads (2);
        effect.chalkboardColor = sxPackColor (33, 140, 33, 255);
        effect.chalkboardColorStrength = 0.3f;
        effect.smudgeFileName = {};
        effect.smudgeStrength = 0.4f; // stored, though no smudge is drawn
        effect.borderColor = sxPackColor (250, 240, 200, 255);
        effect.borderColorStrength = 0.6f;
        effect.borderInset = 0.2f;
        effect.borderWidth = 0.3f;
        effect.borderRadius = 0.1f;
    }

    // The case's object, placed on the effect (which owns it).
    SxChalkboardFunItem& addObject (ChalkboardEffect& effect, const BoardCase& c)
    {
        SxChalkboardFunItem* item = nullptr;
        const float grow = c.enlarged ? 3.0f : 1.0f;
        if (c.kind == Kind::photo)
        {
            effect.setSourceImage (photos.working.get(), false);
            item = dynamic_cast<SxChalkboardFunItem*> (effect.getItems()[0]);
            auto& photo = static_cast<SxChalkboardImageItem&> (*item);
            photo.outlineDetail = 0.4f;
            photo.outlineAccuracy = 0.5f;
            photo.shadeStrength = 0.6f;
            photo.edgeStyle = 0;
            photo.shadingStyle = 0;
            photo.scale = {120.0f * grow, 90.0f * grow};
            photo.center = {180.0f, 140.0f};
            photo.orientation = 0.2;
        }
        else if (c.kind == Kind::libraryClipArt || c.kind == Kind::imageFromFile)
        {
            // Added as the person adds them, to a board with its photo.
            effect.setSourceImage (photos.working.get(), false);
            effect.deleteAllItems();
            if (c.kind == Kind::libraryClipArt)
            {
                ChalkboardEffect::pickedLibraryIndex = 0;
                effect.timerCallback (100); // the library's pick, as its timer adds it
            }
            else
            {
                effect.addImageItem (drawingPicture (200, 150));
            }
            // The new object, selected, comes first.
            item = dynamic_cast<SxChalkboardFunItem*> (effect.getItems().front());
            if (auto* image = dynamic_cast<SxChalkboardImageItem*> (item))
            {
                image->outlineDetail = 0.45f;
                image->outlineAccuracy = 0.35f;
                image->shadeStrength = 0.5f;
                image->edgeStyle = 0;
                image->shadingStyle = 1;
            }
            item->scale = {100.0f * grow, 74.0f * grow};
            item->center = {210.0f, 145.0f};
            item->orientation = 0.45;
            item->isSelected = false;
        }
        else
        {
            effect.deleteAllItems();
            if (c.kind == Kind::bubble)
            {
                auto* bubble = new SxChalkboardBubbleItem();
                bubble->textEditorString = "Back Soon";
                bubble->currentFont = findInstalledFont ("DejaVu Sans");
                bubble->alignmentMode = 1;
                bubble->currentSelectedEditorStyle = 0;
                bubble->scale = {160.0f * grow, 80.0f * grow};
                item = bubble;
            }
            else
            {
                item = new SxChalkboardFunItem();
                item->picture.reset (drawingPicture (150, 110));
                item->scale = {90.0f * grow, 66.0f * grow};
            }
            item->center = {200.0f, 150.0f};
            item->orientation = -0.35;
            effect.addItem (item);
        }
        item->delegate = &board;
        item->chalkColor = sxPackColor (250, 220, 160, 255);
        item->chalkColorStrength = 0.55f;
        item->shadingTextureFileName = "tooth";
        item->textureOffset = {37.0f, 112.0f};
        item->textureRotation = 0.785398f;
        item->refresh();
        return *item;
    }

    static LayerRenderContext contextFor (SxImageRgbaBytes& input, bool hiRes)
    {
        LayerRenderContext context;
        context.input = &input;
        context.hiRes = hiRes;
        context.renderScale = static_cast<float> (std::max (input.width, input.height)) / 1024.0f;
        return context;
    }

    uint64_t renderPreview (ChalkboardEffect& effect)
    {
        effect.invalidate (true);
        return renderArea (effect, SxBounds());
    }

    // A render of the area alone with the board as it stands (as strokes and the completion pass
    // render): the objects are drawn again over it, their masks as they are.
    uint64_t renderArea (ChalkboardEffect& effect, const SxBounds& area)
    {
        auto context = contextFor (*photos.working, false);
        context.area = area;
        return hashOf (*effect.applyEffect (context));
    }

    uint64_t renderFullResolution (ChalkboardEffect& effect)
    {
        effect.remapToSize (photos.working.get(), photos.original.get());
        auto context = contextFor (*photos.original, true);
        effect.invalidate (true);
        const uint64_t hash = hashOf (*effect.applyEffect (context));
        effect.remapBack (photos.working.get(), photos.original.get());
        return hash;
    }

    // The hash of the text a board's settings are stored as.
    static uint64_t hashOfText (const SxPropertySet& settings)
    {
        const juce::String text = settings.createXml()->toString();
        return fnv1a (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    // The board's stored objects, each under its key as the text of a set that holds its pictures
    // alone (their text and checksums: pictures true) or everything but its pictures (false).
    static SxPropertySet objectsOf (const SxPropertySet& settings, bool pictures)
    {
        SxPropertySet out;
        const juce::StringArray pictureKeys{"placementImage", "colorBrushImage", "chalkEraseImage"};
        for (int i = 0; settings.containsKey ("FunItemPreset_" + juce::String (i)); ++i)
        {
            const juce::String key = "FunItemPreset_" + juce::String (i);
            SxPropertySet object;
            object.restoreFromXml (*settings.getXmlValue (key));
            SxPropertySet kept;
            for (const auto& name : keysOf (object))
            {
                const bool isPicture = pictureKeys.contains (name.upToFirstOccurrenceOf (".", false, false));
                if (isPicture == pictures)
                    kept.setString (name, object.getValue (name));
            }
            out.setValue (key, kept.createXml().get());
        }
        return out;
    }

    // A board stored and opened again: the hashes of its stored text, of the preview and the
    // full-resolution render of the board opened from it, and of that board's stored text but its
    // objects' pictures; and whether those pictures were stored again as they were read.
    struct Opened
    {
        uint64_t stored = 0, preview = 0, full = 0, storedAgain = 0;
        bool picturesAsRead = false;
    };

    // The case's board, drawn and stroked as renders() does, stored, and opened into a new board
    // over the same photo (its objects' images kept within budget bytes), drawn and stored again.
    Opened opened (const BoardCase& c, size_t budget = kObjectImageBudgetBytes)
    {
        SxPropertySet stored;
        {
            ChalkboardEffect effect;
            setUpEffect (effect);
            auto& item = addObject (effect, c);
            renderPreview (effect);
            stroke (item, c);
            renderPreview (effect);
            effect.saveSettings (stored, {});
        }
        ChalkboardEffect board;
        setUpEffect (board);
        board.setObjectImageBudget (budget);
        board.setSourceImage (photos.working.get(), false);
        board.loadSettings (stored, {});
        Opened out;
        out.stored = hashOfText (stored);
        out.preview = renderPreview (board);
        out.full = renderFullResolution (board);
        SxPropertySet again;
        board.saveSettings (again, {});
        SxPropertySet againWithoutPictures (again);
        for (const auto& key : keysOf (againWithoutPictures))
            if (key.startsWith ("FunItemPreset_"))
                againWithoutPictures.removeValue (key);
        const auto objects = objectsOf (again, false);
        for (const auto& key : keysOf (objects))
            againWithoutPictures.setString (key, objects.getValue (key));
        out.storedAgain = hashOfText (againWithoutPictures);
        out.picturesAsRead = hashOfText (objectsOf (again, true)) == hashOfText (objectsOf (stored, true));
        return out;
    }

    // Paints a stroke across the object and rubs another off, as the case says.
    static void stroke (SxChalkboardFunItem& item, const BoardCase& c)
    {
        DiscBrush brush (21, 255);
        DiscBrush soft (31, 140);
        for (int i = 0; i < 9; ++i)
        {
            const SxPoint along{item.center.x - 40.0f + 10.0f * static_cast<float> (i), item.center.y - 8.0f};
            if (c.painted)
                item.paintStroke (along, brush, sxPackColor (255, 60, 40, 230), false);
            if (c.erased)
                item.eraseStroke ({along.x, along.y + 18.0f}, soft, 255, false);
        }
    }

    // The preview and the full-resolution render of the case's board, its objects' working images
    // kept within budget bytes; when stored is given, also the hash of the text the board is stored
    // as between the two (what opened() stores), from the same board rather than one drawn again.
    std::pair<uint64_t, uint64_t> renders (const BoardCase& c, size_t budget = kObjectImageBudgetBytes,
                                           uint64_t* stored = nullptr)
    {
        ChalkboardEffect effect;
        setUpEffect (effect);
        effect.setObjectImageBudget (budget);
        auto& item = addObject (effect, c);
        renderPreview (effect);
        stroke (item, c);
        const uint64_t preview = renderPreview (effect);
        if (stored != nullptr)
        {
            SxPropertySet settings;
            effect.saveSettings (settings, {});
            *stored = hashOfText (settings);
        }
        return {preview, renderFullResolution (effect)};
    }
};
