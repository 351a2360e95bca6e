// The main interface: its layout at a 1024-pixel-wide window and in its variants, the control
// handler, the effect panel's slide, crop, the comparison button, categories and the effect
// panel's contents, commands, menus and keys, the about box and the preferences sheet.
#include "FrameFixture.h"

#include "frame/FrameArtwork.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/RenderThread.h"
#include "platform/SystemName.h"
#include "support/PhotoFixtures.h"
#include "ui/KitArtwork.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxMainTabController.h"

#include <set>

using sxtest::FrameFixture;

namespace
{
// A canvas tool that only remembers whether it is selected.
struct TestTool : SxTool
{
    // The flag declared below hides the one inherited from SxTool, and both overrides work on this
    // one, so selecting through the interface and reading the member agree.
    TestTool() : SxTool ("testTool", {}, {}, {}) {}
    bool isSelected() const override { return selected; }
    void setSelected (bool s) override { selected = s; }
    bool selected = false;
};

// An effect with control pages and, when asked, a tool panel.
class PanelLayer : public sxtest::CountingLayer
{
public:
    // The page count and the tool panel are fixed per layer, so one test can switch between an
    // effect with two pages and tools and one with a single page and none.
    PanelLayer (juce::String name, int pages, bool tools) : typeName (std::move (name)), tabs (pages), hasTools (tools) {}
    juce::String getTypeName() const override { return typeName; }
    int getTabCount() const override { return tabs; }
    void buildAdjustPanel() override
    {
        // Counts how often the controls are built, which tells a real change of effect from
        // showing the current one again.
        ++builds;
        CountingLayer::buildAdjustPanel();
    }
    juce::Component* buildToolPanel() override
    {
        if (!hasTools)
            return nullptr;
        // A new panel is made on each call. Its width of 100 is what the tool strip test uses to
        // work out the centred position, 1024 / 2 - 50 = 462.
        auto* panel = new juce::Component ("toolPanel");
        panel->setSize (100, 30);
        return panel;
    }
    juce::String typeName;
    int tabs;
    bool hasTools;
    int builds = 0;
};

// Searches depth first below the root, which is not itself tested: a child is compared by name and
// by component ID before its own children are searched. The first match wins, and null means that
// nothing matched.
juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name || child->getComponentID() == name)
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

// Replaces actions that would open dialogs, pages or files with entries in one ordered list, and
// lets a test set the product's switches and the keyboard state. The layout, the slides and the
// command table remain those of the base class.
class InterfaceProbe : public GenericAppComponentLayers
{
public:
    // What the handler and the commands ran, in order.
    std::vector<juce::String> calls;

    void getPhoto() override { calls.push_back ("getPhoto"); }
    void savePhoto() override { calls.push_back ("savePhoto"); }
    void openShareMenu() override { calls.push_back ("shareMenu"); }
    void print() override { calls.push_back ("print"); }
    void undo() override { calls.push_back ("undo"); }
    void redo() override { calls.push_back ("redo"); }
    void randomizeAll() override { calls.push_back ("randomizeAll"); }
    void openProductTips() override { calls.push_back ("openProductTips"); }
    void openInfoPage() override { calls.push_back ("openInfoPage"); }
    void openStorePage() override { calls.push_back ("openStorePage"); }
    void quitApplication() override { calls.push_back ("quit"); }
    // The prefix keeps calls to the preset browser apart from the other entries, and the button's
    // name after it shows which button was passed on.
    void presetBrowserButtonClicked (const juce::String& name) override { calls.push_back ("presets:" + name); }
    void showPresetCategory (const juce::String& title, int, bool) override { calls.push_back ("category:" + title); }
    // Unlike most of the recorded calls this one also runs the real code, because tests look at
    // the stack and the panel that result from it.
    void showEffect (int index, bool flag) override
    {
        calls.push_back ("showEffect");
        GenericAppComponentLayers::showEffect (index, flag);
    }
    void showErrorAlert (const juce::String& title, const juce::String&) override { calls.push_back ("alert:" + title); }
    bool hasProductTips() const override { return productTips; }
    juce::String getApplicationName() override { return appName; }

    // The three pictures are ignored; the tests need a pan tool that can be selected, not one that
    // draws.
    SxTool* createPanTool (const juce::Image&, const juce::Image&, const juce::Image&) override { return new TestTool(); }
    juce::Component* createCropPanel (SxImageRgbaBytes&, int side) override
    {
        auto* panel = new juce::Component ("cropPanel");
        panel->setSize (side, side);
        return panel;
    }
    bool isCropApplyButton (juce::Component* control) const override { return control->getName() == "cropApply"; }
    // Gives the crop code the rectangle the test has put in panelRect, in fractions of the photo,
    // as if the user had drawn it in the panel.
    SxBounds cropPanelRectangle (int& aspect) const override
    {
        aspect = 2;
        return panelRect;
    }
    // Key state comes from a set that the test fills, so no real key has to be pressed. The set
    // must be changed before keyStateChanged() is called, because the handler asks for the keys
    // from there.
    bool isKeyCurrentlyDown (int keyCode) const override { return keysDown.count (keyCode) != 0; }
    bool isManualRenderEnabled() const override { return manualRender; }
    bool usesToolTabLayout() override { return toolTabs; }
    bool isEffectPanelFullHeight() const override { return fullHeight; }

    // This and the accessors below open up parts of the component that tests could not otherwise
    // reach; they hand out the component's own objects and transfer no ownership.
    bool hasTooltipWindow() const { return tooltipWindow != nullptr; }
    juce::Component* getCropCallOut() const { return cropCallOut; }
    juce::Component* getEffectPanel() const { return effectControlComponent; }
    juce::ImageButton* hideArrow() const { return arrowRightButton; }
    juce::ImageButton* showArrow() const { return leftArrowButton; }
    EaseComponentAnimatorLinkedBottomToTopComponent* getLinkedAnimator() const { return linkedAnimator.get(); }

    // All off is the ordinary product. A test that wants another layout sets these before build().
    bool productTips = false, manualRender = false, toolTabs = false, fullHeight = false;
    juce::String appName = "Brightwell";
    SxBounds panelRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::set<int> keysDown;
};
} // namespace

class MainInterface : public FrameFixture
{
public:
    GenericAppComponent* createComponent() override { return new InterfaceProbe(); }
    InterfaceProbe& probe() { return static_cast<InterfaceProbe&> (*main); }

