// A text bubble's typed text as a step of undo, in the product's own window by real key and pointer
// input (xdotool): add a bubble, type its text and press Return, click the board; Ctrl+Z brings
// back the bubble's first text (the bubble stays), Ctrl+Shift+Z the typed one; a brush stroke over
// the bubble then is undone on its own, the text staying. A letter typed and then an edit made by
// clicking another of the bubble's controls are two steps, the text first. And keys typed after a
// font was chosen in the font box's list with the mouse and the editor clicked once reach the
// editor. A bubble is selected again by a click on it after a click beside the board or on the
// photo around it, in a new board and in a project opened again, and takes the keys typed then.
// The first bubble of a fresh start names its font in the font box, whatever font it drew.
#include "RealInputFixture.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/OrvixMainWindow.h"
#include "model/LayerManager.h"
#include "model/SxTransform.h"
#include "support/ProjectReads.h"
#include "support/CameraPhoto.h"
#include "tools/SxToolLayoutController.h"
#include "effects/chalkboard/InstalledFonts.h"
#include "ui/SegmentController.h"
#include "ui/SxChipSliders.h"

#include <gtest/gtest.h>

#include <optional>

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
    // controls showing; the board's effect, or null (the failure reported) when a step fails. With
    // draws given, the bubble's random choices (text, font, place) are made from them.
    ChalkboardEffect* startWithABubble (GenericAppComponent*& main, std::function<float()> draws = nullptr)
    {
        const auto photo =
            sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01");
        main = startApplication();
        if (main != nullptr && windowSize.has_value())
            app->getMainWindow()->setSize (windowSize->x, windowSize->y);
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
        std::optional<ScopedEffectRandom> drawn;
        if (draws != nullptr)
            drawn.emplace (std::move (draws));
        const bool added = clickUntil ([&] { return effect->addFunBubbleButton.getComponent(); },
                                       [&] { return bubbleOf (*effect) != nullptr; });
        drawn.reset();
        if (!added || !waitForRender (*main))
        {
            ADD_FAILURE() << "no bubble was added";
            return nullptr;
        }
        return effect;
    }

    // The font chosen in the bubble's font box with the mouse: the box clicked, then the list's row
    // clicked where it is, its window as it came up (not raised by the test); false when the font
    // never became the bubble's or the list never closed.
    bool chooseFontWithTheMouse (GenericAppComponent& main, SxChalkboardBubbleItem& bubble,
                                 juce::ComboBox& box, int font)
    {
        if (!clickUntil ([&] { return &box; }, [&] { return openListOf (box) != nullptr; }))
            return false;
        if (!tryUntil (
                [&]
                {
                    if (auto* list = openListOf (box);
                        list != nullptr && list->getChildComponent (font - 1) != nullptr)
                        clickAt (screenCentre (*list->getChildComponent (font - 1)));
                },
                [&] { return bubble.currentFont == font; }))
            return false;
        return pumpUntil ([&] { return openListOf (box) == nullptr; }) && waitForRender (main);
    }

    // The main window's size for the board, when a test asks for one; the product's own otherwise.
    std::optional<juce::Point<int>> windowSize;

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
// typed next reach the editor (as they do after a font chosen with Down and Return). Before that
// click the arrow keys move the bubble, not through the fonts.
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

    ASSERT_TRUE (chooseFontWithTheMouse (*main, *bubble, *box, font));
    // The box passes the keys on: the arrow keys move the selected bubble and leave its font (kept
    // by the box, also once a dialog had come and gone, they stepped it to its neighbour in the list).
    ASSERT_EQ (main->getActiveTool(), effect->placementTool.getComponent());
    const float x0 = bubble->center.x;
    key ("Left Left");
    EXPECT_TRUE (pumpUntil ([&] { return bubble->center.x <= x0 - 2.0f; }))
        << "the arrow keys did not move the bubble" << state (*main);
    EXPECT_EQ (bubble->currentFont, font);
    EXPECT_EQ (box->getSelectedId(), font);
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

