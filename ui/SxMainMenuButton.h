#pragma once
// SxMainMenuButton: a button of the main window's top bar: an icon on a back that is invisible until
// the pointer is over it and dark while pressed. With reportsPressAndRelease set, it tells the main
// component (controlChanged, with itself) when it is pressed, released, and left after a press; the
// receiver reads isDown() at each report (the hold-to-compare button). Message thread only.
#include "ui/SxImageButtons.h"

class SxMainMenuButton : public SxImageButton
{
public:
    // 51 x 30 (half the back artwork); the icon at half its pixel size, centred, taking no clicks.
    SxMainMenuButton (const juce::String& componentName, const juce::Image& icon,
                      const juce::String& tooltip);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    // A disabled button shows its icon faded.
    void enablementChanged() override;

    bool reportsPressAndRelease = false;
    bool pressed = false; // set by a reported press, cleared by the next reported exit

private:
    void report();
    juce::Component* iconView = nullptr; // a child
};
