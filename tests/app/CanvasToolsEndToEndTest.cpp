// The canvas tools in the product's own window, driven by real pointer and key input from the
// window system (xdotool over XTest), and judged by what the display shows (screenshots of the
// virtual display): drag with the pan tool, double-click between the fit view and a closer one;
// paint onto a clip-art object with the brush from the tool palette, rub it off with the eraser
// and undo; select, move, turn, duplicate and delete an object with the placement tool, undo, and
// read the saved picture back.
#include "RealInputFixture.h"
#include "app/ChalkboardApp.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxFunItem.h"
#include "effects/chalkboard/SxFunStuffPlacementTool.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/ImageSavePanel.h"
#include "frame/PhotoSaveQueue.h"
#include "model/LayerManager.h"
#include "panels/ImageList.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "support/PhotoReadBack.h"
#include "tools/SxPanTool.h"
#include "tools/SxToolLayoutController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
class CanvasToolsEndToEnd : public sxtest::RealInputFixture
{
protected:
    void TearDown() override
    {
        sx::setImageSavePanelRunner (nullptr);
        RealInputFixture::TearDown();
    }

    // The share of the area's pixels (of both screens) for which the test holds between a's pixel
    // and b's; -1 when a screen is missing or the area is empty.
    static double shareWhere (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                              const std::function<bool (juce::Colour, juce::Colour)>& holds)
    {
        if (!a.isValid() || !b.isValid())
            return -1.0;
        area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
        int matching = 0, total = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                matching += holds (a.getPixelAt (x, y), b.getPixelAt (x, y)) ? 1 : 0;
                ++total;
            }
        return total > 0 ? static_cast<double> (matching) / total : -1.0;
    }

    // The share of the area's pixels that differ between two screens by more than a small
    // tolerance in some channel.
    static double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return shareWhere (a, b, area,
                           [] (juce::Colour p, juce::Colour q)
                           {
                               return std::max ({std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                                 std::abs (p.getBlue() - q.getBlue())}) > 24;
                           });
    }

    // The share of the area's pixels that turned redder from a to b: red rose over green by more
    // than a little. The brush's paint (red, at half strength) lies faintly over the object's
    // chalk lines, and less so where the board beneath shows dark, so a change of colour finds
    // it where a change of brightness in a few pixels would not.
    static double reddenedShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return shareWhere (a, b, area,
                           [] (juce::Colour p, juce::Colour q)
                           { return (q.getRed() - q.getGreen()) - (p.getRed() - p.getGreen()) > 8; });
    }

    // The screen once the render has finished and the area holds still (two pictures a moment
    // apart agree).
    juce::Image settledScreen (GenericAppComponent& main, juce::Rectangle<int> area, const juce::String& name = {})
    {
        pumpUntil ([&main] { return !main.isBusy(); });
        juce::Image previous = grabScreen();
        for (int attempt = 0; attempt < 30; ++attempt)
        {
            pump (150);
            pumpUntil ([&main] { return !main.isBusy(); });
            juce::Image now = grabScreen (name);
            const double share = differingShare (previous, now, area);
            if (share >= 0.0 && share < 0.001)
                return now;
            previous = now;
        }
        return previous;
    }

    // A screen point of a picture point on the canvas.
    static juce::Point<int> screenOf (GenericAppDocument& canvas, const SxPoint& picturePoint)
    {
        const SxPoint c = canvas.toScreenPoint (picturePoint);
        return canvas.localPointToGlobal (juce::Point<float> (c.x, c.y)).roundToInt();
    }
    // Corner 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right of the object, on the screen.
    static juce::Point<int> cornerOf (GenericAppDocument& canvas, SxFunItem& item, int index)
    {
        item.update();
        SxPoint p;
        item.getHandlePosition (p, index);
        return screenOf (canvas, p);
    }
    static juce::Rectangle<int> screenBox (GenericAppDocument& canvas, SxFunItem& item)
    {
        int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
        for (int c = 0; c < 4; ++c)
        {
            const auto p = cornerOf (canvas, item, c);
            left = std::min (left, p.x);
            top = std::min (top, p.y);
            right = std::max (right, p.x);
            bottom = std::max (bottom, p.y);
        }
        return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    }
    // A canvas point of the placement tool (its button layout) on the screen.
    static juce::Point<int> screenOfCanvasPoint (GenericAppDocument& canvas, const SxPenPoint& p)
    {
        return canvas.localPointToGlobal (juce::Point<float> (p.x, p.y)).roundToInt();
    }

    // Whether the screen shows a selection dot at p: white over the 5 x 5 pixels around it.
    static bool dotAt (const juce::Image& screen, juce::Point<int> p)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
            {
                const auto c = screen.getPixelAt (p.x + dx, p.y + dy);
                if (std::min ({c.getRed(), c.getGreen(), c.getBlue()}) < 235)
                    return false;
            }
        return true;
    }
    // The object's selection handles as the placement tool draws them: dots at the four corners
    // and the centre. Counts the dots shown.
    // Points of the object within reach of a handle of another selected object are not counted:
    // the object's place is random and may put a corner or its centre on one of those dots.
    static int handleDotsShown (const juce::Image& screen, GenericAppDocument& canvas, SxFunItem& item,
                                SxFunItem* selected = nullptr)
    {
        std::vector<juce::Point<int>> others;
        if (selected != nullptr)
        {
            for (int c = 0; c < 4; ++c)
                others.push_back (cornerOf (canvas, *selected, c));
            others.push_back (screenOf (canvas, selected->center));
        }
        std::vector<juce::Point<int>> points;
        for (int c = 0; c < 4; ++c)
            points.push_back (cornerOf (canvas, item, c));
        points.push_back (screenOf (canvas, item.center));
        int shown = 0;
        for (const auto p : points)
        {
            const bool nearOther = std::any_of (others.begin(), others.end(),
                                                [p] (juce::Point<int> o) { return p.getDistanceFrom (o) < 12; });
            shown += !nearOther && dotAt (screen, p) ? 1 : 0;
        }
        return shown;
    }

    // One click at a screen point for an action that must not happen twice; true when the
    // condition holds within the time.
    bool clickOnce (juce::Point<int> p, const std::function<bool()>& condition,
                    int timeoutMs = sxtest::hangLimitMs)
    {
        xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y), "click", "1"}, 150);
        return pumpUntil (condition, timeoutMs);
    }

    // Clicks at a screen point until the condition holds (a click in the moment the program is
    // busy with the previous step may be lost).
    bool clickUntil (juce::Point<int> p, const std::function<bool()>& condition)
    {
        return tryUntil ([p] { clickAt (p, 150); }, condition);
    }
    // The same at the centre of the component that the function finds for each click (null:
    // no click this time).
    bool clickUntil (const std::function<juce::Component*()>& target, const std::function<bool()>& condition)
    {
        return tryUntil (
            [&]
            {
                if (auto* c = target())
                    clickAt (screenCentre (*c), 150);
            },
            condition);
    }

    // A press at from, a drag in small steps to to, and the release, at a person's pace: the
    // program renders at the press and at every step, and a step that comes while it is busy
    // may be merged into the next one (the last one before the release must arrive).
    bool drag (juce::Point<int> from, juce::Point<int> to, int steps = 8)
    {
        std::vector<juce::Point<int>> way;
        for (int step = 1; step <= steps; ++step)
            way.push_back (from + (to - from) * step / steps);
        return dragAlong (from, way);
    }

    bool dragAlong (juce::Point<int> from, const std::vector<juce::Point<int>>& way)
    {
        if (!xdo ({"mousemove", "--sync", juce::String (from.x), juce::String (from.y), "mousedown", "1"},
                  150))
            return false;
        pump (300);
        for (const auto& p : way)
        {
            if (!xdo ({"mousemove", "--sync", juce::String (p.x), juce::String (p.y)}, 150))
                return false;
            pump (60);
        }
        // The last step again, by one pixel and back, so that the position is the program's
        // before the release.
        const auto end = way.empty() ? from : way.back();
        xdo ({"mousemove", "--sync", juce::String (end.x + 1), juce::String (end.y)}, 150);
        xdo ({"mousemove", "--sync", juce::String (end.x), juce::String (end.y)}, 150);
        pump (300);
        return xdo ({"mouseup", "1"}, 150);
    }

    // A drag along an arc of the given turn about a centre (screen points).
    bool dragAround (juce::Point<int> centre, juce::Point<int> from, float radians, int steps = 10)
    {
        const float dx = static_cast<float> (from.x - centre.x), dy = static_cast<float> (from.y - centre.y);
        std::vector<juce::Point<int>> way;
        for (int step = 1; step <= steps; ++step)
        {
            const float a = radians * static_cast<float> (step) / static_cast<float> (steps);
            way.push_back ({centre.x + juce::roundToInt (dx * std::cos (a) - dy * std::sin (a)),
                            centre.y + juce::roundToInt (dx * std::sin (a) + dy * std::cos (a))});
        }
        return dragAlong (from, way);
    }

    // Fit In Window (Ctrl+0): the whole picture in view.
    bool showWholePicture (GenericAppComponent& main)
    {
        auto& canvas = *main.getDocument();
        const auto fitted = [&] // once the zoom's animation, where there is one, has ended
        {
            return !canvas.isTimerRunning (GenericAppDocument::kZoomAnimationTimer) &&
                   canvas.getScreenBounds().contains (pictureOnScreen (canvas));
        };
        // Pressed at least once (the picture may be in view but not fitted), again if it did nothing.
        key ("ctrl+0");
        return pumpUntil (fitted, 3000) || tryUntil ([] { key ("ctrl+0"); }, fitted);
    }

    // With the placement tool: the whole picture in view, the object dragged to the middle of the
    // view, then closer (Zoom In, Ctrl+=) until the object is at least that wide on the screen.
    bool bringToMiddle (GenericAppComponent& main, SxFunItem& item, int width)
    {
        auto& canvas = *main.getDocument();
        if (!showWholePicture (main))
            return false;
        const auto grab = screenOf (canvas, item.center);
        if (!drag (grab, canvas.getScreenBounds().getCentre()))
            return false;
        for (int i = 0; i < 4 && screenBox (canvas, item).getWidth() < width; ++i)
        {
            const float zoomBefore = canvas.getZoom();
            key ("ctrl+equal");
            if (!pumpUntil ([&] { return canvas.getZoom() > zoomBefore; }))
                return false;
            pumpUntil ([&] { return !canvas.isTimerRunning (GenericAppDocument::kZoomAnimationTimer); });
        }
        return canvas.getScreenBounds().contains (screenBox (canvas, item));
    }

    // Where the whole picture lies on the screen.
    static juce::Rectangle<int> pictureOnScreen (GenericAppDocument& canvas)
    {
        const SxPoint size = canvas.getImageSize();
        const auto topLeft = screenOf (canvas, SxPoint (0.0f, 0.0f));
        const auto bottomRight = screenOf (canvas, SxPoint (size.x, size.y));
        return {topLeft, bottomRight};
    }

    static ChalkboardEffect* chalkboardOf (GenericAppComponent& main)
    {
        auto* manager = main.getLayerManager();
        return manager != nullptr ? dynamic_cast<ChalkboardEffect*> (manager->getFirstEffectLayer()) : nullptr;
    }

    static SxFunItem* selectedItem (ChalkboardEffect& effect)
    {
        for (auto* item : effect.getItems())
            if (item->isSelected)
                return item;
        return nullptr;
    }

    // Clip art from the library call-out, as a person adds it: the add button, then the first
    // picture of the library. The new object (selected), or null.
    SxFunItem* addClipArt (ChalkboardEffect& effect)
    {
        if (!addClipArtFromLibrary (effect))
            return nullptr;
        pumpUntil ([&] { return !effect.getItems().empty() && selectedItem (effect) != nullptr; });
        return selectedItem (effect);
    }

    // A photo opened and a clip-art object added from the library.
    void openWithClipArt()
    {
        mainComponent = &openPhoto();
        chalkboard = chalkboardOf (*mainComponent);
        ASSERT_NE (chalkboard, nullptr);
        clipArt = addClipArt (*chalkboard);
        ASSERT_NE (clipArt, nullptr) << "no clip art came from the library";
    }
    GenericAppComponent* mainComponent = nullptr;
    ChalkboardEffect* chalkboard = nullptr;
    SxFunItem* clipArt = nullptr;

    // Saves the picture through Ctrl+S, the save panel answered with a PNG file of that name, and
    // reads it back.
    sxtest::ReadBack saveWithKeys (const juce::String& name)
    {
        const auto target = folder.child (name);
        sx::setImageSavePanelRunner (
            [target] (sx::ImageSavePanel& panel, std::function<void (int)> respond)
            {
                panel.selectIndex (2);
                panel.choose (target);
                respond (sx::ImageSavePanel::okResponse);
            });
        tryUntil ([] { key ("ctrl+s"); }, [&] { return target.existsAsFile(); }, 20000);
        EXPECT_TRUE (photoSaveQueue().waitUntilIdle (sxtest::scaledTimeout (sxtest::hangLimitMs)));
        pump (50);
        return sxtest::readPngFile (target);
    }

    // A screen point of the canvas.
    juce::StringArray at (GenericAppDocument& canvas, juce::Point<int> local)
    {
        const auto p = canvas.localPointToGlobal (local);
        return {"mousemove", "--sync", juce::String (p.x), juce::String (p.y)};
    }

    // Opens a photo through the open panel and waits for its render.
    GenericAppComponent& openPhoto()
    {
        const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        app = std::make_unique<ChalkboardApp>();
        app->initialise ({});
        auto* main = app->getMainComponent();
        sx::setOpenPanelRunner ([photo] (const sx::OpenPanelRequest&) { return photo; });
        main->getPhoto();
        pumpUntil ([main] { return !main->isBusy() && main->getDocument()->getImage() != nullptr; });
        // The start-up tips cover the window after the first photo: a click anywhere takes them away.
        pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() > 0; });
        if (juce::Component::getNumCurrentlyModalComponents() > 0)
            tryUntil ([main] { clickAt (main->getScreenBounds().getCentre(), 150); },
                      [] { return juce::Component::getNumCurrentlyModalComponents() == 0; });
        return *main;
    }

    static inline const int MouseEventTimeout = juce::MouseEvent::getDoubleClickTimeout();
};
} // namespace

