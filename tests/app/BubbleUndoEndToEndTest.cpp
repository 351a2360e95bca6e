// A text bubble's typed text as a step of undo, in the product's own window by real key and pointer
// input (xdotool): add a bubble, type its text and press Return, click the board; Ctrl+Z brings
// back the bubble's first text (the bubble stays), Ctrl+Shift+Z the typed one; a brush stroke over
// the bubble then is undone on its own, the text staying. A letter typed and then an edit made by
// clicking another of the bubble's controls are two steps, the text first. And keys typed after a
// font was chosen in the font box's list with the mouse and the editor clicked once reach the
// editor.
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
#include "effects/chalkboard/InstalledFonts.h"
#include "ui/SegmentController.h"
#include "ui/SxChipSliders.h"

#include <gtest/gtest.h>

namespace
{
class BubbleUndoEndToEnd : public sxtest::RealInputFixture
{
protected:
    static constexpr const char* editorName = "SxChalkboardBubbleItemTextEditor";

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

    // The part of the bubble that the canvas shows, on the screen. The view keeps its zoom when
    // the canvas shrinks (the side panel and the preset strip come after the first fit), so the
    // picture may overflow it and the bubble's middle lie out of view.
    static juce::Rectangle<int> bubbleInView (GenericAppDocument& canvas, SxChalkboardBubbleItem& bubble)
    {
        const SxBounds box = quadBoundingBox (bubble);
        const auto topLeft = onScreen (canvas, box.left, box.top);
        const auto bottomRight = onScreen (canvas, box.right, box.bottom);
        return juce::Rectangle<int> (topLeft, bottomRight).getIntersection (canvas.getScreenBounds().reduced (4));
    }

    // The product on a rendered photo with a text bubble added by its button, the bubble's edit
    // controls showing; the board's effect, or null (the failure reported) when a step fails.
    ChalkboardEffect* startWithABubble (GenericAppComponent*& main)
    {
        const auto photo =
            sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        main = startApplication();
        if (main == nullptr || !openPhoto (*main, photo))
        {
            ADD_FAILURE() << "the photo did not open";
            return nullptr;
        }
        auto* effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
        if (effect == nullptr)
        {
            ADD_FAILURE() << "the board's effect is not the chalkboard";
            return nullptr;
        }
        raise (*app->getMainWindow());
        if (!clickUntil ([&] { return effect->addFunBubbleButton.getComponent(); },
                         [&] { return bubbleOf (*effect) != nullptr; }) ||
            !waitForRender (*main))
        {
            ADD_FAILURE() << "no bubble was added";
            return nullptr;
        }
        return effect;
    }

    // The bubble's text editor once it shows, scrolled into view (null when it never shows).
    juce::Component::SafePointer<juce::TextEditor> shownEditor()
    {
        auto editor = shownNamed<juce::TextEditor> (editorName);
        if (editor != nullptr)
            scrollIntoView (*editor);
        return editor;
    }

    // The bubble's controls shown again after a step of undo made the bubble anew (it comes back
    // marked selected, without its controls): a click on the board beside it selects nothing, one
    // on its middle selects it, until they show (false when they never do).
    bool reselectBubble (GenericAppComponent& main, ChalkboardEffect& effect)
    {
        auto& canvas = *main.getDocument();
        return tryUntil (
            [&]
            {
                const auto view = canvas.getScreenBounds();
                clickAt ({view.getX() + 20, view.getCentreY()});
                if (auto* bubble = bubbleOf (effect))
                    clickAt (bubbleInView (canvas, *bubble).getCentre());
            },
            [&] { return findShowingNamed (*app->getMainWindow(), editorName) != nullptr; });
    }
};
} // namespace

