// The text bubble's edit controls: the text editor, the font label and the font box, the
// alignment and line-style bars and the chalk control.
#include "effects/chalkboard/InstalledFonts.h"
#include "effects/chalkboard/SxBubbleLookAndFeel.h"
#include "effects/chalkboard/EffectArtwork.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "ui/SxImageButtons.h"
#include "ui/SegmentController.h"
#include "ui/SxChipSliders.h"
#include "ui/SxComponent.h"
#include "ui/SxScroller.h"

namespace
{
juce::Colour toColour (SxPackedColor c)
{
    return juce::Colour (static_cast<juce::uint8> (sxRed (c)), static_cast<juce::uint8> (sxGreen (c)),
                         static_cast<juce::uint8> (sxBlue (c)), static_cast<juce::uint8> (sxAlpha (c)));
}

constexpr float editorFontHeight = 25.0f;

// The bubble's font box. A click on it takes the keys from the text editor (which hands its text
// over first) and passes them on at once: the focus return gives them to the canvas, where the
// arrow keys move the selected object. Kept by the box (and given back to it when a dialog that
// came up meanwhile had gone), they stepped through the fonts instead.
class BubbleFontBox : public juce::ComboBox
{
public:
    void focusGained (FocusChangeType cause) override
    {
        juce::ComboBox::focusGained (cause);
        const juce::Component::SafePointer<juce::Component> self (this);
        juce::MessageManager::callAsync (
            [self]
            {
                if (self != nullptr && self->hasKeyboardFocus (true))
                    self->giveAwayKeyboardFocus();
            });
    }
};

struct SegmentIcon
{
    const char* picture;
    float centre; // of the icon, as a part of the bar's width
};

// A bar of style 1 with one blank segment per icon: each icon (48 x 42 artwork shown at 16 x 16,
// ignoring clicks) lies on the bar, centred at its part of the width and half the height.
SegmentController* addSegmentBar (SxComponent& panel, SegmentControllerCallback& callback, const char* name,
                                  juce::Rectangle<int> bounds, std::initializer_list<SegmentIcon> icons,
                                  std::initializer_list<const char*> tooltips, int selected)
{
    auto* bar = new SegmentController (1);
    bar->setName (name);
    panel.addAndMakeVisible (bar);
    bar->setBounds (bounds);
    for (size_t i = 0; i < icons.size(); ++i)
        bar->addSegments ({}, 1);
    bar->tooltips.assign (tooltips.begin(), tooltips.end());
    bar->buildButtons();
    bar->setSelectedSegment (selected);
    bar->callback = &callback;
    for (const auto& icon : icons)
    {
        auto* image = new SxImageComponent ({});
        image->setImage (effectArtwork (icon.picture, false), juce::RectanglePlacement::stretchToFit);
        image->setInterceptsMouseClicks (false, false);
        image->setSize (16, 16);
        bar->addAndMakeVisible (image);
        image->setCentrePosition (static_cast<int> (icon.centre * static_cast<float> (bounds.getWidth())),
                                  bounds.getHeight() / 2);
    }
    return bar;
}
} // namespace

void SxChalkboardBubbleItem::buildEditPopover (SxComponent* container)
{
    if (container == nullptr || reshowEditControls (container))
        return;

    makeEditControls (*container);
    const int w = popoverPanel->getWidth();

    editorLookAndFeel = std::make_unique<SxScrollerLookAndFeel>();
    auto* editor = new SxBubbleTextEditor ("SxChalkboardBubbleItemTextEditor");
    editor->onFocusLeaving = [this]
    {
        if (textEditor != nullptr)
            textCommitted (*textEditor);
    };
    textEditor = editor;
    textEditor->setBounds (0, 38, w - 1, 86);
    textEditor->setPasswordCharacter (0);
    textEditor->setTextToShowWhenEmpty ("Bubble Text....", juce::Colour (105, 105, 105));
    textEditor->setMultiLine (true, true);
    textEditor->setReturnKeyStartsNewLine (false);
    textEditor->setText (textEditorString, false);
    textEditor->setColour (juce::TextEditor::textColourId, toColour (textColor));
    textEditor->setLookAndFeel (editorLookAndFeel.get());
    textEditor->setScrollBarThickness (10);
    textEditor->addListener (this);
    popoverPanel->addAndMakeVisible (textEditor);

    auto* label = new juce::Label ("textFontLabel", "Font Style ");
    label->setBounds (5, 143, 72, 17);
    label->setFont (juce::Font (12.0f, juce::Font::plain));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    popoverPanel->addAndMakeVisible (label);

    bubbleLookAndFeel = std::make_unique<SxBubbleLookAndFeel>();
    bubbleLookAndFeel->bubbleText = textEditorString;
    fontBox = new BubbleFontBox();
    fontBox->setBounds (w - 155, 137, 150, 26);
    fontBox->setLookAndFeel (bubbleLookAndFeel.get());
    const auto& fonts = installedFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
        fontBox->addItem (fonts[i].getTypefaceName(), static_cast<int> (i) + 1);
    fontBox->setSelectedId (1, juce::sendNotification);
    fontBox->addListener (this);
    popoverPanel->addAndMakeVisible (fontBox);

    alignmentControl = addSegmentBar (
        *popoverPanel, *this, "componentSegController", {w - 126, 3, 124, 27}, {{effectart::alignLeft, 0.15f}, {effectart::alignCentre, 0.49f}, {effectart::alignRight, 0.81f}},
        {"Left align the text.", "Center align the text.", "Right align the text."}, alignmentMode);
    lineStyleControl = addSegmentBar (*popoverPanel, *this, "editorStyleSegmentController", {3, 3, 100, 27},
                                      {{effectart::multiLine, 0.26f}, {effectart::singleLine, 0.77f}},
                                      {"Multi-Line text", "Single line of text."},
                                      currentSelectedEditorStyle);

    auto& chalk = makeChalkControl ("Chalk Shading");
    popoverPanel->addAndMakeVisible (chalk);
    sxClearPositioner (chalk);
    chalk.setBounds (5, 173, w - 5, 60);
    controls.push_back (&chalk);

    showFontInEditor();
    updateControls();
}

void SxBubbleTextEditor::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    if (onFocusLeaving && isShowing())
        onFocusLeaving();
}

void SxChalkboardBubbleItem::updateControls()
{
    SxFunItem::updateControls();
    if (popoverPanel == nullptr)
        return;
    if (fontBox != nullptr)
        fontBox->setSelectedId (currentFont, juce::sendNotification);
    if (textEditor != nullptr)
    {
        textEditor->setText (textEditorString, false);
        showFontInEditor();
    }
}

void SxChalkboardBubbleItem::showFontInEditor()
{
    if (textEditor == nullptr)
        return;
    const juce::Font font = getFont().withHeight (editorFontHeight);
    textEditor->setFont (font);
    textEditor->applyFontToAllText (font);
    textEditor->setColour (juce::TextEditor::textColourId, toColour (textColor));
    textEditor->applyColourToAllText (toColour (textColor));
}