TEST_F (CanvasToolsEndToEnd, PanDragMovesTheViewAndDoubleClickZooms)
{
    auto& main = openPhoto();
    auto& canvas = *main.getDocument();
    ASSERT_NE (canvas.getImage(), nullptr);
    auto* pan = dynamic_cast<SxPanTool*> (main.getPanTool());
    ASSERT_NE (pan, nullptr);
    LayerTool* const before = main.getActiveTool();

    const auto view = canvas.getScreenBounds();
    const auto panBefore = settledScreen (main, view, "pan-before");
    // With the space bar held, a drag of 60 pixels right and 30 up, in small steps: the pan tool
    // takes over and the picture follows the pointer; releasing the bar brings the tool back.
    const juce::Point<int> centre (canvas.getWidth() / 2, canvas.getHeight() / 2);
    const float x0 = canvas.getOffsetX(), y0 = canvas.getOffsetY();
    ASSERT_TRUE (xdo (at (canvas, centre), 150));
    ASSERT_TRUE (xdo ({"keydown", "space"}, 150));
    EXPECT_TRUE (pumpUntil ([&] { return main.getActiveTool() == pan; }));
    juce::StringArray drag = at (canvas, centre);
    drag.addArray ({"mousedown", "1"});
    for (int step = 1; step <= 6; ++step)
    {
        drag.addArray (at (canvas, centre + juce::Point<int> (10 * step, -5 * step)));
        drag.addArray ({"sleep", "0.03"});
    }
    drag.addArray ({"mouseup", "1"});
    ASSERT_TRUE (xdo (drag, 150));
    ASSERT_TRUE (xdo ({"keyup", "space"}, 150));
    EXPECT_TRUE (pumpUntil ([&] { return main.getActiveTool() == before; }));
    EXPECT_EQ (canvas.getOffsetX(), x0 + 60.0f);
    EXPECT_EQ (canvas.getOffsetY(), y0 - 30.0f);
    EXPECT_TRUE (canvas.getPointerEvents().empty());
    // On the screen the picture went with the pointer: what showed at p now shows at p + (60, -30).
    const auto panAfter = settledScreen (main, view, "pan-after");
    const auto patch = juce::Rectangle<int> (0, 0, 160, 100).withCentre (view.getCentre());
    const double changedInPlace = differingShare (panBefore, panAfter, patch);
    int same = 0, total = 0;
    for (int y = patch.getY(); y < patch.getBottom(); y += 2)
        for (int x = patch.getX(); x < patch.getRight(); x += 2)
        {
            const auto a = panBefore.getPixelAt (x, y), b = panAfter.getPixelAt (x + 60, y - 30);
            same += std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                               std::abs (a.getBlue() - b.getBlue())}) <= 24
                        ? 1
                        : 0;
            ++total;
        }
    const double moved = static_cast<double> (same) / total;
    EXPECT_GT (moved, 0.95) << "the picture did not move with the pointer";
    // The photo's pattern repeats, so some of it looks alike where it stood (a fifth to a half of
    // the patch changes, from run to run): what changed in place must clearly exceed what differs
    // from the picture moved with the pointer.
    EXPECT_GT (changedInPlace, std::max (0.1, 3.0 * (1.0 - moved))) << "the view did not change";

    // A double click with the pan tool near the fit view zooms to twice the tool's fit; another goes back to fit.
    main.setActiveTool (pan); // as it is from start-up until an effect's palette picks another
    canvas.fitToWindow (false); // start from the fit view
    const float fitZoom = canvas.getZoom();
    const float toolFit = pan->toolFit();
    juce::StringArray twice = at (canvas, centre);
    twice.addArray ({"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE (xdo (twice, 150));
    // The zoom is animated; on a loaded machine the double click itself may arrive late.
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (canvas.getZoom() - 2.0f * toolFit) < 1e-3f; }))
        << canvas.getZoom() << " for " << 2.0f * toolFit;
    pump (MouseEventTimeout + 300); // the next two clicks make a double click of their own
    ASSERT_TRUE (xdo (twice, 150));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (canvas.getZoom() - fitZoom) < 1e-3f; }))
        << canvas.getZoom() << " for " << fitZoom;
}

