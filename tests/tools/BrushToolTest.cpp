// The brush line tool with a recording callback: where strokes put their dabs, which pressure they
// carry, what they ask to be rendered, and the ring cursor's size.
#include "ToolTestSupport.h"
#include "imaging/SxImageAlphaByte.h"
#include "tools/SxBrushTool.h"

#include <gtest/gtest.h>

using sxtest::FakeToolCanvas;
using sxtest::OnePointer;
using sxtest::RenderRecorder;

namespace
{
struct Dab
{
    float x, y, pressure, fromX, fromY;
};

struct RecordingBrushCallback : SxBrushLineToolCallback
{
    void drawSegment (SxTool*, const SxPoint& to, const SxPoint& from, SxBrush& brush, bool erase) override
    {
        dabs.push_back ({to.x, to.y, to.weight, from.x, from.y});
        lastBrush = &brush;
        erasing = erase;
    }
    void strokeEnded (SxTool*, const SxPoint* points, int count) override
    {
        ended.emplace_back (points, points + count);
    }
    std::vector<Dab> dabs;
    std::vector<std::vector<SxPenPoint>> ended;
    SxBrush* lastBrush = nullptr;
    bool erasing = false;
};

class BrushLineTool : public ::testing::Test
{
protected:
    BrushLineTool()
    {
        tool.lineCallback = &callback;
        tool.setDocument (&canvas);
    }

