/*
 * Keeps a list of rows, each a text with its button, and shows them in a scrolling call-out beside
 * an anchor. Rows are added first; showPopover() then has buildList() lay them out and wraps the
 * scroller in a call-out shown as a modal panel. A click comes back through buttonClicked(), which
 * reports the row's index and takes the call-out down, while a dismissal arrives through
 * controlChanged(). A call-out that is set means the list is showing, and the rows stay owned by
 * this component throughout.
 */
#include "ui/SxPopoverComboBox.h"

#include "ui/BoundsExpression.h"
#include "ui/KitHost.h"
#include "ui/KitArtwork.h"
#include "ui/looks/SxMainLookAndFeel.h"

#include <limits>

namespace
{
// One picture serves all three states. At a normal opacity of 0 it appears only under the mouse or
// when pressed, which makes it a highlight; at 0.9 it is always seen and brightens slightly.
void setRowImages (SxImageButton& button, const juce::Image& image, float normalOpacity)
{
    const juce::Colour none (0x00000000);
    button.setImages (false, true, false, image, normalOpacity, none, image, 1.0f, none, image, 1.0f, none,
                      0.0f);
}
} // namespace

SxPopoverComboBox::SxPopoverComboBox (const juce::String& componentName, int width, int maxHeight,
                                      bool onlyVertical)
    : SxComponent (componentName), listWidth (width), maxListHeight (maxHeight), verticalOnly (onlyVertical)
{
}

SxPopoverComboBox::~SxPopoverComboBox()
{
    if (callOut != nullptr)
    {
        // Cleared first, so that taking the call-out down does not report a dismissal to a
        // component being destroyed.
        callOut->dismissListener = nullptr;
        if (callOut->isCurrentlyModal (false))
            if (auto* host = getMainComponent())
                host->closeModalPanel (callOut);
        delete callOut; // leaves its content (the scroller) alone
    }
    for (auto& item : items)
        item.button.reset(); // out of the list before the list goes
    delete scroller;         // with the list and the separators
}

void SxPopoverComboBox::setRowHeight (int height)
{
    rowHeight = height;
}

// Each row takes its height plus a gap of 3, up to the maximum. With a row height of 24, ten rows
// need 270; under a maximum of 200 the list is 200 high and scrolls. The product is formed in 64
// bits so that many rows cannot overflow it.
int SxPopoverComboBox::listHeight() const
{
    const auto full = static_cast<juce::int64> (rowHeight + 3) * static_cast<juce::int64> (items.size());
    return static_cast<int> (juce::jmin (full, static_cast<juce::int64> (maxListHeight)));
}

SxImageButton& SxPopoverComboBox::appendItem (const juce::String& text)
{
    // The button's name is the row's index, which buttonClicked() reads back, so it must not be
    // renamed.
    auto button = std::make_unique<SxImageButton> (juce::String (static_cast<int> (items.size())));
    button->addListener (this);
    // The reference stays valid when the vector grows, because only the owning pointer moves and
    // not the button.
    auto& ref = *button;
    items.push_back ({text, std::move (button)});
    return ref;
}

juce::Label& SxPopoverComboBox::addCaption (SxImageButton& button, const juce::String& text, float fontHeight,
                                            juce::Colour colour)
{
    // Drops an earlier caption, so a row has one at most.
    button.deleteAllChildren();
    auto* label = new juce::Label ("popovercomboBoxLabel" + button.getName(), text);
    label->setFont (juce::Font (fontHeight));
    label->setColour (juce::Label::textColourId, colour);
    label->setJustificationType (juce::Justification::centred);
    label->setInterceptsMouseClicks (false, false);
    button.addAndMakeVisible (label);
    sxSetBounds (*label, "0, 0, left + parent.width, top + parent.height");
    return *label;
}

void SxPopoverComboBox::addItem (const juce::String& text, float fontHeight, juce::Colour textColour)
{
    auto& button = appendItem (text);
    addCaption (button, text, fontHeight, textColour);
    setRowImages (button, sxKitArtwork (sx::kitart::popoverHover), 0.0f);
}

// A heading is a disabled row, so it cannot be chosen, but it still takes an index: with a heading
// first, the row after it is reported as 1.
void SxPopoverComboBox::addHeading (const juce::String& text, float fontHeight, juce::Colour textColour)
{
    auto& button = appendItem (text);
    addCaption (button, text, fontHeight, textColour).setLookAndFeel (getNoDisableLookAndFeel());
    setRowImages (button, sxKitArtwork (sx::kitart::popoverHover), 0.0f);
    button.setEnabled (false);
}

void SxPopoverComboBox::addImageItem (const juce::String& text, const juce::Image& image)
{
    auto& button = appendItem (text);
    addCaption (button, text, 14.0f, juce::Colour (250, 250, 250));
    setRowImages (button, image, 0.9f);
}

