#pragma once
// SxActivityContainer: the busy overlay: a translucent rounded box with a spinner and a status
// line. The frame shows it for its busy state and inside its modal activity windows. Message
// thread only.
#include "ui/ActivityIndicator.h"
#include "ui/SxComponent.h"

#include <functional>

class SxActivityContainer : public SxComponent
{
public:
    // 236 x 169: the background picture at half size, the spinner at (65, 15, 100, 100) and the
    // status line centred at 80 % of the height.
    SxActivityContainer();

    // The status line.
    void setTitle (const juce::String& text);
    juce::String getTitle() const { return label->getText(); }
    // A short line in smaller type under the status line (what the wait means: a quit waits for
    // the save); none when empty.
    void setNote (const juce::String& text);
    juce::String getNote() const { return note->getText(); }
    void startActivity() { indicator->start(); }
    void stopActivity() { indicator->stop(); }
    // True: the spinner shows its still picture and does not turn.
    void setIndicatorValue (bool still) { indicator->setStill (still); }

    juce::Label* label = nullptr;           // the status line, a child
    juce::Label* note = nullptr;            // the line under it, a child
    ActivityIndicator* indicator = nullptr; // a child

    // Makes the overlay give way to the person's input while it is a modal panel: a mouse button
    // pressed anywhere (the pointer goes through the overlay to what lies under it), or a key
    // pressed (a modal component takes the keys of the components it blocks), calls giveWay first;
    // pointer moves, wheel turns, releases, drops and modifier keys alone do not. The call may end
    // the overlay's modal state and delete the overlay; when it ended it, the input goes on as if
    // the overlay had not been there (ModalInput.h: the press reaches the component under the
    // pointer, the key the focused component and the command keys). Without it (the default), or
    // when the call leaves the overlay modal, the input is blocked as by every modal panel.
    void setGivesWayToInput (std::function<void()> giveWay);

    ~SxActivityContainer() override;
    void visibilityChanged() override;

protected:
    void modalInputAttempt() override;
    bool keyStateChanged (bool isKeyDown) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    // Offers the input to giveWayToInput; true when the overlay is no longer modal afterwards (it
    // may be deleted then).
    bool gaveWayToInput();

    // The keys it kept go to the dialog opened after it.
    void handOverTypedKeys();

    std::function<void()> giveWayToInput;
    bool keptKeys = false;
};
