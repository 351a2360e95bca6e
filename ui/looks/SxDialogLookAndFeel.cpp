/*
 * Gives dialogs and alerts their dark colours, pill-shaped buttons, title bar and focus rings, on
 * top of SxMainWindowLookAndFeel. The constructor fills the colour table once, and
 * sxDialogLookAndFeel hands out one shared instance. The sxMark functions store a button's role
 * and mnemonic in the button's own properties. The drawing methods read them back at each paint
 * through sxDrawsAsReturnButton and sxMnemonicIndex, together with the current focus, so the blue
 * button follows the focus without further bookkeeping.
 */
#include "ui/looks/SxDialogLookAndFeel.h"

#include "ui/FocusDrawing.h"
#include "ui/QuitWaitNotice.h"
#include "ui/looks/SxKitPalette.h"
#include "ui/looks/SxMainLookAndFeel.h"

namespace pal = sx::palette;

namespace
{
juce::Colour colour (uint32_t argb)
{
    return juce::Colour (argb);
}

// The dialogs' text boxes and lists: a shade lighter than the body, so that they stand out.
constexpr uint32_t fieldBody = 0xff2c2c2c;
constexpr uint32_t fieldOutline = 0xff5a5a5a;

// The close button of the dialog's own title bar: a light cross that turns turquoise under the
// pointer.
class DialogCloseButton : public juce::Button
{
public:
    DialogCloseButton() : juce::Button ("close") {}

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override
    {
        // The margin grows with the height: a 20 x 20 button leaves 6 pixels all round and a cross
        // of 8 x 8.
        const auto area = getLocalBounds().toFloat().reduced (getHeight() * 0.3f);
        g.setColour (isMouseOver || isButtonDown ? colour (pal::buttonTurquoise) : colour (pal::captionText));
        juce::Path cross;
        cross.addLineSegment ({area.getTopLeft(), area.getBottomRight()}, 1.6f);
        cross.addLineSegment ({area.getBottomLeft(), area.getTopRight()}, 1.6f);
        g.fillPath (cross);
    }
};
} // namespace

