#pragma once
// SxNamingDialog: a dialog that slides down from the top edge of the main component and asks for a
// name (at most 20 letters, digits, '_', '-' and spaces). Tab goes round its name box and buttons;
// the button with the keyboard focus shows a ring and Return presses it, and Ok, the default,
// otherwise. Ok or Return slides it up and then tells
// its callback the name through a posted SxNameDialogPassMessage; Cancel or Escape slides it up and
// deletes it without a word. From Ok or Return until the callback has been told, the name is on its
// way (a save it starts is under way from the person's Return: platform/SavesUnderWay.h); the
// callback may take that on with takeSaveOnItsWay, through a question it asks before the save. A
// quit kept while the dialog is up is shown on it (ui/QuitWaitNotice.h). It is a beeping modal
// panel from its construction until the close starts; a close while it is still sliding is
// ignored.
//
// Create it with new and drop the pointer: it adds itself to the main component and deletes itself
// (or is deleted by the message that reports the name). Message thread only.
#include "ui/EaseComponentAnimator.h"
#include "ui/QuitWaitNotice.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxPanelComponent.h"
#include "platform/SavesUnderWay.h"

#include <memory>

class SxNamingDialog;

// The owner of a naming dialog; told the entered name (possibly empty) after Ok.
class SxNamingDialogCallback
{
public:
    virtual void nameEntered (const juce::String& name, SxNamingDialog* dialog) = 0;

protected:
    ~SxNamingDialogCallback() = default;
};

// Where the dialog's parts go and what its box accepts; the defaults are the naming dialog's.
struct SxNamingDialogLayout
{
    juce::String boundsExpression = "(parent.width / 2) - (width / 2), -151, left+400, top+150";
    int nameBoxTop = 60;
    int maximumLength = 20;
    juce::String allowedCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";
    // Empty: the prompt is a one-line caption centred near the top. Otherwise a read-only,
    // word-wrapped white text block in these bounds.
    juce::String promptBlockBounds;
};

class SxNamingDialog : public SxDialogPanelComponent,
                       public juce::Button::Listener,
                       public juce::ChangeListener
{
public:
    SxNamingDialog (const juce::String& componentName, SxNamingDialogCallback* callback,
                    const juce::String& prompt, const SxNamingDialogLayout& layout = {});

    // Slides the dialog up and ends its modal state; `button` says how it ended (Ok: the name is
    // reported). Does nothing while the dialog is still sliding, or once it is closing.
    virtual void close (juce::Button* button);
    // The end of the closing slide.
    virtual void animationFinished();

    void buttonClicked (juce::Button* button) override { close (button); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { animationFinished(); }
    // Escape closes as Cancel, Return as Ok (a focused button takes Return first); Tab moves the
    // focus round the dialog; other keys are not used.
    bool keyPressed (const juce::KeyPress& key) override;

    // The save the name starts, on its way from Ok or Return: inside nameEntered, the callback
    // takes it over to carry it through the question it asks before saving (answered Cancel, it is
    // cancelled), or to fail it when it refuses the name and says why. Not taken, it ends once
    // nameEntered returns. Null outside nameEntered.
    std::shared_ptr<sx::SaveUnderWay> takeSaveOnItsWay() { return std::move (nameOnItsWay); }

    static constexpr int maximumNameLength = 20;
    static constexpr const char* allowedCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ";

    SxNamingDialogCallback* callback = nullptr; // not owned
    EaseComponentAnimator animator;
    juce::TextEditor* nameBox = nullptr;            // "presetNameBox", a child
    SxRoundRectangleButton* okButton = nullptr;     // "savePresetDoneButton", a child
    SxRoundRectangleButton* cancelButton = nullptr; // "cancelPresetDoneButton", a child
    juce::Button* pressedButton = nullptr;          // the button that closed the dialog
    bool closing = false;                           // set by the first close that is not ignored

protected:
    // Deleted only by itself or the message that reports its name.
    ~SxNamingDialog() override;

private:
    friend class SxNameDialogPassMessage;
    void deleteLater();
    // From Ok until the message carries it, and again while the callback is told.
    std::shared_ptr<sx::SaveUnderWay> nameOnItsWay;
    sx::QuitWaitNotice quitWaits;
};

// Carries the entered name to the message thread's next turn, then deletes the dialog.
class SxNameDialogPassMessage : public juce::CallbackMessage
{
public:
    SxNameDialogPassMessage (SxNamingDialog* dialog, const juce::String& name);
    // Focuses the canvas, tells the dialog's callback the name, deletes the dialog. Nothing when the
    // dialog has gone meanwhile.
    void messageCallback() override;

    juce::Component::SafePointer<SxNamingDialog> dialog;
    juce::String name;
    std::shared_ptr<sx::SaveUnderWay> nameOnItsWay; // until the callback has been told
};
