#pragma once
// SxDialogLookAndFeel: the dark look of the kit's dialog windows (open, save, print, and the alert
// windows they raise): the main window's dark look (its menus and pop-ups) with the kit palette's
// colours for every framework control a dialog holds (labels, text boxes, combo boxes, the file
// browser's list and path box, scroll bars, sliders), a title bar of its own drawn dark with the
// title centred in caption text, and the kit's pill buttons: the button that Return presses in the
// alert blue, the others in the alert grey. One process-wide instance, made on first use, never
// deleted. Message thread only.
#include "ui/looks/SxMainWindowLookAndFeel.h"

class SxDialogLookAndFeel : public SxMainWindowLookAndFeel
{
public:
    SxDialogLookAndFeel();
    ~SxDialogLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool isMouseOverButton, bool isButtonDown) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    juce::Button* createFileBrowserGoUpButton() override;
};

// The process-wide dialog look, made on the first call.
SxDialogLookAndFeel& sxDialogLookAndFeel();