    // Switches, host code and categories that shape the layout must be set before this call. The
    // size comes after the interface is built, so that the resize places components that already
    // exist.
    void build (int width = 1024, int height = 768)
    {
        main->buildInterface();
        main->setSize (width, height);
    }
    juce::String tip (const juce::String& name)
    {
        // A cross-cast, since the tooltip interface is not part of juce::Component. A component
        // without tooltips gives an empty text, and so does the placeholder that child() returns
        // for a missing name.
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (&child (name));
        return client != nullptr ? client->getTooltip() : juce::String();
    }
    juce::Component& child (const juce::String& name)
    {
        auto* found = findNamed (*main, name);
        if (found == nullptr)
        {
            // The failure is recorded without ending the test, and a static placeholder keeps the
            // returned reference valid, so the checks after it run on an empty component instead
            // of a null pointer.
            ADD_FAILURE() << "no component " << name;
            static juce::Component none;
            return none;
        }
        return *found;
    }
    bool has (const juce::String& name) { return findNamed (*main, name) != nullptr; }
    static void pumpFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // A photo on the canvas with the controls enabled.
    void openPhoto()
    {
        // The photo goes in first: enabling the controls does nothing while there is none.
        loadPhoto (200, 150, 40, 30);
        main->showImage (main->getWorkingImage());
        main->enableControls();
    }
};

TEST_F (MainInterface, TopBarAndPanelsStandWhereTheLayoutPutsThemAtWidth1024)
{
    build();
    struct Place
    {
        const char* name;
        int x, y, w, h;
    };
    // The middle buttons stand 62 pixels apart, starting at 296: (1024 - 386) / 2 + 165 - 188 =
    // 319 + 165 - 188. The three on the right are written as distances from the window's right
    // edge, because that is what stays fixed when the width changes.
    const Place places[] = {
        {"topBar", 0, 0, 1024, 33},
        {"topBarShadow", 0, 33, 1024, 8},
        {"getPhotoButton", 16, 1, 50, 30},
        {"savePhotoButton", 82, 1, 50, 30},
        {"cropButton", 296, 1, 50, 30},
        {"undoButton", 358, 1, 50, 30},
        {"zoomInButton", 420, 1, 50, 30},
        {"panTool", 482, 1, 50, 30},
        {"zoomOutButton", 544, 1, 50, 30},
        {"redoButton", 606, 1, 50, 30},
        {"originalButton", 668, 1, 50, 30},
        {"infoButton", 1024 - 180, 1, 50, 30},
        {"productsButton", 1024 - 126, 1, 50, 30},
        {"randomizeButton", 1024 - 68, 1, 50, 30},
        // The side panels start outside the window, the tool strip behind the top bar.
        {"presetControlComponent", 0, 768, 1024, 155},
        {"effectControlComponent", 1024, 33, 256, 768 - 33},
        {"arrowRightButton", 1024 - 256 - 33, 33, 41, 30},
        {"leftArrowButton", 1024 - 35, 33, 41, 30},
        {"subToolBarComp", 0, 0, 1024, 30},
        {"subToolInsideControlComponent", 0, 34, 1024, 29},
    };
    for (const auto& p : places)
        EXPECT_EQ (child (p.name).getBounds(), juce::Rectangle<int> (p.x, p.y, p.w, p.h)) << p.name;
    // The canvas fills the rest, one pixel wider and taller.
    EXPECT_EQ (main->getDocument()->getBounds(), juce::Rectangle<int> (0, 30, 1025, 739));
    // Both arrows are laid out from the start and told apart by their alpha: with the panel closed
    // only the one that opens it can be seen.
    EXPECT_EQ (child ("arrowRightButton").getAlpha(), 0.0f);
    EXPECT_EQ (child ("leftArrowButton").getAlpha(), 1.0f);

    // The right group keeps its distance from the edge.
    main->setSize (1400, 800);
    EXPECT_EQ (child ("infoButton").getX(), 1400 - 180);
    EXPECT_EQ (child ("randomizeButton").getX(), 1400 - 68);
    // The middle group is centred, so its offset moves by half the added width: (1400 - 386) / 2 +
    // 165 - 188 = 484, which is 188 more than at 1024.
    EXPECT_EQ (child ("cropButton").getX(), (1400 - 386) / 2 + 165 - 188);
    // A closed panel must move with the right edge, or widening the window would uncover it.
    EXPECT_EQ (child ("effectControlComponent").getX(), 1400);
}

