#pragma once
// SxDialogLookAndFeel: the dark look of the kit's dialog windows (open, save, print, and the alert
// windows they raise): the main window's dark look (its menus and pop-ups) with the kit palette's
// colours for every framework control a dialog holds (labels, text boxes, combo boxes, the file
// browser's list and path box, scroll bars, sliders), a title bar of its own drawn dark with the
// title centred in caption text, and the kit's pill buttons: the button that Return presses
// (sxDrawsAsReturnButton) in the alert blue, the others in the alert grey, a mnemonic letter
// underlined (sxMarkMnemonic). One process-wide
// instance, made on first use, never deleted. Message thread only.
#include "ui/looks/SxMainWindowLookAndFeel.h"

class SxDialogLookAndFeel : public SxMainWindowLookAndFeel
{
public:
    SxDialogLookAndFeel();
    ~SxDialogLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
    // The pill buttons and combo boxes show a ring while they have the keyboard focus.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    juce::Button* createFileBrowserGoUpButton() override;

    // An alert raised from a dialog (its associated component inside one) wears this look too, its
    // icon inside the box as in the main look's alerts; Return and Escape answer it as usual.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
};

// The process-wide dialog look, made on the first call.
SxDialogLookAndFeel& sxDialogLookAndFeel();

// Marks a button as the one that Return presses in its window (a dialog's default button, which
// presses itself rather than through a framework shortcut), so that the look draws it so.
void sxMarkAsReturnButton (juce::Button&);
// Marks a button as a safe answer of a kit question (ui/SxQuestion.h): the look draws it as the one
// Return presses while it has the keyboard focus, and the default one also while no other answer of
// its window has it.
void sxMarkAsQuestionAnswer (juce::Button&, bool isDefault);
bool sxIsQuestionAnswer (const juce::Button&);
// Marks the character at index of a text button's text as its mnemonic: Alt and that letter press
// it, and the look underlines the letter, as the desktop's dialogs show theirs. -1 removes it.
void sxMarkMnemonic (juce::Button&, int index);
// The index of the button's mnemonic character; -1 for none.
int sxMnemonicIndex (const juce::Button&);
// Whether the look draws the button as the one Return presses: a question's answer by the focus as
// above; any other button while it has the keyboard focus, or marked so, or registered for Return
// as a framework shortcut (the framework's own alerts), while no other button of its window has the
// focus (ui/FocusDrawing.h).
bool sxDrawsAsReturnButton (const juce::Button&);
