// The chalkboard effect's panels and callbacks, driven as the user and the tools drive them: the
// "Adjust" page's controls, the tool strips and the brush keys, the list picks, the three ways of
// adding an object, and what the effect answers to its tools.
#include "../../ui/TestHost.h"
#include "ObjectFixtures.h"
#include "effects/chalkboard/AddingObjects.h"
#include "effects/chalkboard/EffectArtwork.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/EffectTools.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "support/TestTimeouts.h"
#include "model/LayerManager.h"
#include "tools/SxBrush.h"

#include <future>
#include <thread>
#include "ui/GenericImageListInterface.h"
#include "ui/SxMainTabController.h"

namespace
{
// Takes the place of the effect's picture lists. The fixture's factory makes one for each list the
// effect asks for; a test then finds it by its group (listOf) and plays a click by calling its
// callback's imageChosen.
struct RecordingList : GenericImageList
{
    RecordingList() : GenericImageList ("ImageListMainComponent") {}
    void setContent (const juce::String& group, const juce::String&) override { groupName = group; }
    // Selections are kept in the order they come, so the last entry is what the list shows now.
    void selectItem (const juce::String& item) override { selected.push_back (item); }
    void rebuild() override {}
    juce::String groupName;
    std::vector<juce::String> selected;
};

// Makes the effect's tab pages as real SxMainTabComponent objects, so that the tests can look up
// controls by name and read where the column puts them. The fixture's page() relies on this type.
struct KitPages : LayerUiFactory
{
    juce::Component* createTabPage (bool) override { return new SxMainTabComponent (0, 1); }
    void updateTabPage (juce::Component& page) override
    {
        if (auto* tab = dynamic_cast<SxMainTabComponent*> (&page))
            tab->updateComponent();
    }
    juce::Component* createLayerRow (Layer&, int*, bool) override { return nullptr; }
};

// A tool that does nothing but remember the size and opacity it was last given, so that a test can
// compare them with the sliders and the effect's own values.
struct FakeTool : SxTool
{
    explicit FakeTool (bool e) : SxTool ("fakeTool", {}, {}, {}), erase (e) {}
    bool isSelected() const override { return false; }
    bool erase;
    float size = 0.0f, opacity = 0.0f;
};

// The tools as the tool subsystem would make them; the placement tool selects as the real one.
struct FakeToolKit : EffectToolKit
{
    // Registers itself as the one tool kit of the process and takes itself out again when it goes.
    // It must exist before buildToolPanel is called, or the effect finds no tools to make.
    FakeToolKit() { setEffectToolKit (this); }
    ~FakeToolKit() override { setEffectToolKit (nullptr); }
    SxTool* createPlacementTool (const juce::String& name, const juce::String&,
                                 SxFunStuffPlacementToolCallback& cb) override
    {
        // Kept so that selectItem and the tests can call the effect back as the real tool would.
        // It is null until the effect has made its placement tool, so selectItem must not be
        // called before that.
        placementCallback = &cb;
        auto* tool = new FakeTool (false);
        tool->setName (name);
        return tool;
    }
    SxTool* createBrushLineTool (const juce::String& name, const juce::String&, bool erase,
                                 SxBrushLineToolCallback&) override
    {
        auto* tool = new FakeTool (erase);
        tool->setName (name);
        return tool;
    }
    // The cast is unchecked: the tools passed in must be ones this kit made, which are FakeTool
    // objects.
    void setBrushSize (SxTool& tool, float size) override { static_cast<FakeTool&> (tool).size = size; }
    void setBrushOpacity (SxTool& tool, float o) override { static_cast<FakeTool&> (tool).opacity = o; }
    // Marks one object as selected and tells the effect. A null item clears the selection. The
    // callback comes last because it moves the chosen object to the front of the list that the
    // loop walks, and because it should find the flags already settled.
    void selectItem (SxTool& tool, SxFunItem* item) override
    {
        for (auto* each : placementCallback->getItems (&tool))
            each->isSelected = false;
        if (item != nullptr)
            item->isSelected = true;
        placementCallback->itemSelected (&tool, item);
    }
    GenericAppDocument* getCanvas (SxTool&) override { return nullptr; }
    juce::Component* createPalette() override { return new juce::Component(); }
    // Takes ownership of the strip. Titles, strips and tools grow together, so one index means the
    // same tool in all three: 0 places objects, 1 paints, 2 erases.
    void addPaletteTool (juce::Component&, const juce::String& title, juce::Component* strip, SxTool* tool) override
    {
        titles.add (title);
        strips.emplace_back (strip);
        tools.push_back (tool);
    }
    // Notes the index, so that a test can see which tool was chosen and that it was chosen once.
    void selectPaletteTool (juce::Component&, int index) override { selections.push_back (index); }
    void buildPaletteLayout (juce::Component&) override {}