TEST_F (MainInterface, VariantsChangeTheTopBarAndThePanels)
{
    // Each row pairs switches with a check that receives the fixture as an argument. An ASSERT
    // inside a check leaves only that function, so the remaining variants still run.
    struct Variant
    {
        const char* what;
        int hostCode;
        bool manualRender, toolTabs, fullHeight;
        int categories;
        std::function<void (MainInterface&)> check;
    };
    const Variant variants[] = {
        {"Photos extension", 8, false, false, false, 1,
         [] (MainInterface& t)
         {
             EXPECT_FALSE (t.has ("getPhotoButton"));
             EXPECT_FALSE (t.has ("cropButton"));
             auto* apply = dynamic_cast<SxRoundRectangleButton*> (&t.child ("savePhotoButton"));
             ASSERT_NE (apply, nullptr);
             // In this host the save button takes the left end of the bar as a text button, with
             // the photo and crop buttons not built at all.
             EXPECT_EQ (apply->getBounds(), juce::Rectangle<int> (15, 5, 130, 24));
             EXPECT_EQ (apply->getTooltip(), "Apply your image back to Photos.");
         }},
        {"generic plug-in host with two categories", 2, false, false, false, 2,
         [] (MainInterface& t)
         {
             // Two categories add nothing to the height here, while the ordinary run below gets 30
             // pixels more for the same two, 185 instead of 155.
             EXPECT_EQ (t.child ("presetControlComponent").getHeight(), 155);
             EXPECT_EQ (t.tip ("savePhotoButton"), "Apply your image back to Host.");
         }},
        {"ordinary run with two categories", 0, false, false, false, 2,
         [] (MainInterface& t) { EXPECT_EQ (t.child ("presetControlComponent").getHeight(), 185); }},
        {"manual rendering", 0, true, false, false, 1,
         [] (MainInterface& t)
         {
             // The checkbox ends at 152 + 30 = 182, which leaves 5 pixels before the render
             // button.
             EXPECT_EQ (t.child ("renderingModeCheckbox").getBounds(), juce::Rectangle<int> (152, 4, 30, 24));
             EXPECT_EQ (t.child ("renderButton").getBounds(), juce::Rectangle<int> (187, 6, 75, 20));
             EXPECT_FALSE (t.child ("renderButton").isVisible()); // "manualRedraw" is off
         }},
        {"tool-tab layout", 0, false, true, false, 1,
         [] (MainInterface& t)
         {
             // The base is 512 - 25 + 140 = 627, so the buttons run from 307 to 607 in steps of
             // 60, not 62, and zoom in comes before undo.
             const int base = 1024 / 2 - 25 + 140;
             EXPECT_EQ (t.child ("cropButton").getX(), base - 320);
             EXPECT_EQ (t.child ("zoomInButton").getX(), base - 260);
             EXPECT_EQ (t.child ("undoButton").getX(), base - 200);
             EXPECT_EQ (t.child ("redoButton").getX(), base - 140);
             EXPECT_EQ (t.child ("zoomOutButton").getX(), base - 80);
             EXPECT_EQ (t.child ("originalButton").getX(), base - 20);
             EXPECT_FALSE (t.has ("panTool"));
             // Here the tool strip is in place under the top bar from the start, instead of
             // waiting behind it for an effect with tools.
             EXPECT_EQ (t.child ("subToolBarComp").getY(), 33);
             EXPECT_EQ (t.child ("subToolInsideControlComponent").getBounds(),
                        juce::Rectangle<int> (50, 33, 1024 - 50, 30));
         }},
        {"full-height effect panel", 0, false, false, true, 1,
         [] (MainInterface& t)
         {
             // The preset strip gives up the 256 pixels of the effect column, so the panel can
             // reach the bottom of the window without covering it.
             EXPECT_EQ (t.child ("presetControlComponent").getWidth(), 1024 - 256);
             EXPECT_EQ (t.child ("effectControlComponent").getBottom(), 768);
         }},
    };
    for (const auto& v : variants)
    {
        SCOPED_TRACE (v.what);
        // The fixture is taken down and set up by hand, so each variant starts from a new
        // component. The switches go in after that, since probe() refers to whatever main holds at
        // the moment.
        TearDown();
        SetUp();
        probe().hostCode = v.hostCode;
        probe().manualRender = v.manualRender;
        probe().toolTabs = v.toolTabs;
        probe().fullHeight = v.fullHeight;
        // Categories are added before build() because their number affects the height of the
        // preset strip.
        for (int c = 0; c < v.categories; ++c)
            main->addEffectCategory ("Category " + juce::String (c), {});
        build();
        v.check (*this);
    }
}

TEST_F (MainInterface, ControlsWaitForAPhotoAndToolTipsFollowTheSetting)
{
    // Switched off before the interface is built, so that building it creates no tooltip window.
    main->getUserSettings()->setValue ("showToolTips", false);
    build();
    EXPECT_FALSE (probe().hasTooltipWindow());
    // The texts are set whether or not the window exists, which is why the setting can be turned
    // on later without rebuilding the buttons.
    for (const char* name : {"getPhotoButton", "savePhotoButton", "cropButton", "undoButton", "zoomInButton",
                             "zoomOutButton", "redoButton", "originalButton", "infoButton", "productsButton",
                             "randomizeButton", "arrowRightButton", "leftArrowButton"})
        EXPECT_TRUE (tip (name).isNotEmpty()) << name;
    EXPECT_EQ (tip ("savePhotoButton"), "Save your image to your hard drive.");

    // Until a photo is shown only Get Photo and the web buttons are usable. (The preset browser
    // disables its own strip and buttons; the whole browser stays enabled so its list can be the
    // modal panel in delete mode.)
    for (const char* name : {"savePhotoButton", "cropButton", "undoButton", "redoButton", "originalButton",
                             "zoomInButton", "randomizeButton"})
        EXPECT_FALSE (child (name).isEnabled()) << name;
    for (const char* name : {"getPhotoButton", "infoButton", "productsButton"})
        EXPECT_TRUE (child (name).isEnabled()) << name;
    openPhoto();
    for (const char* name : {"savePhotoButton", "cropButton", "undoButton", "originalButton", "presetControlComponent"})
        EXPECT_TRUE (child (name).isEnabled()) << name;

    // Turning the setting on and asking again makes exactly one window.
    main->getUserSettings()->setValue ("showToolTips", true);
    main->enableToolTips();
    EXPECT_TRUE (probe().hasTooltipWindow());
    // Counting the desktop's windows around the second call catches an additional tooltip window,
    // which the check for a non-null pointer could not see.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    main->enableToolTips();
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
}

TEST_F (MainInterface, ControlsAreToldApartByName)
{
    build();
    // Each row names a sender, the state it is sent in and the full list of calls expected; an
    // empty list means that none of the recorded actions may run.
    struct Case
    {
        const char* name;
        int hostCode;
        bool productTips;
        std::vector<juce::String> calls;
    };
    const Case cases[] = {
        {"savePhotoButton", 0, false, {"shareMenu"}},
        {"savePhotoButton", 8, false, {"savePhoto"}}, // Apply inside a host
        {"undoButton", 0, false, {"undo"}},
        {"redoButton", 0, false, {"redo"}},
        {"randomizeButton", 0, false, {"randomizeAll"}},
        {"infoButton", 0, false, {"openInfoPage"}},
        {"infoButton", 0, true, {"openProductTips"}},
        {"productsButton", 0, false, {"openStorePage"}},
        {"randomizeEffectButton", 0, false, {"presets:randomizeEffectButton"}},
        {"renderButton", 0, false, {}},
        {"pluginQuitAlertQuitButton", 0, false, {}}, // never acted on outside a host
        {"pluginQuitAlertApplyButton", 0, false, {}},
        {"pluginQuitAlertQuitButton", 2, false, {"quit"}},
        {"pluginQuitAlertApplyButton", 2, false, {"savePhoto"}},
        {"somethingElse", 0, false, {}},
    };
    for (const auto& c : cases)
    {
        probe().calls.clear();
        probe().hostCode = c.hostCode;
        probe().productTips = c.productTips;
        // A bare component is enough as the sender for these rows, since the handler goes by the
        // name and not by the type or the object.
        juce::Component sender (c.name);
        main->controlChanged (&sender);
        EXPECT_EQ (probe().calls, c.calls) << c.name << " in host " << c.hostCode;
    }

    // Get Photo runs from a posted message, outside the click.
    probe().hostCode = 0;
    probe().calls.clear();
    juce::Component getPhoto ("getPhotoButton");
    main->controlChanged (&getPhoto);
    // The list must still be empty straight after the click and fill only once messages are
    // dispatched, which proves the delay and not just the call.
    EXPECT_TRUE (probe().calls.empty());
    EXPECT_TRUE (pumpUntil ([&] { return !probe().calls.empty(); }));
    EXPECT_EQ (probe().calls, std::vector<juce::String>{"getPhoto"});
}

