#pragma once
// SxMainLookAndFeel: the look of the whole program. The main component sets it on itself and makes
// it the default look, so every component, tooltip and pop-up menu without a look of its own draws
// with it. It is the framework's V2 look with its standard colour table; it replaces the alert
// sound (silent while a silent modal panel is up), the tooltip, the drawing of pop-up menus and
// the menu bar, and marks a question's chosen answer.
//
// SxNoDisableButton: the main look whose labels keep full opacity when disabled (the pop-over combo
// box's heading entries). One process-wide instance, made on first use, never deleted.
//
// The colours the kit draws with are collected in ui/looks/SxKitPalette.h. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainLookAndFeel() = default;
    ~SxMainLookAndFeel() override;

    // The system's alert sound, only while the main component's alert-sound flag is set (or there is
    // no main component).
    void playAlertSound() override;

    // The pop-up background colour with a faint line every third row.
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent&) override;

    // The tooltip's size: the laid-out text (13-point bold, balanced lines of at most 300 points)
    // plus 8 each way, truncated.
    virtual void getTooltipSize (const juce::String& tipText, int& width, int& height);
    // The size above, placed next to the pointer as the framework places tooltips.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    // A dark body with a white frame and white text from (4, 3).
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // The V2 glass button; a question's answer that Return presses (sxDrawsAsReturnButton) in the
    // kit's alert blue, so that the chosen answer stands out from the others.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;

    // The V2 alert box, with its icon wholly inside the box (alertIconArea) instead of hanging over
    // its top-left corner.
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
};

// Where an alert of the given size draws its icon: a square in the left margin that the alert
// leaves for it (80 pixels), 14 pixels in from the top and left, at most 56 pixels and ending 8
// pixels above buttonsTop (the top of the alert's buttons, or its height without buttons).
juce::Rectangle<int> alertIconArea (juce::Rectangle<int> alertBounds, int buttonsTop);

// The main look's alert box, for any look: the alert's colours, its icon in alertIconArea, the text
// beside it and an outline.
void drawAlertBoxIconInside (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                             juce::TextLayout&);

class SxNoDisableButton : public SxMainLookAndFeel
{
public:
    // As the V2 label, but a disabled label keeps its full text and outline colours.
    void drawLabel (juce::Graphics&, juce::Label&) override;
};

// The process-wide SxNoDisableButton, made on the first call.
SxNoDisableButton* getNoDisableLookAndFeel();
