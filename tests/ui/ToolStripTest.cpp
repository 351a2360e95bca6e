// The tool strip: placing the application's and the selected layer's tools, the choice of the
// current tool, following the tools' selection, and the blocking component while disabled.
#include "KitTestSupport.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "ui/SxToolTabController.h"

#include <gtest/gtest.h>

namespace
{
// The member order sets the order of destruction: strip goes first, then zoom and pan, then the
// manager with the layer and its tools, then the host, and the GUI initialiser last. So the strip
// never outlives a tool, and no component outlives JUCE.
struct ToolStrip : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::CanvasKitHost host;
    LayerManager manager;
    sxtest::TestTool pan{"panTool"}, zoom{"zoomTool"};
    SxToolTabController strip{&manager};
    Layer* layer = new Layer();
    sxtest::TestTool* brush = new sxtest::TestTool ("brushOnTool");
    sxtest::TestTool* eraser = new sxtest::TestTool ("brushOffTool");

    ToolStrip()
    {
        strip.setSize (600, 30);
        layer->addTool (brush, false);
        layer->addTool (eraser, false);
        manager.addLayer (layer); // the manager owns the layer, the layer its tools
    }

    // The host offers no tools until this runs, so a test picks its starting state by calling
    // this, selectLayer, both or neither, before it rebuilds the strip.
    void useAppTools()
    {
        host.tools = {&pan, &zoom};
        host.defaultTool = &pan;
    }
    void selectLayer() { manager.selectLayer (layer, true); }
};
} // namespace

// The manager already holds a layer with two tools here, but that layer is not selected, so its
// tools must not appear. The host has neither tools nor a default tool to offer.
TEST_F (ToolStrip, WithNoToolsAtAllTheStripStaysEmpty)
{
    strip.rebuildToolInterface (true, true);
    EXPECT_EQ (strip.getNumChildComponents(), 0);
    EXPECT_EQ (strip.toolInsideComponent, nullptr);
    EXPECT_EQ (strip.currentTool, nullptr);
    EXPECT_EQ (host.activeTool, nullptr);
}

TEST_F (ToolStrip, PlacesTheApplicationToolsThenTheLayersThenTheSeparatorAndTheControlsArea)
{
    useAppTools();
    selectLayer();
    strip.rebuildToolInterface (true, true);
    // The expected order from left to right. Each tool is 24 pixels wide at a pitch of 39, so the
    // left edges are 0, 39, 78 and 117, with 15 pixels free between neighbours.
    const sxtest::TestTool* placed[] = {&pan, &zoom, brush, eraser};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (placed[i]->getParentComponent(), &strip);
        EXPECT_EQ (placed[i]->getBounds(), juce::Rectangle<int> (i * 39, 3, 24, 24));
        EXPECT_EQ (placed[i]->primaryToolCallback, &strip);
    }
    ASSERT_NE (strip.toolInsideComponent, nullptr);
    EXPECT_EQ (strip.toolInsideComponent->getName(), "toolInsideUIComponent");
    // After four tools the next slot starts at 156. The separator takes x 159 and 160, and the
    // controls area begins at 179.
    EXPECT_EQ (strip.toolInsideComponent->getX(), 4 * 39 + 23);
    EXPECT_TRUE (strip.toolInsideComponent->isVisible());
    // The separator lies between the tools and the controls area.
    bool separatorFound = false;
    // The strip has no member used here that names the separator, so it is recognised by its exact
    // bounds: x 159, y 3, 2 wide and 23 high.
    for (auto* child : strip.getChildren())
        if (child->getBounds() == juce::Rectangle<int> (4 * 39 + 3, 3, 2, 23))
            separatorFound = true;
    EXPECT_TRUE (separatorFound);
    EXPECT_EQ (strip.currentTool, &pan);
    EXPECT_EQ (host.activeTool, &pan);
    // Becoming current also moves the tool's own controls into the controls area, which is how the
    // user sees them.
    EXPECT_EQ (pan.controls.getParentComponent(), strip.toolInsideComponent);

    strip.rebuildToolInterface (false, false); // tools are moved, not deleted
    // The brush can still be asked for its parent because the layer owns it. The strip only takes
    // it out of its children.
    EXPECT_EQ (brush->getParentComponent(), nullptr);
    EXPECT_FALSE (strip.toolInsideComponent->isVisible());
    EXPECT_EQ (strip.getNumChildComponents(), 4); // two tools, separator, controls area
}