TEST_F (MainInterface, ArrowsSlideTheEffectPanelOnceAndItStaysWhereItWasLeft)
{
    build();
    auto* panel = probe().getEffectPanel();
    main->clickControl (probe().showArrow());
    // Two things are awaited because the arrow's fade is separate from the panel's slide; checking
    // the arrows as soon as the panel arrives could be too early.
    EXPECT_TRUE (pumpUntil ([&] { return panel->getX() == 1024 - 256 && probe().hideArrow()->getAlpha() == 1.0f; }));
    EXPECT_TRUE (probe().hideArrow()->isEnabled());
    EXPECT_FALSE (probe().showArrow()->isEnabled());
    EXPECT_EQ (main->getDocument()->getWidth(), 1024 - 256 + 1); // the canvas follows the panel
    // The default passed in is the opposite of the expected value, here and after closing, so a
    // missing entry cannot pass for a stored one.
    EXPECT_TRUE (main->getUserSettings()->getBoolValue ("effectControlComponentOpened", false));

    // A second press while the panel moves is dropped: the panel still heads for the edge.
    main->clickControl (probe().hideArrow());
    // Long enough for the slide to get under way, so that the second press falls into it.
    pumpFor (60);
    main->clickControl (probe().hideArrow());
    // The animator's destination is checked instead of the position, which is still changing: 1024
    // is the window's right edge, so the panel is still closing.
    EXPECT_EQ (probe().getLinkedAnimator()->getComponentDestination (panel).getX(), 1024);
    EXPECT_TRUE (pumpUntil ([&] { return probe().showArrow()->isEnabled() && !probe().getLinkedAnimator()->isAnimating (panel); }));
    EXPECT_EQ (panel->getX(), 1024);
    EXPECT_FALSE (main->getUserSettings()->getBoolValue ("effectControlComponentOpened", true));
    // Laid out again off-screen: a wider window keeps it hidden.
    main->setSize (1200, 768);
    EXPECT_EQ (panel->getX(), 1200);
}

TEST_F (MainInterface, ComparisonButtonShowsThePhotoWhileHeld)
{
    build();
    juce::TextButton button ("originalButton");
    // Without a photo the button does nothing.
    button.setState (juce::Button::buttonDown);
    main->controlChanged (&button);
    EXPECT_FALSE (main->isShowingOriginal());

    openPhoto();
    // Puts a rendered result on the canvas that differs from the working image. The assertion
    // after it makes sure of that, because with equal pointers the swap could not be seen.
    main->fetchRenderResult();
    auto* result = main->getDocument()->getImage();
    ASSERT_NE (result, main->getWorkingImage());
    main->controlChanged (&button);
    EXPECT_TRUE (main->isShowingOriginal());
    EXPECT_EQ (main->getDocument()->getImage(), main->getWorkingImage());
    button.setState (juce::Button::buttonNormal);
    main->controlChanged (&button);
    EXPECT_FALSE (main->isShowingOriginal());
    // The result is fetched again instead of reusing the earlier pointer, and the next check rules
    // out that the canvas still shows the photo.
    EXPECT_EQ (main->getDocument()->getImage(), main->getRenderResult());
    EXPECT_NE (main->getDocument()->getImage(), main->getWorkingImage());
}