// The top bar's four-way arrow: a click makes the pan tool the canvas's tool, drawn as chosen, in
// place of the placement tool that the photo brought; a drag then moves the view, not the selected
// photo object, and the pan tool stays until another tool is chosen.
TEST_F (CanvasToolsEndToEnd, PanButtonChoosesThePanToolAndADragMovesTheViewNotThePhoto)
{
    auto& main = openPhoto();
    auto& canvas = *main.getDocument();
    auto* chalk = chalkboardOf (main);
    ASSERT_NE (chalk, nullptr);
    SxFunItem* photo = nullptr;
    for (auto* item : chalk->getItems())
        if (item->isBoardPhoto())
            photo = item;
    ASSERT_NE (photo, nullptr);
    auto* pan = dynamic_cast<SxPanTool*> (main.getPanTool());
    ASSERT_NE (pan, nullptr);
    ASSERT_TRUE (pan->isShowing());
    LayerTool* const placement = main.getActiveTool();
    ASSERT_NE (placement, pan) << "the photo brings the placement tool";

    // Closer, so that the view has room to move.
    for (int i = 0; i < 2; ++i)
    {
        const float zoomBefore = canvas.getZoom();
        key ("ctrl+equal");
        ASSERT_TRUE (pumpUntil ([&] { return canvas.getZoom() > zoomBefore; }));
        pumpUntil ([&] { return !canvas.isTimerRunning (GenericAppDocument::kZoomAnimationTimer); });
    }

    const auto view = canvas.getScreenBounds();
    const auto button = pan->getScreenBounds();
    const auto idle = view.getCentre();
    ASSERT_TRUE (xdo ({"mousemove", "--sync", juce::String (idle.x), juce::String (idle.y)}, 150));
    const auto before = settledScreen (main, button, "pan-button-before");
    ASSERT_TRUE (clickUntil (button.getCentre(), [&] { return main.getActiveTool() == pan; }))
        << "a click on the pan button chose no tool";
    EXPECT_TRUE (pan->isSelected());
    // Drawn as chosen also once the pointer has left it.
    ASSERT_TRUE (xdo ({"mousemove", "--sync", juce::String (idle.x), juce::String (idle.y)}, 150));
    const auto after = settledScreen (main, button, "pan-button-chosen");
    EXPECT_GT (differingShare (before, after, button), 0.05) << "the pan button is not drawn as chosen";

    const SxPoint centre = photo->center;
    const float x0 = canvas.getOffsetX(), y0 = canvas.getOffsetY();
    ASSERT_TRUE (drag (idle, idle + juce::Point<int> (-120, -70)));
    EXPECT_TRUE (pumpUntil ([&] { return canvas.getOffsetX() != x0 || canvas.getOffsetY() != y0; }))
        << "the view did not move";
    EXPECT_LT (canvas.getOffsetX(), x0);
    EXPECT_LT (canvas.getOffsetY(), y0);
    EXPECT_EQ (photo->center, centre) << "the drag moved the photo object";
    EXPECT_EQ (main.getActiveTool(), pan) << "the pan tool stays until another tool is chosen";

    // Another click on it keeps it chosen.
    clickAt (button.getCentre(), 150);
    pump (300);
    EXPECT_EQ (main.getActiveTool(), pan);
}

