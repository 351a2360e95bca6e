// Edits of a board's placed objects made on the message thread while a render pass of the stack
// walks the objects on a thread of its own, as a preview render does: the release of a press on
// the duplicate button, the release of a corner drag, a drag step, the placement tool's overlay
// painted, a value of an object's controls changed and an arrow-key nudge. The pass is held as it
// starts walking the objects until the edit starts; then the edit runs while the pass walks the
// rest. Each edit must wait for the pass (the stack's render lock) or leave alone what the pass
// reads, on a board of many objects and on one whose objects' images are over a small budget (the
// pass then lets masks go and makes them again as it draws): the sanitizer builds tell when one
// does not.
#include "../../tools/ToolTestSupport.h"
#include "BoardRenderFixtures.h"
#include "effects/chalkboard/SxFunStuffPlacementTool.h"
#include "helpers/BoardStack.h"
#include "support/TestTimeouts.h"
#include "ui/SegmentController.h"
#include "ui/SxChipSliders.h"
#include "ui/SxLabelSegmentController.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{
// Whether this thread runs the render pass.
thread_local bool onPassThread = false;

// Holds the pass the first time it brings an object up to date (as it starts walking the objects)
// until the edit has started.
struct WalkLatch
{
    std::atomic<bool> armed{true};
    juce::WaitableEvent walking, editStarted;

    void reached()
    {
        if (!onPassThread || !armed.exchange (false))
            return;
        walking.signal();
        editStarted.wait (sxtest::scaledTimeout (sxtest::hangLimitMs));
    }
};

// An object of the board that tells the latch when the pass brings it up to date.
template <typename Object> struct Latched : Object
{
    explicit Latched (WalkLatch& l) : latch (l) {}
    void update() override
    {
        Object::update();
        latch.reached();
    }
    WalkLatch& latch;
};

// Renders at scale 2, as for a photo of twice 1024 pixels: the objects' masks are then small.
struct ScaleTwo : LayerManagerCallback
{
    float getPreviewScale() override { return 2.0f; }
};

// A 400 x 300 board in a stack over its photo: 30 small clip-art objects in a grid, a large
// clip-art object and an image object, 32 in all (so that the list is full: one more moves it).
// The placement tool works on a canvas of the board's size; the image object's controls are built
// into a panel.
struct EditedBoard
{
    explicit EditedBoard (size_t budget)
    {
        photo.reset (drawingPicture (400, 300));
        photos.working = photos.original = photo.get();
        stack = sxtest::stackOverPhoto (photo.get());
        stack->setCallback (&scale);
        effect = new ChalkboardEffect();
        stack->appendLayer (effect);
        effect->setCallback (&photos);
        effect->setItemRenderThreads (2);
        effect->setObjectImageBudget (budget);

        for (int i = 0; i < 30; ++i)
            add (new Latched<SxChalkboardFunItem> (latch), 40 + i % 5, 30 + i % 7,
                 {30.0f + 62.0f * static_cast<float> (i % 6), 25.0f + 58.0f * static_cast<float> (i / 6)},
                 {36.0f, 27.0f}, 0.1 * (i % 5) - 0.2);
        clipArt =
            add (new Latched<SxChalkboardFunItem> (latch), 160, 100, {200.0f, 150.0f}, {160.0f, 100.0f}, 0.0);
        clipArt->showsDuplicateButton = true;
        image =
            add (new Latched<SxChalkboardImageItem> (latch), 120, 90, {300.0f, 200.0f}, {120.0f, 90.0f}, 0.3);

        canvas.imageSize = {400.0f, 300.0f};
        tool.funStuffCallback = effect;
        tool.setDocument (&canvas);
        panel.setSize (260, 420);
        image->buildEditPopover (&panel);
    }

