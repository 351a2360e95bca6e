#pragma once
// SxComboBoxLookAndFeel: the kit's combo box and its pop-up list: a flat dark body with two small
// arrow marks, a dark pop-up with a lighter inset highlight, no frames. In font-preview mode each
// entry of the pop-up is drawn in the installed font named by its text (a font chooser).
//
// Each combo box makes its own instance (and must outlive it) and sets the pop-up colours into it
// (background 65, highlight 119, text white, arrow 180; sx::looks::setComboBoxColours does it).
// The V2 look otherwise. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

class SxComboBoxLookAndFeel : public juce::LookAndFeel_V2
{
public:
    explicit SxComboBoxLookAndFeel (bool fontPreview);
    ~SxComboBoxLookAndFeel() override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    // 13-point plain default typeface.
    juce::Font getPopupMenuFont() override;
    // Bare cyan triangles.
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    // Separator 50 x half the standard height (10 without one); an entry the standard height (else
    // 1.3 x the font height, 17) and its text width + 2 x that height.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    // The box's background, and the arrow marks only while enabled.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    // 13-point plain default typeface.
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    // The colour of the box's text label: the box's text colour. The framework's combo box does not
    // ask for it; the kit's combo box puts it on its label whenever its look changes.
    virtual juce::Colour getComboBoxLabelTextColour (juce::ComboBox&);
    // The label at (1, 1), box width - box height + 3 wide, box height - 2 high.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    // The font of a preview entry: the first installed font whose family is the entry text (any
    // letter case), else the default font, no taller than the entry height / 1.3. The installed
    // fonts are enumerated once for the process.
    juce::Font getPreviewFont (const juce::String& family, int entryHeight);

    const bool fontPreview;
};

namespace sx::looks
{
// Puts the kit's combo-box colours into a combo look and onto its box.
void setComboBoxColours (juce::LookAndFeel& look, juce::ComboBox& box);
} // namespace sx::looks