// Runs from refusals to successes: first no kept file, then one that belongs to no open photo, a
// damaged one and an empty rectangle, and after these the real crops, directly and through the
// call-out. A refusal must leave both the original image and the undo position as they were.
TEST_F (MainInterface, CropWorksOnThePhotoAsOpenedAndRefusesWhatWouldLoseIt)
{
    build();
    openPhoto();
    main->pushUndoState();
    const int undoIndex = main->getUndoRing().getCurrentIndex();
    // Only the pointer is kept, as a mark of identity: a crop that went through would put another
    // image in its place.
    auto* before = main->getOriginalImage();

    // No photo as opened kept (the images were put in place, not opened): nothing changes, the user
    // is told; a temporary file that was not kept for the open photo is not read.
    probe().calls.clear();
    EXPECT_FALSE (main->applyCrop ({0.0f, 0.0f, 0.5f, 0.5f}, 0));
    main->controlChanged (&child ("cropButton"));
    EXPECT_EQ (probe().getCropCallOut(), nullptr);
    // One alert comes from the direct call and one from the crop button, which refuses before it
    // opens its panel.
    EXPECT_EQ (probe().calls, (std::vector<juce::String>{"alert:Cannot Crop", "alert:Cannot Crop"}));
    EXPECT_EQ (main->getOriginalImage(), before);
    SxImageRgbaBytes other (100, 80);
    // The file now exists and is readable, yet the crop must still be refused: its presence alone
    // does not tie it to the open photo.
    ASSERT_TRUE (other.saveToTempFile ("origBeforeEdit.tmp"));
    EXPECT_FALSE (main->applyCrop ({0.0f, 0.0f, 0.5f, 0.5f}, 0));
    EXPECT_EQ (main->getOriginalImage(), before);
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), undoIndex);

    // The photo as opened: 100 x 80, each pixel telling its place, opened as photos are (which keeps
    // it in the temporary file once its first render is done).
    SxImageRgbaBytes opened (100, 80);
    sxtest::Picture placed{100, 80, {}};
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
        {
            // Red holds the column and green the row, which fits in a byte because both stay under
            // 100. A single pixel of a cropped image then tells where the crop began.
            opened.pixels[y * 100 + x] = sxPackColor (static_cast<juce::uint8> (x), static_cast<juce::uint8> (y), 7, 255);
            // The same values go into the PNG, so the decoded photo can be compared byte for byte
            // with the image in memory.
            placed.rgba.insert (placed.rgba.end(), {static_cast<uint8_t> (x), static_cast<uint8_t> (y), 7, 255});
        }
    const auto placedFile = folder.child ("placed.png");
    sxtest::writeBytes (placedFile, sxtest::makePng (placed));
    main->openImage (placedFile, false);
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy(); }));
    ASSERT_NE (main->getOriginalImage(), nullptr);
    ASSERT_EQ (main->getOriginalImage()->pixelCount(), opened.pixelCount());
    // From here on the in-memory image serves as the reference for the crops, so it has to equal
    // what was opened exactly; otherwise the later comparisons would mean nothing.
    ASSERT_EQ (std::memcmp (main->getOriginalImage()->pixels, opened.pixels, opened.pixelCount() * sizeof (SxPackedColor)), 0);
    main->pushUndoState();
    const int openedUndoIndex = main->getUndoRing().getCurrentIndex();
    before = main->getOriginalImage();

    // The kept file cut short afterwards is refused the same way.
    SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp").replaceWithText ("short");
    EXPECT_FALSE (main->applyCrop ({0.0f, 0.0f, 0.5f, 0.5f}, 0));
    EXPECT_EQ (main->getOriginalImage(), before);
    // Puts the full photo back in the file, since the crops that follow read from it.
    ASSERT_TRUE (opened.saveToTempFile ("origBeforeEdit.tmp"));

    // A rectangle that leaves no pixel changes nothing.
    EXPECT_FALSE (main->applyCrop ({0.5f, 0.2f, 0.5f, 0.9f}, 0));
    EXPECT_EQ (main->getOriginalImage(), before);
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), openedUndoIndex);

    struct Case
    {
        SxBounds rect;
        int width, height, firstX, firstY;
    };
    // The rectangles are fractions of 100 x 80. In the last row the right edge 1.3 is cut to 1.0,
    // so columns 25 to 100 give a width of 75, and rows 0.25 * 80 = 20 to 60 give a height of 40.
    const Case cases[] = {
        {{-0.1f, 0.0f, 0.5f, 0.5f}, 50, 40, 0, 0}, // clamped to the left edge first
        {{0.5f, 0.5f, 1.0f, 1.0f}, 50, 40, 50, 40}, // from the photo as opened, not the first crop
        {{0.25f, 0.25f, 1.3f, 0.75f}, 75, 40, 25, 20},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (main->applyCrop (c.rect, 3));
        const auto* cropped = main->getOriginalImage();
        ASSERT_NE (cropped, nullptr);
        EXPECT_EQ (cropped->width, c.width);
        EXPECT_EQ (cropped->height, c.height);
        // The index uses the opened photo's row length of 100, not the crop's. For the last row it
        // is 20 * 100 + 25 = 2025, the pixel with red 25 and green 20.
        EXPECT_EQ (cropped->pixels[0], opened.pixels[c.firstY * 100 + c.firstX]);
        EXPECT_EQ (main->getWorkingImage()->width, 1301); // the stack made anew from the crop
    }
    // The remembered rectangle is the clamped one: the right edge was given as 1.3 and is kept as
    // 1.0.
    EXPECT_EQ (main->getLastCropRectangle().left, 0.25f);
    EXPECT_EQ (main->getLastCropRectangle().right, 1.0f);

    // Through the call-out: the crop button opens it as a modal panel, the panel's apply button crops
    // and closes it, a dismissal closes it without cropping.
    main->controlChanged (&child ("cropButton"));
    ASSERT_NE (probe().getCropCallOut(), nullptr);
    // Passing false asks whether the call-out is modal at all, not whether it is the foremost
    // modal component.
    EXPECT_TRUE (probe().getCropCallOut()->isCurrentlyModal (false));
    EXPECT_FALSE (main->areControlsEnabled());
    // The call-out itself as the sender stands for its dismissal; the crop panel's apply button
    // arrives with its own name instead.
    main->controlChanged (probe().getCropCallOut());
    EXPECT_EQ (probe().getCropCallOut(), nullptr);
    // The pointer is cleared at once, but the modal state ends through the message loop, so this
    // has to be waited for.
    EXPECT_TRUE (pumpUntil ([&] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));

    // Half the width and the full height of the opened 100 x 80 photo give 50 x 80. Cropping the
    // previous 75 x 40 result again could not give that height.
    probe().panelRect = {0.0f, 0.0f, 0.5f, 1.0f};
    main->controlChanged (&child ("cropButton"));
    juce::Component apply ("cropApply");
    main->controlChanged (&apply);
    EXPECT_EQ (probe().getCropCallOut(), nullptr);
    EXPECT_EQ (main->getOriginalImage()->width, 50);
    EXPECT_EQ (main->getOriginalImage()->height, 80);
}

TEST_F (MainInterface, CategoriesClampRememberAndSelectByName)
{
    build();
    auto* first = new PanelLayer ("First", 1, false);
    auto* second = new PanelLayer ("Second", 1, false);
    main->addEffectCategory ("Chalk", {});
    main->addEffectPrototype (first);
    main->addEffectCategory ("Board", {});
    main->addEffectPrototype (second);
    // Adding a category also makes it the current one, so the table below starts from index 1.
    ASSERT_EQ (main->getCurrentCategoryIndex(), 1);
    EXPECT_EQ (main->getCategoryNames(), juce::StringArray ("Chalk", "Board"));

    struct Case
    {
        std::function<void()> select;
        int index;
        bool changed;
    };
    // The rows depend on their order, because each starts from the category the one before it
    // left. Indexes outside the range go to the nearest end, names match regardless of case, and
    // an unknown name falls back to category 0.
    const Case cases[] = {
        {[&] { main->selectCategory (-3, 0, false); }, 0, true},
        {[&] { main->selectCategory (99, 0, false); }, 1, true},
        {[&] { main->selectCategoryByName ("chalk", 0, false); }, 0, true},
        {[&] { main->selectCategoryByName ("no such", 0, false); }, 0, false}, // category 0: already current
        {[&] { main->selectCategoryByName ("BOARD", 0, false); }, 1, true},
    };
    for (const auto& c : cases)
    {
        probe().calls.clear();
        c.select();
        EXPECT_EQ (main->getCurrentCategoryIndex(), c.index);
        EXPECT_EQ (main->getUserSettings()->getIntValue ("LastCategory", -1), c.index);
        // Selecting the category that is already current must stay silent: no new title for the
        // browser and no effect shown again. There is no photo here, so the recorded effect call
        // changes nothing in the stack.
        EXPECT_EQ (probe().calls.size(), c.changed ? 2u : 0u); // the browser's title, then the effect
        if (c.changed)
        {
            EXPECT_EQ (probe().calls.front(), "category:" + main->getCurrentCategoryName());
        }
    }
    for (auto* layer : {first, second})
        if (manager().findLayer (layer) >= 0)
            manager().detachLayer (layer);
    // The layers belong to the test, but main refers to them as prototypes, so main goes first and
    // they are deleted after it.
    main.reset();
    delete first;
    delete second;
}

