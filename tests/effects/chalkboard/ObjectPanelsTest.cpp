// The edit panels of the placed objects: each control is found by name, changed as the user
// would change it, and must reach the object's model and the right handler.
#include "ObjectFixtures.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "ui/GenericImageListInterface.h"
#include "ui/SegmentController.h"
#include "ui/SxChipSliders.h"
#include "ui/SxImageButtons.h"
#include "ui/SxLabelSegmentController.h"
#include "ui/SxLayoutController.h"
#include "ui/SxSegmentButton.h"

namespace
{
// A texture list that records what it was asked to select.
struct ObjectRecordingList : GenericImageList
{
    ObjectRecordingList() : GenericImageList ("ImageListMainComponent") {}
    void setContent (const juce::String&, const juce::String&) override {}
    void selectItem (const juce::String& item) override { selected.push_back (item); }
    void rebuild() override {}
    void setButtonTooltip (const juce::String& text) override { buttonTooltip = text; }
    std::vector<juce::String> selected;
    juce::String buttonTooltip;
};

void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A click on segment index, as the bar's button reports it.
void clickSegment (SegmentController& bar, int index)
{
    ASSERT_LT (static_cast<size_t> (index), bar.buttons.size());
    bar.buttonClicked (bar.buttons[static_cast<size_t> (index)]);
}

struct PanelTest : ObjectTest
{
    PanelTest()
    {
        setGenericImageListFactory ([this] (bool, bool, const juce::String&, bool)
                                    { return lastList = new ObjectRecordingList(); });
        container.setSize (260, 420);
    }
    ~PanelTest() override { setGenericImageListFactory ({}); }

