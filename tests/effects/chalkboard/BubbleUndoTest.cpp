// The text bubble's edits as steps of undo: a committed text, a font, an alignment and a line
// style chosen in its edit controls each add one snapshot after the change, so that undo brings
// back what the bubble showed before and redo what was chosen, and a later step (a brush stroke)
// is undone on its own. Needs installed fonts (the DejaVu families).
#include "ObjectFixtures.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "support/WaitUntil.h"
#include "tools/SxBrush.h"
#include "ui/SegmentController.h"
#include "ui/SxComponent.h"

#include <functional>

namespace
{
// The main component's undo for a single effect: each push stores the effect's undo snapshot;
// undo and redo load the neighbouring one into the effect, which makes its objects anew.
struct EffectUndoHistory : PhotoCallback
{
    ChalkboardEffect* effect = nullptr;
    std::vector<SxPropertySet> snapshots;
    size_t current = 0;

    void pushUndoState() override
    {
        SxPropertySet set;
        LayerSettingsOptions options;
        options.undoSnapshot = true;
        effect->saveSettings (set, options);
        if (!snapshots.empty())
            snapshots.resize (current + 1);
        snapshots.push_back (set);
        current = snapshots.size() - 1;
    }

    // Undo (-1) or redo (+1).
    void step (int by)
    {
        const int to = static_cast<int> (current) + by;
        if (to < 0 || to >= static_cast<int> (snapshots.size()))
        {
            ADD_FAILURE() << "no snapshot to step to";
            return;
        }
        current = static_cast<size_t> (to);
        LayerSettingsOptions options;
        options.undoSnapshot = true;
        effect->loadSettings (snapshots.at (current), options);
    }
};

// A board holding one bubble ("Menu", DejaVu Sans, left, paragraph), whose arrival is the first
// snapshot, as adding a bubble makes it.
struct BubbleOnBoard
{
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    RecordingHost host;
    SxImageRef<SxImageRgbaBytes> working{flatPicture (400, 300, sxPackColor (90, 90, 90, 255))};
    EffectUndoHistory history;
    ChalkboardEffect effect;
    SxComponent panel{{}};

    BubbleOnBoard()
    {
        history.effect = &effect;
        history.working = working.get();
        effect.setCallback (&history);
        auto* item = new SxChalkboardBubbleItem();
        item->textEditorString = "Menu";
        item->currentFont = findInstalledFont ("DejaVu Sans");
        item->alignmentMode = 0;
        item->currentSelectedEditorStyle = 0;
        item->center = {200.0f, 150.0f};
        item->scale = {200.0f, 100.0f};
        item->refresh();
        effect.addItem (item);
        history.pushUndoState();
        panel.setSize (340, 320);
    }

    // The bubble as the effect holds it now: an undo step replaces the objects.
    SxChalkboardBubbleItem& bubble()
    {
        auto* item = dynamic_cast<SxChalkboardBubbleItem*> (effect.getItems().back());
        EXPECT_NE (item, nullptr);
        return *item;
    }

    // The bubble with its edit controls shown, once their first reports have arrived.
    SxChalkboardBubbleItem& edited()
    {
        auto& item = bubble();
        item.buildEditPopover (&panel);
        EXPECT_TRUE (sxtest::deliverPostedMessages());
        return item;
    }