// Follows the panel, the page count, the tool strip and the canvas through three calls: an effect
// with tools, the same one again, and one without tools.
TEST_F (MainInterface, ShowingAnEffectFillsThePanelAndTheToolStrip)
{
    build();
    auto* withTools = new PanelLayer ("Chalk Test", 2, true);
    auto* without = new PanelLayer ("Plain", 1, false);
    main->addEffectPrototype (withTools);
    main->addEffectPrototype (without);

    // Nothing before a photo.
    main->showEffect (0, false);
    // No controls may be built without a photo, because the effect has no image to sit on.
    EXPECT_EQ (withTools->builds, 0);

    loadPhoto (200, 150, 40, 30, without);
    // The loader put this layer into the stack along with the photo. It is taken out again so that
    // showing it later counts as a real change.
    manager().detachLayer (without); // the stack holds the photo alone
    ASSERT_NE (main->getMainTabController(), nullptr);

    main->showEffect (0, false);
    EXPECT_EQ (manager().getLayer (1), withTools);
    EXPECT_EQ (withTools->builds, 1);
    EXPECT_EQ (main->getMainTabController()->getNumPages(), 2);
    EXPECT_EQ (child ("subToolBarComp").getY(), 33); // the strip under the top bar
    // The canvas starts where the strip ends, 33 + 30 = 63, so the strip does not cover the photo.
    EXPECT_EQ (main->getDocument()->getY(), 63);
    auto& tools = child ("toolPanel");
    // Centred in the window: 512 - 50 = 462. The panel keeps its own width of 100 but is cut from
    // 30 to the strip's height of 29.
    EXPECT_EQ (tools.getBounds(), juce::Rectangle<int> (1024 / 2 - 50, 0, 100, 29));
    EXPECT_TRUE (child ("subToolInsideControlComponent").isVisible());

    // The same effect again neither rebuilds nor renders.
    main->showEffect (0, false);
    EXPECT_EQ (withTools->builds, 1);

    // An effect without a tool panel hides the strip behind the top bar.
    main->showEffect (1, false);
    EXPECT_EQ (manager().getLayer (1), without);
    // At 3 the 30-pixel strip ends at 33, level with the top bar's lower edge, so it is fully
    // hidden and the canvas moves up to 33.
    EXPECT_EQ (child ("subToolBarComp").getY(), 3);
    EXPECT_EQ (main->getDocument()->getY(), 33);
    EXPECT_FALSE (child ("subToolInsideControlComponent").isVisible());
    // The pages of the earlier effect are replaced, not added to; otherwise there would be three.
    EXPECT_EQ (main->getMainTabController()->getNumPages(), 1);

    for (auto* layer : {withTools, without})
        if (manager().findLayer (layer) >= 0)
            manager().detachLayer (layer);
    // Main is destroyed while the layers still exist, since it holds pointers to them. Only then
    // are their controls removed and the layers deleted.
    main.reset();
    // Layers keep their pages until their controls are removed (the product's live for good).
    for (auto* layer : {withTools, without})
        layer->removeControls();
    delete withTools;
    delete without;
}

TEST_F (MainInterface, CommandsAreEnabledByTheDocumentsState)
{
    build();
    using C = GenericAppComponent;
    // The two flags give the expected availability without and with a photo. Rows with equal flags
    // do not depend on the photo at all.
    struct Case
    {
        int id;
        bool noPhoto, photo;
    };
    const Case cases[] = {
        {C::kCommandGetPhoto, true, true},
        {C::kCommandSavePhoto, false, true},
        {C::kCommandSavePreset, false, true},
        {C::kCommandUndo, false, true},
        {C::kCommandRedo, false, true},
        {C::kCommandPrint, false, true},
        {C::kCommandZoomIn, false, true},
        {C::kCommandActualSize, false, true},
        {C::kCommandSelectAll, false, true},
        {C::kCommandProductTips, false, true},
        {C::kCommandSaveProject, false, true},
        {C::kCommandPenGesture, true, true},
        {C::kCommandPreferences, true, true},
        {C::kCommandHidePanels, true, true},
        {C::kCommandAbout, true, true},
        {C::kCommandInfo, true, true},
        {C::kCommandOpenProject, true, true},
        // Nothing behind them: never offered as done.
        {C::kCommandCut, false, false},
        {C::kCommandCopy, false, false},
        {C::kCommandPaste, false, false},
        {C::kCommandDelete, false, false},
        {C::kCommandCheckForUpdates, false, false},
    };
    // Asks for the command's info as JUCE does for menus and reads the disabled bit; a cleared bit
    // means that the command can be chosen.
    auto active = [&] (int id)
    {
        juce::ApplicationCommandInfo info (id);
        main->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };
    for (const auto& c : cases)
        EXPECT_EQ (active (c.id), c.noPhoto) << "no photo, command " << c.id;
    openPhoto();
    for (const auto& c : cases)
        EXPECT_EQ (active (c.id), c.photo) << "photo, command " << c.id;
    // While a preview render runs the commands are offered as without one: a command chosen is the
    // person's input, and the render stops for it first (and goes on afterwards).
    effect->open = false;
    main->rerender();
    waitUntilRenderHeld();
    for (const auto& c : cases)
        EXPECT_EQ (active (c.id), c.photo) << "rendering, command " << c.id;
    const float zoom = main->getDocument()->getZoom();
    EXPECT_TRUE (main->perform (juce::ApplicationCommandTarget::InvocationInfo (C::kCommandZoomIn)));
    EXPECT_GT (main->getDocument()->getZoom(), zoom);
    // The zoom is carried out within the call: when it returns, the render thread is gone, and the
    // effect is still dirty because its work was broken off and is still owed.
    EXPECT_EQ (getRunningRenderThread(), nullptr);
    EXPECT_TRUE (effect->isDirty());
    // No new render is requested here. Opening the gate is enough for the interrupted one to be
    // taken up again and to clear the dirty flag.
    effect->open = true;
    EXPECT_TRUE (pumpUntil ([this] { return !main->isPreviewRenderUnderway() && !main->isBusy(); }));
    EXPECT_FALSE (effect->isDirty());
    EXPECT_TRUE (active (C::kCommandSavePhoto));

    // Inside a host the photo and project commands go.
    main->hostCode = 8;
    EXPECT_FALSE (active (C::kCommandGetPhoto));
    EXPECT_FALSE (active (C::kCommandOpenProject));
    EXPECT_FALSE (active (C::kCommandSaveProject));
    main->hostCode = 0;

    // Every command of the table is performed; the empty ones are not claimed.
    juce::Array<juce::CommandID> ids;
    main->getAllCommands (ids);
    EXPECT_EQ (ids.size(), 31);
    EXPECT_EQ (ids.getFirst(), C::kCommandGetPhoto);
    // Returning false tells JUCE's command dispatch that this target did not handle the command.
    EXPECT_FALSE (main->perform (juce::ApplicationCommandTarget::InvocationInfo (C::kCommandCopy)));
    EXPECT_FALSE (main->perform (juce::ApplicationCommandTarget::InvocationInfo (C::kCommandCheckForUpdates)));
    probe().calls.clear();
    // No messages are pumped before the list is compared, so each command has to act directly.
    // That includes Get Photo, which is posted only when it comes from the button.
    for (int id : {C::kCommandSavePhoto, C::kCommandUndo, C::kCommandRedo, C::kCommandPrint, C::kCommandGetPhoto})
        EXPECT_TRUE (main->perform (juce::ApplicationCommandTarget::InvocationInfo (id)));
    EXPECT_EQ (probe().calls, (std::vector<juce::String>{"savePhoto", "undo", "redo", "print", "getPhoto"}));
}