TEST_F (BubbleUndoEndToEnd, TypedTextIsOneStepOfUndoAndAStrokeAfterItIsAnother)
{
    GenericAppComponent* main = nullptr;
    auto* effect = startWithABubble (main);
    ASSERT_NE (effect, nullptr);
    auto& canvas = *main->getDocument();
    const juce::String firstText = bubbleText (*effect);
    const int added = main->getUndoRing().getCurrentIndex();

    // Its text typed into its editor, below the Adjust controls, and Return.
    const auto editor = shownEditor();
    ASSERT_NE (editor, nullptr);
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
    const auto inView = bubbleInView (canvas, *bubble);
    ASSERT_GT (inView.getWidth(), 40) << "the bubble is out of view";
    ASSERT_GT (inView.getHeight(), 20) << "the bubble is out of view";
    const int inset = inView.getWidth() / 4;
    const int beforeStroke = main->getUndoRing().getCurrentIndex();
    // Dragged again, as a person would, when a busy machine lost the stroke; tips that came up late
    // (modal) are closed first.
    ASSERT_TRUE (tryUntil (
        [&]
        {
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState (0);
            dragAt ({inView.getX() + inset, inView.getCentreY()}, {inView.getRight() - inset, inView.getCentreY()});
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

// A letter typed into the editor, then a click on another of the bubble's controls that changes
// its setting: the typed text is one step and the setting the next, so Ctrl+Z takes back only the
// setting (the letter stays) and Ctrl+Shift+Z brings the setting back. Clicking the control takes
// the keys from the editor, whose commit of the text comes before the control's change.
TEST_F (BubbleUndoEndToEnd, TypedTextIsItsOwnStepBeforeAnEditClickedInAnotherControl)
{
    GenericAppComponent* main = nullptr;
    auto* effect = startWithABubble (main);
    ASSERT_NE (effect, nullptr);
    const int sans = findInstalledFont ("DejaVu Sans"), serif = findInstalledFont ("DejaVu Serif");
    ASSERT_TRUE (sans > 0 && serif > 0) << "the test needs the DejaVu fonts";

    // The bubble shown now (an undo step makes it anew) and its controls.
    const auto shown = [&]() -> SxChalkboardBubbleItem& { return *bubbleOf (*effect); };
    // Clicks at the point (found again for every try) until the setting differs from before.
    const auto clickUntilChanged = [&] (const std::function<juce::Point<int>()>& where,
                                        const std::function<bool()>& changed)
    { return tryUntil ([&] { clickAt (where()); }, changed); };
    const auto otherSegment = [&] (SegmentController* bar)
    {
        const auto n = bar->buttons.size();
        return screenCentre (*bar->buttons[(static_cast<size_t> (bar->getSelectedSegment()) + 1) % n]);
    };

    const struct
    {
        const char* control;
        std::function<juce::String (SxChalkboardBubbleItem&)> setting;
        // Clicks the control until the setting is not before's.
        std::function<bool (const juce::String& before)> change;
    } cases[] = {
        {"alignment bar", [] (auto& b) { return juce::String (b.alignmentMode); },
         [&] (const juce::String& before)
         {
             return clickUntilChanged ([&] { return otherSegment (shown().alignmentControl); },
                                       [&] { return juce::String (shown().alignmentMode) != before; });
         }},
        {"line-style bar", [] (auto& b) { return juce::String (b.currentSelectedEditorStyle); },
         [&] (const juce::String& before)
         {
             return clickUntilChanged ([&] { return otherSegment (shown().lineStyleControl); },
                                       [&] { return juce::String (shown().currentSelectedEditorStyle) != before; });
         }},
        {"chalk strength slider", [] (auto& b) { return juce::String (b.chalkColorStrength, 2); },
         [&] (const juce::String& before)
         {
             // Its thumb dragged to the other end of the track.
             return tryUntil (
                 [&]
                 {
                     auto& slider = *shown().chalkControl->slider;
                     scrollIntoView (slider);
                     const auto at = [&] (double value)
                     {
                         return slider.localPointToGlobal (juce::Point<int> (
                             juce::roundToInt (slider.getPositionOfValue (value)), slider.getHeight() / 2));
                     };
                     dragAt (at (slider.getValue()), at (slider.getValue() > 0.5 ? 0.15 : 0.85));
                 },
                 [&] { return juce::String (shown().chalkColorStrength, 2) != before; });
         }},
        {"font list", [] (auto& b) { return juce::String (b.currentFont); },
         [&] (const juce::String& before)
         {
             auto* box = shown().fontBox.getComponent();
             if (box == nullptr || !clickUntil ([&] { return shown().fontBox.getComponent(); },
                                                [&] { return openListOf (*box) != nullptr; }))
                 return false;
             const int font = before.getIntValue() == sans ? serif : sans;
             return clickUntil (
                 [&]
                 {
                     auto* list = openListOf (*box);
                     return list != nullptr ? list->getChildComponent (font - 1) : nullptr;
                 },
                 [&] { return shown().currentFont == font; });
         }},
    };
    const char* letters = "wxyz";
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        const juce::String before = c.setting (shown());
        const auto editor = shownEditor();
        ASSERT_NE (editor, nullptr);
        ASSERT_TRUE (clickUntil ([&] { return editor.getComponent(); },
                                 [&] { return editor != nullptr && editor->hasKeyboardFocus (false); }));
        const juce::String untyped = bubbleText (*effect);
        const juce::String typed = untyped + juce::String::charToString (*letters);
        key ("End");
        typeText (juce::String::charToString (*letters++));
        ASSERT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == typed; })) << bubbleText (*effect);

        ASSERT_TRUE (c.change (before)) << "the click changed nothing" << state (*main);
        const juce::String after = c.setting (shown());
        ASSERT_TRUE (waitForRender (*main));

        // Two steps back: the setting, then the letter; two forward: the letter, then the setting.
        ASSERT_TRUE (key ("ctrl+z"));
        EXPECT_TRUE (pumpUntil ([&] { return c.setting (shown()) == before; }))
            << "undo gives " << c.setting (shown()) << state (*main);
        EXPECT_EQ (bubbleText (*effect), typed) << "undo takes the typed letter too";
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_TRUE (key ("ctrl+z"));
        EXPECT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == untyped; }))
            << "a second undo gives " << bubbleText (*effect) << state (*main);
        EXPECT_EQ (c.setting (shown()), before);
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_TRUE (key ("ctrl+shift+z"));
        EXPECT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == typed; }))
            << "redo gives " << bubbleText (*effect) << state (*main);
        EXPECT_EQ (c.setting (shown()), before) << "redo of the text brings the setting too";
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_TRUE (key ("ctrl+shift+z"));
        EXPECT_TRUE (pumpUntil ([&] { return c.setting (shown()) == after; }))
            << "a second redo gives " << c.setting (shown()) << state (*main);
        EXPECT_EQ (bubbleText (*effect), typed);
        ASSERT_TRUE (waitForRender (*main));
        ASSERT_TRUE (reselectBubble (*main, *effect));
    }
}

