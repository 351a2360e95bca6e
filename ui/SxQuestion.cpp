#include "ui/SxQuestion.h"

#include "ui/ModalInput.h"
#include "ui/QuitWaitNotice.h"
#include "ui/TypedAhead.h"
#include "ui/looks/SxDialogLookAndFeel.h"
#include "platform/SavesUnderWay.h"

#include <memory>
#include <utility>

namespace
{
// The question's window in the kit's dialog look. A file dropped on a window the question blocks
// goes to that window's drop target when it takes blocked drops (ModalInput.h).
class KitQuestionWindow : public SxModalHooks<juce::AlertWindow>
{
public:
    KitQuestionWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associatedComponent)
        : SxModalHooks<juce::AlertWindow> (title, message, icon, associatedComponent)
    {
        setLookAndFeel (&sxDialogLookAndFeel());
    }
    ~KitQuestionWindow() override { setLookAndFeel (nullptr); }
};

// The keys of a posed question. Listens to the keys that reach the alert window and its answers
// (before a focused answer sees them), and gives the keyboard to the default answer as the window
// comes up. Owned by the question's modal callback, which outlives the window.
class QuestionKeys : public juce::KeyListener, private juce::Timer
{
public:
    QuestionKeys (juce::AlertWindow& window, const std::vector<SxQuestionAnswer>& answers) : alert (&window)
    {
        for (int i = 0; i < static_cast<int> (answers.size()); ++i)
        {
            // The window ends its modal state with the answer's index + 1 (0 when it is closed).
            window.addButton (answers[size_t (i)].text, i + 1);
            auto* button = buttonOf (window, answers[size_t (i)].text);
            jassert (button != nullptr);
            buttons.push_back (button);
            if (answers[size_t (i)].discards)
            {
                button->setWantsKeyboardFocus (false);
                discarding.push_back (true);
                continue;
            }
            discarding.push_back (false);
            if (defaultIndex < 0)
                defaultIndex = i;
            escapeIndex = i;
            sxMarkAsQuestionAnswer (*button, defaultIndex == i);
        }
        jassert (defaultIndex >= 0); // a question needs an answer that keeps what the person has
        for (int i = 0; i < static_cast<int> (answers.size()); ++i)
        {
            keysOf.push_back (keysFor (answers, i));
            // Alt and the first letter answer it: the letter is underlined, as the desktop shows it.
            if (!keysOf.back().empty())
                sxMarkMnemonic (*buttons[size_t (i)], 0);
        }
        window.addKeyListener (this);
        // Before a focused answer's own Return, which would answer as the key goes down.
        for (auto& button : buttons)
            button->addKeyListener (this);
        startTimer (20);
        // A quit kept while the question is up waits for a save that passes through it.
        quitWaits.start (
            [this]
            {
                if (alert == nullptr)
                    return;
                // Below the message, in its font and colour (a component without a name, which
                // the window would caption).
                const auto font = alert->getLookAndFeel().getAlertWindowMessageFont();
                quitWaitsLine = std::make_unique<juce::Label> (juce::String(), sx::quitWaitsLine());
                quitWaitsLine->setComponentID (sx::quitWaitsLineID);
                quitWaitsLine->setFont (font);
                quitWaitsLine->setColour (juce::Label::textColourId,
                                          alert->findColour (juce::AlertWindow::textColourId));
                quitWaitsLine->setSize (font.getStringWidth (quitWaitsLine->getText()) + 12,
                                        juce::roundToInt (font.getHeight()) + 8);
                alert->addCustomComponent (quitWaitsLine.get());
            });
    }

    ~QuestionKeys() override
    {
        if (alert != nullptr)
            alert->removeKeyListener (this);
        for (auto& button : buttons)
            if (button != nullptr)
                button->removeKeyListener (this);
    }

    // The answer a closed window gives (0 from the window itself).
    int answerFor (int modalResult) const { return modalResult <= 0 ? escapeIndex : modalResult - 1; }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (alert == nullptr || !alert->isCurrentlyModal())
            return false;
        // The Quit command's key quits over the question as over the main window.
        if (sx::typedahead::isQuitKey (key))
        {
            sx::typedahead::quit();
            return true;
        }
        if (pendingAnswer >= 0)
            return true; // answered; waiting for the keys to come up
        if (key == juce::KeyPress (juce::KeyPress::escapeKey))
            return answerOnRelease (escapeIndex, key);
        if (key == juce::KeyPress (juce::KeyPress::returnKey))
            return answerOnRelease (drawnChoice(), key);
        if (key.getKeyCode() == juce::KeyPress::tabKey && !key.getModifiers().isCommandDown() &&
            !key.getModifiers().isAltDown())
        {
            moveFocus (key.getModifiers().isShiftDown() ? -1 : 1);
            return true;
        }
        for (int i = 0; i < static_cast<int> (keysOf.size()); ++i)
            for (const auto& k : keysOf[size_t (i)])
                if (key == k)
                    return answerOnRelease (i, key);
        return false;
    }

