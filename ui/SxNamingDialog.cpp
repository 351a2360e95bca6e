/*
 * Builds a dialog that asks for a name, slides it into view and sees it through to its deletion.
 * close() starts the upward slide and records which button ended it; the animator's change notice
 * then brings animationFinished(), which either posts the name in a message or deletes the dialog.
 * The message's callback runs on a later turn, reports the name and deletes the dialog itself. The
 * token nameOnItsWay travels along: made in close(), moved into the message, and moved back to the
 * dialog for the callback.
 */
#include "ui/SxNamingDialog.h"

#include "ui/KitHost.h"
#include "ui/ModalPanelEnd.h"
#include "ui/looks/SxKitPalette.h"

SxNamingDialog::SxNamingDialog (const juce::String& componentName, SxNamingDialogCallback* owner,
                                const juce::String& prompt, const SxNamingDialogLayout& layout)
{
    setName (componentName);
    callback = owner;
    // The dialog joins its parent before it is given bounds, because the bounds expression is
    // worked out from parent.width.
    if (auto* host = getMainComponent())
        host->asComponent().addAndMakeVisible (this);
    // With the default layout in a parent 1000 wide, the dialog is 400 by 150 at x 300 and y -151,
    // so its bottom edge is just above the parent's top and nothing shows yet.
    setBounds (layout.boundsExpression);
    setTitle ({});
    createBody();
    // Tab goes round the dialog's own controls (the name box, Cancel, Ok) and nowhere else.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    if (layout.promptBlockBounds.isEmpty())
    {
        auto* promptLabel = new juce::Label ("savePresetLabel", prompt);
        promptLabel->setFont (juce::Font (12.0f, juce::Font::plain));
        promptLabel->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
        addAndMakeVisible (promptLabel);
        promptLabel->setSize (190, 23);
        // Needs the size set just before and the dialog as parent. In a dialog 150 high the centre
        // falls at 45, so the caption runs from 34 to 57 and ends above the name box at 60.
        promptLabel->setCentreRelative (0.5f, 0.3f);
        promptLabel->setJustificationType (juce::Justification::centred);
        promptLabel->setInterceptsMouseClicks (false, false);
    }
    else
    {
        auto* promptBlock = new juce::TextEditor ("savePresetLabel");
        promptBlock->setMultiLine (true, true);
        promptBlock->setReturnKeyStartsNewLine (false);
        promptBlock->setReadOnly (true);
        promptBlock->setCaretVisible (false);
        promptBlock->setScrollbarsShown (false);
        promptBlock->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        promptBlock->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        promptBlock->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        promptBlock->setFont (juce::Font (14.0f, juce::Font::plain));
        promptBlock->setText (prompt, false);
        promptBlock->applyFontToAllText (juce::Font (14.0f, juce::Font::plain));
        addAndMakeVisible (promptBlock);
        sxSetBounds (*promptBlock, layout.promptBlockBounds);
    }

    nameBox = new juce::TextEditor ("presetNameBox");
    addAndMakeVisible (nameBox);
    sxSetBounds (*nameBox, "parent.width / 2 - (width / 2), " + juce::String (layout.nameBoxTop) + ", left+150, top+25");
    nameBox->grabKeyboardFocus();
    // Lets Escape and Return pass through the box to keyPressed(), which closes the dialog; the
    // box would otherwise keep them.
    nameBox->setEscapeAndReturnKeysConsumed (false);
    nameBox->setInputRestrictions (layout.maximumLength, layout.allowedCharacters);

    // Read from the laid-out box, so the box's bounds must be set first. By default it is 60 + 25
    // + 12 = 97, and in a dialog 400 wide Cancel runs from 124 to 195 and Ok starts at 205.
    const int buttonY = nameBox->getBottom() + 12;
    okButton = new SxRoundRectangleButton ("savePresetDoneButton", "Ok", {}, 3,
                                           sxPackColor (79, 195, 212, 255), sxPackColor (79, 195, 212, 255),
                                           sxPackColor (81, 196, 212, 255), sxPackColor (61, 176, 192, 255));
    okButton->addListener (this);
    okButton->setDrawnAsDefault (true);
    okButton->setBounds (getWidth() / 2 + 5, buttonY, 71, 22);
    addAndMakeVisible (okButton);

    cancelButton = new SxRoundRectangleButton (
        "cancelPresetDoneButton", "Cancel", {}, 3, sxPackColor (75, 75, 75, 255),
        sxPackColor (75, 75, 75, 255), sxPackColor (79, 195, 212, 255), sxPackColor (59, 59, 59, 255));
    cancelButton->addListener (this);
    cancelButton->setBounds (getWidth() / 2 - 76, buttonY, 71, 22);
    addAndMakeVisible (cancelButton);

    // A quit kept meanwhile (waiting for a save under way) is told under the buttons.
    quitWaits.start (
        [this, lineTop = buttonY + 27]
        {
            auto* line = new juce::Label ("quitWaitsLine", sx::quitWaitsLine());
            line->setFont (juce::Font (12.0f, juce::Font::plain));
            line->setColour (juce::Label::textColourId, juce::Colour (sx::palette::captionText));
            line->setJustificationType (juce::Justification::centred);
            line->setInterceptsMouseClicks (false, false);
            line->setBounds (0, lineTop, getWidth(), 18);
            line->setComponentID (sx::quitWaitsLineID);
            addAndMakeVisible (line);
        });

    // The bounds expression served for the starting place only; its positioner goes before the
    // animator takes over the bounds. From y -151 the slide ends at -151 + 150 - 24 = -25, so the
    // top 25 pixels stay above the parent's edge.
    sxClearPositioner (*this);
    animator.animateComponent (this, getBounds().withY (getY() + getHeight() - 24), 1.0f, 450, false, kEaseBackOut, 0.0,
                               0.0);
    if (auto* host = getMainComponent())
        host->showModalPanel (this, true);
}