TEST_F (CanvasToolsEndToEnd, BrushPaintsOnClipArtTheEraserRubsItOffAndUndoBringsEachStepBack)
{
    ASSERT_NO_FATAL_FAILURE (openWithClipArt());
    auto& main = *mainComponent;
    auto& canvas = *main.getDocument();
    ChalkboardEffect* const effect = chalkboard;
    SxFunItem* const item = clipArt;
    auto* palette = dynamic_cast<SxToolLayoutController*> (effect->toolLayout.getComponent());
    ASSERT_NE (palette, nullptr);
    ASSERT_EQ (palette->getNumEntries(), 3);
    SxTool* const brush = effect->brushOnTool.getComponent();
    SxTool* const eraser = effect->brushOffTool.getComponent();

    const bool inView = bringToMiddle (main, *item, 150);
    ASSERT_TRUE (inView) << "the object could not be brought into view: " << screenBox (canvas, *item).toString()
                         << " in " << canvas.getScreenBounds().toString() << " at zoom " << canvas.getZoom();

    // The stroke runs across the object's middle; the pixels are judged inside the object.
    const auto box = screenBox (canvas, *item).getIntersection (canvas.getScreenBounds());
    ASSERT_GT (box.getWidth(), 60);
    ASSERT_GT (box.getHeight(), 60);
    const auto inner = box.reduced (box.getWidth() / 6, box.getHeight() / 6);
    const juce::Point<int> from (inner.getX(), inner.getCentreY()), to (inner.getRight(), inner.getCentreY());

    // The brush's palette button makes it the active tool and shows its strip.
    ASSERT_TRUE (clickUntil (palette->getToolButton (1)->getScreenBounds().getCentre(),
                             [&] { return main.getActiveTool() == brush; }))
        << "the brush button did not choose the brush";
    EXPECT_EQ (palette->getCurrentEntry(), palette->getEntry (1));
    ASSERT_NE (effect->brushOnSizeSlider, nullptr);
    EXPECT_TRUE (effect->brushOnSizeSlider->isShowing()) << "the brush's strip is shown";
    // Choosing the chosen button again switches the tool off and hides its strip; once more on.
    ASSERT_TRUE (clickUntil (palette->getToolButton (1)->getScreenBounds().getCentre(),
                             [&] { return main.getActiveTool() == nullptr; }));
    EXPECT_FALSE (effect->brushOnSizeSlider->isShowing());
    ASSERT_TRUE (clickUntil (palette->getToolButton (1)->getScreenBounds().getCentre(),
                             [&] { return main.getActiveTool() == brush; }));
    EXPECT_TRUE (effect->brushOnSizeSlider->isShowing());

    // "[" and "]" change the brush's size by a tenth of the slider's range, the slider following.
    const float size = ChalkboardEffect::paintBrushSize;
    ASSERT_TRUE (xdo (at (canvas, canvas.getLocalPoint (nullptr, inner.getCentre())), 150));
    ASSERT_TRUE (key ("bracketright"));
    EXPECT_TRUE (pumpUntil ([&] { return ChalkboardEffect::paintBrushSize == size + 32.0f; }))
        << ChalkboardEffect::paintBrushSize;
    ASSERT_TRUE (key ("bracketleft bracketleft bracketleft"));
    EXPECT_TRUE (pumpUntil ([&] { return ChalkboardEffect::paintBrushSize == size - 64.0f; }))
        << ChalkboardEffect::paintBrushSize;
    EXPECT_EQ (effect->brushOnSizeSlider->slider->getValue(), ChalkboardEffect::paintBrushSize);

    const auto before = settledScreen (main, inner, "brush-1-before");
    // The band the brush covers along the stroke.
    const int halfBand = std::max (4, juce::roundToInt (ChalkboardEffect::paintBrushSize * canvas.getZoom() / 4.0f));
    const auto band = juce::Rectangle<int>::leftTopRightBottom (from.x, from.y - halfBand, to.x, from.y + halfBand);
    // Back and forth along the way, as one stroke.
    std::vector<juce::Point<int>> backAndForth;
    for (int pass = 0; pass < 2; ++pass)
        for (int step = 1; step <= 8; ++step)
            backAndForth.push_back (pass % 2 == 0 ? from + (to - from) * step / 8 : to + (from - to) * step / 8);

    // A stroke of paint over the object shows on it.
    ASSERT_TRUE (dragAlong (from, backAndForth));
    const auto painted = settledScreen (main, inner, "brush-2-painted");
    EXPECT_GT (reddenedShare (before, painted, band), 0.15) << "the stroke left no paint on the object";

    // The eraser, chosen from the palette, rubs it off along the same way.
    ASSERT_TRUE (clickUntil (palette->getToolButton (2)->getScreenBounds().getCentre(),
                             [&] { return main.getActiveTool() == eraser; }))
        << "the erase button did not choose the eraser";
    ASSERT_TRUE (dragAlong (from, backAndForth));
    const auto erased = settledScreen (main, inner, "brush-3-erased");
    EXPECT_GT (differingShare (painted, erased, band), 0.05) << "the eraser changed nothing";

    // Ctrl+Z takes the erasing back, and again the paint: each stroke is one step of undo.
    ASSERT_TRUE (key ("ctrl+z"));
    const auto undoneOnce = settledScreen (main, inner, "brush-4-undo-erase");
    EXPECT_LT (differingShare (painted, undoneOnce, inner), 0.02) << "undo did not bring the paint back";
    ASSERT_TRUE (key ("ctrl+z"));
    const auto undoneTwice = settledScreen (main, inner, "brush-5-undo-paint");
    EXPECT_LT (differingShare (before, undoneTwice, inner), 0.02) << "undo did not take the paint away";
    EXPECT_EQ (effect->getItems().size(), 2u) << "the object itself stays, with the photo object";
}

