// Paint and erase strokes on placed objects: the per-pixel rules, the walk of a dab through the
// object's placement into its unit-square layers, and the object operations around them.
#include "ObjectFixtures.h"
#include "effects/chalkboard/ObjectDabs.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "tools/SxBrush.h"

namespace
{
// A brush whose dab is a side x side square of value.
struct SquareBrush : SxBrush
{
    SquareBrush (int side, uint8_t value) : SxBrush (static_cast<float> (side), 0.0f, 1.0f)
    {
        mask = new SxImageAlphaByte (side, side);
        std::fill (mask->pixels, mask->pixels + mask->pixelCount(), value);
    }
};

struct Region
{
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    double sumX = 0.0, sumY = 0.0;
};

Region nonZero (const SxImageAlphaByte& plane)
{
    Region r;
    for (int y = 0; y < plane.height; ++y)
        for (int x = 0; x < plane.width; ++x)
            if (plane.get (x, y) != 0)
            {
                ++r.count;
                r.minX = std::min (r.minX, x);
                r.maxX = std::max (r.maxX, x);
                r.minY = std::min (r.minY, y);
                r.maxY = std::max (r.maxY, y);
                r.sumX += x;
                r.sumY += y;
            }
    return r;
}
} // namespace

TEST (ObjectDabRules, Erase)
{
    struct Case
    {
        int v, d, strength;
        bool restore;
        int expected;
    };
    const Case cases[] = {
        {0, 255, 255, false, 255}, {100, 128, 255, false, 177}, {100, 0, 255, false, 100},
        {0, 255, 0, false, 0},     {254, 1, 255, false, 254},   {200, 50, 255, true, 150},
        {30, 50, 255, true, 0},    {255, 255, 255, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (erasedValue (static_cast<uint8_t> (c.v), c.d, c.strength, c.restore), c.expected)
            << c.v << " " << c.d << " " << c.strength << " " << c.restore;

    // Repeated partial dabs climb until the integer step vanishes (3 short of 255 for c = 64);
    // a full dab reaches 255 and stays there.
    uint8_t v = 0;
    for (int i = 0; i < 2000; ++i)
    {
        const uint8_t next = erasedValue (v, 64, 255, false);
        ASSERT_GE (next, v);
        v = next;
    }
    EXPECT_EQ (v, 252);
    v = erasedValue (v, 255, 255, false);
    EXPECT_EQ (v, 255);
    EXPECT_EQ (erasedValue (v, 255, 255, false), 255);
}

TEST (ObjectDabRules, Paint)
{
    const SxPackedColor old = sxPackColor (10, 20, 30, 200);
    const SxPackedColor red = sxPackColor (255, 0, 0, 255);
    struct Case
    {
        SxPackedColor pixel, colour;
        int d;
        bool unpaint;
        SxPackedColor expected;
    };
    const Case cases[] = {
        // Coverage of 127 or less before rounding leaves the pixel alone.
        {old, sxPackColor (255, 0, 0, 127), 1, false, old},
        // Dab 1 at alpha 255 blends with coverage 1 over the remaining 199 of the old alpha.
        {old, red, 1, false, sxPackColor (11, 19, 29, 200)},
        // A full dab of an opaque colour replaces the pixel.
        {old, red, 255, false, red},
        // Half coverage over a transparent pixel gives the colour at alpha 128.
        {0, sxPackColor (40, 80, 120, 255), 128, false, sxPackColor (40, 80, 120, 128)},
        // Unpainting lowers the alpha by the dab and keeps the colour.
        {old, 0, 50, true, sxPackColor (10, 20, 30, 150)},
        {old, red, 250, true, sxPackColor (10, 20, 30, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ (paintedPixel (c.pixel, c.colour, c.d, c.unpaint), c.expected) << c.d << " " << c.unpaint;
}

TEST (ObjectDabWalk, AnUnturnedObjectTakesTheDabAtItsOwnResolution)
{
    // A 100 x 100 object with its top-left corner at the origin: the 300 x 300 erase mask has three
    // pixels per board pixel. A 10-pixel dab at (50.5, 50.5) covers board 45.5..55.5; the walk
    // starts at trunc(0.455 x 300) = 136, and the dab (origin 45) reaches up to board 55, so
    // columns and rows 136..164 are erased.
    SxTransform placement;
    placement.center = {50.0f, 50.0f};
    placement.scale = {100.0f, 100.0f};
    placement.update();
    SquareBrush brush (10, 255);

    SxImageAlphaByte erase (300, 300);
    eraseObjectDab (erase, placement, *brush.getMaskAtScale (1.0f), {50.5f, 50.5f}, 255, false);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
        {
            const bool inside = x >= 136 && x <= 164 && y >= 136 && y <= 164;
            ASSERT_EQ (erase.get (x, y), inside ? 255 : 0) << x << ", " << y;
        }

    // Restoring with the same dab gives the mask back.
    eraseObjectDab (erase, placement, *brush.getMaskAtScale (1.0f), {50.5f, 50.5f}, 255, true);
    EXPECT_EQ (nonZero (erase).count, 0);

    // The paint layer (500 x 500) takes the same dab at five pixels per board pixel.
    SxImageRgbaBytes paint (500, 500);
    paintObjectDab (paint, placement, *brush.getMaskAtScale (1.0f), {50.5f, 50.5f},
                    sxPackColor (1, 2, 3, 255), false);
    EXPECT_EQ (paint.getPixel (250, 250), sxPackColor (1, 2, 3, 255));
    EXPECT_EQ (paint.getPixel (227, 250), sxPackColor (1, 2, 3, 255));
    EXPECT_EQ (paint.getPixel (226, 250), 0u);
    EXPECT_EQ (paint.getPixel (250, 275), 0u);
}

TEST (ObjectDabWalk, FollowsTheObjectsTurnAndMissesWhatLiesOutside)
{
    // Turned half a circle: the board's top-left part of the object is the mask's bottom-right.
    SxTransform placement;
    placement.center = {50.0f, 50.0f};
    placement.scale = {100.0f, 100.0f};
    placement.orientation = juce::MathConstants<double>::pi;
    placement.update();
    SquareBrush brush (10, 255);

    SxImageAlphaByte erase (300, 300);
    eraseObjectDab (erase, placement, *brush.getMaskAtScale (1.0f), {20.5f, 30.5f}, 255, false);
    const Region r = nonZero (erase);
    ASSERT_GT (r.count, 0);
    EXPECT_NEAR (r.sumX / r.count, (1.0 - 0.205) * 300.0, 2.0);
    EXPECT_NEAR (r.sumY / r.count, (1.0 - 0.305) * 300.0, 2.0);
    EXPECT_NEAR (r.count, 29 * 29, 2 * 29 + 1);

    struct Case
    {
        const char* what;
        SxPoint point;
        SxPoint scale;
    };
    const Case misses[] = {
        {"a dab beside the object", {150.0f, 50.0f}, {100.0f, 100.0f}},
        {"a dab far away", {-1.0e6f, 3.0e7f}, {100.0f, 100.0f}},
        {"an object of no size", {50.0f, 50.0f}, {0.0f, 0.0f}},
        {"a point that is not a number", {NAN, 50.0f}, {100.0f, 100.0f}},
    };
    for (const auto& c : misses)
    {
        SxTransform t;
        t.center = {50.0f, 50.0f};
        t.scale = c.scale;
        t.update();
        SxImageAlphaByte untouched (300, 300);
        eraseObjectDab (untouched, t, *brush.getMaskAtScale (1.0f), c.point, 255, false);
        EXPECT_EQ (nonZero (untouched).count, 0) << c.what;
    }
}

TEST_F (ObjectTest, TheFirstDabThatChangesTheObjectMakesItsLayer)
{
    SxChalkboardFunItem item;
    place (item, {50.0f, 50.0f}, {100.0f, 100.0f});
    SquareBrush brush (10, 255);

    // Nothing to make: a dab beside the object, paint taken off, chalk put back, and the resets.
    item.eraseStroke ({170.5f, 50.5f}, brush, 255, false);
    item.paintStroke ({170.5f, 50.5f}, brush, sxPackColor (9, 9, 9, 255), false);
    item.paintStroke ({50.5f, 50.5f}, brush, sxPackColor (9, 9, 9, 0), true);
    item.eraseStroke ({50.5f, 50.5f}, brush, 255, true);
    item.clearEraseImage();
    item.clearColorBrushImage();
    EXPECT_FALSE (item.chalkEraseImage);
    EXPECT_FALSE (item.colorBrushImage);

    item.eraseStroke ({50.5f, 50.5f}, brush, 255, false);
    ASSERT_TRUE (item.chalkEraseImage);
    EXPECT_FALSE (item.colorBrushImage) << "rubbing off makes no paint layer";
    EXPECT_EQ (item.chalkEraseImage->width, 300);
    EXPECT_EQ (nonZero (*item.chalkEraseImage).count, 29 * 29);
    item.paintStroke ({50.5f, 50.5f}, brush, sxPackColor (9, 9, 9, 255), false);
    ASSERT_TRUE (item.colorBrushImage);
    EXPECT_EQ (item.colorBrushImage->width, 500);
    EXPECT_EQ (item.colorBrushImage->getPixel (250, 250), sxPackColor (9, 9, 9, 255));
    EXPECT_EQ (item.colorBrushImage->getPixel (200, 250), 0u);

    // Unpainting with the paint colour's alpha 0 takes the paint off again.
    item.paintStroke ({50.5f, 50.5f}, brush, sxPackColor (9, 9, 9, 0), true);
    EXPECT_EQ (sxAlpha (item.colorBrushImage->getPixel (250, 250)), 0);

    item.clearEraseImage();
    item.clearColorBrushImage();
    EXPECT_EQ (nonZero (*item.chalkEraseImage).count, 0);
    EXPECT_EQ (item.colorBrushImage->getPixel (250, 250), 0u);
    EXPECT_EQ (undo.undoPushes, 0) << "strokes push no undo snapshot of their own";
}
