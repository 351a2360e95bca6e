// The pan tool against a recording canvas: the drag threshold, the anchor, the double click, the
// two-pointer pinch and a click on its button.
#include "ToolTestSupport.h"
#include "tools/SxPanTool.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using sxtest::FakeToolCanvas;
using sxtest::OnePointer;

namespace
{
class PanTool : public ::testing::Test
{
protected:
    PanTool() { tool.setDocument (&canvas); }

    juce::ScopedJuceInitialiser_GUI gui;
    FakeToolCanvas canvas;
    SxPanTool tool{"panTool", {}, {}, {}};
    OnePointer pointer{tool, canvas, {}};
};
} // namespace

// A drag pans only once it is more than 8 pixels from the press; the picture then jumps the whole
// way and follows one event at a time. A press on the canvas's edge row or column (x or y 0) pans
// like any other.
TEST_F (PanTool, DragThresholdAndEdgePresses)
{
    struct Case
    {
        const char* what;
        float pressX, pressY, dx, dy;
        bool pans;
    };
    for (const Case& c : {Case{"8 px", 100, 100, 8, 0, false}, Case{"9 px", 100, 100, 9, 0, true},
                          Case{"diagonal 6,6 (8.5 px rounds to 8)", 100, 100, 6, 6, false},
                          Case{"diagonal 7,7", 100, 100, 7, 7, true}, Case{"press at x 0", 0, 100, 0, 20, true},
                          Case{"press at y 0", 100, 0, 20, 0, true}, Case{"press at 0,0", 0, 0, 15, 15, true}})
    {
        canvas.scrolled = {};
        pointer.press (c.pressX, c.pressY);
        pointer.drag (c.pressX + c.dx, c.pressY + c.dy);
        EXPECT_EQ (canvas.scrolled, c.pans ? SxPoint (c.dx, c.dy) : SxPoint()) << c.what;
        if (c.pans)
        {
            pointer.drag (c.pressX + c.dx + 3, c.pressY + c.dy);
            EXPECT_EQ (canvas.scrolled.x, c.dx + 3) << c.what;
        }
        pointer.release (c.pressX + c.dx + 3, c.pressY + c.dy);
        EXPECT_FALSE (tool.isPanning());
    }
}

// After a release the next press needs to pass the threshold again.
TEST_F (PanTool, EachPressStartsBelowTheThreshold)
{
    pointer.press (100, 100);
    pointer.drag (120, 100);
    pointer.release (120, 100);
    canvas.scrolled = {};
    pointer.press (200, 200);
    pointer.drag (205, 200);
    EXPECT_EQ (canvas.scrolled, SxPoint());
}

// Double click: near the tool fit (0.85 of the view, within 0.1) it zooms to twice the fit around
// the clicked point; at any other zoom it goes back to the fit view.
TEST_F (PanTool, DoubleClickTogglesBetweenFitAndTwiceFit)
{
    canvas.imageSize = {2000.0f, 800.0f}; // fit = min(1000 x 0.85 / 2000, 800 x 0.85 / 800) = 0.425
    struct Case
    {
        float zoom;
        bool zoomsIn;
    };
    for (const Case& c : {Case{0.425f, true}, Case{0.5f, true}, Case{0.35f, true}, Case{0.53f, false},
                          Case{0.32f, false}, Case{2.0f, false}})
    {
        canvas.zoom = c.zoom;
        canvas.fits = 0;
        canvas.animatedZooms.clear();
        pointer.press (300, 200);
        pointer.release (300, 200, 1.0f, 2);
        if (c.zoomsIn)
        {
            ASSERT_EQ (canvas.animatedZooms.size(), 1u) << c.zoom;
            EXPECT_FLOAT_EQ (canvas.animatedZooms[0].zoom, 0.85f);
            EXPECT_EQ (canvas.animatedZooms[0].x, 300.0f);
            EXPECT_EQ (canvas.animatedZooms[0].y, 200.0f);
            EXPECT_EQ (canvas.fits, 0);
        }
        else
        {
            EXPECT_EQ (canvas.fits, 1) << c.zoom;
            EXPECT_TRUE (canvas.animatedZooms.empty());
        }
        EXPECT_TRUE (canvas.animated);
    }
    canvas.fits = 0;
    pointer.press (300, 200);
    pointer.release (300, 200); // a single click does neither
    EXPECT_EQ (canvas.fits, 0);
}

