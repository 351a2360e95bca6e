#include "ui/SxDialogDefaultButton.h"

#include "ui/looks/SxDialogLookAndFeel.h"

// The window's key listener. A key reaches the window's listeners only after the focused
// component and each of its parents left it unused (ComponentPeer::handleKeyPress).
struct SxDialogDefaultButton::WindowKeys : public juce::KeyListener
{
    explicit WindowKeys (SxDialogDefaultButton& b) : button (b) {}

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        return button.returnReachedWindow (key);
    }

    SxDialogDefaultButton& button;
};

SxDialogDefaultButton::SxDialogDefaultButton (const juce::String& text)
    : juce::TextButton (text), windowKeys (std::make_unique<WindowKeys> (*this))
{
    sxMarkAsReturnButton (*this);
}

SxDialogDefaultButton::~SxDialogDefaultButton()
{
    if (keySource != nullptr)
        keySource->removeKeyListener (windowKeys.get());
}

void SxDialogDefaultButton::parentHierarchyChanged()
{
    juce::TextButton::parentHierarchyChanged();
    juce::Component* window = getParentComponent() != nullptr ? getTopLevelComponent() : nullptr;
    if (window == keySource.getComponent())
        return;
    if (keySource != nullptr)
        keySource->removeKeyListener (windowKeys.get());
    keySource = window;
    if (window != nullptr)
        window->addKeyListener (windowKeys.get());
}

bool SxDialogDefaultButton::isReturnUsedBy (const juce::Component* focused) const
{
    const auto* window = getTopLevelComponent();
    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
    {
        if (c == this)
            return false;
        if (dynamic_cast<const juce::TextEditor*> (c) != nullptr ||
            dynamic_cast<const juce::ComboBox*> (c) != nullptr ||
            dynamic_cast<const juce::ListBox*> (c) != nullptr ||
            dynamic_cast<const juce::TreeView*> (c) != nullptr ||
            dynamic_cast<const juce::Button*> (c) != nullptr)
            return true;
        if (c == window)
            break;
    }
    return false;
}

bool SxDialogDefaultButton::returnReachedWindow (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;
    // A control that uses Return keeps it even where it left this press unused (a list with no row
    // selected, a disabled button): Return there does nothing.
    if (isReturnUsedBy (juce::Component::getCurrentlyFocusedComponent()))
        return false;
    if (!isEnabled() || !isShowing() || isCurrentlyBlockedByAnotherModalComponent())
        return false;
    triggerClick();
    return true;
}
