#pragma once
// SxMainWindowLookAndFeel: the dark look of the main window itself: the menu bar inside the window
// (always, on this platform), the pop-up menus opened from it, and bubbles whose look comes from
// the window. Light grey text on dark grey, where the main look draws menus black on white. The V2
// look with its standard colour table; the main window makes one and keeps it. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainWindowLookAndFeel() = default;
    ~SxMainWindowLookAndFeel() override;

    // Grey 58 body, white outline at alpha 0.8, 2 pixels.
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // As the main look's entry, but highlighted entries are filled edge to edge and every entry is
    // drawn in the menu text colour, whatever its own colour.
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
};
