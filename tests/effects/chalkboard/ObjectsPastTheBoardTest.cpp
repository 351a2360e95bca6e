// An object that reaches far past the board has only the part of its masks built that the board
// can show: it costs what shows, and draws the same bytes as with its whole masks, after a move,
// a turn or a flip too. Objects within the board keep whole masks.
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/ChalkItemPass.h"

namespace
{
// How an object lies over the 400 x 300 board.
struct Lying
{
    const char* name;
    Kind kind;
    SxPoint scale, center;
    double orientation;
};

// The largest the placement tool makes (eight times the board's larger side), centred, turned or
// off to a side; and objects mostly off the board's corner, small enough that their masks are
// drawn from the text's grey or boxed down from the picture.
const Lying kLyings[] = {
    {"clip art at the largest, centred", Kind::clipArt, {3200.0f, 2350.0f}, {200.0f, 150.0f}, 0.0},
    {"clip art at the largest, turned and off to the left",
     Kind::clipArt,
     {3200.0f, 2350.0f},
     {-900.0f, 400.0f},
     0.6},
    {"library clip art three times the board",
     Kind::libraryClipArt,
     {1200.0f, 880.0f},
     {450.0f, 100.0f},
     -0.3},
    {"library clip art mostly off a corner", Kind::libraryClipArt, {36.0f, 26.0f}, {-4.0f, -3.0f}, 0.0},
    {"bubble at the largest", Kind::bubble, {3200.0f, 1600.0f}, {150.0f, 250.0f}, 0.2},
    {"bubble mostly off a corner", Kind::bubble, {240.0f, 120.0f}, {-60.0f, -20.0f}, 0.0},
};

struct PastTheBoard : BoardRenders
{
    // The lying's object, alone on the effect.
    SxChalkboardFunItem& place (ChalkboardEffect& effect, const Lying& lying)
    {
        setUpEffect (effect);
        auto& item = addObject (effect, {lying.kind, false, false, false});
        auto guard = effect.lockAgainstRendering();
        item.scale = lying.scale;
        item.center = lying.center;
        item.orientation = lying.orientation;
        item.update();
        return item;
    }

    float previewScale() const { return 400.0f / 1024.0f; }

    // The object's whole masks built before the first render: a render keeps them (they cover
    // everything), as renders kept every object's whole masks before parts were made.
    void buildWholeMasks (SxChalkboardFunItem& item)
    {
        item.maskBoard = {};
        item.renderMask (previewScale());
        item.maskDirty = false;
    }

    static size_t maskBytes (const SxChalkboardFunItem& item)
    {
        size_t bytes = 0;
        for (const SxImageAlphaByte* mask : {item.chalkMask.get(), item.edgeMask.get()})
            if (mask != nullptr)
                bytes += mask->pixelCount();
        return bytes;
    }
};
} // namespace

TEST_F (PastTheBoard, APartOfTheMasksDrawsWhatTheWholeMasksDraw)
{
    for (const auto& lying : kLyings)
    {
        SCOPED_TRACE (lying.name);
        ChalkboardEffect parts, whole;
        auto& partly = place (parts, lying);
        auto& wholly = place (whole, lying);
        buildWholeMasks (wholly);
        const size_t wholeBytes = maskBytes (wholly);

        EXPECT_EQ (renderPreview (parts), renderPreview (whole));
        ASSERT_TRUE (partly.heldMaskPart().has_value());
        EXPECT_LE (2 * maskBytes (partly), wholeBytes);
        EXPECT_FALSE (wholly.heldMaskPart().has_value());

        // Moved so that the board shows another part, then flipped: made again for what shows.
        for (auto* item : {&partly, &wholly})
        {
            auto* effect = item == &partly ? &parts : &whole;
            auto guard = effect->lockAgainstRendering();
            item->center = {item->center.x + 140.0f, item->center.y + 90.0f};
            item->update();
        }
        EXPECT_EQ (renderArea (parts, SxBounds()), renderArea (whole, SxBounds())) << "moved";
        partly.flip (true);
        wholly.flip (true);
        EXPECT_EQ (renderArea (parts, SxBounds()), renderArea (whole, SxBounds())) << "flipped";
        partly.flip (false);
        wholly.flip (false);
        EXPECT_EQ (renderArea (parts, SxBounds()), renderArea (whole, SxBounds())) << "flipped twice";
        EXPECT_TRUE (partly.masksCoverBoard());
    }
}