    // The chalk control every chalk object shows: the slider moves the strength, the chip sets
    // the colour, the list sets the texture.
    void checkChalkControl (SxChalkboardFunItem& item, bool strengthRebuildsMasks)
    {
        auto* chalk = findNamed<SxColorChipImageListSlider> (container, "chalkColorPicker");
        ASSERT_NE (chalk, nullptr);
        EXPECT_EQ (chalk, item.chalkControl.getComponent());
        EXPECT_EQ (chalk->slider->getTooltip(), "Adjust the strength of the chalk.");
        ASSERT_NE (lastList, nullptr);
        EXPECT_EQ (chalk->imageList, lastList);
        EXPECT_EQ (lastList->buttonTooltip, "Choose a shading style for the chalk.");
        EXPECT_EQ (lastList->selected.back(), "chalk-a") << "the object's texture is selected";

        // The chip reports the picked colour: stored, the box rendered and an undo snapshot,
        // the masks untouched.
        const int undoBefore = undo.undoPushes;
        const size_t rendersBefore = host.areas.size();
        item.maskDirty = false;
        chalk->colorPicker->callback->colorChanged (chalk->colorPicker, sxPackColor (200, 40, 30, 255));
        EXPECT_EQ (item.chalkColor, sxPackColor (200, 40, 30, 255));
        EXPECT_FALSE (item.maskDirty);
        EXPECT_EQ (undo.undoPushes, undoBefore + 1);
        EXPECT_EQ (host.areas.size(), rendersBefore + 1);

        // (A new object's strength is random: the slider is moved away from where it stands.)
        const double strength = std::abs (chalk->slider->getValue() - 0.3) < 0.05 ? 0.6 : 0.3;
        chalk->slider->setValue (strength, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (item.chalkColorStrength, static_cast<float> (strength));
        EXPECT_EQ (undo.undoPushes, undoBefore + 2);
        EXPECT_EQ (item.maskDirty, strengthRebuildsMasks);

        // Choosing the second texture in the list.
        ASSERT_NE (lastList->callback, nullptr);
        lastList->callback->imageChosen (lastList, 1);
        EXPECT_EQ (item.shadingTextureFileName, "chalk-b");

        // The model shows in the control after updateControls.
        item.chalkColorStrength = 0.65f;
        item.updateControls();
        EXPECT_NEAR (chalk->slider->getValue(), 0.65, 1e-6);
    }

    SxComponent container{{}};
    ObjectRecordingList* lastList = nullptr;
};
} // namespace

TEST_F (PanelTest, ClipArtPanelHasTheButtonBarAndTheChalkControl)
{
    SxChalkboardFunItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    item.picture.reset (coordinatePicture (6, 4));
    item.shadingTextureFileName = "chalk-a";
    item.buildEditPopover (&container);
    ASSERT_NE (item.popoverPanel, nullptr);
    EXPECT_EQ (item.popoverPanel->getParentComponent(), &container);
    EXPECT_EQ (item.popoverPanel->getBounds(), container.getLocalBounds());
    ASSERT_EQ (item.controls.size(), 1u);

    const struct
    {
        const char* name;
        const char* tooltip;
        juce::Rectangle<int> bounds;
    } buttons[] = {
        {"rotateRightButton", "Rotate your object 90 degrees to the right.", {32, 2, 26, 24}},
        {"flipHorizontalButton", "Flip the image horizontally.", {105, 2, 26, 24}},
        {"flipVerticleButton", "Flip the image vertically.", {180, 2, 26, 24}},
    };
    for (const auto& b : buttons)
    {
        auto* button = findNamed<SxImageButton> (*item.popoverPanel, b.name);
        ASSERT_NE (button, nullptr) << b.name;
        EXPECT_EQ (button->getTooltip(), b.tooltip);
        EXPECT_EQ (button->getBounds(), b.bounds) << b.name;
    }

    // Clicks reach the object's button handler.
    findNamed<SxImageButton> (container, "flipHorizontalButton")->triggerClick();
    findNamed<SxImageButton> (container, "flipVerticleButton")->triggerClick();
    findNamed<SxImageButton> (container, "rotateRightButton")->triggerClick();
    runMessages();
    EXPECT_TRUE (item.flippedH);
    EXPECT_TRUE (item.flippedV);
    EXPECT_NEAR (item.orientation, -juce::MathConstants<double>::halfPi, 1e-12);
    EXPECT_EQ (undo.undoPushes, 3);

    // The column starts below the bar and holds the chalk control at full width.
    ASSERT_NE (item.controlColumn, nullptr);
    EXPECT_EQ (item.controlColumn->getBounds(), juce::Rectangle<int> (0, 25, 260, 420));
    EXPECT_EQ (item.chalkControl->getWidth(), 260);

    checkChalkControl (item, true);
    EXPECT_TRUE (effect.isDirty()) << "a strength change tells the effect";

    // randomize selects the new texture in the list.
    lastList->selected.clear();
    item.randomize();
    ASSERT_FALSE (lastList->selected.empty());
    EXPECT_EQ (lastList->selected.back(), item.shadingTextureFileName);

    // A second build shows the same controls in the new container.
    auto* panel = item.popoverPanel.getComponent();
    SxComponent other ({});
    item.buildEditPopover (&other);
    EXPECT_EQ (item.popoverPanel.getComponent(), panel);
    EXPECT_EQ (panel->getParentComponent(), &other);
    EXPECT_EQ (item.controls.size(), 1u);
}

TEST_F (PanelTest, ImagePanelControlsReachTheirSettings)
{
    SxChalkboardImageItem item;
    place (item, {100.0f, 80.0f}, {60.0f, 40.0f});
    item.picture.reset (coordinatePicture (6, 4));
    item.shadingTextureFileName = "chalk-a";
    item.shadingStyle = 0;
    item.edgeStyle = 0;
    // The sliders start away from the values set below: a new object's settings are random, and
    // a slider already at a value sends nothing.
    item.shadeStrength = item.outlineDetail = item.outlineAccuracy = 0.45f;
    item.buildEditPopover (&container);
    ASSERT_EQ (item.controls.size(), 6u);
    ASSERT_NE (findNamed<SxImageButton> (container, "rotateRightButton"), nullptr);
    checkChalkControl (item, true);

    // Every slider moves its own setting and rebuilds the masks with an undo snapshot.
    const struct
    {
        const char* name;
        float SxChalkboardImageItem::*setting;
        double value;
        const char* tooltipStart;
    } sliders[] = {
        {"shadeStrengthSlider", &SxChalkboardImageItem::shadeStrength, 0.7, "Adjust how much shading"},
        {"outlineDetailSlider", &SxChalkboardImageItem::outlineDetail, 0.2, "Adjust how much detail"},
        {"outlineAccuracySlider", &SxChalkboardImageItem::outlineAccuracy, 0.9, "Add a little extra punch"},
    };
    for (const auto& s : sliders)
    {
        auto* control = findNamed<SxLabelSlider> (container, s.name);
        ASSERT_NE (control, nullptr) << s.name;
        EXPECT_TRUE (control->slider->getTooltip().startsWith (s.tooltipStart)) << s.name;
        const int undoBefore = undo.undoPushes;
        item.maskDirty = false;
        control->slider->setValue (s.value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (item.*s.setting, static_cast<float> (s.value)) << s.name;
        EXPECT_TRUE (item.maskDirty) << s.name;
        EXPECT_EQ (undo.undoPushes, undoBefore + 1) << s.name;
    }

    // Every segment bar chooses its style, likewise.
    const struct
    {
        const char* name;
        int SxChalkboardImageItem::*setting;
        std::vector<juce::String> titles;
        const char* tooltip;
        int choice;
    } bars[] = {
        {"shadeStyleSegmentController",
         &SxChalkboardImageItem::shadingStyle,
         {"Normal", "Reverse"},
         "Choose a Shading Style.",
         1},
        {"edgeSegmentController",
         &SxChalkboardImageItem::edgeStyle,
         {"None", "Round", "Square"},
         "Controls the 'Edge' of the effect.",
         2},
    };
    for (const auto& b : bars)
    {
        auto* control = findNamed<SxLabelSegmentController> (container, b.name);
        ASSERT_NE (control, nullptr) << b.name;
        EXPECT_EQ (control->segmentBar->titles, b.titles) << b.name;
        ASSERT_FALSE (control->segmentBar->buttons.empty());
        EXPECT_EQ (control->segmentBar->buttons[0]->getTooltip(), b.tooltip) << b.name;
        const int undoBefore = undo.undoPushes;
        item.maskDirty = false;
        clickSegment (*control->segmentBar, b.choice);
        EXPECT_EQ (item.*b.setting, b.choice) << b.name;
        EXPECT_TRUE (item.maskDirty) << b.name;
        EXPECT_EQ (undo.undoPushes, undoBefore + 1) << b.name;

        // A model change shows in the bar after updateControls.
        item.*b.setting = 0;
        item.updateControls();
        EXPECT_EQ (control->segmentBar->getSelectedSegment(), 0) << b.name;
    }

    // The column's order; the two outline sliders share a row.
    auto* detail = findNamed<juce::Component> (container, "outlineDetailSlider");
    auto* accuracy = findNamed<juce::Component> (container, "outlineAccuracySlider");
    EXPECT_EQ (detail->getParentComponent(), accuracy->getParentComponent());
    EXPECT_EQ (detail->getY(), accuracy->getY());
    EXPECT_LT (detail->getRight(), accuracy->getX());
    std::vector<int> tops;
    for (const char* name : {"chalkColorPicker", "shadeStrengthSlider", "shadeStyleSegmentController",
                             "outlineDetailSlider", "edgeSegmentController"})
    {
        auto* control = findNamed<juce::Component> (container, name);
        tops.push_back (control->getScreenY());
    }
    EXPECT_TRUE (std::is_sorted (tops.begin(), tops.end())) << "controls in the column's order";
}

TEST_F (PanelTest, BubblePanelBarsAndChalkControlReachTheBubble)
{
    SxChalkboardBubbleItem item;
    item.textEditorString = "Menu";
    item.currentFont = findInstalledFont ("DejaVu Sans");
    item.alignmentMode = 0;
    item.currentSelectedEditorStyle = 0;
    item.delegate = &board;
    place (item, {500.0f, 400.0f}, item.getSizeFromPicture());
    item.shadingTextureFileName = "chalk-a";
    item.buildEditPopover (&container);
    runMessages();
    const int w = container.getWidth();

    auto* alignment = findNamed<SegmentController> (container, "componentSegController");
    auto* lineStyle = findNamed<SegmentController> (container, "editorStyleSegmentController");
    ASSERT_NE (alignment, nullptr);
    ASSERT_NE (lineStyle, nullptr);
    EXPECT_EQ (alignment, item.alignmentControl);
    EXPECT_EQ (lineStyle, item.lineStyleControl);
    EXPECT_EQ (alignment->getBounds(), juce::Rectangle<int> (w - 126, 3, 124, 27));
    EXPECT_EQ (lineStyle->getBounds(), juce::Rectangle<int> (3, 3, 100, 27));
    ASSERT_EQ (alignment->buttons.size(), 3u);
    ASSERT_EQ (lineStyle->buttons.size(), 2u);
    EXPECT_EQ (alignment->buttons[1]->getTooltip(), "Center align the text.");
    EXPECT_EQ (lineStyle->buttons[1]->getTooltip(), "Single line of text.");

    // Alignment: the bubble re-renders its box at once, then pushes one undo snapshot.
    host.areas.clear();
    item.chalkMask.reset();
    clickSegment (*alignment, 2);
    EXPECT_EQ (item.alignmentMode, 2);
    ASSERT_TRUE (item.chalkMask) << "rendered again";
    EXPECT_EQ (host.areas.size(), 1u);

    // Line style: a single line makes the bubble a quarter as high as it is wide.
    clickSegment (*lineStyle, 1);
    EXPECT_EQ (item.currentSelectedEditorStyle, 1);
    EXPECT_FLOAT_EQ (item.scale.y, item.scale.x * 0.25f);
    EXPECT_EQ (host.areas.size(), 2u);
    EXPECT_EQ (undo.undoPushes, 2);

    auto* chalk = findNamed<SxColorChipImageListSlider> (container, "chalkColorPicker");
    ASSERT_NE (chalk, nullptr);
    EXPECT_EQ (chalk->getBounds(), juce::Rectangle<int> (5, 173, w - 5, 60)) << "ends at the panel's edge";
    ASSERT_EQ (item.controls.size(), 1u);
    checkChalkControl (item, false);
}