SxDialogLookAndFeel::SxDialogLookAndFeel()
{
    const auto body = colour (pal::panelBody);
    const auto text = colour (pal::captionText);
    const auto turquoise = colour (pal::turquoiseFrame);
    // Pairs a colour id with its value for the framework's widgets that appear in dialogs. The
    // loop below sets them in order, so an id listed twice would end up with its later colour.
    const std::pair<int, juce::Colour> table[] = {
        {juce::ResizableWindow::backgroundColourId, body},
        {juce::DocumentWindow::textColourId, text},
        {juce::Label::textColourId, text},
        {juce::Label::textWhenEditingColourId, text},
        {juce::TextEditor::backgroundColourId, colour (fieldBody)},
        {juce::TextEditor::textColourId, text},
        {juce::TextEditor::highlightColourId, turquoise.withAlpha (0.45f)},
        {juce::TextEditor::highlightedTextColourId, juce::Colours::white},
        {juce::TextEditor::outlineColourId, colour (fieldOutline)},
        {juce::TextEditor::focusedOutlineColourId, turquoise},
        {juce::CaretComponent::caretColourId, text},
        {juce::ComboBox::backgroundColourId, colour (pal::comboBody)},
        {juce::ComboBox::textColourId, colour (pal::comboText)},
        {juce::ComboBox::arrowColourId, colour (pal::comboArrow)},
        {juce::ComboBox::outlineColourId, colour (fieldOutline)},
        {juce::ComboBox::buttonColourId, colour (pal::comboBody)},
        {juce::PopupMenu::backgroundColourId, colour (pal::windowPopupBody)},
        {juce::PopupMenu::textColourId, colour (pal::windowMenuText)},
        {juce::PopupMenu::highlightedBackgroundColourId, colour (pal::windowPopupHighlight)},
        {juce::PopupMenu::highlightedTextColourId, colour (pal::windowMenuText)},
        {juce::ListBox::backgroundColourId, colour (fieldBody)},
        {juce::ListBox::outlineColourId, colour (fieldOutline)},
        {juce::ListBox::textColourId, text},
        {juce::DirectoryContentsDisplayComponent::highlightColourId, turquoise.withAlpha (0.6f)},
        {juce::DirectoryContentsDisplayComponent::textColourId, text},
        {juce::DirectoryContentsDisplayComponent::highlightedTextColourId, juce::Colours::white},
        {juce::FileBrowserComponent::currentPathBoxBackgroundColourId, colour (pal::comboBody)},
        {juce::FileBrowserComponent::currentPathBoxTextColourId, colour (pal::comboText)},
        {juce::FileBrowserComponent::currentPathBoxArrowColourId, colour (pal::comboArrow)},
        {juce::FileBrowserComponent::filenameBoxBackgroundColourId, colour (fieldBody)},
        {juce::FileBrowserComponent::filenameBoxTextColourId, text},
        {juce::FileChooserDialogBox::titleTextColourId, text},
        {juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack},
        {juce::ScrollBar::thumbColourId, colour (pal::comboArrow)},
        {juce::ScrollBar::trackColourId, colour (fieldBody)},
        {juce::Slider::backgroundColourId, colour (pal::sliderTrackInactive)},
        {juce::Slider::trackColourId, colour (pal::sliderTrackActive)},
        {juce::Slider::thumbColourId, colour (pal::sliderKnob)},
        {juce::Slider::textBoxTextColourId, text},
        {juce::Slider::textBoxBackgroundColourId, colour (fieldBody)},
        {juce::Slider::textBoxOutlineColourId, colour (fieldOutline)},
        {juce::TextButton::buttonColourId, colour (pal::alertButtonGrey)},
        {juce::TextButton::buttonOnColourId, colour (pal::alertButtonBlue)},
        {juce::TextButton::textColourOffId, juce::Colours::white},
        {juce::TextButton::textColourOnId, juce::Colours::white},
        {juce::AlertWindow::backgroundColourId, body},
        {juce::AlertWindow::textColourId, text},
        {juce::AlertWindow::outlineColourId, colour (pal::bubbleOutline)},
        {juce::ToggleButton::textColourId, text},
        {juce::ToggleButton::tickColourId, colour (pal::buttonTurquoise)},
    };
    for (const auto& [id, c] : table)
        setColour (id, c);
}

SxDialogLookAndFeel::~SxDialogLookAndFeel() = default;

void SxDialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool isMouseOverButton, bool isButtonDown)
{
    // The alert's pill buttons: the one Return presses in blue, the others grey.
    const bool isDefault = sxDrawsAsReturnButton (button);
    // The fill is settled in steps: role first, then pressed before hovered, and the fading for a
    // disabled button last, so that it applies to whatever colour came out.
    auto fill = colour (isDefault ? pal::alertButtonBlue : pal::alertButtonGrey);
    if (isButtonDown)
        fill = isDefault ? colour (pal::alertButtonBluePressed) : fill.brighter (0.3f);
    else if (isMouseOverButton)
        fill = fill.brighter (0.12f);
    if (!button.isEnabled())
        fill = fill.withMultipliedAlpha (0.4f);
    // The pixel left free keeps the rounded edge inside the button. A radius of half the height
    // makes the ends full half circles.
    const auto area = button.getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, area.getHeight() / 2.0f);
    // False asks about the button itself, leaving out its children.
    if (button.hasKeyboardFocus (false))
        sxDrawFocusRing (g, area, area.getHeight() / 2.0f);
}

void SxDialogLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                        int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    SxMainWindowLookAndFeel::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
    // True counts the children as well, since the text box inside the combo box may be what holds
    // the focus. The ring is drawn after the base look's painting, which would otherwise cover it.
    if (box.hasKeyboardFocus (true))
        sxDrawFocusRing (g, box.getLocalBounds().toFloat(), 2.0f);
}

void SxDialogLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const juce::Font font (13.0f);
    const auto area = button.getLocalBounds().reduced (6, 2).toFloat();
    // Glyphs are laid out by hand instead of through drawFittedText, because the mnemonic's line
    // needs the exact place of one letter after the text has been centred and squeezed.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, button.getButtonText(), area.getX(), area.getY(), area.getWidth(),
                          area.getHeight(), juce::Justification::centred, 1);
    // The background is faded separately in drawButtonBackground, to 0.4, so a disabled button's
    // text stays a little stronger than its pill.
    g.setColour (juce::Colours::white.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    glyphs.draw (g);
    // The mnemonic's line, under the letter's own width, a little below the baseline.
    if (const int index = sxMnemonicIndex (button); index >= 0 && index < glyphs.getNumGlyphs())
    {
        // The index is checked against the glyphs laid out, not the button's text, as fitting can
        // cut the text short. A button without a mnemonic has -1 and gets no line.
        const auto& glyph = glyphs.getGlyph (index);
        const float thickness = juce::jmax (1.0f, font.getHeight() / 13.0f);
        // Rounding outwards to whole pixels keeps the line from being blurred: one from y = 20.4
        // to 21.4 fills rows 20 and 21.
        g.fillRect (juce::Rectangle<float> (glyph.getLeft(), glyph.getBaselineY() + font.getDescent() * 0.4f,
                                            glyph.getRight() - glyph.getLeft(), thickness)
                        .getSmallestIntegerContainer());
    }
}

void SxDialogLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w,
                                                      int h, int titleSpaceX, int titleSpaceW,
                                                      const juce::Image*, bool)
{
    g.setColour (colour (pal::menuBar));
    g.fillRect (0, 0, w, h);
    g.setColour (colour (pal::panelTileEdge));
    // A single row at the bottom edge, painted over the bar's fill, parts the title bar from the
    // content.
    g.fillRect (0, h - 1, w, 1);
    g.setColour (colour (pal::captionText));
    g.setFont (juce::Font (static_cast<float> (h) * 0.6f, juce::Font::bold));
    // Centred in the window, unless the buttons leave too little room for that.
    const int textWidth = g.getCurrentFont().getStringWidth (window.getName());
    // The inner minimum moves the title left when its centred place would run into the buttons,
    // and the outer maximum keeps its start inside the title space. With w = 200, a space from 0
    // to 160 and a text 150 wide, the centred 25 becomes 10. A text of 180 starts at 0 and is
    // shortened with an ellipsis.
    const int x = juce::jmax (titleSpaceX, juce::jmin ((w - textWidth) / 2, titleSpaceX + titleSpaceW - textWidth));
    g.drawText (window.getName(), x, 0, titleSpaceX + titleSpaceW - x, h, juce::Justification::centredLeft, true);
}

juce::Button* SxDialogLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // The window takes ownership of the button made here. Other button types keep the main-window
    // look's buttons.
    if (buttonType == juce::DocumentWindow::closeButton)
        return new DialogCloseButton();
    return SxMainWindowLookAndFeel::createDocumentWindowButton (buttonType);
}

juce::Button* SxDialogLookAndFeel::createFileBrowserGoUpButton()
{
    auto* button = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);
    juce::Path arrow;
    // Points from the bottom (50, 100) to the top (50, 0), with a shaft 40 thick and a head 100
    // wide and 50 long. The units are arbitrary, as the button scales the image to fit.
    arrow.addArrow ({50.0f, 100.0f, 50.0f, 0.0f}, 40.0f, 100.0f, 50.0f);
    juce::DrawablePath arrowImage;
    arrowImage.setFill (colour (pal::captionText));
    arrowImage.setPath (arrow);
    // The button makes its own copy of the drawable, so the local one may go when this method
    // returns.
    button->setImages (&arrowImage);
    return button;
}

juce::AlertWindow*
SxDialogLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                        const juce::String& button1, const juce::String& button2,
                                        const juce::String& button3, juce::MessageBoxIconType iconType,
                                        int numButtons, juce::Component* associatedComponent)
{
    // The base look builds the alert with its buttons; the steps after it add to the finished
    // window, which then belongs to the caller.
    auto* alert = SxMainWindowLookAndFeel::createAlertWindow (title, message, button1, button2, button3,
                                                              iconType, numButtons, associatedComponent);
    // A window of its own, which would otherwise take the default (light) look.
    alert->setLookAndFeel (this);
    // Ctrl+Q quits over it as over every kit dialog.
    alert->addKeyListener (&sx::quitKeyListener());
    return alert;
}

void SxDialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                        const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    drawAlertBoxIconInside (g, alert, textArea, textLayout);
}

SxDialogLookAndFeel& sxDialogLookAndFeel()
{
    // Made on the first call and not deleted by anything here, so windows that still refer to it
    // can go at any point of the shutdown.
    static auto* look = new SxDialogLookAndFeel();
    return *look;
}

namespace
{
const juce::Identifier& returnButtonProperty()
{
    // Kept static so that the name is looked up in the framework's string pool once, not at every
    // paint. Marking and reading go through the same function and so cannot disagree on the name.
    static const juce::Identifier name ("sxReturnButton");
    return name;
}
const juce::Identifier& mnemonicProperty()
{
    static const juce::Identifier name ("sxMnemonic");
    return name;
}
const juce::Identifier& questionAnswerProperty()
{
    static const juce::Identifier name ("sxQuestionAnswer"); // true for the default answer
    return name;
}
} // namespace

void sxMarkAsReturnButton (juce::Button& button)
{
    // Changes the property and nothing else: a button already on screen shows the mark at its next
    // repaint.
    button.getProperties().set (returnButtonProperty(), true);
}

void sxMarkAsQuestionAnswer (juce::Button& button, bool isDefault)
{
    // The property's presence makes the button an answer and its value tells whether it is the
    // default one, so false has to be stored too.
    button.getProperties().set (questionAnswerProperty(), isDefault);
}

bool sxIsQuestionAnswer (const juce::Button& button)
{
    // Tests for presence, not for the value, which is false for an answer that is not the default.
    return button.getProperties().contains (questionAnswerProperty());
}

void sxMarkMnemonic (juce::Button& button, int index)
{
    // A negative index takes the mark away, so that sxMnemonicIndex reports -1 again.
    if (index < 0)
        button.getProperties().remove (mnemonicProperty());
    else
        button.getProperties().set (mnemonicProperty(), index);
}

int sxMnemonicIndex (const juce::Button& button)
{
    const auto& value = button.getProperties()[mnemonicProperty()];
    // A missing property reads as a void value. Testing for that, and not for zero, keeps index 0,
    // the first letter, a valid mnemonic.
    return value.isVoid() ? -1 : static_cast<int> (value);
}

// Decides at paint time which button is blue, with separate rules for a question's answers and for
// other buttons. Example: with Yes as the default answer and No holding the focus, No is blue and
// Yes grey; once the focus moves to a text box, Yes is blue again.
bool sxDrawsAsReturnButton (const juce::Button& button)
{
    if (sxIsQuestionAnswer (button))
    {
        // The focus comes before the default mark, so an answer reached with the keyboard turns
        // blue even when it is not the default.
        if (button.hasKeyboardFocus (false))
            return true;
        // An answer with neither the focus nor the default mark is settled here, without a look at
        // its siblings.
        if (!static_cast<bool> (button.getProperties()[questionAnswerProperty()]))
            return false;
        // The default answer, unless the focus is on another answer of the question.
        if (auto* question = button.getParentComponent())
            for (auto* other : question->getChildren())
                if (auto* answer = dynamic_cast<const juce::Button*> (other);
                    answer != nullptr && answer != &button && sxIsQuestionAnswer (*answer) &&
                    answer->hasKeyboardFocus (false))
                    return false;
        // Reached when no sibling answer has the focus, or when the button has no parent. Answers
        // must share one direct parent to be seen by the loop.
        return true;
    }
    // Return presses the button with the focus, and the default one only while no other has it.
    if (button.hasKeyboardFocus (false))
        return true;
    // Either the mark or a registered Return shortcut makes a button the default one. An unmarked
    // button has a void property, which converts to false.
    return (static_cast<bool> (button.getProperties()[returnButtonProperty()]) ||
            button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey))) &&
           !sxAnotherButtonHasFocus (button);
}
