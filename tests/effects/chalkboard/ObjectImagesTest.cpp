// The working images of placed objects: what an object holds, when it makes its images and lets
// them go, and that the boards they draw stay the same bytes whatever the objects hold.
#include "ObjectFixtures.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "tools/SxBrush.h"

#include <cinttypes>

namespace
{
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

uint64_t fnv1a (const void* data, size_t bytes)
{
    uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t hashOf (const SxImageRgbaBytes& image)
{
    return fnv1a (image.pixels, image.pixelCount() * sizeof (SxPackedColor));
}

// A drawing with hard shapes and soft light: a dark frame, a bright disc and a grey ramp.
SxImageRgbaBytes* drawingPicture (int w, int h)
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
size_t heldBytes (const SxChalkboardFunItem& item)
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

enum class Kind
{
    clipArt,
    bubble,
    photo
};

struct BoardCase
{
    Kind kind;
    bool painted, erased, enlarged;

    juce::String name() const
    {
        const char* kinds[] = {"clip art", "bubble", "photo object"};
        return juce::String (kinds[static_cast<int> (kind)]) + (painted ? ", painted" : "") +
               (erased ? ", erased" : "") + (enlarged ? ", enlarged" : ", small");
    }
};

// The boards of a kind: small and enlarged, each plain, painted, and painted and erased.
std::vector<BoardCase> boardsOf (Kind kind)
{
    std::vector<BoardCase> boards;
    for (bool enlarged : {false, true})
        for (int strokes : {0, 1, 3})
            boards.push_back ({kind, (strokes & 1) != 0, (strokes & 2) != 0, enlarged});
    return boards;
}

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
        auto context = contextFor (*photos.working, false);
        effect.invalidate (true);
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

    void expectDrawnAsBefore (Kind kind);

    // The preview and the full-resolution render of the case's board.
    std::pair<uint64_t, uint64_t> renders (const BoardCase& c)
    {
        ChalkboardEffect effect;
        setUpEffect (effect);
        auto& item = addObject (effect, c);
        renderPreview (effect);
        stroke (item, c);
        const uint64_t preview = renderPreview (effect);
        return {preview, renderFullResolution (effect)};
    }
};
} // namespace

// The hashes of the preview and the full-resolution render of each board, kind by kind in the order
// of boardsOf, as the program drew them while every object held all its images for its life.
const std::pair<uint64_t, uint64_t> drawnBefore[] = {
    {0x678049991facc3feull, 0x277372841ee1eb8eull}, // clip art, small
    {0x5e5b893fd844c064ull, 0xd8e15c81e03bc992ull}, // clip art, painted, small
    {0xcfa02ac52a8a5c0full, 0x29279dde6614089aull}, // clip art, painted, erased, small
    {0xcf31e544a4f84d07ull, 0x255a9b8de63b0af4ull}, // clip art, enlarged
    {0x3380295a9c946509ull, 0xede3f4e1931fdf9bull}, // clip art, painted, enlarged
    {0xb52a631cfa772ce9ull, 0xb2aa82b24f886526ull}, // clip art, painted, erased, enlarged
    {0x64d9becaf4ae7444ull, 0xbd0b42a76446ce10ull}, // bubble, small
    {0x318c66d1f19bd50cull, 0x58de0407b10af807ull}, // bubble, painted, small
    {0xba84e9bed6921b5bull, 0xc1f888581e8ccdfcull}, // bubble, painted, erased, small
    {0x0885b7eae231cd5eull, 0x60c55278e6f41d30ull}, // bubble, enlarged
    {0x02ef340bdc61db19ull, 0x396ff4aafeda118bull}, // bubble, painted, enlarged
    {0x6ed1f4126a3da5c3ull, 0x93c1270316985931ull}, // bubble, painted, erased, enlarged
    {0xb94b42dc281dc065ull, 0x554f3e3d940a0f32ull}, // photo object, small
    {0x610423c22e520868ull, 0x19a728e52283a4d7ull}, // photo object, painted, small
    {0x0f86deb974b94615ull, 0x5a9388b5d8b153ecull}, // photo object, painted, erased, small
    {0x8d176e2739d8f6bcull, 0x4657d74eac31951full}, // photo object, enlarged
    {0xd71dacbce0485569ull, 0x98a0c100107f4e3aull}, // photo object, painted, enlarged
    {0x0dae633a48400ed3ull, 0x6f1428b11562e885ull}, // photo object, painted, erased, enlarged
};

void BoardRenders::expectDrawnAsBefore (Kind kind)
{
    const auto boards = boardsOf (kind);
    const size_t first = static_cast<size_t> (kind) * boards.size();
    ASSERT_LE (first + boards.size(), std::size (drawnBefore));
    for (size_t i = 0; i < boards.size(); ++i)
    {
        const auto [preview, full] = renders (boards[i]);
        EXPECT_EQ (preview, drawnBefore[first + i].first) << boards[i].name() << ", preview";
        EXPECT_EQ (full, drawnBefore[first + i].second) << boards[i].name() << ", full resolution";
    }
}