// Rows are matched by text, so every row with the same text changes, headings included.
void SxPopoverComboBox::setItemEnabled (const juce::String& text, bool enabled)
{
    for (auto& item : items)
        if (item.text == text)
            item.button->setEnabled (enabled);
}

juce::String SxPopoverComboBox::getItemText (int index) const
{
    if (index < 0 || index >= getNumItems())
        return {};
    return items[static_cast<size_t> (index)].text;
}

juce::Button* SxPopoverComboBox::getItemButton (int index) const
{
    if (index < 0 || index >= getNumItems())
        return nullptr;
    return items[static_cast<size_t> (index)].button.get();
}

// The scroller and its list are made at the first showing and kept; the rows and separators are
// laid out anew each time, so rows added since then appear.
SxScroller* SxPopoverComboBox::buildList()
{
    if (scroller == nullptr)
    {
        scroller = new SxScroller ("SxPopoverComponentScroller");
        scroller->addMouseListener (this, true);
        scroller->setInterceptsMouseClicks (true, true);
        addAndMakeVisible (scroller);
        scroller->setBounds (0, 0, listWidth, listHeight());
        scroller->setScrollBarsShown (true, false);
        scroller->setScrollBarThickness (10);
        scroller->horizontal = false;

        auto* list = new SxComponent ("SxLayoutComponentScrollerInsideComponent");
        // The scroller owns the list from here and deletes it when it goes.
        scroller->setViewedComponent (list, true);
        list->addMouseListener (scroller, true);
        listComponent = list;
    }

    // The rows belong to items, so they must leave the list before deleteAllChildren(), which
    // would otherwise delete them and leave items with dangling pointers.
    for (auto& item : items)
        listComponent->removeChildComponent (item.button.get());
    listComponent->deleteAllChildren(); // the separators of an earlier showing
    const int step = rowHeight + 3;
    listComponent->setSize (listWidth,
                            static_cast<int> (juce::jmin<juce::int64> (
                                static_cast<juce::int64> (step) * static_cast<juce::int64> (items.size()),
                                std::numeric_limits<int>::max())));

    const auto separatorImage = sxKitArtwork (sx::kitart::popoverSeparator);
    int y = 0;
    for (auto& item : items)
    {
        auto& button = *item.button;
        listComponent->addAndMakeVisible (button);
        button.setBounds (0, y, listComponent->getWidth(), rowHeight);

        auto* separator = new SxImageComponent (juce::String());
        separator->setImage (separatorImage, juce::RectanglePlacement::stretchToFit);
        separator->setInterceptsMouseClicks (false, false);
        listComponent->addAndMakeVisible (separator);
        // Sits in the gap between rows: with a row height of 24 the rows start at 0, 27 and 54,
        // and the first separator at 25.
        separator->setBounds (3, button.getBottom() + 1, listWidth - 6, separatorImage.getHeight() / 2);
        y += step;
    }
    return scroller;
}

void SxPopoverComboBox::showPopover (juce::Component* anchor)
{
    // One showing at a time: a second call while the call-out exists does nothing.
    if (anchor == nullptr || callOut != nullptr)
        return;
    buildList();
    auto* host = getMainComponent();
    auto* window = host != nullptr ? host->getMainWindow() : nullptr;
    // The anchor's bounds are relative to its parent, so they are converted from there into the
    // window; without a window, screen coordinates are used.
    const auto target = window != nullptr
                            ? window->getLocalArea (anchor->getParentComponent(), anchor->getBounds())
                            : anchor->getScreenBounds();
    callOut = new SxCallOutBox (*scroller, target, window, verticalOnly);
    callOut->backgroundAlpha = 1.0f;
    callOut->dismissed = false;
    callOut->passEventsToCanvas = false;
    callOut->dismissListener = this;
    if (host != nullptr)
        host->showModalPanel (callOut, false);
}

void SxPopoverComboBox::buttonClicked (juce::Button* button)
{
    const int index = button->getName().getIntValue();
    // The callback may delete this component, so the code after it checks the safe pointer before
    // touching a member.
    juce::Component::SafePointer<SxPopoverComboBox> self (this);
    if (popoverCallback != nullptr)
        popoverCallback->itemSelected (this, index);
    if (self == nullptr || callOut == nullptr)
        return;
    // A choice is not a dismissal, so the listener is removed before the call-out closes.
    callOut->dismissListener = nullptr;
    if (auto* host = getMainComponent())
        host->closeModalPanel (callOut);
    delete callOut;
    // Allows showPopover() to open the list again.
    callOut = nullptr;
}

// The call-out's dismissal, passed on to the callback; no row is reported.
void SxPopoverComboBox::controlChanged (juce::Component* component)
{
    (void)component;
    if (popoverCallback != nullptr)
        popoverCallback->popoverDismissed (this);
}