    template <typename Object>
    Object* add (Object* item, int w, int h, SxPoint centre, SxPoint size, double orientation)
    {
        item->picture.reset (drawingPicture (w, h));
        item->shadingTextureFileName = "chalk-a";
        item->center = centre;
        item->scale = size;
        item->orientation = orientation;
        effect->addItem (item);
        item->refresh();
        return item;
    }

    // A canvas point of the object (picture and canvas points are the same here).
    static SxPoint corner (const SxFunItem& item, int index)
    {
        SxPoint at;
        item.getHandlePosition (at, index);
        return at;
    }

    // Runs the edit on this thread once a pass of the stack, on a thread of its own, has started
    // walking the objects; returns when both are done.
    void editWhileThePassWalks (const std::function<void()>& edit)
    {
        std::thread pass (
            [this]
            {
                onPassThread = true;
                stack->renderLayers (nullptr, false, false);
            });
        const bool walking = latch.walking.wait (sxtest::scaledTimeout (sxtest::hangLimitMs));
        latch.editStarted.signal();
        if (walking)
            edit();
        pass.join();
        EXPECT_TRUE (walking) << "the pass never walked the objects";
    }

    SxImageRef<SxImageRgbaBytes> photo;
    sxtest::BoardPhotos photos;
    ScaleTwo scale;
    WalkLatch latch;
    SxComponent panel{{}}; // (the objects take their controls out of it when they go)
    std::unique_ptr<LayerManager> stack;
    ChalkboardEffect* effect = nullptr; // the stack's
    Latched<SxChalkboardFunItem>* clipArt = nullptr;
    Latched<SxChalkboardImageItem>* image = nullptr;
    sxtest::FakeToolCanvas canvas;
    SxFunStuffPlacementTool tool{"placementTool", {}, {}, {}};
    sxtest::OnePointer pointer{tool, canvas, {}};
};

// An edit: what is done before the pass (a press, a selection) and what runs while the pass walks
// the objects, then what it must have done.
struct Edit
{
    const char* name;
    std::function<void (EditedBoard&)> before, during, after;
};

void PrintTo (const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

class EditsDuringAPass : public ::testing::TestWithParam<Edit>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    RecordingHost host;
};

using Press = SxFunStuffPlacementTool::Press;