    std::vector<float> dabXs() const
    {
        std::vector<float> xs;
        for (const auto& d : callback.dabs)
            xs.push_back (d.x);
        return xs;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    RenderRecorder renders;
    FakeToolCanvas canvas;
    RecordingBrushCallback callback;
    SxBrushLineTool tool{"brushOnTool", {}, {}, {}, false};
    OnePointer pointer{tool, canvas, {}};
};
} // namespace

// A click paints one dab where the pointer is released, with the strongest pressure seen while
// the pointer stayed within one spacing (size 40: spacing 8), not the release's own pressure.
TEST_F (BrushLineTool, AClickPaintsOneDabAtTheReleaseWithTheHighestPressure)
{
    pointer.press (100, 100, 0.3f);
    pointer.drag (103, 100, 0.9f);
    pointer.drag (104, 100, 0.5f);
    EXPECT_TRUE (callback.dabs.empty());
    pointer.release (105, 100, 0.1f);
    ASSERT_EQ (callback.dabs.size(), 1u);
    EXPECT_EQ (callback.dabs[0].x, 105.0f);
    EXPECT_FLOAT_EQ (callback.dabs[0].pressure, 0.9f);
    EXPECT_EQ (callback.dabs[0].fromX, 105.0f);
    ASSERT_EQ (callback.ended.size(), 1u);
    EXPECT_EQ (callback.ended[0].size(), 1u);
    EXPECT_EQ (callback.lastBrush, tool.getBrush());
    EXPECT_FALSE (callback.erasing);
}

// The first move past one spacing draws the press point; later events step exactly one spacing
// at a time from the last drawn point, carrying their own pressure; the remainder waits for the
// next event and the release adds nothing.
TEST_F (BrushLineTool, DragsStepOneSpacingAtATimeFromThePressPoint)
{
    pointer.press (100, 100);
    pointer.drag (110, 100, 0.7f);
    EXPECT_EQ (dabXs(), (std::vector<float>{100}));
    pointer.drag (120, 100, 0.6f); // 20 from the press point: 108 and 116
    EXPECT_EQ (dabXs(), (std::vector<float>{100, 108, 116}));
    EXPECT_FLOAT_EQ (callback.dabs[2].pressure, 0.6f);
    EXPECT_EQ (callback.dabs[2].fromX, 108.0f);
    pointer.drag (130, 100); // measured from 116
    EXPECT_EQ (dabXs(), (std::vector<float>{100, 108, 116, 124}));
    pointer.release (131, 100);
    EXPECT_EQ (callback.dabs.size(), 4u);
    ASSERT_EQ (callback.ended.size(), 1u);
    EXPECT_EQ (callback.ended[0].size(), 4u);
    for (const auto& d : callback.dabs)
        EXPECT_EQ (d.y, 100.0f);
}

// Every event asks for the area around what it touched: half a footprint plus 3 pixels
// (trunc(40 / 2) + 3 = 23) around the event position, joined with the points it drew.
TEST_F (BrushLineTool, EveryEventAsksForTheTouchedAreaInPicturePixels)
{
    canvas.zoom = 2.0f;
    canvas.offset = {10.0f, 20.0f};
    pointer.press (210, 220); // picture (100, 100)
    ASSERT_EQ (renders.areas.size(), 1u);
    EXPECT_EQ (renders.areas[0], SxBounds (77, 77, 123, 123));
    pointer.drag (214, 220); // picture (102, 100): nothing drawn, still a render
    EXPECT_TRUE (callback.dabs.empty());
    ASSERT_EQ (renders.areas.size(), 2u);
    EXPECT_EQ (renders.areas[1], SxBounds (79, 77, 125, 123));
    pointer.drag (230, 220); // (110, 100): the press point is drawn
    pointer.drag (250, 220); // (120, 100): 108 and 116
    EXPECT_EQ (renders.areas.back(), SxBounds (85, 77, 143, 123));
    pointer.release (250, 220);
    EXPECT_EQ (renders.areas.back(), SxBounds (97, 77, 143, 123));
}

// With two pointers down at the press nothing is painted until every pointer is up, even when
// one pointer keeps moving after the other was lifted; the base pinch stays off in this program.
TEST_F (BrushLineTool, TwoPointersPaintNothingUntilAllAreUp)
{
    const auto a = sxtest::pointerEvent (canvas, {100, 100}, {100, 100});
    const auto b = sxtest::pointerEvent (canvas, {300, 100}, {300, 100});
    canvas.setPointers ({a});
    tool.canvasMouseDown (a);
    canvas.setPointers ({a, b});
    tool.canvasMouseDown (b);
    const auto apart = sxtest::pointerEvent (canvas, {50, 100}, {100, 100});
    canvas.setPointers ({apart, b});
    tool.canvasMouseDrag (apart);
    EXPECT_TRUE (canvas.zoomRequests.empty());
    canvas.setPointers ({apart});
    tool.canvasMouseUp (b);
    const auto on = sxtest::pointerEvent (canvas, {10, 100}, {100, 100});
    canvas.setPointers ({on});
    tool.canvasMouseDrag (on);
    canvas.pointers.clear();
    tool.canvasMouseUp (on);
    EXPECT_TRUE (callback.dabs.empty());
    EXPECT_TRUE (callback.ended.empty());

    pointer.press (100, 100); // the next stroke paints again
    pointer.release (100, 100);
    EXPECT_EQ (callback.dabs.size(), 1u);
}

// The erase tool hands its mode to the callback; strokes by code draw their first point at once.
TEST_F (BrushLineTool, StrokesByCodeAndTheEraseMode)
{
    SxBrushLineTool eraser ("brushOffTool", {}, {}, {}, true);
    eraser.lineCallback = &callback;
    eraser.setDocument (&canvas);
    eraser.beginStrokeAt (100, 100);
    EXPECT_EQ (dabXs(), (std::vector<float>{100}));
    EXPECT_TRUE (callback.erasing);
    eraser.continueStrokeTo (117, 100);
    EXPECT_EQ (dabXs(), (std::vector<float>{100, 108, 116}));
    eraser.endStrokeAt (140, 100);
    EXPECT_EQ (callback.dabs.size(), 3u);
    ASSERT_EQ (callback.ended.size(), 1u);
    EXPECT_EQ (callback.ended[0].size(), 3u);
}

// Ring cursor diameter: 2 x trunc(f x size x zoom) with f = 0.85 at full softness.
TEST (BrushCursor, RingDiameterTable)
{
    struct Case
    {
        float size, softness, zoom;
        int diameter;
    };
    for (const Case& c : {Case{40, 1, 1, 68}, Case{80, 1, 0.5f, 68}, Case{15, 1, 1, 24}, Case{40, 0, 1.5f, 120},
                          Case{39.7f, 1, 1, 66}, Case{40, -1, 1, 80}})
        EXPECT_EQ (SxBrushTool::ringCursorDiameter (c.size, c.softness, c.zoom), c.diameter)
            << c.size << " " << c.softness << " " << c.zoom;
}

// The brush is made from the truncated size while the tool keeps the exact one for its cursor;
// the spacing follows the footprint (39 / 5).
TEST_F (BrushLineTool, BrushSizeIsTruncatedForTheFootprintOnly)
{
    tool.setBrushSize (39.7f);
    tool.setBrushOpacity (0.35f);
    EXPECT_EQ (tool.getBrush()->getMaskAtScale (1.0f)->width, 39);
    EXPECT_FLOAT_EQ (tool.getBrush()->opacity, 0.35f);
    EXPECT_FLOAT_EQ (tool.getBrushSize(), 39.7f);
    pointer.press (100, 100);
    pointer.drag (107.7f, 100);
    EXPECT_TRUE (callback.dabs.empty());
    pointer.drag (107.9f, 100);
    EXPECT_EQ (callback.dabs.size(), 1u);
}