TEST_F (CanvasToolsEndToEnd, PlacementToolSelectsMovesTurnsDuplicatesDeletesAndUndoes)
{
    ASSERT_NO_FATAL_FAILURE (openWithClipArt());
    auto& main = *mainComponent;
    auto& canvas = *main.getDocument();
    ChalkboardEffect* const effect = chalkboard;
    SxFunItem* const item = clipArt;
    auto* tool = dynamic_cast<SxFunStuffPlacementTool*> (effect->placementTool.getComponent());
    ASSERT_NE (tool, nullptr);
    ASSERT_EQ (main.getActiveTool(), tool) << "adding an object chooses the placement tool";
    const auto canvasArea = canvas.getScreenBounds();
    // The whole picture in view (Fit In Window, Ctrl+0): the object lies somewhere on it.
    ASSERT_TRUE (showWholePicture (main));

    // A press on the picture beside the object selects what lies there (the photo object, which
    // covers the whole picture), a press on the canvas beside the picture selects nothing, and a
    // press on the object selects it: its handles show.
    const auto pictureArea = pictureOnScreen (canvas);
    ASSERT_TRUE (canvasArea.contains (pictureArea));
    const auto box0 = screenBox (canvas, *item);
    const juce::Point<int> onPhoto (box0.getCentreX() < pictureArea.getCentreX() ? pictureArea.getRight() - 15
                                                                                 : pictureArea.getX() + 15,
                                    pictureArea.getCentreY());
    ASSERT_FALSE (box0.expanded (20).contains (onPhoto));
    ASSERT_TRUE (clickUntil (onPhoto, [&] { return !item->isSelected && selectedItem (*effect) != nullptr; }));
    EXPECT_EQ (handleDotsShown (settledScreen (main, canvasArea, "place-1-photo-object"), canvas, *item,
                                selectedItem (*effect)),
               0);
    const juce::Point<int> beside (canvasArea.getX() + (pictureArea.getX() - canvasArea.getX()) / 2, canvasArea.getCentreY());
    ASSERT_GT (pictureArea.getX() - canvasArea.getX(), 10) << "the fit view leaves room beside the picture";
    ASSERT_TRUE (clickUntil (beside, [&] { return selectedItem (*effect) == nullptr; }));
    EXPECT_EQ (handleDotsShown (settledScreen (main, canvasArea, "place-2-none"), canvas, *item), 0);
    ASSERT_TRUE (clickUntil (screenOf (canvas, item->center), [&] { return item->isSelected; }));
    EXPECT_EQ (handleDotsShown (settledScreen (main, canvasArea, "place-3-selected"), canvas, *item), 5);

    // A drag from inside moves it by the pointer's way: to the middle of the view.
    {
        const float zoom = canvas.getZoom();
        const SxPoint centre0 = item->center;
        const juce::Point<int> grab = screenOf (canvas, item->center) + juce::Point<int> (3, 3);
        const juce::Point<int> way = canvasArea.getCentre() + juce::Point<int> (3, 3) - grab;
        ASSERT_TRUE (drag (grab, grab + way));
        EXPECT_NEAR (item->center.x - centre0.x, static_cast<float> (way.x) / zoom, 1.5f / zoom);
        EXPECT_NEAR (item->center.y - centre0.y, static_cast<float> (way.y) / zoom, 1.5f / zoom);
        EXPECT_EQ (handleDotsShown (settledScreen (main, canvasArea, "place-4-moved"), canvas, *item), 5);
    }

    // Closer (Zoom In, Ctrl+=) until the object's buttons along its top edge show.
    for (int i = 0; i < 4 && !tool->layoutButtons (*item).longTopEdge; ++i)
    {
        const float zoomBefore = canvas.getZoom();
        ASSERT_TRUE (key ("ctrl+equal"));
        ASSERT_TRUE (pumpUntil ([&] { return canvas.getZoom() > zoomBefore; })) << "Zoom In did nothing";
        pump (600); // the zoom's animation
    }
    ASSERT_TRUE (tool->layoutButtons (*item).longTopEdge) << "the object is large enough to show its duplicate button";
    ASSERT_TRUE (canvasArea.contains (screenBox (canvas, *item).expanded (12))) << "the object is in view";

    // A drag of the bottom-right corner along an arc turns it about its centre: the corner
    // follows the pointer and the size stays.
    const double orientation0 = item->orientation;
    const SxPoint scale0 = item->scale;
    const juce::Point<int> pivot = screenOf (canvas, item->center);
    const juce::Point<int> corner = cornerOf (canvas, *item, 3);
    const float turn = 0.35f;
    ASSERT_TRUE (dragAround (pivot, corner, turn));
    EXPECT_NEAR (std::abs (item->orientation - orientation0), turn, 0.04);
    EXPECT_NEAR (item->scale.x / scale0.x, 1.0f, 0.03f);
    const auto turnedCorner = cornerOf (canvas, *item, 3);
    const float dx = static_cast<float> (corner.x - pivot.x), dy = static_cast<float> (corner.y - pivot.y);
    const juce::Point<int> released (pivot.x + juce::roundToInt (dx * std::cos (turn) - dy * std::sin (turn)),
                                     pivot.y + juce::roundToInt (dx * std::sin (turn) + dy * std::cos (turn)));
    EXPECT_LT (turnedCorner.getDistanceFrom (released), 4.0f);
    const auto turnedScreen = settledScreen (main, canvasArea, "place-4-turned");
    EXPECT_EQ (handleDotsShown (turnedScreen, canvas, *item), 5);

    // The duplicate button along the top edge: a copy 30 picture pixels right and down, selected.
    const auto buttons = tool->layoutButtons (*item);
    ASSERT_TRUE (clickOnce (screenOfCanvasPoint (canvas, buttons.duplicate), [&] { return effect->getItems().size() == 3; }));
    SxFunItem* copy = selectedItem (*effect);
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (copy, item);
    EXPECT_FLOAT_EQ (copy->center.x, item->center.x + 30.0f);
    EXPECT_FLOAT_EQ (copy->center.y, item->center.y + 30.0f);
    EXPECT_DOUBLE_EQ (copy->orientation, item->orientation);
    const auto copyArea = screenBox (canvas, *copy).getIntersection (canvasArea);
    const auto withCopy = settledScreen (main, canvasArea, "place-5-duplicated");
    EXPECT_EQ (handleDotsShown (withCopy, canvas, *copy), 5);
    EXPECT_GT (differingShare (turnedScreen, withCopy, copyArea), 0.05) << "the copy does not show";
    // The copy's own corners, remembered for after it goes.
    juce::Point<int> copyCorners[4];
    for (int c = 0; c < 4; ++c)
        copyCorners[c] = cornerOf (canvas, *copy, c);

    // Its delete button takes it away.
    const auto copyButtons = tool->layoutButtons (*copy);
    ASSERT_TRUE (clickOnce (screenOfCanvasPoint (canvas, copyButtons.remove), [&] { return effect->getItems().size() == 2; }));
    const auto withoutCopy = settledScreen (main, canvasArea, "place-6-deleted");
    for (const auto& p : copyCorners)
        EXPECT_FALSE (dotAt (withoutCopy, p)) << "a handle of the deleted copy still shows";
    EXPECT_GT (differingShare (withCopy, withoutCopy, copyArea), 0.05) << "the copy still shows";
    const auto savedWithout = saveWithKeys ("without copy.png");
    ASSERT_TRUE (savedWithout.ok);

    // Ctrl+Z brings it back, on the screen and in the saved picture.
    ASSERT_TRUE (key ("ctrl+z"));
    ASSERT_TRUE (pumpUntil ([&] { return effect->getItems().size() == 3; }))
        << "undo did not bring the copy back";
    const auto undone = settledScreen (main, canvasArea, "place-7-undone");
    EXPECT_GT (differingShare (withoutCopy, undone, copyArea), 0.05) << "the copy does not show again";
    const auto savedWith = saveWithKeys ("with copy.png");
    ASSERT_TRUE (savedWith.ok);
    ASSERT_EQ (savedWith.width, savedWithout.width);
    ASSERT_EQ (savedWith.height, savedWithout.height);
    // The saved pictures differ inside the copy's place (the picture's points scaled to the file).
    const auto image = canvas.getImageSize();
    const float fx = static_cast<float> (savedWith.width) / image.x, fy = static_cast<float> (savedWith.height) / image.y;
    // Undo builds the objects anew: the copy is the one further right.
    SxFunItem* back = nullptr;
    for (auto* each : effect->getItems())
        if (each->getClassName() == "ChalkboardFunItem" && (back == nullptr || each->center.x > back->center.x))
            back = each;
    ASSERT_NE (back, nullptr);
    int inside = 0, differing = 0;
    for (int y = 0; y < savedWith.height; y += 3)
        for (int x = 0; x < savedWith.width; x += 3)
        {
            SxPoint q (static_cast<float> (x) / fx, static_cast<float> (y) / fy);
            if (back->hitTest (q) < 1.0f)
                continue;
            ++inside;
            differing += std::memcmp (savedWith.at (x, y), savedWithout.at (x, y), 3) != 0 ? 1 : 0;
        }
    ASSERT_GT (inside, 0);
    EXPECT_GT (static_cast<double> (differing) / inside, 0.1) << "the saved picture lacks the copy";
}