    size_t snapshots() const { return history.snapshots.size(); }
};

// Types the text into the bubble's editor (each change reported by message) and presses Return.
void typeAndPressReturn (SxChalkboardBubbleItem& item, const juce::String& text)
{
    item.textEditor->setText (text, true);
    item.textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

int paintedPixels (const SxChalkboardBubbleItem& item)
{
    int count = 0;
    if (item.colorBrushImage)
        for (int y = 0; y < item.colorBrushImage->height; ++y)
            for (int x = 0; x < item.colorBrushImage->width; ++x)
                count += sxAlpha (item.colorBrushImage->getPixel (x, y)) != 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (BubbleUndo, EachEditIsOneStepThatUndoTakesBackAndRedoBringsAgain)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const int serif = findInstalledFont ("DejaVu Serif");
    ASSERT_GT (serif, 0) << "the test needs the DejaVu fonts (fonts-dejavu-core)";
    const struct
    {
        const char* edit;
        // The person's edit in the controls, then the same again (a second report of it).
        std::function<void (SxChalkboardBubbleItem&)> make, repeat;
        std::function<juce::String (const SxChalkboardBubbleItem&)> value;
    } cases[] = {
        {"text, Return then focus leaving", [] (auto& b) { typeAndPressReturn (b, "Gone Fishing"); },
         [] (auto& b) { b.textEditorFocusLost (*b.textEditor); },
         [] (const auto& b) { return b.textEditorString; }},
        {"font", [serif] (auto& b) { b.fontBox->setSelectedId (serif, juce::sendNotificationSync); },
         [] (auto& b) { b.fontChosen(); }, [] (const auto& b) { return juce::String (b.currentFont); }},
        {"alignment", [] (auto& b) { b.alignmentControl->buttonClicked (b.alignmentControl->buttons[2]); },
         [] (auto& b) { b.segmentChosen (2, b.alignmentControl); },
         [] (const auto& b) { return juce::String (b.alignmentMode); }},
        {"line style", [] (auto& b) { b.lineStyleControl->buttonClicked (b.lineStyleControl->buttons[1]); },
         [] (auto& b) { b.segmentChosen (1, b.lineStyleControl); },
         [] (const auto& b) { return juce::String (b.currentSelectedEditorStyle); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.edit);
        BubbleOnBoard board;
        const juce::String before = c.value (board.bubble());
        auto& item = board.edited();
        ASSERT_NE (item.textEditor, nullptr);
        ASSERT_EQ (board.snapshots(), 1u) << "showing the controls is no edit";

        c.make (item);
        ASSERT_TRUE (sxtest::waitUntil ([&] { return c.value (item) != before; }, 5000, 5));
        const juce::String after = c.value (item);
        ASSERT_EQ (board.snapshots(), 2u) << "one snapshot for the edit";
        c.repeat (item);
        ASSERT_TRUE (sxtest::deliverPostedMessages());
        EXPECT_EQ (board.snapshots(), 2u) << "nothing new, no further snapshot";

        board.history.step (-1);
        EXPECT_EQ (c.value (board.bubble()), before) << "undo";
        // The restored bubble's controls report its own values: no step of their own.
        board.edited();
        EXPECT_EQ (board.snapshots(), 2u);
        board.history.step (+1);
        EXPECT_EQ (c.value (board.bubble()), after) << "redo";
    }
}

TEST (BubbleUndo, AStrokeAfterCommittedTextIsUndoneOnItsOwn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    BubbleOnBoard board;
    auto& item = board.edited();
    typeAndPressReturn (item, "Gone Fishing");
    ASSERT_TRUE (sxtest::waitUntil ([&] { return item.textEditorString == "Gone Fishing"; }, 5000, 5));
    // Focus leaves the editor for the board, and a stroke over the bubble ends with its snapshot.
    item.textEditorFocusLost (*item.textEditor);
    SxBrush brush (20.0f, 0.0f, 1.0f);
    item.paintStroke (item.center, brush, sxPackColor (200, 30, 30, 255), false);
    ASSERT_GT (paintedPixels (item), 0);
    board.effect.pushUndo();

    board.history.step (-1);
    EXPECT_EQ (paintedPixels (board.bubble()), 0) << "the stroke is undone";
    EXPECT_EQ (board.bubble().textEditorString, juce::String ("Gone Fishing")) << "the text stays";
    board.history.step (-1);
    EXPECT_EQ (board.bubble().textEditorString, juce::String ("Menu"));
}