SxNamingDialog::~SxNamingDialog()
{
    sxCloseModalPanelIfModal (*this);
}

// Buttons and keys all end here. The closing flag and the animator check let one closing slide
// start, and only once the opening one is over.
void SxNamingDialog::close (juce::Button* button)
{
    if (closing || animator.isAnimating (this))
        return;
    closing = true;
    sxClearPositioner (*this);
    // From y -25 and a height of 150 this ends at -25 - 150 - 47 = -222, wholly above the parent.
    animator.animateComponent (this, getBounds().withY (getY() - getHeight() - 47), 1.0f, 400, false, kEaseBackIn, 0.5,
                               0.5);
    juce::Component::unfocusAllComponents();
    pressedButton = button;
    // Made now and not with the message, so that the name counts as on its way during the slide
    // too.
    if (button != nullptr && button == okButton)
        nameOnItsWay = std::make_shared<sx::SaveUnderWay>();
    // Added for the closing slide only, so that the end of the opening slide does not finish the
    // dialog.
    animator.addChangeListener (this);
    if (auto* host = getMainComponent())
        host->closeModalPanel (this);
}

void SxNamingDialog::animationFinished()
{
    // Only the end of the closing slide counts, not a notice that arrives while the dialog moves.
    if (animator.isAnimating (this))
        return;
    animator.removeChangeListener (this);
    if (pressedButton != nullptr && pressedButton->getName() == "savePresetDoneButton")
    {
        // The text is read before deleteAllChildren() destroys the box. The dialog itself lives on
        // without children, because the callback is handed a pointer to it.
        auto* message = new SxNameDialogPassMessage (this, nameBox->getText());
        message->nameOnItsWay = std::move (nameOnItsWay);
        // These point to children about to be deleted, so they are cleared first.
        nameBox = nullptr;
        okButton = cancelButton = nullptr;
        pressedButton = nullptr;
        deleteAllChildren();
        message->post();
    }
    else
    {
        deleteLater();
    }
}

// The posted call holds a safe pointer: if the dialog has gone before it runs, it deletes null,
// which does nothing.
void SxNamingDialog::deleteLater()
{
    // Not from inside the animator's own notification: the animator goes with the dialog.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SxNamingDialog> (this)]
                                     { delete safe.getComponent(); });
}

bool SxNamingDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        close (cancelButton);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        close (okButton);
        return true;
    }
    // Tab and Shift+Tab go round the dialog (the main component would take Tab for its panels).
    if (key.getKeyCode() == juce::KeyPress::tabKey && !key.getModifiers().isCommandDown() &&
        !key.getModifiers().isAltDown())
    {
        // The focus container set up in the constructor keeps the move among the dialog's
        // controls. With the focus outside the dialog, the key is used up and nothing moves.
        if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && isParentOf (focused))
            focused->moveKeyboardFocusToSibling (!key.getModifiers().isShiftDown());
        return true;
    }
    return false;
}

SxNameDialogPassMessage::SxNameDialogPassMessage (SxNamingDialog* d, const juce::String& n)
    : dialog (d), name (n)
{
}

void SxNameDialogPassMessage::messageCallback()
{
    auto* target = dialog.getComponent();
    if (target == nullptr)
        return;
    // The canvas takes the focus before the callback runs, so a panel the callback opens can still
    // take it afterwards.
    if (auto* host = getMainComponent())
        if (auto* canvas = host->getCanvas())
            canvas->asComponent().grabKeyboardFocus();
    target->nameOnItsWay = std::move (nameOnItsWay); // for the callback to take on
    if (target->callback != nullptr)
        target->callback->nameEntered (name, target);
    delete dialog.getComponent(); // the callback may have deleted it already
}