TEST_F (ToolStrip, ChoosesTheCurrentToolByTheRules)
{
    // One row of the table: the state before a rebuild and the tool that must be current after it.
    struct Case
    {
        const char* name;
        bool appTools, layerSelected, panSelected;
        sxtest::TestTool* layerActive;
        int expected; // 0 pan, 1 zoom, 2 brush, 3 eraser
    };
    // The current tool before each rebuild is zoom.
    const Case cases[] = {
        {"an application tool stays", true, false, false, nullptr, 1},
        {"the layer's active tool replaces one that is not selected", true, true, false, nullptr, 3},
        {"no application tools and no layer active tool: the default, else the layer's first", false, true,
         false, nullptr, 2},
    };
    // The strip and the layer are shared by the rows, so their order matters. The first row needs
    // the layer not yet selected, and once the second row selects it, it stays selected for the
    // third.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host.tools = c.appTools ? std::vector<SxTool*>{&pan, &zoom} : std::vector<SxTool*>{};
        host.defaultTool = c.appTools ? &pan : nullptr;
        if (c.layerSelected)
            selectLayer();
        // Only the second row expects the eraser, so only there does the layer have an active
        // tool. In the third row the layer has none, and the strip falls back to its first tool,
        // the brush.
        layer->selectTool (c.expected == 3 ? eraser : nullptr);
        strip.currentTool = c.appTools ? &zoom : nullptr;
        strip.rebuildToolInterface (true, true);
        const sxtest::TestTool* tools[] = {&pan, &zoom, brush, eraser};
        // The index in expected picks the tool from the array above. The strip's own choice and
        // the one it reports to the host must agree.
        EXPECT_EQ (strip.currentTool, tools[c.expected]);
        EXPECT_EQ (host.activeTool, tools[c.expected]);
    }

    // A selected current tool survives the layer's active tool; a stranger falls back to the default.
    useAppTools();
    layer->selectTool (eraser);
    // The flag is written directly, not through setSelected, which the strip answers by itself.
    // This way the rebuild alone makes the decision.
    zoom.selected = true;
    strip.currentTool = &zoom;
    strip.rebuildToolInterface (true, true);
    EXPECT_EQ (strip.currentTool, &zoom);
    // This tool belongs neither to the host nor to the layer. With no active layer tool to take
    // over, the host's default, pan, must replace it, so the strip holds no pointer to this local
    // when it is destroyed.
    sxtest::TestTool stranger ("stranger");
    strip.currentTool = &stranger;
    layer->selectTool (nullptr);
    strip.rebuildToolInterface (true, true);
    EXPECT_EQ (strip.currentTool, &pan);
}

TEST_F (ToolStrip, ALayerToolShowsItsControlsWithoutBecomingCurrent)
{
    useAppTools();
    selectLayer();
    strip.rebuildToolInterface (true, true);
    // Selecting a layer's tool swaps the controls area from pan's controls to the brush's, while
    // the current tool stays the application's.
    brush->setSelected (true);
    EXPECT_EQ (brush->controls.getParentComponent(), strip.toolInsideComponent);
    EXPECT_EQ (pan.controls.getParentComponent(), nullptr);
    EXPECT_EQ (strip.currentTool, &pan);

    // An application tool, in contrast, becomes current when selected. The single child below
    // shows that the brush's controls were taken out before zoom's went in.
    zoom.setSelected (true);
    EXPECT_EQ (strip.currentTool, &zoom);
    EXPECT_EQ (zoom.controls.getParentComponent(), strip.toolInsideComponent);
    EXPECT_EQ (strip.toolInsideComponent->getNumChildComponents(), 1);

    // Deselecting empties the controls area but does not clear currentTool, so having a current
    // tool does not mean that any controls are on show.
    zoom.setSelected (false);
    EXPECT_EQ (strip.toolInsideComponent->getNumChildComponents(), 0);
    EXPECT_EQ (strip.currentTool, &zoom);
}

TEST_F (ToolStrip, WhileDisabledABlockingComponentCoversTheStrip)
{
    useAppTools();
    strip.rebuildToolInterface (true, true);
    strip.setEnabled (false);
    ASSERT_NE (strip.blockingComponent, nullptr);
    EXPECT_EQ (strip.blockingComponent->getName(), "blockingComponent");
    EXPECT_EQ (strip.blockingComponent->getBounds(), strip.getLocalBounds());
    // JUCE draws later children in front and offers them the mouse first, so the last index puts
    // the blocking component above the tools.
    EXPECT_EQ (strip.getIndexOfChildComponent (strip.blockingComponent), strip.getNumChildComponents() - 1);
    EXPECT_FALSE (strip.isEnabled());

    strip.setEnabled (false); // replaced, not stacked
    // Pan, zoom, the separator and the controls area make four children, and one blocking
    // component makes five. A second one left in place would give six.
    EXPECT_EQ (strip.getNumChildComponents(), 5);
    strip.setEnabled (true);
    EXPECT_EQ (strip.blockingComponent, nullptr);
    EXPECT_EQ (strip.getNumChildComponents(), 4);
    EXPECT_TRUE (strip.isEnabled());
}
