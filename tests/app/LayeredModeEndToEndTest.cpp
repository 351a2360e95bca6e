// Layered mode is compiled into the frame and switched off in the product. A test product that
// switches it on shows the layer panel over the effect area in its window; a real click on the
// panel's add button (xdotool over XTest) and one on the first layer style add a row for the new
// layer on top of the stack.
#include "RealInputFixture.h"
#include "frame/GenericAppDocument.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "panels/LayerController.h"
#include "platform/PhotoOpenPanel.h"
#include "support/CameraPhoto.h"
#include "ui/SxPopoverComboBox.h"

namespace
{
class LayeredProduct : public sxtest::ApplyRecordingComponent
{
public:
    bool isLayeredMode() const override { return true; }
    bool showsLayerPanel() const override { return true; }
};

class LayeredApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new LayeredProduct(); }
};

using LayeredModeEndToEnd = sxtest::RealInputFixture;
} // namespace

TEST_F (LayeredModeEndToEnd, TheLayerPanelShowsAndItsAddButtonAddsARow)
{
    const auto photo = sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    auto* main = startApplication (std::make_unique<LayeredApp>(), false);
    ASSERT_NE (main, nullptr);
    auto* panel = main->getLayerPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (openPhoto (*main, photo));
    // The start-up tips cover the window after the first photo: a click anywhere takes them away.
    pumpUntil ([] { return juce::Component::getNumCurrentlyModalComponents() > 0; });
    ASSERT_TRUE (tryUntil ([main] { clickAt (main->getScreenBounds().getCentre()); },
                           [] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    // The effect panel slides in at start-up.
    ASSERT_TRUE (pumpUntil (
        [main, panel]
        {
            return panel->isShowing() &&
                   main->getLocalArea (panel, panel->getLocalBounds()).getRight() <= main->getWidth();
        }));

    const int rowsBefore = panel->rowCount();
    ASSERT_EQ (rowsBefore, main->getLayerManager()->getLayerCount() - 1);
    screenshot ("layered-before");

    auto* add = panel->getAddLayerButton();
    ASSERT_NE (add, nullptr);
    ASSERT_TRUE (add->isShowing());
    const bool opened = tryUntil ([panel] { clickAt (screenCentre (*panel->getAddLayerButton())); },
                                  [panel]
                                  {
                                      auto* list = panel->getOpenPopover();
                                      return list != nullptr && list->getCallOut() != nullptr &&
                                             list->getCallOut()->isShowing();
                                  });
    ASSERT_TRUE (opened) << "the add-layer list did not open";
    screenshot ("layered-list");

    auto* list = panel->getOpenPopover();
    ASSERT_GT (list->getNumItems(), 0);
    auto* first = list->getItemButton (0);
    ASSERT_NE (first, nullptr);
    // The list's button is looked up for each try: the list closes once the row is added.
    const bool added = tryUntil (
        [panel]
        {
            auto* open = panel->getOpenPopover();
            if (auto* button = open != nullptr ? open->getItemButton (0) : nullptr;
                button != nullptr && button->isShowing())
                clickAt (screenCentre (*button));
        },
        [panel, rowsBefore] { return panel->rowCount() == rowsBefore + 1; });
    ASSERT_TRUE (added) << "no row appeared";
    pumpUntil ([main] { return !main->isBusy(); });
    pumpUntil ([] { return false; }, 600); // the new row fades in
    screenshot ("layered-after");

    const auto layers = main->getLayerManager()->getLayers();
    ASSERT_EQ (static_cast<int> (layers.size()), rowsBefore + 2);
    for (size_t i = 0; i < panel->layerItems.size(); ++i)
        EXPECT_EQ (&panel->layerItems[i]->layer, layers[i + 1]) << "row " << i;
    EXPECT_TRUE (panel->layerItems.back()->isShowing());
    EXPECT_TRUE (panel->layerItems.back()->layer.isSelected());
}