// The pass reads a part as it reads whole masks, sampling by the nearest pixel (preview) and
// bilinearly (full resolution), upright and turned, with and without paint (the pixel-by-pixel
// road).
TEST_F (PastTheBoard, ThePassDrawsAPartAsTheWholeMasks)
{
    SxImageRef<SxImageAlphaByte> texture (new SxImageAlphaByte (53, 71));
    juce::Random r (11);
    for (size_t k = 0; k < texture->pixelCount(); ++k)
        texture->pixels[k] = static_cast<uint8_t> (r.nextInt (256));
    SxImageRef<SxImageRgbaBytes> paint (new SxImageRgbaBytes (500, 500));
    for (int y = 200; y < 300; ++y)
        for (int x = 0; x < 500; ++x)
            paint->setPixel (sxPackColor (40, 90, 250, 200), x, y);

    // The masks depend on the object alone, so each orientation builds its whole masks and then its
    // part once, and every way of drawing is compared on them.
    for (const double orientation : {0.0, 0.45})
    {
        SCOPED_TRACE (orientation);
        SxChalkboardFunItem item;
        item.picture.reset (drawingPicture (150, 110));
        item.delegate = &board;
        item.scale = {3000.0f, 2200.0f};
        item.center = {-200.0f, 320.0f};
        item.orientation = orientation;
        item.update();

        auto drawn = [&] (bool hiRes, bool painted)
        {
            ChalkItemView view;
            view.placement = &item;
            view.texture = view.edgeTexture = texture.get();
            view.chalkColor = sxPackColor (240, 230, 200, 255);
            view.chalkColorStrength = 0.6f;
            view.textureOffset = {17.0f, 3.0f};
            view.textureRotation = 0.4f;
            if (painted)
                view.paint = paint.get();
            view.chalkMask = item.chalkMask.get();
            view.edgeMask = item.edgeMask.get();
            const auto part = item.heldMaskPart();
            view.maskX = part ? part->x : 0;
            view.maskY = part ? part->y : 0;
            view.maskWidth = part ? part->wholeWidth : 0;
            view.maskHeight = part ? part->wholeHeight : 0;
            SxImageRgbaBytes canvas (400, 300);
            canvas.fill (sxPackColor (30, 60, 30, 255));
            renderChalkItem (canvas, view, SxBounds(), imageBounds (canvas), hiRes);
            return hashOf (canvas);
        };
        const bool ways[4][2] = {{false, false}, {false, true}, {true, false}, {true, true}};
        uint64_t whole[4];
        item.renderMask (previewScale());
        for (int w = 0; w < 4; ++w)
            whole[w] = drawn (ways[w][0], ways[w][1]);
        item.maskBoard = {400.0f, 300.0f};
        item.renderMask (previewScale());
        ASSERT_TRUE (item.heldMaskPart().has_value());
        for (int w = 0; w < 4; ++w)
        {
            SCOPED_TRACE (juce::String (ways[w][0] ? "bilinear" : "nearest") +
                          (ways[w][1] ? ", painted" : ""));
            EXPECT_EQ (drawn (ways[w][0], ways[w][1]), whole[w]);
        }
    }
}

// A board of ten stars at the largest size holds a part of each one's masks: a small share of
// what their whole masks took (two planes of 8192 x 8192 each).
TEST_F (PastTheBoard, ObjectsAtTheLargestSizeCostWhatTheBoardShows)
{
    ChalkboardEffect effect;
    setUpEffect (effect);
    effect.deleteAllItems();
    for (int i = 0; i < 10; ++i)
    {
        auto* item = new SxChalkboardFunItem();
        item->picture.reset (drawingPicture (150, 110));
        item->delegate = &board;
        item->scale = {3200.0f, 2350.0f};
        item->center = {100.0f + 20.0f * static_cast<float> (i), 150.0f};
        effect.addItem (item);
        item->refresh();
    }
    const size_t wholeMasks = 10 * 2 * size_t (8192) * size_t (chalkMaskSide (2350.0f, previewScale()));
    auto held = [&]
    {
        size_t bytes = 0;
        for (auto* item : effect.getItems())
            bytes += maskBytes (dynamic_cast<SxChalkboardFunItem&> (*item));
        return bytes;
    };
    renderPreview (effect);
    EXPECT_LT (held(), wholeMasks / 16);
    // At full resolution too, and back.
    renderFullResolution (effect);
    EXPECT_LT (held(), wholeMasks / 16);
    renderPreview (effect);
    EXPECT_LT (held(), wholeMasks / 16);
}