// A click on the bubble selects it again after a click beside the board (nothing selected) or one
// on the photo around it (the photo object selected), and the keys typed then reach its text; the
// same in the board saved as a project and opened again. Selecting the bubble put it first in the
// objects' list, under the photo object for a click that looked from the end of the list, though
// the bubble is in plain sight.
TEST_F (BubbleUndoEndToEnd, AClickSelectsTheBubbleAgainAfterAClickElsewhereAndInAReopenedProject)
{
    windowSize = juce::Point<int> (1024, 660);
    GenericAppComponent* main = nullptr;
    // Every draw in the middle: the bubble lies in the middle of the board, away from the photo
    // object's corners and buttons.
    auto* effect = startWithABubble (main, [] { return 0.5f; });
    ASSERT_NE (effect, nullptr);
    const auto project = folder.child ("Bubble Board.jhp");
    const juce::StringArray texts{"Back At Noon", "Gone Fishing", "Ring Twice", "Out Till Six"};
    int typed = 0;
    for (const bool reopened : {false, true})
    {
        SCOPED_TRACE (reopened ? "the project opened again" : "the new board");
        if (reopened)
        {
            juce::String error;
            ASSERT_TRUE (main->saveProject (project, error)) << error;
            ASSERT_TRUE (sxtest::loadProjectNow (*main, project));
            ASSERT_TRUE (waitForRender (*main));
            effect = dynamic_cast<ChalkboardEffect*> (main->getLayerManager()->getFirstEffectLayer());
            ASSERT_NE (effect, nullptr);
        }
        auto& canvas = *main->getDocument();
        const auto selected = [&effect] {
            return effect->currentItem != nullptr ? effect->currentItem->getClassName()
                                                  : juce::String ("nothing");
        };
        SxFunItem* photo = nullptr;
        for (auto* item : effect->getItems())
            if (auto* image = dynamic_cast<SxChalkboardImageItem*> (item);
                image != nullptr && image->getClassName() == "ChalkboardImageItem" &&
                !image->savePlacementImageToPreset)
                photo = image;
        ASSERT_NE (photo, nullptr) << "no photo object";
        ASSERT_NE (bubbleOf (*effect), nullptr) << "the bubble is gone";

        // Where to click: the grey beside the board, and the board halfway between its shown
        // left edge and the bubble's, at the bubble's height.
        const auto view = canvas.getScreenBounds().reduced (4);
        const SxPoint size = canvas.getImageSize();
        const auto board =
            juce::Rectangle<int> (onScreen (canvas, 0.0f, 0.0f), onScreen (canvas, size.x, size.y));
        const auto bubbleShown = bubbleInView (canvas, *bubbleOf (*effect));
        const auto shownBoard = board.getIntersection (view);
        std::optional<juce::Point<int>> beside;
        if (board.getX() - view.getX() > 8)
            beside = juce::Point<int> ((view.getX() + board.getX()) / 2, view.getCentreY());
        else if (view.getRight() - board.getRight() > 8)
            beside = juce::Point<int> ((view.getRight() + board.getRight()) / 2, view.getCentreY());
        else if (board.getY() - view.getY() > 8)
            beside = juce::Point<int> (view.getCentreX(), (view.getY() + board.getY()) / 2);
        else if (view.getBottom() - board.getBottom() > 8)
            beside = juce::Point<int> (view.getCentreX(), (view.getBottom() + board.getBottom()) / 2);
        ASSERT_TRUE (beside.has_value()) << "the board fills the canvas: no grey beside it (board "
                                         << board.toString() << ", canvas " << view.toString() << ")";
        const juce::Point<int> onPhoto ((shownBoard.getX() + bubbleShown.getX()) / 2,
                                        bubbleShown.getCentreY());
        ASSERT_GT (bubbleShown.getX() - shownBoard.getX(), 40) << "no board beside the bubble";

        const struct
        {
            const char* where;
            juce::Point<int> at;
            SxFunItem* selects;
        } elsewhere[] = {{"beside the board", *beside, nullptr},
                         {"on the photo beside the bubble", onPhoto, photo}};
        for (const auto& e : elsewhere)
        {
            SCOPED_TRACE (e.where);
            ASSERT_TRUE (tryUntil ([&] { clickAt (e.at); }, [&] { return effect->currentItem == e.selects; }))
                << "the click elsewhere selected " << selected();
            ASSERT_TRUE (waitForRender (*main));
            screenshot (juce::String ("bubble-again-") + (reopened ? "reopened-" : "") +
                        juce::String (typed) + "-elsewhere");

            // The bubble's middle: the selection changes, to the bubble.
            auto* bubble = bubbleOf (*effect);
            const auto onBubble = bubbleInView (canvas, *bubble).getCentre();
            ASSERT_TRUE (
                tryUntil ([&] { clickAt (onBubble); }, [&] { return effect->currentItem != e.selects; }))
                << "the click on the bubble changed nothing";
            EXPECT_EQ (effect->currentItem, bubble) << "the click on the bubble selected " << selected();
            ASSERT_TRUE (bubble->isSelected);

            // Its editor takes the keys typed.
            const auto editor = shownEditor();
            ASSERT_NE (editor, nullptr);
            ASSERT_TRUE (clickUntil ([&] { return editor.getComponent(); },
                                     [&] { return editor != nullptr && editor->hasKeyboardFocus (false); }));
            key ("ctrl+a");
            typeText (texts[typed]);
            key ("Return");
            EXPECT_TRUE (pumpUntil ([&] { return bubbleText (*effect) == texts[typed]; }))
                << bubbleText (*effect);
            ASSERT_TRUE (waitForRender (*main));
            screenshot (juce::String ("bubble-again-") + (reopened ? "reopened-" : "") +
                        juce::String (typed) + "-typed");
            ++typed;
        }
    }
}