    SxFunStuffPlacementToolCallback* placementCallback = nullptr;
    juce::StringArray titles;
    std::vector<std::unique_ptr<juce::Component>> strips;
    std::vector<SxTool*> tools;
    std::vector<int> selections;
};

// A host whose active tool a test can set by hand. The effect's bracket keys go by this tool: they
// change the paint size, the erase size or nothing. The pointer is not owned.
struct ToolHost : RecordingHost
{
    LayerTool* getActiveTool() override { return active; }
    void setActiveTool (LayerTool* tool) override { active = tool; }
    LayerTool* active = nullptr;
};

// Counts the renders the effect asks for.
struct CountingEffect : ChalkboardEffect
{
    // Counts the request before passing it on, so the number tells how often a render was asked
    // for, not how many were finished.
    void notifyChanged (const SxBounds* area) override
    {
        ++renders;
        ChalkboardEffect::notifyChanged (area);
    }
    int renders = 0;
};

// Runs the message loop for the given time. Button clicks made with triggerClick and the effect's
// timers arrive as messages, so nothing comes of them until this is called.
void runMessages (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// An effect with its page and tool strips built over a 1200 x 800 picture. The order of the
// members matters: they go in reverse, so the effect and its panel are destroyed while the tool
// kit, the pages and the JUCE set-up they use still exist.
struct PanelsFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = makePack();
    ToolHost host;
    KitPages pages;
    FakeToolKit kit;
    // The expected places and sizes in the tests follow from these 1200 x 800 pixels, such as the
    // right limit of 1201 for an added object, which is the width and one pixel.
    SxImageRgbaBytes working{1200, 800};
    UndoCounter undo;
    CountingEffect effect;
    std::unique_ptr<juce::Component> toolPanel;
    // The lists made so far, not owned. listOf reads through each pointer, so it may be called
    // only while they are all alive.
    std::vector<RecordingList*> lists;

    PanelsFixture()
    {
        // Both factories must be in place before buildAdjustPanel, which asks them for the page
        // and for the picture lists.
        setLayerUiFactory (&pages);
        setGenericImageListFactory ([this] (bool, bool, const juce::String&, bool)
                                    { return lists.emplace_back (new RecordingList()); });
        // The effect learns of the photo in two ways: through its callback, which hands out this
        // pointer, and through setSourceImage. Both are set here; a test that wants a board
        // without a photo has to clear both.
        undo.working = &working;
        effect.setCallback (&undo);
        effect.setSourceImage (&working, false);
        effect.buildAdjustPanel();
        toolPanel.reset (effect.buildToolPanel());
    }
    ~PanelsFixture() override
    {
        // This body runs before any member is destroyed, so the controls are taken down while
        // everything they refer to is still there. The list factory is cleared because it holds a
        // pointer to this fixture.
        effect.removeControls();
        setGenericImageListFactory ({});
        setLayerUiFactory (nullptr);
    }

    static std::unique_ptr<SyntheticPack> makePack()
    {
        // Two smudges make 0 and 1 the good indexes and 2 the first bad one. They are flat at the
        // two ends of the range, so changing from one to the other must show in the drawn board.
        // The clip art is there both as a thumbnail, which the list counts, and in full size,
        // which is what gets placed.
        auto p = SyntheticPack::standard();
        p->addFlat ("Chalkboard-Thumbnail_Smudges", "haze-1.jpg", 16, 12, 255);
        p->addFlat ("Chalkboard-Thumbnail_Smudges", "haze-2.jpg", 16, 12, 0);
        p->addFlat (chalk::funStuffGroup, "star.png", 600, 400, 255);
        p->addFlat ("Chalkboard-Thumbnail_Fun Stuff", "star.png", 60, 40, 255);
        return p;
    }

    SxMainTabComponent& page() { return *dynamic_cast<SxMainTabComponent*> (effect.getTabPages().front()); }
    juce::Component& strip (int index) { return *kit.strips[static_cast<size_t> (index)]; }
    // Finds a list by the group it was last given, or returns null when there is none; callers
    // check for that before using it.
    RecordingList* listOf (const juce::String& group)
    {
        for (auto* list : lists)
            if (list->groupName == group)
                return list;
        return nullptr;
    }
    // The index counts in the list's present order. Selecting an object moves it to the front, so
    // the same index can mean another object after a selection or after one of the add calls,
    // which select what they add.
    SxChalkboardFunItem& item (size_t i) { return *dynamic_cast<SxChalkboardFunItem*> (effect.getItems()[i]); }
};
} // namespace

TEST_F (PanelsFixture, AdjustPageHoldsItsControlsInOrder)
{
    EXPECT_EQ (effect.getTabCount(), 1);
    EXPECT_EQ (page().getName(), "Adjust");
    const char* names[] = {"borderWidthAndBorderColorSlider", "borderInsetAndRadiusSliders", "chalkboardColorSlider",
                           "smudgeStrengthAndImagePicker"};
    // Starts at -1 so that a first control at the very top, at y 0, still counts as being below
    // the start.
    int lastY = -1;
    for (const char* name : names)
    {
        auto* control = findNamed<SxSlider> (page(), name);
        ASSERT_NE (control, nullptr) << name;
        EXPECT_GT (control->getY(), lastY) << name << " comes below the one before";
        lastY = control->getY();
    }
    ASSERT_NE (effect.itemControlsArea, nullptr);
    EXPECT_GT (effect.itemControlsArea->getY(), lastY);
    EXPECT_EQ (effect.itemControlsArea->getHeight(), effect.itemControlsArea->neededHeight())
        << "as high as the selected object's controls";

    // The smudge list shows the thumbnails and the current smudge; the library list is built
    // but not shown on the page.
    auto* smudges = listOf ("Chalkboard-Thumbnail_Smudges");
    ASSERT_NE (smudges, nullptr);
    EXPECT_EQ (smudges->callback, &effect);
    EXPECT_EQ (smudges->selected.back(), effect.smudgeFileName);
    auto* library = listOf ("Chalkboard-Thumbnail_Fun Stuff");
    ASSERT_NE (library, nullptr);
    EXPECT_EQ (library->getParentComponent(), nullptr);
    // The call-out that shows this list later takes the same width of 440.
    EXPECT_EQ (library->getWidth(), 440);
    EXPECT_EQ (library->columns, 4);
}