private:
    static juce::TextButton* buttonOf (juce::AlertWindow& window, const juce::String& text)
    {
        for (auto* child : window.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // Alt and the first letter for every answer; the plain letter too for a safe one. Only a letter
    // that no other answer starts with.
    static std::vector<juce::KeyPress> keysFor (const std::vector<SxQuestionAnswer>& answers, int index)
    {
        const auto letter = juce::CharacterFunctions::toLowerCase (answers[size_t (index)].text[0]);
        if (letter == 0)
            return {};
        for (int i = 0; i < static_cast<int> (answers.size()); ++i)
            if (i != index && juce::CharacterFunctions::toLowerCase (answers[size_t (i)].text[0]) == letter)
                return {};
        std::vector<juce::KeyPress> keys{juce::KeyPress (static_cast<int> (letter), juce::ModifierKeys::altModifier, 0)};
        if (!answers[size_t (index)].discards)
            keys.emplace_back (static_cast<int> (letter));
        return keys;
    }

    // The safe answer drawn as chosen, which Return presses.
    int drawnChoice() const
    {
        for (int i = 0; i < static_cast<int> (buttons.size()); ++i)
            if (!discarding[size_t (i)] && buttons[size_t (i)] != nullptr && sxDrawsAsReturnButton (*buttons[size_t (i)]))
                return i;
        return defaultIndex;
    }

    // The answer is given once its key and the modifiers are up again, so that the window takes
    // their release: the window system sends a release to the window that had the key's press, and
    // the framework, which learns of modifiers from their presses and releases, would hold an Alt
    // released over a window already gone as down, in the next window, until the pointer moved.
    bool answerOnRelease (int index, const juce::KeyPress& key)
    {
        auto* button = buttons[size_t (index)].getComponent();
        if (button == nullptr || !button->isEnabled())
            return false;
        pendingAnswer = index;
        // The answer is on its way from the key's press: a quit made before it is acted on waits.
        answerOnItsWay = std::make_shared<sx::SaveUnderWay>();
        const int code = key.getKeyCode();
        pendingKeyCode = code < 256 ? static_cast<int> (juce::CharacterFunctions::toLowerCase (
                                          static_cast<juce::juce_wchar> (code)))
                                    : code;
        startTimer (10);
        return true;
    }

    void answerIfReleased()
    {
        if (pendingAnswer < 0 || juce::KeyPress::isKeyCurrentlyDown (pendingKeyCode) ||
            juce::ModifierKeys::currentModifiers.isAnyModifierKeyDown())
            return;
        const int index = std::exchange (pendingAnswer, -1);
        if (auto* button = buttons[size_t (index)].getComponent())
            button->triggerClick();
    }

    // Tab: the focus (and the drawn choice with it) to the next safe answer round the question.
    void moveFocus (int step)
    {
        const int count = static_cast<int> (buttons.size());
        int i = drawnChoice();
        for (int n = 0; n < count; ++n)
        {
            i = (i + step + count) % count;
            if (!discarding[size_t (i)])
                break;
        }
        if (auto* button = buttons[size_t (i)].getComponent())
            button->grabKeyboardFocus();
    }

    // Gives the keyboard to the default answer while the window comes up (for two seconds), and
    // answers once the answering keys are up.
    void timerCallback() override
    {
        if (alert == nullptr || !alert->isCurrentlyModal())
        {
            stopTimer();
            return;
        }
        answerIfReleased();
        if (!focusTaken)
        {
            if (alert->isShowing() && !alert->hasKeyboardFocus (true))
            {
                alert->toFront (true);
                if (auto* button = buttons[size_t (defaultIndex)].getComponent())
                    button->grabKeyboardFocus();
            }
            focusTaken = alert->hasKeyboardFocus (true) || ++tries > 100;
        }
        if (focusTaken && pendingAnswer < 0)
            stopTimer();
    }

    juce::Component::SafePointer<juce::AlertWindow> alert;
    std::vector<juce::Component::SafePointer<juce::TextButton>> buttons;
    std::vector<bool> discarding;
    std::vector<std::vector<juce::KeyPress>> keysOf;
    int defaultIndex = -1;
    int escapeIndex = -1;
    int tries = 0;
    bool focusTaken = false;
    int pendingAnswer = -1; // given once pendingKeyCode and the modifiers are up
    int pendingKeyCode = 0;
    std::unique_ptr<juce::Label> quitWaitsLine; // in the window once shown; outlives it
    sx::QuitWaitNotice quitWaits;

public:
    std::shared_ptr<sx::SaveUnderWay> answerOnItsWay; // from an answering key's press
};
} // namespace

void sxPoseQuestion (juce::AlertWindow* alert, const std::vector<SxQuestionAnswer>& answers,
                     std::function<void (int)> answered)
{
    jassert (alert != nullptr && !answers.empty());
    auto keys = std::make_shared<QuestionKeys> (*alert, answers);
    // The answer is acted on in a message of its own, not inside the framework's walk over the
    // modal components that ended: an answer that runs a modal loop (a save behind an activity
    // window) would have that walk go on over a list the loop has shortened.
    alert->enterModalState (true,
                            juce::ModalCallbackFunction::create (
                                [answered = std::move (answered), keys] (int result)
                                {
                                    // On its way until the owner has been told (a save it starts is
                                    // under way from the answer: platform/SavesUnderWay.h).
                                    auto onItsWay = std::exchange (keys->answerOnItsWay, nullptr);
                                    if (onItsWay == nullptr)
                                        onItsWay = std::make_shared<sx::SaveUnderWay>();
                                    if (answered)
                                        juce::MessageManager::callAsync (
                                            [answered, answer = keys->answerFor (result), onItsWay]
                                            { answered (answer); });
                                }),
                            true);
}

juce::AlertWindow* sxAskQuestion (const juce::String& title, const juce::String& message,
                                  const std::vector<SxQuestionAnswer>& answers,
                                  juce::Component* associatedComponent, std::function<void (int)> answer,
                                  juce::MessageBoxIconType icon)
{
    auto* alert = new KitQuestionWindow (title, message, icon, associatedComponent);
    sxPoseQuestion (alert, answers, std::move (answer));
    return alert;
}
