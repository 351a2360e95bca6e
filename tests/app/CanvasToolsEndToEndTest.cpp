// The canvas tools in the product's own window, driven by real pointer input from the window
// system (xdotool over XTest): drag with the pan tool, double-click between the fit view and a
// closer one.
#include "ProductWindowFixture.h"
#include "app/ChalkboardApp.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "tools/SxPanTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class CanvasToolsEndToEnd : public sxtest::RealInputWindowFixture
{
protected:
    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    template <class Condition> static bool pumpUntil (Condition done, int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
        while (!done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            pump (10);
        }
        return true;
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
        pumpUntil ([main] { return !main->isBusy() && main->getDocument()->getImage() != nullptr; }, 60000);
        // The start-up tips cover the window after the first photo: a click anywhere takes them away.
        pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() > 0; }, 3000);
        if (juce::Component::getNumCurrentlyModalComponents() > 0)
        {
            const auto centre = main->getScreenBounds().getCentre();
            xdotool ({"mousemove", "--sync", juce::String (centre.x), juce::String (centre.y), "click", "1"});
            pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }, 5000);
        }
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

    screenshot ("pan-before");
    // With the space bar held, a drag of 60 pixels right and 30 up, in small steps: the pan tool
    // takes over and the picture follows the pointer; releasing the bar brings the tool back.
    const juce::Point<int> centre (canvas.getWidth() / 2, canvas.getHeight() / 2);
    const float x0 = canvas.getOffsetX(), y0 = canvas.getOffsetY();
    ASSERT_TRUE (xdotool (at (canvas, centre)));
    ASSERT_TRUE (xdotool ({"keydown", "space"}));
    EXPECT_TRUE (pumpUntil ([&] { return main.getActiveTool() == pan; }, 3000));
    juce::StringArray drag = at (canvas, centre);
    drag.addArray ({"mousedown", "1"});
    for (int step = 1; step <= 6; ++step)
    {
        drag.addArray (at (canvas, centre + juce::Point<int> (10 * step, -5 * step)));
        drag.addArray ({"sleep", "0.03"});
    }
    drag.addArray ({"mouseup", "1"});
    ASSERT_TRUE (xdotool (drag));
    ASSERT_TRUE (xdotool ({"keyup", "space"}));
    EXPECT_TRUE (pumpUntil ([&] { return main.getActiveTool() == before; }, 3000));
    EXPECT_EQ (canvas.getOffsetX(), x0 + 60.0f);
    EXPECT_EQ (canvas.getOffsetY(), y0 - 30.0f);
    EXPECT_TRUE (canvas.getPointerEvents().empty());

    // A double click with the pan tool near the fit view zooms to twice the tool's fit; another goes back to fit.
    main.setActiveTool (pan); // as it is from start-up until an effect's palette picks another
    canvas.fitToWindow (false); // start from the fit view
    const float fitZoom = canvas.getZoom();
    const float toolFit = pan->toolFit();
    juce::StringArray twice = at (canvas, centre);
    twice.addArray ({"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE (xdotool (twice));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (canvas.getZoom() - 2.0f * toolFit) < 1e-3f; }, 3000))
        << canvas.getZoom() << " for " << 2.0f * toolFit;
    pump (MouseEventTimeout + 300); // the next two clicks make a double click of their own
    ASSERT_TRUE (xdotool (twice));
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (canvas.getZoom() - fitZoom) < 1e-3f; }, 3000))
        << canvas.getZoom() << " for " << fitZoom;
}