TEST_F (PanelsFixture, EachAdjustChangePushesOneUndoAndOneRenderButUndoRefreshPushesNone)
{
    // A new value must differ from the one the control shows, because a JUCE slider sends no
    // notification when its value stays the same. It must also differ from the 0.25 used below, or
    // the refresh would have nothing to move.
    struct Case
    {
        const char* control;
        int slider; // 0 the control's slider, 1 and 2 the second and third of the three sliders
        float* value;
        double newValue;
    } cases[] = {
        {"borderWidthAndBorderColorSlider", 0, &effect.borderColorStrength, 0.8},
        {"borderInsetAndRadiusSliders", 0, &effect.borderWidth, 0.61},
        {"borderInsetAndRadiusSliders", 1, &effect.borderInset, 0.42},
        {"borderInsetAndRadiusSliders", 2, &effect.borderRadius, 0.33},
        {"chalkboardColorSlider", 0, &effect.chalkboardColorStrength, 0.9},
        {"smudgeStrengthAndImagePicker", 0, &effect.smudgeStrength, 0.05},
    };
    for (const auto& c : cases)
    {
        auto* control = findNamed<SxSlider> (page(), c.control);
        ASSERT_NE (control, nullptr);
        juce::Slider* slider = control->slider;
        // The first of three sliders is reached as the control's plain slider, so the cast is
        // needed for the second and third alone.
        if (c.slider > 0)
        {
            auto* three = dynamic_cast<SxLabelThreeSliders*> (control);
            ASSERT_NE (three, nullptr);
            slider = c.slider == 1 ? three->secondSlider : three->thirdSlider;
        }
        // Read again for each case, as the cases before have already added to both counts.
        const int undoBefore = undo.undoPushes, rendersBefore = effect.renders;
        slider->setValue (c.newValue, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (*c.value, static_cast<float> (c.newValue)) << c.control;
        EXPECT_EQ (undo.undoPushes, undoBefore + 1) << c.control;
        EXPECT_EQ (effect.renders, rendersBefore + 1) << c.control;

        // An undo restores the model and refreshes: the control follows, nothing is pushed.
        *c.value = 0.25f;
        // The refresh must set the slider without a notification. If it sent one, the effect would
        // take it for a change by the user and push a new undo step in the middle of an undo.
        effect.updateControls();
        EXPECT_NEAR (slider->getValue(), 0.25, 1e-6) << c.control;
        EXPECT_EQ (undo.undoPushes, undoBefore + 1) << c.control;
    }

    // A colour chip pushes one undo too.
    auto* board = findNamed<SxColorChipSelectionSlider> (page(), "chalkboardColorSlider");
    const int undoBefore = undo.undoPushes;
    // Called as the colour picker calls it. The alpha of 128 must arrive along with the colour.
    board->colorChanged (board->colorPicker, sxPackColor (10, 20, 30, 128));
    EXPECT_EQ (effect.chalkboardColor, sxPackColor (10, 20, 30, 128));
    EXPECT_EQ (undo.undoPushes, undoBefore + 1);
}

TEST_F (PanelsFixture, SmudgePickChecksTheIndexAgainstTheGroup)
{
    auto* smudges = listOf ("Chalkboard-Thumbnail_Smudges");
    effect.smudgeFileName = "haze-1";
    const int undoBefore = undo.undoPushes;
    // One below the range, the first past the end of two smudges, and one far past it. Each must
    // leave the name as it was and push nothing.
    for (int bad : {-1, 2, 99})
    {
        smudges->callback->imageChosen (smudges, bad);
        EXPECT_EQ (effect.smudgeFileName, "haze-1") << bad;
    }
    EXPECT_EQ (undo.undoPushes, undoBefore);

    // A real pick changes the board: the flat-255 smudge against the flat-0 one.
    LayerRenderContext context;
    SxImageRgbaBytes input (120, 80);
    context.input = &input;
    // Without objects and with the smudge at full strength, the pixel in the middle depends on the
    // smudge as strongly as it can. The fields are set directly and not through a control, so the
    // effect has to be told by hand to draw anew.
    effect.deleteAllItems();
    effect.smudgeStrength = 1.0f;
    effect.invalidate (true);
    const SxPackedColor before = effect.applyEffect (context)->getPixel (60, 40);
    smudges->callback->imageChosen (smudges, 1);
    EXPECT_EQ (effect.smudgeFileName, "haze-2");
    EXPECT_EQ (undo.undoPushes, undoBefore + 1);
    // No invalidate comes before this second drawing: the pick itself must have made the effect
    // drop its old result, or the same pixel would come back.
    EXPECT_NE (effect.applyEffect (context)->getPixel (60, 40), before);
}

TEST_F (PanelsFixture, ToolPanelMakesThreeToolsWithTheirStrips)
{
    ASSERT_NE (toolPanel, nullptr);
    EXPECT_EQ (toolPanel->getComponentID(), "toolComponent");
    EXPECT_EQ (toolPanel->getBounds(), juce::Rectangle<int> (0, 0, 768, 27));
    // The order of these titles is what strip() and the indexes recorded in kit.selections refer
    // to.
    EXPECT_EQ (kit.titles, juce::StringArray ({"Image Tool", "Brush Tool", "Erase Tool"}));
    ASSERT_EQ (kit.tools.size(), 3u);
    EXPECT_EQ (kit.tools[0], effect.placementTool.getComponent());
    EXPECT_EQ (kit.tools[1], effect.brushOnTool.getComponent());
    EXPECT_EQ (kit.tools[2], effect.brushOffTool.getComponent());
    // Building the panel also makes the placement tool the active one. The cast is there because
    // the host keeps its tool as a LayerTool.
    EXPECT_EQ (host.active, static_cast<LayerTool*> (effect.placementTool.getComponent()));
    EXPECT_EQ (effect.getPlacementTool(), effect.placementTool.getComponent());

    // Bounds are within the strip. On the first strip the buttons are 50 wide with gaps of 15,
    // which gives the left edges 0, 65, 130 and 195.
    const struct
    {
        int strip;
        const char* name;
        juce::Rectangle<int> bounds;
    } buttons[] = {
        {0, "addImageItemButton", {0, 0, 50, 27}},       {0, "addFunStuffButton", {65, 0, 50, 27}},
        {0, "addFunBubbleButton", {130, 0, 50, 27}},     {0, "resetPlacementsButton", {195, 0, 50, 27}},
        {1, "transparencyButton", {43, 0, 31, 27}},      {1, "resetPaintButton", {82, 0, 50, 27}},
        {2, "resetChalkErasePaintButton", {0, 0, 50, 27}},
    };
    for (const auto& b : buttons)
    {
        auto* button = findNamed<juce::Button> (strip (b.strip), b.name);
        ASSERT_NE (button, nullptr) << b.name;
        EXPECT_EQ (button->getBounds(), b.bounds) << b.name;
    }
    auto& paint = static_cast<FakeTool&> (*effect.brushOnTool);
    auto& erase = static_cast<FakeTool&> (*effect.brushOffTool);
    // These are the values before any slider is moved. With a strength of 0.5 the paint tool gets
    // 0.5 x 0.35 = 0.175 and the eraser 0.5 x 0.5 = 0.25. The same factors turn the 40 % below
    // into 0.14 and 0.2.
    EXPECT_FLOAT_EQ (paint.size, 100.0f);
    EXPECT_FLOAT_EQ (paint.opacity, 0.5f * 0.35f);
    EXPECT_FLOAT_EQ (erase.opacity, 0.25f);

    // The strength sliders: 40 % gives 0.4 and the tools' opacities 0.14 and 0.2; no undo.
    const int undoBefore = undo.undoPushes;
    effect.brushOnOpacitySlider->slider->setValue (40.0, juce::sendNotificationSync);
    effect.brushOffOpacitySlider->slider->setValue (40.0, juce::sendNotificationSync);
    effect.brushOffSizeSlider->slider->setValue (57.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (ChalkboardEffect::paintBrushStrength, 0.4f);
    EXPECT_FLOAT_EQ (paint.opacity, 0.14f);
    EXPECT_FLOAT_EQ (erase.opacity, 0.2f);
    EXPECT_FLOAT_EQ (ChalkboardEffect::eraseBrushSize, 57.0f);
    EXPECT_FLOAT_EQ (erase.size, 57.0f);
    // Size and strength belong to the brush and not to the board, so moving these sliders must
    // leave the undo history alone.
    EXPECT_EQ (undo.undoPushes, undoBefore);
}

TEST_F (PanelsFixture, BrushKeysStepByATenthOfTheRange)
{
    const auto bracket = [] (char c) { return juce::KeyPress (c); };
    // With the placement tool active the keys are not used.
    EXPECT_FALSE (effect.keyPressed (bracket ('[')));

    // The keys act on the brush of the host's active tool, so it is switched here as choosing the
    // tool would do.
    host.active = effect.brushOnTool;
    // The step is 32, a tenth of the largest size, 320. From 100 it goes to 68 and 36; the next
    // step would give 4 and is held at the smallest size, 15. The static size, the tool and the
    // slider must agree after each step.
    for (float expected : {68.0f, 36.0f, 15.0f})
    {
        EXPECT_TRUE (effect.keyPressed (bracket ('[')));
        EXPECT_FLOAT_EQ (ChalkboardEffect::paintBrushSize, expected);
        EXPECT_FLOAT_EQ (static_cast<FakeTool&> (*effect.brushOnTool).size, expected);
        EXPECT_DOUBLE_EQ (effect.brushOnSizeSlider->slider->getValue(), expected);
    }
    // At the smallest size the key changes nothing, and the effect then reports it as not used.
    EXPECT_FALSE (effect.keyPressed (bracket ('[')));
    EXPECT_FALSE (effect.keyPressed (juce::KeyPress ('a')));

    host.active = effect.brushOffTool;
    // Set close to the upper end: 300 + 32 = 332 is held at 320, and the next press is not used.
    ChalkboardEffect::eraseBrushSize = 300.0f;
    EXPECT_TRUE (effect.keyPressed (bracket (']')));
    EXPECT_FLOAT_EQ (ChalkboardEffect::eraseBrushSize, 320.0f);
    EXPECT_FALSE (effect.keyPressed (bracket (']')));
    EXPECT_FLOAT_EQ (ChalkboardEffect::paintBrushSize, 15.0f) << "the paint size is left alone";
}

TEST_F (PanelsFixture, BrushChipMixesTowardsWhiteAndTransparencyClearsOnlyAlpha)
{
    auto* chip = findNamed<SxLabelColorPicker> (strip (1), "mainColorChip");
    ASSERT_NE (chip, nullptr);
    // The chip keeps the chosen colour, while the paint is mixed a fifth of the way towards 255
    // and cut to whole numbers. For red, 102 + 0.2 x 153 = 132.6 gives 132; green 204 gives 214
    // and blue 51 gives 91.
    chip->colorChanged (chip->picker, sxPackColor (102, 204, 51, 255));
    EXPECT_EQ (effect.brushChipColour, sxPackColor (102, 204, 51, 255));
    EXPECT_EQ (effect.brushPaintColour, sxPackColor (132, 214, 91, 255));

    findNamed<juce::Button> (strip (1), "transparencyButton")->triggerClick();
    runMessages (20);
    // Red, green and blue stay in both colours. A paint colour with alpha 0 is how the brush tool
    // is told to take paint off, as the test of the brush dabs shows.
    EXPECT_EQ (effect.brushChipColour, sxPackColor (102, 204, 51, 0));
    EXPECT_EQ (effect.brushPaintColour, sxPackColor (132, 214, 91, 0));
}

TEST (AddingObjectsRules, FitsShrinksAndPlaces)
{
    // In the first three the longer side becomes the given side and the shorter one keeps the
    // proportion, cut to a whole number and less one: 1499 x 400 / 600 = 999.3 gives 998, and 2399
    // x 0.3 = 719.7 gives 718. The last shows that a very thin picture can come out with a width
    // of 0, so callers cannot count on a size above zero.
    const struct
    {
        int w, h, side;
        PictureSize fit;
    } fits[] = {
        {600, 400, libraryFitSide (600, 400), {1499, 998}},
        {1000, 300, libraryFitSide (1000, 300), {2399, 718}},
        {400, 1000, 1499, {598, 1499}},
        {1, 50, 1499, {0, 49}},
    };
    for (const auto& f : fits)
        EXPECT_EQ (fitNewPicture (f.w, f.h, f.side), f.fit) << f.w << " x " << f.h;
    // A long, narrow picture gets the larger side, whichever way it lies: 1000 x 300 and 300 x
    // 1000 both give 2399.
    EXPECT_EQ (libraryFitSide (600, 400), 1499);
    EXPECT_EQ (libraryFitSide (300, 1000), 2399);

    // The size is multiplied by 0.9 until it fits the board. After three times the height is 1125
    // x 0.729 = 820.1, still over 800; after four it is 1125 x 0.6561 = 738.1, and the width 750 x
    // 0.6561 = 492.1.
    const SxPoint shrunk = shrinkToBoard ({750.0f, 1125.0f}, 1200.0f, 800.0f);
    EXPECT_NEAR (shrunk.x, 492.075f, 1e-3f);
    EXPECT_NEAR (shrunk.y, 738.1125f, 1e-3f);

    // r = 0 puts the left edge on the picture's; r close to 1 at most a pixel past the right.
    const SxPoint size{300.0f, 200.0f};
    EXPECT_FLOAT_EQ (randomCentre (size, 1200.0f, 800.0f, 0.0f, 0.0f).x - size.x / 2.0f, 0.0f);
    const SxPoint far = randomCentre (size, 1200.0f, 800.0f, 0.99999f, 0.99999f);
    EXPECT_LE (far.x + size.x / 2.0f, 1201.0f);
    EXPECT_LE (far.y + size.y / 2.0f, 801.0f);
}

TEST_F (PanelsFixture, EachAddedObjectIsSelectedWithOneUndoAndOneRender)
{
    // Fixed numbers in place of chance, so the objects land in the same places in each run.
    ScopedEffectRandom random (sequence ({0.5f}));
    const size_t before = effect.getItems().size();
    struct Add
    {
        const char* className;
        std::function<void()> add;
        bool fitButton;
    } adds[] = {
        {"ChalkboardFunItem", [&] { effect.addLibraryItem (flatPicture (600, 400, sxPackColor (255, 255, 255, 255)), "star"); }, false},
        {"ChalkboardImageItem", [&] { effect.addImageItem (flatPicture (400, 1000, sxPackColor (9, 9, 9, 0))); }, true},
        {"ChalkboardBubbleItem", [&] { effect.addBubbleItem(); }, false},
    };
    for (const auto& a : adds)
    {
        const int undoBefore = undo.undoPushes, rendersBefore = effect.renders;
        // Emptied for each way of adding, so that the check below sees the choice of tool made by
        // this one call.
        kit.selections.clear();
        a.add();
        ASSERT_EQ (effect.getItems().size(), before + 1) << a.className;
        // addItem puts an object at the end of the list, but these three ways also select the new
        // object, and selecting moves it to the front.
        SxFunItem* added = effect.getItems().front();
        EXPECT_EQ (added->getClassName(), a.className);
        EXPECT_EQ (effect.currentItem, added);
        EXPECT_TRUE (added->isSelected);
        // Adding chooses a tool, lists the object and selects it; together these must make one
        // undo step and one render, not one for each part.
        EXPECT_EQ (undo.undoPushes, undoBefore + 1) << a.className;
        EXPECT_EQ (effect.renders, rendersBefore + 1) << a.className;
        EXPECT_EQ (kit.selections, std::vector<int> ({0})) << "the placement tool is chosen first";
        EXPECT_TRUE (added->showsDuplicateButton);
        EXPECT_FALSE (added->showsEditMenuButton);
        EXPECT_EQ (added->showsFitButton, a.fitButton);
        EXPECT_NE (added->popoverPanel, nullptr) << "its controls show below the page";
        EXPECT_EQ (added->popoverPanel->getParentComponent(), effect.itemControlsArea.getComponent());
        // On the board.
        EXPECT_GE (added->center.x - added->scale.x / 2.0f, -1.0f);
        EXPECT_LE (added->center.x + added->scale.x / 2.0f, 1201.0f);
        // Brings the count back to what it was for the next way. The deletion itself may push undo
        // and ask for a render, which is why both counts are read anew at the top of the loop.
        effect.deleteItem (added);
    }

    // The library picture gets its black border; the photo turns white where it was clear.
    effect.addLibraryItem (flatPicture (600, 400, sxPackColor (255, 255, 255, 255)), "star");
    const auto& clipArt = item (0);
    EXPECT_EQ (clipArt.placementImageFileName, "star");
    ASSERT_TRUE (clipArt.picture);
    // The 600 x 400 picture is fitted to 1499 x 998, and the result is 5 larger each way. Pixel
    // (1, 1) lies in the border and (100, 100) well inside the picture.
    EXPECT_EQ (clipArt.picture->width, 1504);
    EXPECT_EQ (clipArt.picture->height, 1003);
    EXPECT_EQ (clipArt.picture->getPixel (1, 1), sxPackColor (0, 0, 0, 255));
    EXPECT_EQ (clipArt.picture->getPixel (100, 100), sxPackColor (255, 255, 255, 255));
    effect.addImageItem (flatPicture (400, 1000, sxPackColor (9, 9, 9, 0)));
    // The new photo is now at index 0. The reference to the clip art above still names the same
    // object, since the list holds pointers and only their order changed.
    const auto& photo = item (0);
    // 400 x 1000 is fitted to 598 x 1499 and comes out one larger each way, without the wider
    // border that clip art gets.
    EXPECT_EQ (photo.picture->width, 599);
    EXPECT_EQ (photo.picture->height, 1500);
    EXPECT_EQ (photo.picture->getPixel (300, 700), sxPackColor (255, 255, 255, 255));
}

// A board takes objects up to the most it holds: one short of it, each way of adding one adds it;
// at it, each says "Too Many Objects" and adds nothing, and the library button says so before the
// library opens.
TEST_F (PanelsFixture, NoWayOfAddingGoesPastTheMostObjectsABoardHolds)
{
    ScopedEffectRandom random (sequence ({0.5f}));
    const size_t most = ChalkboardEffect::maxPlacedObjects;
    // Plain objects without pictures are enough to fill the list, since the limit goes by their
    // number.
    while (effect.getItems().size() < most - 1)
        effect.addItem (new SxChalkboardFunItem());
    const juce::String tooMany (
        "Too Many Objects: Cannot add this as it will exceed the maximum of 500 objects on a "
        "board.");
    const struct
    {
        const char* way;
        std::function<void()> add;
    } ways[] = {
        {"clip art",
         [&] { effect.addLibraryItem (flatPicture (60, 40, sxPackColor (255, 255, 255, 255)), "star"); }},
        {"an image", [&] { effect.addImageItem (flatPicture (40, 100, sxPackColor (9, 9, 9, 255))); }},
        {"a bubble", [&] { effect.addBubbleItem(); }},
        {"the bubble button", [&] { effect.controlChanged (effect.addFunBubbleButton); }},
        // As the placement tool's duplicate button asks before it copies.
        {"a duplicate",
         [&]
         {
             // Asking is what raises the alert. A tool that gets false back has nothing more to
             // say to the user and simply does not copy.
             if (kit.placementCallback->allowsNewItem())
                 effect.addItem (new SxChalkboardFunItem());
         }},
    };
    // Each way is tried twice, first with one place left and then with none. This proves that the
    // refusal comes from the limit and not from a way that never adds.
    for (const auto& w : ways)
    {
        SCOPED_TRACE (w.way);
        host.alerts.clear();
        w.add();
        ASSERT_EQ (effect.getItems().size(), most) << "one short of the most, it is added";
        EXPECT_TRUE (host.alerts.isEmpty());
        const int undoBefore = undo.undoPushes;
        w.add();
        EXPECT_EQ (effect.getItems().size(), most) << "at the most, nothing is added";
        // Comparing the joined text also proves that there was one alert and not two, because a
        // second would add a line.
        EXPECT_EQ (host.alerts.joinIntoString ("\n"), tooMany);
        EXPECT_EQ (undo.undoPushes, undoBefore);
        // Makes one place free again. It does not matter which object goes: the ways that select
        // have put theirs at the front, so here a plain one may leave instead.
        effect.deleteItem (effect.getItems().back());
    }
    // (The image button's file chooser, which it asks before, is modal: not opened here.)
    effect.addItem (new SxChalkboardFunItem());
    host.alerts.clear();
    effect.controlChanged (effect.addFunStuffButton);
    EXPECT_EQ (host.alerts.joinIntoString ("\n"), tooMany) << "the library button";
}

TEST_F (PanelsFixture, AddingWithoutAPhotoOrAPictureAddsNothing)
{
    // First the three ways without a photo, with both of the effect's sources cleared. Then the
    // photo comes back and the picture is what is missing: once null, once 0 x 0.
    undo.working = nullptr;
    effect.setSourceImage (nullptr, false);
    effect.deleteAllItems();
    const int undoBefore = undo.undoPushes;
    effect.addLibraryItem (flatPicture (600, 400, sxPackColor (255, 255, 255, 255)), "star");
    effect.addImageItem (flatPicture (40, 40, sxPackColor (255, 255, 255, 255)));
    effect.addBubbleItem();
    undo.working = &working;
    effect.setSourceImage (&working, true);
    effect.addLibraryItem (nullptr, "star");
    effect.addImageItem (new SxImageRgbaBytes (0, 0));
    EXPECT_TRUE (effect.getItems().empty());
    EXPECT_EQ (undo.undoPushes, undoBefore);
}

TEST_F (PanelsFixture, AddedObjectsAreDrawnOnTheBoard)
{
    // With zeros for the random numbers the objects go to the top left corner of the picture.
    ScopedEffectRandom random (sequence ({0.0f}));
    effect.deleteAllItems();
    // Smudge and border are turned off so that they add nothing to the comparison between the
    // empty board and the board with one object.
    effect.smudgeStrength = 0.0f;
    effect.borderColorStrength = 0.0f;
    LayerRenderContext context;
    context.input = &working;
    effect.invalidate (true);
    // A copy of the result, so that the comparison holds whatever the effect does with its own
    // image in later drawings.
    SxImageRef<SxImageRgbaBytes> empty (effect.applyEffect (context)->clone());
    const struct
    {
        std::function<void()> add;
    } adds[] = {{[&] { effect.addLibraryItem (flatPicture (600, 400, sxPackColor (255, 255, 255, 255)), "star"); }},
                {[&] { effect.addImageItem (coordinatePicture (300, 200)); }},
                {[&] { effect.addBubbleItem(); }}};
    for (const auto& a : adds)
    {
        a.add();
        SxFunItem& added = *effect.getItems().front();
        effect.invalidate (true);
        const auto* out = effect.applyEffect (context);
        const SxBounds box = quadBoundingBox (added);
        int changed = 0;
        // Looks at each third pixel in both directions within the object's upright box. More than
        // 20 changed samples are asked for, so a few stray pixels do not count as a drawn object.
        for (int y = static_cast<int> (box.top); y <= static_cast<int> (box.bottom); y += 3)
            for (int x = static_cast<int> (box.left); x <= static_cast<int> (box.right); x += 3)
                changed += out->getPixel (x, y) != empty->getPixel (x, y) ? 1 : 0;
        EXPECT_GT (changed, 20) << added.getClassName();
        // The board must be empty again, since each object is compared with the empty board.
        effect.deleteAllItems();
    }
}

TEST_F (PanelsFixture, LibraryPickAddsThePickedClipArtThroughTimer100)
{
    auto* library = listOf ("Chalkboard-Thumbnail_Fun Stuff");
    effect.deleteAllItems();
    // The wait is longer than the 50 ms of the timer, so a timer started by the bad index would
    // have added something by the time of the check.
    library->callback->imageChosen (library, 5); // past the end: nothing
    runMessages (120);
    EXPECT_TRUE (effect.getItems().empty());
    library->callback->imageChosen (library, 0);
    EXPECT_TRUE (effect.getItems().empty()) << "the object comes with the timer, 50 ms later";
    runMessages (200);
    ASSERT_EQ (effect.getItems().size(), 1u);
    // The index counts in the thumbnail group; the object carries the name of the picture without
    // its extension.
    EXPECT_EQ (effect.getItems()[0]->placementImageFileName, "star");
}

TEST_F (PanelsFixture, BrushDabsReachEveryObjectAndOnlyFromTheBrushTools)
{
    effect.deleteAllItems();
    for (float x : {200.0f, 600.0f})
    {
        auto* clip = new SxChalkboardFunItem();
        clip->picture.reset (flatPicture (40, 40, sxPackColor (255, 255, 255, 255)));
        clip->center = {x, 400.0f};
        clip->scale = {300.0f, 300.0f};
        clip->refresh();
        effect.addItem (clip);
    }
    // The two objects are 300 wide around x 200 and 600, so they cover 50 to 350 and 450 to 750. A
    // dab of 60 at the middle of one cannot touch the other.
    item (0).isSelected = true; // only the first is selected; dabs are not clipped to it
    SxBrush brush (60.0f, 0.0f, 1.0f);
    effect.brushPaintColour = sxPackColor (200, 10, 10, 255);
    // A segment that starts and ends at the same point is a single dab.
    effect.drawSegment (effect.brushOnTool, {600.0f, 400.0f}, {600.0f, 400.0f}, brush, false);
    ASSERT_TRUE (item (1).colorBrushImage);
    // The dab at the middle of the object is looked for at (250, 250) in the paint image, while
    // the erase mask below is read at (150, 150). Coordinates of one do not serve for the other.
    EXPECT_EQ (sxAlpha (item (1).colorBrushImage->getPixel (250, 250)), 255);
    // An object the brush has not reached may have no paint image at all, so either that or a
    // clear pixel will do.
    EXPECT_FALSE (item (0).colorBrushImage && sxAlpha (item (0).colorBrushImage->getPixel (250, 250)) != 0);

    // A clear paint colour takes paint off.
    effect.brushPaintColour = sxPackColor (200, 10, 10, 0);
    effect.drawSegment (effect.brushOnTool, {600.0f, 400.0f}, {600.0f, 400.0f}, brush, false);
    EXPECT_LT (sxAlpha (item (1).colorBrushImage->getPixel (250, 250)), 255);

    // The erase tool rubs chalk off; another tool does nothing.
    effect.drawSegment (effect.placementTool, {200.0f, 400.0f}, {200.0f, 400.0f}, brush, false);
    EXPECT_FALSE (item (0).chalkEraseImage && item (0).chalkEraseImage->get (150, 150) != 0);
    effect.drawSegment (effect.brushOffTool, {200.0f, 400.0f}, {200.0f, 400.0f}, brush, true);
    ASSERT_TRUE (item (0).chalkEraseImage);
    // In the erase mask 255 means fully rubbed off and 0 untouched.
    EXPECT_EQ (item (0).chalkEraseImage->get (150, 150), 255);

    // Resetting the current object's erase mask and paint, with one render of its box and no undo.
    kit.selectItem (*effect.placementTool, &item (0));
    const int undoBefore = undo.undoPushes;
    const size_t rendersBefore = host.areas.size();
    // The button works on the current object, which is why one was selected first. It was already
    // at the front, so item (0) is still the same object afterwards.
    findNamed<juce::Button> (strip (2), "resetChalkErasePaintButton")->triggerClick();
    runMessages (20);
    EXPECT_EQ (item (0).chalkEraseImage->get (150, 150), 0);
    // Counted at the host, where the areas to be drawn arrive.
    EXPECT_EQ (host.areas.size(), rendersBefore + 1);
    EXPECT_EQ (undo.undoPushes, undoBefore);
}

// A brush stroke that reached a chalk-drawn object is one step of undo; one that passed beside
// every object, or came from another tool, records nothing.
TEST_F (PanelsFixture, BrushStrokeOverAnObjectIsOneUndoStep)
{
    effect.deleteAllItems();
    auto* clip = new SxChalkboardFunItem();
    clip->picture.reset (flatPicture (40, 40, sxPackColor (255, 255, 255, 255)));
    clip->center = {600.0f, 400.0f};
    clip->scale = {200.0f, 200.0f}; // 500 to 700 across
    clip->refresh();
    effect.addItem (clip);
    // The sizes are static and so shared by all effects in the process; they are set here because
    // the cases depend on them. Half a brush is then 20 and half an eraser 50.
    ChalkboardEffect::paintBrushSize = 40.0f;
    ChalkboardEffect::eraseBrushSize = 100.0f;
    struct Case
    {
        const char* what;
        SxTool* tool;
        std::vector<SxPoint> points;
        int pushes;
    };
    // The object covers x 500 to 700 and y 300 to 500. Paint at 715 is within 700 + 20 and the
    // eraser at 745 within 700 + 50, so both count as reaching it. The first stroke starts outside
    // and ends inside, which is enough.
    const Case cases[] = {
        {"paint across the object", effect.brushOnTool, {{450.0f, 400.0f}, {600.0f, 400.0f}}, 1},
        {"paint within half a brush of its edge", effect.brushOnTool, {{715.0f, 400.0f}}, 1},
        {"paint beside it", effect.brushOnTool, {{100.0f, 100.0f}, {300.0f, 100.0f}}, 0},
        {"erase within half the eraser of its edge", effect.brushOffTool, {{745.0f, 400.0f}}, 1},
        {"another tool", effect.placementTool, {{600.0f, 400.0f}}, 0},
        {"an empty stroke", effect.brushOnTool, {}, 0},
    };
    for (const auto& c : cases)
    {
        const int before = undo.undoPushes;
        // Drawing is the work of drawSegment; here the finished stroke's points are what decides
        // whether an undo step is recorded. The empty stroke passes a count of 0.
        effect.strokeEnded (c.tool, c.points.data(), static_cast<int> (c.points.size()));
        EXPECT_EQ (undo.undoPushes, before + c.pushes) << c.what;
    }
}

TEST_F (PanelsFixture, SelectionMovesTheObjectToTheFrontAndShowsItsControls)
{
    effect.deleteAllItems();
    std::vector<SxFunItem*> made;
    for (int i = 0; i < 3; ++i)
    {
        auto* clip = new SxChalkboardFunItem();
        clip->picture.reset (flatPicture (10, 10, sxPackColor (255, 255, 255, 255)));
        effect.addItem (clip);
        made.push_back (clip);
    }
    EXPECT_EQ (effect.itemSelected (effect.placementTool, made[2]), made[2]);
    // The chosen object is moved, not swapped with the first: the other two keep their order.
    EXPECT_EQ (effect.getItems(), (std::vector<SxFunItem*>{made[2], made[0], made[1]}));
    EXPECT_EQ (effect.currentItem, made[2]);
    EXPECT_EQ (effect.itemControlsArea->getNumChildComponents(), 1);
    // The area is as high as the chalk control under the button bar, and the page's column makes
    // room for it; with nothing selected it takes none.
    const int pageHeight = page().controller->getContentHeight();
    const int areaHeight = effect.itemControlsArea->getHeight();
    EXPECT_GE (areaHeight, 25 + 60);
    EXPECT_EQ (effect.itemSelected (effect.placementTool, nullptr), nullptr);
    EXPECT_EQ (effect.currentItem, nullptr);
    EXPECT_EQ (effect.itemControlsArea->getNumChildComponents(), 0);
    EXPECT_EQ (effect.itemControlsArea->getHeight(), 0);
    EXPECT_EQ (page().controller->getContentHeight(), pageHeight - areaHeight) << "the column shrinks with it";
}

TEST_F (PanelsFixture, FitPlacementAndDeletion)
{
    effect.deleteAllItems();
    // The size differs from the fixture's picture, so the results show that fitting goes by the
    // picture the callback gives. Odd sides also make the centre fall on halves: 600.5 and 450.5.
    SxImageRgbaBytes board (1201, 901);
    undo.working = &board;
    auto* clip = new SxChalkboardFunItem();
    effect.addItem (clip);
    const struct
    {
        // The side that meets the board first takes its full length. The other comes out a little
        // under the exact proportion: 597 where 1201 x 100 / 200 would be 600.5, and 298 where 901
        // x 100 / 300 would be 300.3.
        SxPoint size, fitted;
    } fits[] = {{{200.0f, 100.0f}, {1201.0f, 597.0f}}, {{100.0f, 300.0f}, {298.0f, 901.0f}}};
    for (const auto& f : fits)
    {
        clip->scale = f.size;
        // Any turn will do; fitting must set the object upright again.
        clip->orientation = 0.7;
        const int undoBefore = undo.undoPushes;
        effect.fitItem (clip);
        EXPECT_EQ (clip->scale, f.fitted);
        EXPECT_EQ (clip->center, SxPoint (600.5f, 450.5f));
        EXPECT_EQ (clip->orientation, 0.0);
        EXPECT_TRUE (clip->maskDirty);
        EXPECT_EQ (undo.undoPushes, undoBefore + 1);
    }

    // Moving pushes one undo; resizing a clip-art object also rebuilds its masks 50 ms later.
    SxPlacement old = *clip;
    // The object is changed first and the effect told afterwards, together with a copy of the old
    // placement. That is the order placementChanged expects from a tool.
    clip->center.x += 10.0f;
    // Fitting left the flag set, so it is cleared here to show whether placementChanged sets it.
    clip->maskDirty = false;
    int undoBefore = undo.undoPushes, rendersBefore = effect.renders;
    effect.placementChanged (effect.placementTool, clip, old, {}, true);
    EXPECT_EQ (undo.undoPushes, undoBefore + 1);
    EXPECT_FALSE (clip->maskDirty);
    // Longer than the 50 ms after which masks would be rebuilt, so a rebuild started by a mere
    // move would show in the render count.
    runMessages (120);
    EXPECT_EQ (effect.renders, rendersBefore);
    clip->scale.x += 10.0f;
    // The last argument decides: with false nothing is recorded, even though the size does differ
    // from the old placement here.
    effect.placementChanged (effect.placementTool, clip, old, {}, false);
    EXPECT_EQ (undo.undoPushes, undoBefore + 1) << "nothing when nothing changed";
    effect.placementChanged (effect.placementTool, clip, old, {}, true);
    EXPECT_TRUE (clip->maskDirty);
    // Waits for the render itself and not for a fixed time, with a generous limit for slow builds.
    // The further 150 ms below would bring out a second render.
    const auto deadline = juce::Time::getMillisecondCounter() + sxtest::scaledTimeout (5000);
    while (effect.renders == rendersBefore && juce::Time::getMillisecondCounter() < deadline)
        runMessages (10);
    runMessages (150); // and only one
    EXPECT_EQ (effect.renders, rendersBefore + 1);

    // Deleting an object that is not listed does nothing; the only object leaves an empty list.
    SxChalkboardFunItem stranger;
    undoBefore = undo.undoPushes;
    // This object lives on the test's stack, so the effect must check its list before it does
    // anything with the pointer.
    effect.deleteItem (&stranger);
    EXPECT_EQ (effect.getItems().size(), 1u);
    EXPECT_EQ (undo.undoPushes, undoBefore);
    kit.selectItem (*effect.placementTool, clip);
    effect.deleteItem (clip);
    // The pointer to the deleted object is not used after this. The effect must also drop it as
    // its current object and take its controls out of the area.
    EXPECT_TRUE (effect.getItems().empty());
    EXPECT_EQ (effect.currentItem, nullptr);
    EXPECT_EQ (undo.undoPushes, undoBefore + 1);
    EXPECT_EQ (effect.itemControlsArea->getNumChildComponents(), 0);
    // The board is a local of this test and goes before the fixture is taken down, so the callback
    // must point at the fixture's picture again.
    undo.working = &working;
}

TEST_F (PanelsFixture, ResetPlacementsLeavesOnePhotoObject)
{
    effect.addBubbleItem();
    effect.addBubbleItem();
    const int undoBefore = undo.undoPushes;
    findNamed<juce::Button> (strip (0), "resetPlacementsButton")->triggerClick();
    runMessages (20);
    ASSERT_EQ (effect.getItems().size(), 1u);
    EXPECT_EQ (effect.getItems()[0]->getClassName(), "ChalkboardImageItem");
    // The one object that is left covers the whole photo.
    EXPECT_EQ (effect.getItems()[0]->scale, SxPoint (1200.0f, 800.0f));
    // Removing all the objects and putting in a new one is a single undo step.
    EXPECT_EQ (undo.undoPushes, undoBefore + 1);
}

TEST (EffectArtworkTest, EveryPictureHasItsSizeAndButtonsTheirPressedTwin)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The pictures of the tool strips are twice as large as their buttons: 100 x 54 for a button
    // of 50 x 27, and 62 x 54 for the transparency button of 31 x 27.
    const struct
    {
        const char* name;
        int width, height;
        bool pressedTwin;
    } cases[] = {
        {effectart::adjustTab, 48, 48, true},        {effectart::separator, 234, 4, false},
        {effectart::addImage, 100, 54, true},        {effectart::addFunStuff, 100, 54, true},
        {effectart::addBubble, 100, 54, true},       {effectart::resetPlacements, 100, 54, true},
        {effectart::resetPaint, 100, 54, true},      {effectart::transparency, 62, 54, true},
        {effectart::placementTool, 100, 54, true},   {effectart::brushTool, 100, 54, true},
        {effectart::eraseTool, 100, 54, true},       {effectart::objectBar, 198, 56, false},
        {effectart::rotateRight, 52, 48, true},      {effectart::flipHorizontal, 52, 48, true},
        {effectart::flipVertical, 52, 48, true},     {effectart::alignLeft, 48, 42, false},
        {effectart::alignCentre, 48, 42, false},     {effectart::alignRight, 48, 42, false},
        {effectart::multiLine, 48, 42, false},       {effectart::singleLine, 48, 42, false},
    };
    for (const auto& c : cases)
    {
        for (const bool pressed : {false, true})
        {
            // The pressed picture is asked for only where the table says there is one.
            if (pressed && !c.pressedTwin)
                continue;
            const juce::Image image = effectArtwork (c.name, pressed);
            EXPECT_EQ (image.getWidth(), c.width) << c.name << (pressed ? "-down" : "");
            EXPECT_EQ (image.getHeight(), c.height) << c.name << (pressed ? "-down" : "");
        }
        if (c.pressedTwin)
        {
            // One pixel near the left edge at half height is compared, so the two pictures have to
            // differ there and not merely somewhere.
            EXPECT_NE (effectArtwork (c.name, false).getPixelAt (5, c.height / 2),
                       effectArtwork (c.name, true).getPixelAt (5, c.height / 2))
                << c.name << ": the pressed picture looks pressed";
        }
    }
}

TEST (EffectEditsAgainstRendering, DeletionWaitsForARunningPass)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto pack = SyntheticPack::standard();
    LayerManager manager;
    auto* effect = new ChalkboardEffect();
    manager.addLayer (effect);
    auto* clip = new SxChalkboardFunItem();
    clip->picture.reset (flatPicture (40, 40, sxPackColor (255, 255, 255, 255)));
    clip->center = {100.0f, 100.0f};
    clip->scale = {100.0f, 100.0f};
    clip->refresh();
    effect->addItem (clip);

    // A render pass holds the stack; edits made meanwhile must wait for its end.
    std::promise<void> passStarted, passMayEnd;
    std::thread pass (
        [&]
        {
            // Nothing is drawn here: the thread takes the lock a render pass would hold and keeps
            // it until its function ends.
            auto running = manager.lockAgainstRendering();
            // Signalled only once the lock is held. The test waits for it before it starts the
            // deletion, which could otherwise come first and prove nothing.
            passStarted.set_value();
            passMayEnd.get_future().wait();
        });
    passStarted.get_future().wait();
    std::atomic<bool> deleted{false};
    // The deletion needs a thread of its own. On this one it would block for good, because this
    // thread is the one that lets the pass end.
    std::thread edit (
        [&]
        {
            effect->deleteItem (clip);
            deleted = true;
        });
    // Gives a deletion that does not wait the time to go through. On a slow machine the deletion
    // may not even have started, which makes the check weaker but never makes it fail wrongly.
    juce::Thread::sleep (100);
    EXPECT_FALSE (deleted.load()) << "the object went while the pass could still be drawing it";
    EXPECT_EQ (effect->getItems().size(), 1u);
    // Must come before the joins, as the pass waits for it and the deletion waits for the pass.
    passMayEnd.set_value();
    pass.join();
    edit.join();
    EXPECT_TRUE (deleted.load());
    EXPECT_TRUE (effect->getItems().empty());
}

