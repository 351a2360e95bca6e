// The keys of the kit's questions: Return presses the answer drawn as chosen, which Tab and
// Shift+Tab move round the safe answers only; an answer that discards is taken by Alt and its
// letter, never by Return, Escape, a plain letter or a closed window. Keys go in through
// the alert's peer, to the focused component, as the window system delivers them.
#include "WindowTestSupport.h"
#include "support/WaitUntil.h"
#include "ui/SxQuestion.h"
#include "ui/looks/SxDialogLookAndFeel.h"
#include "ui/looks/SxKitPalette.h"
#include "ui/looks/SxMainLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::TextButton* questionButton (juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

// The answers drawn as the one Return presses, joined by "+".
juce::String drawnAsChosen (juce::AlertWindow& alert, const std::vector<SxQuestionAnswer>& answers)
{
    juce::StringArray drawn;
    for (const auto& answer : answers)
        if (auto* button = questionButton (alert, answer.text); button != nullptr && sxDrawsAsReturnButton (*button))
            drawn.add (answer.text);
    return drawn.joinIntoString ("+");
}
} // namespace

TEST (QuestionKeys, ReturnPressesWhatIsDrawnAndOnlyAltOrAClickTakesADiscardingAnswer)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey),
        tab (juce::KeyPress::tabKey), shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    const auto alt = [] (char letter) { return juce::KeyPress (letter, juce::ModifierKeys::altModifier, 0); };
    const std::vector<SxQuestionAnswer> saveFirst{{"Yes", false}, {"No", true}, {"Cancel", false}};
    // The discarding answer last, where Escape would take it were Escape the last button's.
    const std::vector<SxQuestionAnswer> keepOrDiscard{{"Keep", false}, {"Discard", true}};
    constexpr int none = -1; // the question stays up
    const struct
    {
        const char* name;
        const std::vector<SxQuestionAnswer>* answers;
        std::vector<juce::KeyPress> moves; // keys before the answering one
        const char* drawn;                 // drawn as chosen after the moves
        std::optional<juce::KeyPress> key; // none: the window is closed
        int answer;
    } rows[] = {
        {"Return", &saveFirst, {}, "Yes", returnKey, 0},
        {"Tab, Return", &saveFirst, {tab}, "Cancel", returnKey, 2},
        {"Tab, Tab, Return", &saveFirst, {tab, tab}, "Yes", returnKey, 0},
        {"Shift+Tab, Return", &saveFirst, {shiftTab}, "Cancel", returnKey, 2},
        {"Tab, Shift+Tab, Return", &saveFirst, {tab, shiftTab}, "Yes", returnKey, 0},
        {"n", &saveFirst, {}, "Yes", juce::KeyPress ('n'), none},
        {"Shift+N", &saveFirst, {}, "Yes", juce::KeyPress ('N', juce::ModifierKeys::shiftModifier, 0), none},
        {"Alt+N", &saveFirst, {}, "Yes", alt ('n'), 1},
        {"Tab, Alt+N", &saveFirst, {tab}, "Cancel", alt ('n'), 1},
        {"y", &saveFirst, {}, "Yes", juce::KeyPress ('y'), 0},
        {"c", &saveFirst, {}, "Yes", juce::KeyPress ('c'), 2},
        {"Alt+C", &saveFirst, {}, "Yes", alt ('c'), 2},
        {"Escape", &saveFirst, {}, "Yes", escapeKey, 2},
        {"closed", &saveFirst, {}, "Yes", std::nullopt, 2},
        {"Keep: Tab, Return", &keepOrDiscard, {tab}, "Keep", returnKey, 0},
        {"Keep: Escape", &keepOrDiscard, {}, "Keep", escapeKey, 0},
        {"Keep: closed", &keepOrDiscard, {}, "Keep", std::nullopt, 0},
        {"Keep: d", &keepOrDiscard, {}, "Keep", juce::KeyPress ('d'), none},
        {"Keep: Alt+D", &keepOrDiscard, {}, "Keep", alt ('d'), 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        std::vector<int> answers;
        juce::Component::SafePointer<juce::AlertWindow> alert (
            sxAskQuestion ("Question", "Sure?", *row.answers, nullptr, [&] (int a) { answers.push_back (a); }));
        ASSERT_NE (alert, nullptr);
        // The question takes the keyboard as it shows: the default answer has it.
        ASSERT_TRUE (sxtest::waitUntil ([&] { return alert->hasKeyboardFocus (true); }));
        auto* discarding = questionButton (*alert, row.answers->at (1).text);
        ASSERT_NE (discarding, nullptr);
        EXPECT_FALSE (discarding->getWantsKeyboardFocus());
        for (const auto& move : row.moves)
            alert->getPeer()->handleKeyPress (move);
        EXPECT_EQ (drawnAsChosen (*alert, *row.answers), row.drawn);
        if (row.key.has_value())
            alert->getPeer()->handleKeyPress (*row.key);
        else
            alert->exitModalState (0); // as the window's close button does
        if (row.answer == none)
        {
            sxtest::waitUntil ([] { return false; }, 200); // a short look for an answer that must not come
            EXPECT_TRUE (answers.empty()) << "answered " << answers.front();
            alert->exitModalState (0);
        }
        else
        {
            ASSERT_TRUE (sxtest::waitUntil ([&] { return !answers.empty(); })) << "no answer";
            EXPECT_EQ (answers, std::vector<int> ({row.answer}));
        }
        ASSERT_TRUE (sxtest::waitUntil ([&] { return alert == nullptr; })) << "the question stayed";
    }
}

