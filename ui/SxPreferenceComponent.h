#pragma once
// SxPreferenceComponent: the content of the preferences sheet: where the save panel starts (the
// photo's folder or the last folder saved to; exactly one of the two boxes is checked), whether
// tooltips show, the canvas's background colour and a button that rebuilds the built-in presets.
// Every change is written to the user settings and the file is saved at once; the Done button is
// reported to the main component, which closes the sheet.
//
// Keys: the panel wants the keyboard (the frame gives it once the sheet is up). Tab and Shift+Tab go round
// its controls (the three check boxes, the colour chip, the rebuild button, Done), a ring showing which has
// the focus. Space toggles a check box; Return presses the focused button (the chip, the rebuild button,
// Done) and Done anywhere else, Done being drawn filled while Return presses it; Escape is Done too. Message
// thread only.
#include "imaging/SxPackedColor.h"
#include "ui/FocusDrawing.h"
#include "ui/SxCheckbox.h"
#include "ui/SxColorPicker.h"
#include "ui/SxComponent.h"

class SxPreferenceComponent : public SxComponent,
                              public juce::Button::Listener,
                              public SxControlChangedCallback,
                              public SxColorPickerCallback
{
public:
    SxPreferenceComponent();

    // "savePreferenceDoneButton" and "cancelPreferenceButton" go to the main component,
    // "rebuildButton" rebuilds the built-in presets; other buttons are ignored.
    void buttonClicked (juce::Button* button) override;
    // A check box or the colour chip changed: the matching settings are written and saved.
    void controlChanged (juce::Component* control) override;
    void colorChanged (juce::Button*, SxPackedColor) override {}
    // Escape and Return close the sheet as Done does (every change is already saved), unless a
    // focused button took Return; Tab moves the focus round the panel.
    bool keyPressed (const juce::KeyPress& key) override;

    SxPackedColor backgroundColour = 0; // bound to the colour chip
    SxCheckbox* imageLocationBox = nullptr;
    SxCheckbox* saveLocationBox = nullptr;
    SxCheckbox* toolTipsBox = nullptr;
    SxLabelColorPicker* colourChip = nullptr;
    juce::Button* doneButton = nullptr;

private:
    SxFocusRings focusRings{*this}; // the kit's buttons draw no focus of their own
};