// The first bubble of a fresh start names its font in the font box. Every random draw at 0 gave
// it the framework's default font, which the box does not list: the box stayed blank while the
// board wrote the text in a font.
TEST_F (BubbleUndoEndToEnd, TheFirstBubblesFontBoxNamesItsFont)
{
    windowSize = juce::Point<int> (1024, 660);
    GenericAppComponent* main = nullptr;
    auto* effect = startWithABubble (main, [] { return 0.0f; });
    ASSERT_NE (effect, nullptr);
    auto* bubble = bubbleOf (*effect);
    ASSERT_NE (bubble, nullptr);
    juce::ComboBox* box = bubble->fontBox.getComponent();
    ASSERT_NE (box, nullptr);
    scrollIntoView (*box);
    ASSERT_TRUE (waitForRender (*main));
    const int fonts = static_cast<int> (installedFonts().size());
    EXPECT_TRUE (bubble->currentFont >= 1 && bubble->currentFont <= fonts)
        << "font " << bubble->currentFont << " of " << fonts << ", " << bubble->getFont().getTypefaceName();
    EXPECT_EQ (box->getSelectedId(), bubble->currentFont);
    EXPECT_EQ (box->getText(), bubble->getFont().getTypefaceName());

    // On the screen, the box's text shows: pixels unlike the box's own colour left of its arrow.
    const auto shot = grabScreen ("bubble-first-font-box");
    const auto area = box->getScreenBounds().reduced (4).withTrimmedRight (box->getHeight());
    ASSERT_TRUE (shot.getBounds().contains (area));
    const juce::Colour face = shot.getPixelAt (area.getX(), area.getY());
    int written = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = shot.getPixelAt (x, y);
            written += std::abs (p.getBrightness() - face.getBrightness()) > 0.25f ? 1 : 0;
        }
    EXPECT_GT (written, 30) << "the box shows no text";
}