TEST_F (CanvasToolsEndToEnd, ArrowKeysNudgeAndTheDeleteKeyRemovesTheSelectedObject)
{
    ASSERT_NO_FATAL_FAILURE (openWithClipArt());
    auto& main = *mainComponent;
    auto& canvas = *main.getDocument();
    ChalkboardEffect* const effect = chalkboard;
    SxFunItem* const item = clipArt;
    // Right after the library's call-out the keys reach the program: Fit In Window (Ctrl+0).
    ASSERT_TRUE (showWholePicture (main)) << "Ctrl+0 did not fit the picture into the view";
    ASSERT_TRUE (item->isSelected);
    const SxPoint centre0 = item->center;
    const auto area = screenBox (canvas, *item).expanded (4).getIntersection (canvas.getScreenBounds());

    // The arrows move the selected object a picture pixel per key.
    ASSERT_TRUE (key ("Right Right Right Down Down"));
    EXPECT_TRUE (pumpUntil ([&] { return item->center == SxPoint (centre0.x + 3.0f, centre0.y + 2.0f); }))
        << item->center.x - centre0.x << ", " << item->center.y - centre0.y;
    pump (1500); // the nudge is committed a second after the last key
    const auto shown = settledScreen (main, area, "keys-1-nudged");

    // Delete takes it away, on the screen too (the placement test follows undo on the screen and
    // into the saved picture); undo brings it back where the nudge left it, and once more to where
    // it was (the nudge was one step of undo).
    const size_t count = effect->getItems().size();
    ASSERT_TRUE (key ("Delete"));
    ASSERT_TRUE (pumpUntil ([&] { return effect->getItems().size() == count - 1; })) << "Delete did nothing";
    const auto gone = settledScreen (main, area, "keys-2-deleted");
    EXPECT_GT (differingShare (shown, gone, area), 0.05) << "the object still shows";
    const auto star = [&]() -> SxFunItem*
    {
        for (auto* each : effect->getItems())
            if (each->getClassName() == "ChalkboardFunItem")
                return each;
        return nullptr;
    };
    ASSERT_TRUE (key ("ctrl+z"));
    ASSERT_TRUE (pumpUntil ([&] { return star() != nullptr; })) << "undo did not bring the object back";
    EXPECT_EQ (star()->center, SxPoint (centre0.x + 3.0f, centre0.y + 2.0f));
    settledScreen (main, area, "keys-3-undone");
    ASSERT_TRUE (key ("ctrl+z"));
    EXPECT_TRUE (pumpUntil ([&] { return star() != nullptr && star()->center == centre0; }))
        << "undo did not take the nudge back";
}