const Edit edits[] = {
    {"DuplicateButtonReleased",
     [] (EditedBoard& b)
     {
         b.tool.selectItem (b.clipArt);
         const auto at = b.tool.layoutButtons (*b.clipArt).duplicate;
         b.pointer.press (at.x, at.y);
         ASSERT_EQ (b.tool.getPress(), Press::duplicate);
         ASSERT_EQ (b.effect->getItems().size(), b.effect->getItems().capacity())
             << "the copy must move the list";
     },
     [] (EditedBoard& b)
     {
         const auto at = b.tool.layoutButtons (*b.clipArt).duplicate;
         b.pointer.release (at.x, at.y);
     },
     [] (EditedBoard& b)
     {
         ASSERT_EQ (b.effect->getItems().size(), 33u);
         EXPECT_FALSE (b.clipArt->isSelected);
         EXPECT_EQ (b.effect->getItems().front()->center, SxPoint (230.0f, 180.0f)) << "the copy, selected";
     }},
    {"CornerDragReleased",
     [] (EditedBoard& b)
     {
         b.tool.selectItem (b.clipArt);
         const SxPoint at = EditedBoard::corner (*b.clipArt, 3);
         b.pointer.press (at.x, at.y);
         ASSERT_EQ (b.tool.getPress(), Press::rotateAndScale);
         b.pointer.drag (at.x + 24.0f, at.y + 15.0f);
     },
     [] (EditedBoard& b)
     {
         const SxPoint at = EditedBoard::corner (*b.clipArt, 3);
         b.pointer.release (at.x, at.y);
     },
     [] (EditedBoard& b)
     {
         EXPECT_GT (b.clipArt->scale.x, 160.0f);
         EXPECT_TRUE (b.clipArt->maskDirty) << "the masks are made again for the new size";
     }},
    {"DragStep",
     [] (EditedBoard& b)
     {
         b.tool.selectItem (b.clipArt);
         b.pointer.press (200.0f, 150.0f);
         ASSERT_EQ (b.tool.getPress(), Press::move);
     },
     [] (EditedBoard& b) { b.pointer.drag (212.0f, 141.0f); },
     [] (EditedBoard& b) { EXPECT_EQ (b.clipArt->center, SxPoint (212.0f, 141.0f)); }},
    {"OverlayPainted", [] (EditedBoard& b) { b.tool.selectItem (b.clipArt); },
     [] (EditedBoard& b)
     {
         juce::Image shown (juce::Image::ARGB, 400, 300, true);
         juce::Graphics g (shown);
         b.tool.paintOverlay (g, {0.0f, 0.0f, 399.0f, 299.0f});
     },
     [] (EditedBoard& b) { EXPECT_EQ (b.clipArt->center, SxPoint (200.0f, 150.0f)); }},
    {"ChalkStrengthSliderMoved", [] (EditedBoard&) {},
     [] (EditedBoard& b)
     {
         auto* chalk = b.image->chalkControl.getComponent();
         chalk->slider->setValue (chalk->slider->getValue() < 0.5 ? 0.8 : 0.2, juce::sendNotificationSync);
     },
     [] (EditedBoard& b)
     {
         EXPECT_FLOAT_EQ (b.image->chalkColorStrength,
                          static_cast<float> (b.image->chalkControl->slider->getValue()));
         EXPECT_TRUE (b.image->maskDirty);
     }},
    {"ChalkColourPicked", [] (EditedBoard&) {},
     [] (EditedBoard& b)
     {
         auto* chalk = b.image->chalkControl.getComponent();
         chalk->colorPicker->callback->colorChanged (chalk->colorPicker, sxPackColor (200, 40, 30, 255));
     },
     [] (EditedBoard& b) { EXPECT_EQ (b.image->chalkColor, sxPackColor (200, 40, 30, 255)); }},
    {"ShadeStyleChosen", [] (EditedBoard& b) { b.image->shadingStyle = 0; },
     [] (EditedBoard& b)
     {
         auto* style = findNamed<SxLabelSegmentController> (b.panel, "shadeStyleSegmentController");
         ASSERT_NE (style, nullptr);
         ASSERT_GE (style->segmentBar->buttons.size(), 2u);
         style->segmentBar->buttonClicked (style->segmentBar->buttons[1]);
     },
     [] (EditedBoard& b)
     {
         EXPECT_EQ (b.image->shadingStyle, 1);
         EXPECT_TRUE (b.image->maskDirty);
     }},
    {"ArrowKeyNudge", [] (EditedBoard& b) { b.tool.selectItem (b.clipArt); },
     [] (EditedBoard& b) { EXPECT_TRUE (b.tool.keyPressed (juce::KeyPress (juce::KeyPress::rightKey))); },
     [] (EditedBoard& b) { EXPECT_EQ (b.clipArt->center, SxPoint (201.0f, 150.0f)); }},
};
} // namespace

// The edit while a pass walks the objects, on a board within the objects' image budget and on one
// far over a small budget.
TEST_P (EditsDuringAPass, WaitsForThePassOrLeavesWhatItReads)
{
    const Edit& edit = GetParam();
    for (size_t budget : {kObjectImageBudgetBytes, size_t (64) << 10})
    {
        SCOPED_TRACE (budget == kObjectImageBudgetBytes ? "within the budget" : "over a small budget");
        EditedBoard board (budget);
        edit.before (board);
        if (HasFatalFailure())
            return;
        board.editWhileThePassWalks ([&] { edit.during (board); });
        edit.after (board);
    }
}

INSTANTIATE_TEST_SUITE_P (Edits, EditsDuringAPass, ::testing::ValuesIn (edits),
                          [] (const ::testing::TestParamInfo<Edit>& info)
                          { return std::string (info.param.name); });