// The answer Return presses stands out in the kit's blue, and the blue follows Tab, in the dialog
// look every question wears and in the main look.
TEST (QuestionKeys, TheChosenAnswerIsDrawnInBlueAndFollowsTheFocus)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    SxMainLookAndFeel mainLook;
    // The program's default look while the test runs, as the main component makes it.
    struct DefaultLook
    {
        explicit DefaultLook (juce::LookAndFeel& look) { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
        ~DefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    } defaultLook (mainLook);
    const std::vector<SxQuestionAnswer> answers{{"Yes", false}, {"No", true}, {"Cancel", false}};
    // How far the pill's colour is from the kit's blue, inside its left end.
    const auto blueDistance = [] (const juce::Image& snapshot, juce::Component& button)
    {
        const auto c = snapshot.getPixelAt (button.getX() + 8, button.getBounds().getCentreY());
        const juce::Colour blue (sx::palette::alertButtonBlue);
        return std::abs (c.getRed() - blue.getRed()) + std::abs (c.getGreen() - blue.getGreen()) +
               std::abs (c.getBlue() - blue.getBlue());
    };
    for (const bool dialogLook : {true, false})
    {
        SCOPED_TRACE (dialogLook ? "dialog look" : "main look");
        std::vector<int> given;
        juce::AlertWindow* made = nullptr;
        if (dialogLook)
            made = sxAskQuestion ("Question", "Sure?", answers, nullptr, [&] (int a) { given.push_back (a); });
        else
        {
            made = mainLook.createAlertWindow ("Question", "Sure?", {}, {}, {}, juce::MessageBoxIconType::WarningIcon, 0,
                                               nullptr);
            sxPoseQuestion (made, answers, [&] (int a) { given.push_back (a); });
        }
        juce::Component::SafePointer<juce::AlertWindow> alert (made);
        ASSERT_TRUE (sxtest::waitUntil ([&] { return alert->hasKeyboardFocus (true); }));
        auto* yes = questionButton (*alert, "Yes");
        auto* no = questionButton (*alert, "No");
        auto* cancel = questionButton (*alert, "Cancel");
        for (const char* chosen : {"Yes", "Cancel"})
        {
            SCOPED_TRACE (chosen);
            const auto snapshot = alert->createComponentSnapshot (alert->getLocalBounds(), true, 1.0f);
            auto* drawn = juce::String (chosen) == "Yes" ? yes : cancel;
            auto* other = drawn == yes ? cancel : yes;
            EXPECT_LT (blueDistance (snapshot, *drawn), 120);
            EXPECT_GT (blueDistance (snapshot, *other), blueDistance (snapshot, *drawn) + 120);
            EXPECT_GT (blueDistance (snapshot, *no), blueDistance (snapshot, *drawn) + 120);
            alert->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey));
        }
        alert->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (sxtest::waitUntil ([&] { return alert == nullptr; }));
        EXPECT_EQ (given, std::vector<int> ({2}));
    }
}

// Alt and an answer's first letter take it, and the letter shows underlined on its button, as the
// desktop's dialogs show their mnemonics ("Replace" with its R); answers that share a first letter,
// which no Alt key takes, show none. Each answer is compared with a plain button of its text drawn
// in the same look: only the line under the R differs.
TEST (QuestionKeys, TheLetterAltTakesIsUnderlined)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (!sxtest::haveDisplay())
        GTEST_SKIP() << "needs a display";
    const std::vector<SxQuestionAnswer> answers{{"Replace", true}, {"Cancel", false}, {"Continue", false}};
    juce::Component::SafePointer<juce::AlertWindow> alert (
        sxAskQuestion ("Replace File?", "Sure?", answers, nullptr, [] (int) {}));
    ASSERT_TRUE (sxtest::waitUntil ([&] { return alert->hasKeyboardFocus (true); }));
    for (const auto& [text, underlined] : {std::pair{"Replace", true}, std::pair{"Continue", false}})
    {
        SCOPED_TRACE (text);
        auto* answer = questionButton (*alert, text);
        ASSERT_NE (answer, nullptr);
        ASSERT_FALSE (sxDrawsAsReturnButton (*answer)); // a grey pill, as the plain button
        juce::TextButton plain (text);
        plain.setLookAndFeel (&sxDialogLookAndFeel());
        plain.setSize (answer->getWidth(), answer->getHeight());
        const auto shown = answer->createComponentSnapshot (answer->getLocalBounds(), true, 1.0f);
        const auto bare = plain.createComponentSnapshot (plain.getLocalBounds(), true, 1.0f);
        plain.setLookAndFeel (nullptr);
        juce::Rectangle<int> differing;
        int count = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != bare.getPixelAt (x, y))
                {
                    differing =
                        count++ == 0 ? juce::Rectangle<int> (x, y, 1, 1) : differing.getUnion ({x, y, 1, 1});
                }
        if (!underlined)
        {
            EXPECT_EQ (count, 0) << "drawn otherwise than a plain button";
            continue;
        }
        // A line as wide as the R, under the text's middle, left of the button's centre.
        const int letterWidth = juce::roundToInt (juce::Font (13.0f).getStringWidthFloat ("R"));
        EXPECT_GE (differing.getWidth(), letterWidth - 2) << "no line under the R";
        EXPECT_LE (differing.getWidth(), letterWidth + 2);
        EXPECT_LE (differing.getHeight(), 2);
        EXPECT_GT (differing.getY(), answer->getHeight() / 2);
        EXPECT_LT (differing.getRight(), answer->getWidth() / 2);
    }
    alert->exitModalState (0);
    ASSERT_TRUE (sxtest::waitUntil ([&] { return alert == nullptr; }));
}