// Two pointers: the zoom follows the ratio of their distances, held to [0.125, 3], and the picture
// follows their midpoint. Pointers pressed on one spot give no infinite or undefined zoom.
TEST_F (PanTool, PinchZoomsByTheDistanceRatioWithinItsRange)
{
    struct Case
    {
        const char* what;
        float startZoom;
        juce::Point<float> a0, b0, a1, b1;
        float zoom;
        SxPoint scroll;
    };
    for (const Case& c :
         {Case{"apart x2", 1.0f, {400, 300}, {600, 300}, {300, 300}, {700, 300}, 2.0f, {0, 0}},
          Case{"apart x2, capped", 2.0f, {400, 300}, {600, 300}, {300, 300}, {700, 300}, 3.0f, {0, 0}},
          Case{"together /4, floored", 0.25f, {300, 300}, {700, 300}, {450, 300}, {550, 300}, 0.125f, {0, 0}},
          Case{"midpoint moves", 1.0f, {400, 300}, {600, 300}, {420, 340}, {620, 340}, 1.0f, {20, 40}},
          Case{"both on one spot", 1.0f, {500, 300}, {500, 300}, {450, 300}, {550, 300}, 1.0f, {0, 0}}})
    {
        canvas.zoom = c.startZoom;
        canvas.scrolled = {};
        const auto a = sxtest::pointerEvent (canvas, c.a0, c.a0), b = sxtest::pointerEvent (canvas, c.b0, c.b0);
        canvas.setPointers ({a});
        tool.canvasMouseDown (a);
        canvas.setPointers ({a, b});
        tool.canvasMouseDown (b);
        const auto a1 = sxtest::pointerEvent (canvas, c.a1, c.a0), b1 = sxtest::pointerEvent (canvas, c.b1, c.b0);
        canvas.setPointers ({a1, b1});
        tool.canvasMouseDrag (a1);
        EXPECT_TRUE (std::isfinite (canvas.zoom)) << c.what;
        EXPECT_FLOAT_EQ (canvas.zoom, c.zoom) << c.what;
        EXPECT_EQ (canvas.scrolled, c.scroll) << c.what;
        canvas.setPointers ({b1});
        tool.canvasMouseUp (a1);
        canvas.pointers.clear();
        tool.canvasMouseUp (b1);
    }
}

// A pinch that ends at or below the tool fit goes back to the fit view when one pointer lifts.
TEST_F (PanTool, LiftingOnePointerBelowTheFitReturnsToFit)
{
    for (float zoom : {0.5f, 1.0f})
    {
        canvas.zoom = zoom; // the tool fit is 0.85
        canvas.fits = 0;
        const auto a = sxtest::pointerEvent (canvas, {400, 300}, {400, 300});
        const auto b = sxtest::pointerEvent (canvas, {600, 300}, {600, 300});
        canvas.setPointers ({a});
        tool.canvasMouseDown (a);
        canvas.setPointers ({a, b});
        tool.canvasMouseDown (b);
        canvas.setPointers ({a});
        tool.canvasMouseUp (b);
        EXPECT_EQ (canvas.fits, zoom <= 0.85f ? 1 : 0) << zoom;
        canvas.pointers.clear();
        tool.canvasMouseUp (a);
    }
}

// A click on the pan tool's button (in the frame's top bar) chooses it, and a click while it is the
// active tool keeps it so rather than leaving the canvas with no tool.
TEST_F (PanTool, ItsButtonChoosesItAndKeepsItChosen)
{
    sxtest::TestKitHost host;
    for (const bool selectedBefore : {false, true})
    {
        host.activeTool = nullptr;
        tool.setSelected (selectedBefore);
        tool.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (host.activeTool, &tool) << (selectedBefore ? "already chosen" : "not chosen");
    }
}
