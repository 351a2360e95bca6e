// The tool palette with the effect's three tools: layout numbers, choosing and toggling tools,
// and laying the row out again.
#include "ToolTestSupport.h"
#include "tools/SxToolLayoutController.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace
{
// A main component that selects tools the way the frame does.
struct SelectingHost : sxtest::TestKitHost
{
    void setActiveTool (LayerTool* layerTool) override
    {
        SxTool* tool = asCanvasTool (layerTool);
        if (tool == activeTool)
            return;
        if (activeTool != nullptr)
            activeTool->setSelected (false);
        activeTool = tool;
        if (tool != nullptr)
            tool->setSelected (true);
    }
};

juce::Image plate (juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 100, 54, true);
    image.clear (image.getBounds(), colour);
    return image;
}

struct PaletteTool : SxTool
{
    explicit PaletteTool (const juce::String& name)
        : SxTool (name, plate (juce::Colours::grey), plate (juce::Colours::white), plate (juce::Colours::red))
    {
        setTooltip (name + " tip");
    }
};

juce::Component* panel (int width)
{
    auto* c = new juce::Component();
    c->setSize (width, 27);
    return c;
}

class ToolPalette : public ::testing::Test
{
protected:
    ToolPalette()
    {
        palette.setSize (768, 27);
        palette.addTool ("Image Tool", image = panel (245), &placement);
        palette.addTool ("Brush Tool", brushPanel = panel (438), &brushOn);
        palette.addTool ("Erase Tool", erasePanel = panel (367), &brushOff);
        host.setActiveTool (&placement);
        palette.buildLayout();
    }

    bool showsAsChosen (int i) const
    {
        auto* button = dynamic_cast<juce::ImageButton*> (palette.getToolButton (i));
        return button->getNormalImage().getPixelAt (0, 0) == juce::Colours::red;
    }
    void click (int i) { palette.buttonClicked (palette.getToolButton (i)); }

    juce::ScopedJuceInitialiser_GUI gui;
    SelectingHost host;
    PaletteTool placement{"placementTool"}, brushOn{"brushOnTool"}, brushOff{"brushOffTool"};
    juce::Component *image = nullptr, *brushPanel = nullptr, *erasePanel = nullptr;
    SxToolLayoutController palette;
};
} // namespace

TEST_F (ToolPalette, LayoutOfTheEffectsThreeTools)
{
    for (int i = 0; i < 3; ++i)
    {
        auto* b = palette.getToolButton (i);
        EXPECT_EQ (b->getName(), juce::String (i));
        EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (55 * i, 0, 50, 27)) << i;
        EXPECT_EQ (b->getTooltip(), palette.getEntry (i)->tool->getTooltip());
        EXPECT_EQ (showsAsChosen (i), i == 0);
    }
    auto* inside = palette.getInsideComponent();
    auto* mainTools = inside->findChildWithID ("mainToolsComponent");
    ASSERT_NE (mainTools, nullptr);
    EXPECT_EQ (mainTools->getBounds(), juce::Rectangle<int> (0, 0, 165, 27));
    juce::Component* separator = nullptr;
    for (auto* child : inside->getChildren())
        if (dynamic_cast<juce::ImageComponent*> (child) != nullptr)
            separator = child;
    ASSERT_NE (separator, nullptr);
    EXPECT_EQ (separator->getBounds(), juce::Rectangle<int> (170, 4, 2, 19));
    // The holder is as wide as the widest panel; the 618-px row is centred (384 - 82 - 219).
    EXPECT_EQ (palette.getCurrentToolComponent()->getBounds(), juce::Rectangle<int> (180, 0, 438, 27));
    EXPECT_EQ (inside->getBounds(), juce::Rectangle<int> (83, 0, 618, 27));
    EXPECT_EQ (image->getParentComponent(), palette.getCurrentToolComponent());
    EXPECT_EQ (image->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (host.activeTool, &placement);
}

// Another button makes its tool active and swaps pictures and panel; the chosen button toggles
// its tool and panel off and on without changing the choice.
TEST_F (ToolPalette, ChoosingAndTogglingTools)
{
    click (1);
    EXPECT_EQ (host.activeTool, &brushOn);
    EXPECT_TRUE (brushOn.isSelected());
    EXPECT_FALSE (placement.isSelected());
    EXPECT_TRUE (showsAsChosen (1));
    EXPECT_FALSE (showsAsChosen (0));
    EXPECT_EQ (brushPanel->getParentComponent(), palette.getCurrentToolComponent());
    EXPECT_EQ (image->getParentComponent(), nullptr);

    click (1);
    EXPECT_EQ (host.activeTool, nullptr);
    EXPECT_FALSE (showsAsChosen (1));
    EXPECT_FALSE (palette.getCurrentToolComponent()->isVisible());
    EXPECT_EQ (palette.getCurrentEntry(), palette.getEntry (1));

    click (1);
    EXPECT_EQ (host.activeTool, &brushOn);
    EXPECT_TRUE (showsAsChosen (1));
    EXPECT_TRUE (palette.getCurrentToolComponent()->isVisible());

    // A tool made active elsewhere (the space bar's pan tool) leaves pictures and panel alone.
    host.setActiveTool (nullptr);
    EXPECT_TRUE (showsAsChosen (1));
    EXPECT_EQ (brushPanel->getParentComponent(), palette.getCurrentToolComponent());
}

// A second layout keeps the chosen entry and its panel (owned by the entry, lent to the new row);
// buttons from the first row are gone. Under AddressSanitizer this also shows one owner and no leak.
TEST_F (ToolPalette, LayingOutAgainKeepsThePanels)
{
    click (2);
    palette.buildLayout();
    palette.buildLayout();
    EXPECT_EQ (palette.getCurrentEntry(), palette.getEntry (2));
    EXPECT_EQ (erasePanel->getParentComponent(), palette.getCurrentToolComponent());
    EXPECT_TRUE (showsAsChosen (2));
    EXPECT_EQ (palette.getInsideComponent()->getParentComponent(), &palette);
    EXPECT_EQ (palette.getNumChildComponents(), 1);
    click (0);
    EXPECT_EQ (host.activeTool, &placement);
    EXPECT_EQ (image->getParentComponent(), palette.getCurrentToolComponent());
}