TEST_F (PanelsFixture, LibraryCallOutIsSizedByTheWindowAndFreedWhenDismissed)
{
    sxtest::TestKitHost kitHost;
    juce::Component window;
    window.setSize (1200, 800);
    // The window shows the panel and the strip but does not own them; they stay with the fixture
    // and the tool kit and are taken out again at the end.
    window.addAndMakeVisible (*toolPanel);
    kitHost.mainWindow = &window;
    // Wide enough for the four buttons, the last of which ends at 195 + 50 = 245.
    strip (0).setBounds (0, 0, 245, 27);
    window.addAndMakeVisible (strip (0));

    findNamed<juce::Button> (strip (0), "addFunStuffButton")->triggerClick();
    runMessages (20);
    ASSERT_NE (effect.libraryPopoverBox, nullptr);
    // A SafePointer turns null when its component is destroyed, which is how the test can tell
    // that the box was freed and not just hidden.
    juce::Component::SafePointer<SxCallOutBox> box (effect.libraryPopoverBox.get());
    auto* container = effect.funStuffLibraryList->getParentComponent();
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container->getName(), "funStuffPopOverContainer");
    EXPECT_EQ (container->getWidth(), 440);
    EXPECT_EQ (container->getHeight(), 400);
    EXPECT_EQ (effect.funStuffLibraryList->getBounds(), container->getLocalBounds());
    EXPECT_TRUE (box->isCurrentlyModal (false));

    // A click outside dismisses it: the box goes, the list stays for the next opening.
    box->dismiss();
    // The box is freed from the message loop after it is dismissed, so the loop has to run before
    // the check.
    runMessages (50);
    EXPECT_EQ (box, nullptr) << "the dismissed call-out is freed";
    EXPECT_EQ (effect.libraryPopoverBox, nullptr);
    ASSERT_NE (effect.funStuffLibraryList, nullptr);
    // The list must be out of its container before that goes, so that the next opening can put it
    // into a new one.
    EXPECT_EQ (effect.funStuffLibraryList->getParentComponent(), nullptr);

    // Opened again and a pick: the box goes at once, and nothing is added without a timer tick.
    findNamed<juce::Button> (strip (0), "addFunStuffButton")->triggerClick();
    runMessages (20);
    box = effect.libraryPopoverBox.get();
    ASSERT_NE (box, nullptr);
    effect.imageChosen (effect.funStuffLibraryList.get(), 0);
    // No messages are run between the pick and this check, so the box must go within the call
    // itself.
    EXPECT_EQ (box, nullptr);
    window.removeAllChildren();
}

TEST (EffectToolPanelWithoutTools, ShowsTheStripThatAddsObjects)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto pack = SyntheticPack::standard();
    // No tool kit is registered here, as the fixture's kit takes itself out when its test ends.
    // The effect then puts the strips into the panel it returns, where they can be found by name.
    ChalkboardEffect effect;
    std::unique_ptr<juce::Component> top (effect.buildToolPanel());
    ASSERT_NE (top, nullptr);
    auto* add = findNamed<juce::Button> (*top, "addFunStuffButton");
    ASSERT_NE (add, nullptr);
    EXPECT_TRUE (add->getParentComponent()->isVisible());
    auto* paint = findNamed<juce::Button> (*top, "resetPaintButton");
    ASSERT_NE (paint, nullptr);
    EXPECT_FALSE (paint->getParentComponent()->isVisible()) << "a brush strip without its brush is hidden";
    EXPECT_EQ (effect.placementTool, nullptr);
    // Called while both the panel and the effect still exist, as in the fixture.
    effect.removeControls();
}