TEST_F (MainInterface, SaveTextFollowsTheHostAndTheMenusHoldTheirCommands)
{
    struct Text
    {
        int hostCode;
        const char* name;
        const char* description;
    };
    // Codes 2, 9 and 11 share the neutral word Host, 4 and 8 have names of their own, and 5 is
    // given the same text as an ordinary run.
    const Text texts[] = {
        {0, "Save Photo...", "Saves your current photo"},
        {2, "Apply to Photo...", "Save your changes and go back to Host."},
        {9, "Apply to Photo...", "Save your changes and go back to Host."},
        {11, "Apply to Photo...", "Save your changes and go back to Host."},
        {4, "Apply to Photo...", "Save your changes and go back to Lightroom."},
        {8, "Apply to Photo...", "Save your changes and go back to Photos."},
        {5, "Save Photo...", "Saves your current photo"},
    };
    for (const auto& t : texts)
    {
        const auto text = GenericAppComponent::savePhotoCommandText (t.hostCode);
        EXPECT_EQ (text.name, t.name) << t.hostCode;
        EXPECT_EQ (text.description, t.description) << t.hostCode;
    }

    // The name and the tips switch both end up in the Help menu's texts, as "About Testapp" and
    // "Product Tips".
    probe().appName = "Testapp";
    probe().productTips = true;
    build();
    // Builds the menu for an index and collects its texts in order, leaving out separators so that
    // the expected lists hold commands only.
    auto items = [&] (int index)
    {
        juce::StringArray texts;
        const auto menu = main->getMenuForIndex (index, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (!it.getItem().isSeparator)
                texts.add (it.getItem().text);
        return texts;
    };
    EXPECT_EQ (main->getMenuBarNames(), (juce::StringArray{"File", "Edit", "Window", "Help"}));
    // Quit is the application object's command: none in this test.
    EXPECT_EQ (items (0), (juce::StringArray{"Get Photo...", "Save Photo...", "Save Preset", "Print"}));
    EXPECT_EQ (items (1), (juce::StringArray{"Undo", "Redo", "Preferences"}));
    EXPECT_EQ (items (2), (juce::StringArray{"Zoom In", "Zoom Out", "Fit In Window", "Actual Size", "Hide Panels"}));
    EXPECT_EQ (items (3), (juce::StringArray{"Parlume Info", "Product Tips", "Parlume Products", "About Testapp"}));
    // One past the last menu must give an empty menu and not fail.
    EXPECT_TRUE (items (4).isEmpty());
    // Changed after the interface was built: the menu is made anew on each request, so its text
    // follows the host at once.
    main->hostCode = 8;
    EXPECT_EQ (items (0)[1], "Apply to Photo...");
}

TEST_F (MainInterface, SpaceHoldsThePanToolAndTabTogglesThePanels)
{
    build();
    openPhoto();
    // Lives on the stack, so it is taken out of main at the end of the test by setting no active
    // tool.
    TestTool brush;
    main->setActiveTool (&brush);
    auto* pan = main->getPanTool();
    ASSERT_NE (pan, nullptr);

    // Holding Space swaps in the pan tool and remembers the brush; releasing it puts the brush
    // back. The key set changes first each time, because the handler looks the keys up there.
    probe().keysDown = {juce::KeyPress::spaceKey};
    EXPECT_TRUE (main->keyStateChanged (true));
    EXPECT_EQ (main->getActiveTool(), pan);
    probe().keysDown = {};
    EXPECT_TRUE (main->keyStateChanged (false));
    EXPECT_EQ (main->getActiveTool(), &brush);
    // With the pan tool already current, Space changes nothing and release restores nothing.
    main->setActiveTool (pan);
    probe().keysDown = {juce::KeyPress::spaceKey};
    main->keyStateChanged (true);
    probe().keysDown = {};
    main->keyStateChanged (false);
    EXPECT_EQ (main->getActiveTool(), pan);

    // Tab: both panels closed, so both open; the next press closes the one that shows.
    auto* panel = probe().getEffectPanel();
    probe().calls.clear();
    probe().keysDown = {juce::KeyPress::tabKey};
    main->keyStateChanged (true);
    main->keyStateChanged (true); // held: still one toggle
    // The call to the preset browser is only recorded, so the browser does not really open. That
    // is why the next Tab press finds it hidden and closes the effect panel alone.
    EXPECT_EQ (probe().calls, std::vector<juce::String>{"presets:upArrowButton"});
    // The slide must be finished before the next press, since a toggle during the movement would
    // be dropped.
    EXPECT_TRUE (pumpUntil ([&] { return panel->getX() == 1024 - 256 && probe().hideArrow()->getAlpha() == 1.0f; }));
    probe().keysDown = {};
    main->keyStateChanged (false);
    probe().calls.clear();
    probe().keysDown = {juce::KeyPress::tabKey};
    main->keyStateChanged (true);
    EXPECT_TRUE (probe().calls.empty()); // the preset browser is not shown: left alone
    EXPECT_TRUE (pumpUntil ([&] { return panel->getX() == 1024 && probe().showArrow()->isEnabled(); }));

    // Not while the controls are off.
    probe().keysDown = {};
    main->keyStateChanged (false);
    main->disableControls();
    probe().keysDown = {juce::KeyPress::tabKey};
    EXPECT_FALSE (main->keyStateChanged (true));
    // Gives a slide that was started by mistake time to move the panel before its position is
    // checked.
    pumpFor (250);
    EXPECT_EQ (panel->getX(), 1024);
    main->setActiveTool (nullptr);
}

TEST_F (MainInterface, AboutBoxNamesThePlatformAndPreferencesSlideInAndOut)
{
    build();
    main->showAboutBox();
    auto& box = child ("aboutBox");
    // Centred with whole numbers: 512 - 200 = 312 across and 384 - 98 = 286 down, where 98 is half
    // of 197 rounded down.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (1024 / 2 - 200, 768 / 2 - 98, 400, 197));
    EXPECT_TRUE (box.isCurrentlyModal (false));
    auto* name = dynamic_cast<juce::Label*> (&child ("AboutBoxNameLabel"));
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->getText(), "Brightwell " + sx::operatingSystemName());
    // The cast to a reference throws if the component is not a label, unlike the pointer cast
    // above, which is checked for null.
    EXPECT_EQ (dynamic_cast<juce::Label&> (child ("AboutBoxVersionLabel")).getText(), "Version : 1.14");
    box.exitModalState (0);
    // The box is removed by hand after leaving its modal state, so that it neither lies over the
    // preferences sheet nor counts among the modal components at the end.
    delete &box;

    main->showPreferences();
    auto* sheet = main->preferencesPanel;
    ASSERT_NE (sheet, nullptr);
    EXPECT_EQ (sheet->getName(), "preferenceDialog");
    EXPECT_EQ (sheet->getX(), 1024 / 2 - 225);
    EXPECT_TRUE (sheet->isCurrentlyModal (false));
    // The sum is -26: the sheet comes to rest with its top edge 26 pixels above the window's. The
    // position is awaited because the sheet slides there.
    EXPECT_TRUE (pumpUntil ([&] { return sheet->getY() == -236 + 235 - 25; }));
    juce::Component done ("savePreferenceDoneButton");
    main->controlChanged (&done);
    // The pointer is cleared only once the sheet has slid out, so a null pointer also marks the
    // end of the animation.
    EXPECT_TRUE (pumpUntil ([&] { return main->preferencesPanel == nullptr; }));
    EXPECT_FALSE (has ("preferenceDialog"));
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}