// A font chosen in the font box's list with a click, then one click into the editor: the keys
// typed next reach the editor (as they do after a font chosen with Down and Return).
TEST_F (BubbleUndoEndToEnd, KeysReachTheEditorClickedOnceAfterAFontIsChosenWithTheMouse)
{
    GenericAppComponent* main = nullptr;
    auto* effect = startWithABubble (main);
    ASSERT_NE (effect, nullptr);
    const auto editor = shownEditor();
    ASSERT_NE (editor, nullptr);
    auto* bubble = bubbleOf (*effect);
    juce::ComboBox* box = bubble->fontBox.getComponent();
    ASSERT_NE (box, nullptr);
    int font = findInstalledFont ("DejaVu Serif");
    if (font == bubble->currentFont)
        font = findInstalledFont ("DejaVu Sans");
    ASSERT_GT (font, 0) << "the test needs the DejaVu fonts";

    ASSERT_TRUE (clickUntil ([&] { return box; }, [&] { return openListOf (*box) != nullptr; }));
    // The row clicked where it is, its window as it came up (not raised by the test).
    ASSERT_TRUE (tryUntil (
        [&]
        {
            if (auto* list = openListOf (*box); list != nullptr && list->getChildComponent (font - 1) != nullptr)
                clickAt (screenCentre (*list->getChildComponent (font - 1)));
        },
        [&] { return bubble->currentFont == font; }));
    ASSERT_TRUE (pumpUntil ([&] { return openListOf (*box) == nullptr; }));
    ASSERT_TRUE (waitForRender (*main));
    // One click into the editor, its window left as the list's closing left it. On a busy display
    // a press now and then reaches no component of ours at all; only such a click, which did
    // nothing a person could see, is made again. Once a press has reached the editor, the focus
    // must be the editor's and stay there for the keys.
    struct PressCount : juce::MouseListener
    {
        int presses = 0;
        void mouseDown (const juce::MouseEvent&) override { ++presses; }
    } pressesOnEditor;
    editor->addMouseListener (&pressesOnEditor, true);
    const bool pressed = tryUntil ([&] { if (editor != nullptr) clickAt (screenCentre (*editor)); },
                                   [&] { return pressesOnEditor.presses > 0; });
    if (editor != nullptr)
        editor->removeMouseListener (&pressesOnEditor);
    ASSERT_TRUE (pressed) << "no click reached the editor";
    ASSERT_TRUE (pumpUntil ([&] { return editor != nullptr && editor->hasKeyboardFocus (false); }))
        << state (*main);
    key ("ctrl+a");
    typeText ("Keys Landed");
    EXPECT_TRUE (pumpUntil ([&] { return bubble->textEditorString == "Keys Landed"; }))
        << "the editor holds \"" << bubble->textEditorString << "\"" << state (*main);
    screenshot ("bubble-keys-after-font-click.png");
}
