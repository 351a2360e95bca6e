// Layered mode in the frame, with a test product that switches it on: the effect column holds the
// layer panel over the effect area with a splitter between them, the panel shows the stack, and
// the source wizard a row opens paints over the canvas and drives a placement tool until it is
// closed (by "Apply", a release outside or Escape), after which nothing of it is left behind.
#include "FrameFixture.h"

#include "frame/GenericAppComponentLayers.h"
#include "panels/LayerController.h"
#include "panels/LayerPanelSupport.h"
#include "panels/SelectSourceWizard.h"
#include "tools/SxPlacementTool.h"
#include "ui/SxPopoverComboBox.h"

using sxtest::FrameFixture;

namespace
{
class LayeredProduct : public GenericAppComponentLayers
{
public:
    bool isLayeredMode() const override { return true; }
    bool showsLayerPanel() const override { return true; }
};

class LayeredMode : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new LayeredProduct(); }

    void build (sxtest::LayerFlags flags = {})
    {
        main->buildInterface();
        main->setSize (1024, 768);
        layer = new sxtest::FlagLayer (flags);
        loadPhoto (1200, 600, 1200, 600, layer);
        layer->setCallback (main.get());
        panel().updateComponent();
    }

    LayerController& panel() { return *main->getLayerPanel(); }

    sxtest::FlagLayer* layer = nullptr;
    // A layer style for the add list (prototypes are not the stack's).
    std::unique_ptr<sxtest::FlagLayer> prototype = std::make_unique<sxtest::FlagLayer>();
};
} // namespace

TEST_F (LayeredMode, TheEffectColumnHoldsTheLayerPanelTheSplitterAndTheEffectArea)
{
    build();
    ASSERT_NE (main->getLayerPanel(), nullptr);
    auto* column = main->getEffectControlComponent();
    ASSERT_NE (column, nullptr);
    EXPECT_EQ (panel().getParentComponent(), column);
    EXPECT_EQ (panel().getComponentID(), "layerContainer");
    ASSERT_EQ (panel().rowCount(), 1);
    EXPECT_EQ (&panel().layerItems[0]->layer, layer);

    // The stored split (a quarter by default) puts the splitter between panel and effect area.
    main->setSize (1024, 760);
    const int h = column->getHeight();
    EXPECT_NEAR (panel().getHeight(), h / 4, 2);
    juce::Component* area = nullptr;
    for (auto* c : column->getChildren())
        if (c->getComponentID() == "effectControlComponent")
            area = c;
    ASSERT_NE (area, nullptr);
    EXPECT_EQ (area->getY(), panel().getBottom() + 8);
    EXPECT_EQ (area->getBottom(), h);
    EXPECT_NEAR (main->getUserSettings()->getDoubleValue ("layerSplitterBarSize"), -0.25, 0.005);
}

TEST_F (LayeredMode, TheShippedSwitchesBuildNoLayerPanel)
{
    main.reset();
    main = std::make_unique<GenericAppComponentLayers>();
    main->startUp();
    main->buildInterface();
    EXPECT_EQ (main->getLayerPanel(), nullptr);
    EXPECT_FALSE (main->isLayeredMode());
}

TEST_F (LayeredMode, TheSourceWizardLeavesNothingBehindHoweverItCloses)
{
    build ({false, false, true, false});
    enum class Close
    {
        apply,
        escape
    };
    for (Close how : {Close::apply, Close::escape})
    {
        panel().updateComponent();
        auto& row = *panel().layerItems[0];
        ASSERT_NE (row.sourceImageButton, nullptr);
        row.controlChanged (row.sourceImageButton);
        auto* wizard = row.getSourceWizard();
        ASSERT_NE (wizard, nullptr);
        EXPECT_NE (main->getDocument()->paintCallback, nullptr);
        EXPECT_EQ (main->getActiveTool(), wizard->placementTool.get());

        // A 1000 x 500 picture over the 1200 x 600 working image.
        SxImageRgbaBytes picture (1000, 500);
        wizard->imageChosen (&picture, "picture.png");
        EXPECT_FLOAT_EQ (wizard->placement.scale.x, 1200.0f);
        EXPECT_FLOAT_EQ (wizard->placement.scale.y, 599.0f);
        EXPECT_FLOAT_EQ (wizard->placement.center.x, 600.0f);
        EXPECT_FLOAT_EQ (wizard->placement.center.y, 299.5f);
        EXPECT_TRUE (wizard->placement.isSelected);

        if (how == Close::escape)
            EXPECT_TRUE (wizard->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            wizard->slideIn->close();
        ASSERT_TRUE (pumpUntil ([&row] { return row.getSourceWizard() == nullptr; }));
        pumpUntil ([] { return false; }, 50);
        EXPECT_EQ (main->getDocument()->paintCallback, nullptr);
        EXPECT_EQ (dynamic_cast<SxPlacementTool*> (main->getActiveTool()), nullptr);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }
}

TEST_F (LayeredMode, EachListOfThePanelGoesWhenTheNextOpensAndAChoiceAddsALayer)
{
    main->addEffectPrototype (prototype.get());
    build();
    auto& add = *panel().getAddLayerButton();
    panel().controlChanged (&add);
    juce::Component::SafePointer<SxPopoverComboBox> first (panel().getOpenPopover());
    ASSERT_NE (first, nullptr);
    panel().controlChanged (panel().getDuplicateLayerButton());
    EXPECT_EQ (first, nullptr) << "the add list outlived the next list";
    ASSERT_NE (panel().getOpenPopover(), nullptr);
    EXPECT_EQ (panel().getOpenPopover()->getName(), "duplicateLayerPopoverBox");

    panel().controlChanged (&add);
    auto* list = panel().getOpenPopover();
    ASSERT_EQ (list->getName(), "addLayerButtonComboBox");
    ASSERT_EQ (list->getNumItems(), 1);
    EXPECT_EQ (list->getItemText (0), "Layer");
    list->getItemButton (0)->triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return panel().rowCount() == 2; }));
    EXPECT_EQ (manager().getLayerCount(), 3);
    EXPECT_EQ (&panel().layerItems[1]->layer, manager().getLayer (2));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