TEST (FrameArtwork, EveryPictureHasTheSizeItIsDrawnFor)
{
    namespace art = sx::frameart;
    struct Case
    {
        const char* name;
        int width, height;
        bool whiteLines; // a white line drawing on a transparent ground
    };
    // Sizes are in the picture's own pixels. For the line drawings the colours are checked as
    // well; the others are tested for size alone.
    const Case cases[] = {
        {art::getPhoto, 62, 52, true},      {art::save, 64, 52, true},
        {art::crop, 56, 52, true},          {art::undo, 62, 52, true},
        {art::redo, 62, 52, true},          {art::zoomIn, 52, 52, true},
        {art::zoomOut, 52, 52, true},       {art::compare, 62, 52, true},
        {art::info, 88, 68, true},          {art::products, 88, 68, true},
        {art::randomize, 74, 52, true},     {art::arrowHide, 82, 60, false},
        {art::arrowShow, 82, 60, false},    {art::topBarShadow, 82, 16, false},
        {art::panTool, 102, 60, true},      {art::panToolOver, 102, 60, false},
        {art::panToolDown, 102, 60, false}, {art::panToolSmall, 48, 48, true},
        {art::panToolSmallSelected, 48, 48, false}, {art::renderChecked, 48, 48, false},
        {art::renderUnchecked, 48, 48, false},      {art::startupTips, 1200, 1336, false},
    };
    for (const auto& c : cases)
    {
        const auto image = sxKitArtwork (c.name);
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
        if (!c.whiteLines)
            continue;
        // Drawn, and only in white: every pixel that shows is white.
        int shown = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Pixels less than half opaque, such as soft edges, are left out of both the
                // colour check and the count.
                if (p.getAlpha() < 128)
                    continue;
                ++shown;
                // The smallest of the three channels decides, so a tint in any one of them is
                // caught. The limit of 250 leaves room for rounding in partly transparent pixels.
                EXPECT_GE (std::min ({p.getRed(), p.getGreen(), p.getBlue()}), 250) << c.name << " at " << x << "," << y;
            }
        // An empty picture would pass the colour check with nothing to look at. For 62 x 52 pixels
        // the limit is 3224 / 40 = 80, so at least 81 must show.
        EXPECT_GT (shown, image.getWidth() * image.getHeight() / 40) << c.name;
    }
    // The shadow fades downwards from the top bar.
    const auto shadow = sxKitArtwork (art::topBarShadow);
    // Taken near the middle of the 82-pixel width, at the top, halfway down and in the last of the
    // 16 rows, where the shadow must have faded out completely to leave no visible edge.
    EXPECT_GT (shadow.getPixelAt (40, 0).getAlpha(), shadow.getPixelAt (40, 8).getAlpha());
    EXPECT_EQ (shadow.getPixelAt (40, 15).getAlpha(), 0);
}
