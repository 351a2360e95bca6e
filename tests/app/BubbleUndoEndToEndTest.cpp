// A text bubble's typed text as a step of undo, in the product's own window by real key and pointer
// input (xdotool): add a bubble, type its text and press Return, click the board; Ctrl+Z brings
// back the bubble's first text (the bubble stays), Ctrl+Shift+Z the typed one; a brush stroke over
// the bubble then is undone on its own, the text staying.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "model/LayerManager.h"
#include "model/SxTransform.h"
#include "support/CameraPhoto.h"
#include "tools/SxToolLayoutController.h"

#include <gtest/gtest.h>

namespace
{
class BubbleUndoEndToEnd : public sxtest::RealInputFixture
{
protected:
    // The effect's text bubble (an undo step makes the effect's objects anew); null without one.
    static SxChalkboardBubbleItem* bubbleOf (ChalkboardEffect& effect)
    {
        for (auto* item : effect.getItems())
            if (auto* bubble = dynamic_cast<SxChalkboardBubbleItem*> (item))
                return bubble;
        return nullptr;
    }
    static juce::String bubbleText (ChalkboardEffect& effect)
    {
        auto* bubble = bubbleOf (effect);
        return bubble != nullptr ? bubble->textEditorString : juce::String ("(no bubble)");
    }
    // The undo ring's place and the focused component, for a failure's message.
    static juce::String state (GenericAppComponent& main)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return "; undo step " + juce::String (main.getUndoRing().getCurrentIndex()) + " of " +
               juce::String (main.getUndoRing().getRedoLimit()) + ", keys to " +
               (focused != nullptr ? focused->getName() + " (" + typeid (*focused).name() + ")"
                                   : juce::String ("nothing"));
    }
    // The screen point of a picture point.
    static juce::Point<int> onScreen (GenericAppDocument& canvas, float x, float y)
    {
        const SxPoint c = canvas.toScreenPoint ({x, y});
        return canvas.localPointToGlobal (juce::Point<float> (c.x, c.y)).roundToInt();
    }
};
} // namespace

TEST_F (BubbleUndoEndToEnd, TypedTextIsOneStepOfUndoAndAStrokeAfterItIsAnother)
{
    const auto photo =
        sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
    auto* main = startApplication();
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (openPhoto (*main, photo));
    auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
    ASSERT_NE (effect, nullptr);
    auto& window = *app->getMainWindow();
    auto& canvas = *main->getDocument();
    raise (window);

    auto* addBubble = effect->addFunBubbleButton.getComponent();
    ASSERT_NE (addBubble, nullptr);
    ASSERT_TRUE (clickUntil ([&] { return addBubble; }, [&] { return bubbleOf (*effect) != nullptr; }));
    ASSERT_TRUE (waitForRender (*main));
    const juce::String firstText = bubbleText (*effect);
    const int added = main->getUndoRing().getCurrentIndex();

    // Its text typed into its editor, below the Adjust controls, and Return.
    juce::Component::SafePointer<juce::TextEditor> editor;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            editor = dynamic_cast<juce::TextEditor*> (
                findShowingNamed (window, "SxChalkboardBubbleItemTextEditor"));
            return editor != nullptr;
        },
        5000));
    if (auto* viewport = editor->findParentComponentOfClass<juce::Viewport>())
    {
        const auto inView = viewport->getViewedComponent()->getLocalArea (editor, editor->getLocalBounds());
        viewport->setViewPosition (0, std::max (0, inView.getBottom() - viewport->getHeight() + 10));
        pump (100);
    }
    ASSERT_TRUE (
        clickUntil ([&] { return editor.getComponent(); }, [&] { return editor->hasKeyboardFocus (false); }));
    key ("ctrl+a");
    typeText ("Gone Fishing");
    key ("Return");
    ASSERT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == "Gone Fishing"; }))
        << bubbleText (*effect);
    ASSERT_NE (firstText, "Gone Fishing");

    // A click on the board, away from the bubble, takes the keys from the editor.
    const auto view = canvas.getScreenBounds();
    const juce::Point<int> board (view.getX() + 20, view.getCentreY());
    ASSERT_LT (board.x, onScreen (canvas, quadBoundingBox (*bubbleOf (*effect)).left, 0.0f).x)
        << "on the bubble";
    clickAt (board);
    ASSERT_TRUE (pumpUntil ([&] { return editor == nullptr || !editor->hasKeyboardFocus (false); }));
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (main->getUndoRing().getCurrentIndex(), added + 1) << "the typed text is one step";

    ASSERT_TRUE (key ("ctrl+z"));
    EXPECT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == firstText; }))
        << "undo gives " << bubbleText (*effect) << ", not the text before (" << firstText << ")"
        << state (*main);
    // The commands wait while the board renders, as a person waits to see the step.
    ASSERT_TRUE (waitForRender (*main));
    ASSERT_TRUE (key ("ctrl+shift+z"));
    EXPECT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == "Gone Fishing"; }))
        << "redo gives " << bubbleText (*effect) << state (*main);
    ASSERT_TRUE (waitForRender (*main));

    // A brush stroke across the bubble, then Ctrl+Z: the stroke goes, the text stays.
    auto* palette = dynamic_cast<SxToolLayoutController*> (effect->toolLayout.getComponent());
    ASSERT_NE (palette, nullptr);
    ASSERT_TRUE (clickUntil ([&] { return palette->getToolButton (1); },
                             [&] { return main->getActiveTool() == effect->brushOnTool.getComponent(); }));
    auto* bubble = bubbleOf (*effect);
    ASSERT_NE (bubble, nullptr);
    const SxBounds box = quadBoundingBox (*bubble);
    const float y = (box.top + box.bottom) / 2.0f, inset = (box.right - box.left) / 4.0f;
    const int beforeStroke = main->getUndoRing().getCurrentIndex();
    // Dragged again, as a person would, when a busy machine lost the stroke; tips that came up late
    // (modal) are closed first.
    ASSERT_TRUE (tryUntil (
        [&]
        {
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);
            dragAt (onScreen (canvas, box.left + inset, y), onScreen (canvas, box.right - inset, y));
        },
        [&] { return main->getUndoRing().getCurrentIndex() > beforeStroke; }))
        << "the stroke is no step";
    ASSERT_TRUE (waitForRender (*main));
    const int afterStroke = main->getUndoRing().getCurrentIndex();
    screenshot ("bubble-undo-stroke.png");
    ASSERT_TRUE (key ("ctrl+z"));
    ASSERT_TRUE (pumpUntil ([&] { return main->getUndoRing().getCurrentIndex() == afterStroke - 1; }));
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_EQ (bubbleText (*effect), "Gone Fishing");
}