TEST_F (BoardRenders, ClipArtDrawsAsBefore)
{
    expectDrawnAsBefore (Kind::clipArt);
}

TEST_F (BoardRenders, BubblesDrawAsBefore)
{
    expectDrawnAsBefore (Kind::bubble);
}

TEST_F (BoardRenders, PhotoObjectsDrawAsBefore)
{
    expectDrawnAsBefore (Kind::photo);
}

TEST_F (BoardRenders, OnlyAnObjectThatWasPaintedOrErasedHoldsALayerForIt)
{
    ChalkboardEffect effect;
    setUpEffect (effect);
    auto& clipArt = addObject (effect, {Kind::clipArt, false, false, false});
    auto* second = new SxChalkboardFunItem();
    second->picture.reset (drawingPicture (60, 40));
    second->delegate = &board;
    second->center = {330.0f, 240.0f};
    second->scale = {60.0f, 40.0f};
    effect.addItem (second);
    second->refresh();
    auto* bubble = new SxChalkboardBubbleItem();
    bubble->delegate = &board;
    bubble->center = {90.0f, 60.0f};
    bubble->scale = {120.0f, 60.0f};
    effect.addItem (bubble);
    bubble->refresh();
    const auto layersOf = [] (ChalkboardEffect& e)
    {
        std::vector<std::pair<bool, bool>> layers;
        for (auto* item : e.getItems())
        {
            auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
            layers.emplace_back (chalkItem->colorBrushImage != nullptr,
                                 chalkItem->chalkEraseImage != nullptr);
        }
        return layers;
    };
    const std::vector<std::pair<bool, bool>> none (3, {false, false});

    renderFullResolution (effect);
    renderPreview (effect);
    EXPECT_EQ (layersOf (effect), none) << "rendering makes no paint layer or erase mask";
    // A stroke across the first object only: the others take nothing from it.
    stroke (clipArt, {Kind::clipArt, true, true, false});
    const std::vector<std::pair<bool, bool>> first{{true, true}, {false, false}, {false, false}};
    EXPECT_EQ (layersOf (effect), first);

    // Stored and read back, only what was painted or erased comes with the board; so do blank
    // layers stored by the program until now, which the board reads back as none.
    SxPropertySet stored;
    effect.saveSettings (stored, {});
    for (auto [key, present] :
         {std::pair{"FunItemPreset_0", true}, {"FunItemPreset_1", false}, {"FunItemPreset_2", false}})
    {
        SxPropertySet item;
        item.restoreFromXml (*stored.getXmlValue (key));
        EXPECT_EQ (item.containsKey ("colorBrushImage"), present) << key;
        EXPECT_EQ (item.containsKey ("chalkEraseImage"), present) << key;
    }
    for (auto* item : effect.getItems())
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item); chalkItem != &clipArt)
            chalkItem->ensureBrushImages();
    SxPropertySet storedWithBlanks;
    effect.saveSettings (storedWithBlanks, {});
    std::vector<uint64_t> drawn;
    for (const SxPropertySet* set : {&stored, &storedWithBlanks})
    {
        ChalkboardEffect opened;
        setUpEffect (opened);
        opened.loadSettings (*set, {});
        drawn.push_back (renderPreview (opened));
        EXPECT_EQ (layersOf (opened), first);
    }
    EXPECT_EQ (drawn[0], drawn[1]);
}

TEST_F (BoardRenders, BubblesOnARenderedBoardHoldTheirMasksAlone)
{
    ChalkboardEffect effect;
    setUpEffect (effect);
    effect.deleteAllItems();
    for (int i = 0; i < 12; ++i)
    {
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->delegate = &board;
        bubble->scale = bubble->getSizeFromPicture();
        bubble->center = {40.0f + 30.0f * static_cast<float> (i), 150.0f};
        effect.addItem (bubble);
        bubble->refresh();
    }
    renderPreview (effect);
    for (auto* item : effect.getItems())
    {
        const auto& bubble = dynamic_cast<const SxChalkboardBubbleItem&> (*item);
        ASSERT_TRUE (bubble.chalkMask && bubble.edgeMask);
        // Each mask is 1885 x 947 here (three pixels a unit of the board's 1024): 3.6 MB for
        // both; the text picture they come from took 12.5 MB more.
        EXPECT_EQ (heldBytes (bubble), bubble.chalkMask->pixelCount() * 2);
        EXPECT_LT (heldBytes (bubble), size_t (4) << 20);
    }
}
