// Pointers delivered through the window system to a canvas in a real window (Xvfb): the canvas's
// list of pressed pointers and the pan tool's pinch. X11 gives the framework one mouse source with
// the default pressure and no touch input; a pen is a second source (also index 0) whose pressure
// and tilt come through, so two-pointer paths are driven with the mouse and a pen.
#include "frame/GenericAppDocument.h"
#include "imaging/SxImageRgbaBytes.h"
#include "tools/SxPanTool.h"
#include "ui/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Source = juce::MouseInputSource::InputSourceType;

class CanvasPointers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!sxtest::haveDisplay())
            GTEST_SKIP() << "needs a display";
        window = std::make_unique<sxtest::TestWindow> (600, 400);
        canvas = std::make_unique<GenericAppDocument> (false);
        canvas->setBounds (0, 0, 600, 400);
        window->content.addAndMakeVisible (*canvas);
        canvas->setImage (&picture);
        canvas->fitToWindow (false);
        // The framework creates the pen source on its first event and drops that event.
        send (Source::pen, {590, 390}, false);
    }
    void TearDown() override
    {
        if (canvas != nullptr)
        {
            canvas->currentTool = nullptr;
            canvas->setImage (nullptr);
        }
        canvas.reset();
        window.reset();
    }

    // One event of a source: down (button held) or up.
    void send (Source type, juce::Point<float> at, bool down, float pressure = 1.0f)
    {
        time += 16;
        juce::PenDetails pen;
        pen.tiltX = 0.25f;
        window->peer().handleMouseEvent (
            type, at, down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
            type == Source::pen ? pressure : juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation, time, pen);
    }

    // The pointers the canvas holds, as source type and position.
    std::vector<std::pair<Source, juce::Point<int>>> held() const
    {
        std::vector<std::pair<Source, juce::Point<int>>> list;
        for (const auto& e : canvas->getPointerEvents())
            list.emplace_back (e.source.getType(), e.getPosition());
        return list;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    SxImageRgbaBytes picture{300, 200};
    std::unique_ptr<sxtest::TestWindow> window;
    std::unique_ptr<GenericAppDocument> canvas;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

// Down appends, a drag replaces its own pointer's entry, up removes the released pointer.
TEST_F (CanvasPointers, ListUpkeepWithOneAndTwoPointers)
{
    using List = std::vector<std::pair<Source, juce::Point<int>>>;
    const auto mouse = Source::mouse, pen = Source::pen;
    struct Step
    {
        const char* what;
        Source type;
        juce::Point<float> at;
        bool down;
        List expected;
    };
    const Step steps[] = {
        {"mouse down", mouse, {100, 100}, true, List{{mouse, {100, 100}}}},
        {"mouse drag", mouse, {120, 110}, true, List{{mouse, {120, 110}}}},
        {"pen down", pen, {300, 200}, true, List{{mouse, {120, 110}}, {pen, {300, 200}}}},
        {"pen drag", pen, {330, 200}, true, List{{mouse, {120, 110}}, {pen, {330, 200}}}},
        {"mouse drag again", mouse, {125, 110}, true, List{{mouse, {125, 110}}, {pen, {330, 200}}}},
        {"mouse up", mouse, {125, 110}, false, List{{pen, {330, 200}}}},
        {"pen up", pen, {330, 200}, false, List{}},
        {"mouse click again", mouse, {50, 50}, true, List{{mouse, {50, 50}}}},
        {"and up", mouse, {50, 50}, false, List{}},
    };
    for (const auto& step : steps)
    {
        send (step.type, step.at, step.down);
        EXPECT_EQ (held(), step.expected) << step.what;
    }
}

// A pinch of the mouse and a pen with the pan tool: the zoom follows the pointers' distance and
// stays within [0.125, 3], starting with both pointers on one spot included.
TEST_F (CanvasPointers, PanToolPinchStaysInItsRange)
{
    SxPanTool pan ("panTool", {}, {}, {});
    canvas->currentTool = &pan;
    pan.setDocument (canvas.get());
    pan.setSelected (true);

    struct Case
    {
        const char* what;
        float startZoom;
        juce::Point<float> mouseAt, penAt, penTo;
        float lowest, highest;
    };
    for (const Case& c : {Case{"apart", 1.0f, {300, 200}, {320, 200}, {580, 200}, 2.9f, 3.0f},
                          Case{"together", 0.25f, {100, 200}, {500, 200}, {102, 200}, 0.125f, 0.13f},
                          Case{"one spot", 1.0f, {300, 200}, {300, 200}, {400, 200}, 0.125f, 3.0f}})
    {
        canvas->setZoom (c.startZoom);
        send (Source::mouse, c.mouseAt, true);
        send (Source::pen, c.penAt, true, 0.6f);
        ASSERT_EQ (canvas->getPointerEvents().size(), 2u) << c.what;
        EXPECT_FLOAT_EQ (canvas->getPointerEvents()[1].pressure, 0.6f);
        send (Source::pen, c.penTo, true, 0.6f);
        const float zoom = canvas->getZoom();
        EXPECT_TRUE (std::isfinite (zoom)) << c.what;
        EXPECT_GE (zoom, c.lowest) << c.what;
        EXPECT_LE (zoom, c.highest) << c.what;
        send (Source::pen, c.penTo, false);
        send (Source::mouse, c.mouseAt, false);
        EXPECT_TRUE (canvas->getPointerEvents().empty());
    }
}
