#include "outreach/SxProShareController.h"

#include "ui/KitArtwork.h"
#include "ui/SxBasicComponents.h"
#include "ui/SxImageButtons.h"
#include "ui/SxScroller.h"

namespace
{
const juce::Colour labelColour (250, 250, 250);

juce::Component* separator (int x, int y, int width)
{
    auto* line = new juce::ImageComponent();
    const auto picture = sxKitArtwork (sx::kitart::popoverSeparator);
    line->setImage (picture, juce::RectanglePlacement::stretchToFit);
    line->setInterceptsMouseClicks (false, false);
    line->setBounds (x, y, width, juce::jmax (1, picture.getHeight() / 2));
    return line;
}

juce::Label* rowLabel (const juce::String& text, float height)
{
    auto* label = new juce::Label ("SxShareDialogButtonLabel", text);
    label->setFont (juce::Font (height, juce::Font::plain));
    label->setColour (juce::Label::textColourId, labelColour);
    label->setJustificationType (juce::Justification::left);
    label->setInterceptsMouseClicks (false, false);
    return label;
}
} // namespace

SxProShareController::SxProShareController (SxProShareDialogCallback* owner) : SxComponent ({}), callback (owner)
{
    setOpaque (true);
}

SxProShareController::~SxProShareController() { clearItems(); }

juce::Image SxProShareController::placeholderIcon() { return sxKitArtwork (sx::kitart::shareSendToIcon); }

void SxProShareController::resetLayout()
{
    rowHeight = 32;
    topMargin = 8;
    leftMargin = 20;
    nextPosition = 8;
}

void SxProShareController::sizeContent()
{
    if (content != nullptr && scroller != nullptr)
        content->setSize (scroller->getWidth(), nextPosition + 5);
}

void SxProShareController::buildScroller()
{
    if (built)
        return;
    built = true;
    setOpaque (false);
    scroller = new SxScroller ("SxProShareControllerScroller");
    addAndMakeVisible (scroller);
    scroller->addMouseListener (this, true);
    scroller->setComponentID ("scrollerComponent");
    sxSetBounds (*scroller, "0, 0, left + parent.width, top + parent.height");
    scroller->setScrollBarsShown (true, false);
    scroller->setScrollBarThickness (10);
    scroller->horizontal = false;

    content = new SxColorComponent();
    content->setPackedColor (0xFFFFFF00u);
    content->setOpaque (false);
    sizeContent();
    scroller->setViewedComponent (content, true);
    content->addMouseListener (scroller, true);
    setWantsKeyboardFocus (true);
    if (isShowing())
        grabKeyboardFocus();
}

void SxProShareController::addSectionHeader (const juce::String& title)
{
    if (content == nullptr)
        return;
    if (nextPosition != topMargin)
        nextPosition += 15;
    auto* label = rowLabel (title, 18.0f);
    label->setBounds (leftMargin - 15, nextPosition - 10, 260, 20);
    content->addAndMakeVisible (label);
    nextPosition += 10;
    content->addAndMakeVisible (separator (10, nextPosition, content->getWidth() - 20));
    nextPosition += 5;
    sizeContent();
}

void SxProShareController::addItem (const juce::String& name, const juce::Image& icon, int id)
{
    if (content == nullptr)
        return;
    auto entry = std::make_unique<ProShareObject>();
    entry->name = name;
    entry->icon = icon.isValid() ? icon : placeholderIcon();
    entry->id = id;

    auto* row = new SxImageButton (juce::String (id));
    const auto highlight = sxKitArtwork (sx::kitart::popoverHover);
    row->setImages (false, true, false, highlight, 0.0f, {}, highlight, 0.9f, {}, highlight, 1.0f, {});
    row->setBounds (leftMargin, nextPosition, content->getWidth() - 40, rowHeight);
    row->addListener (this);
    row->setEnabled (true);
    content->addAndMakeVisible (row);

    auto* iconView = new juce::ImageComponent();
    iconView->setImage (entry->icon, juce::RectanglePlacement::stretchToFit);
    iconView->setInterceptsMouseClicks (false, false);
    iconView->setBounds (5, 2, rowHeight - 4, rowHeight - 4);
    row->addAndMakeVisible (iconView);
    auto* label = rowLabel (name, 14.0f);
    label->setBounds (iconView->getRight() + 3, 7, 190, 20);
    row->addAndMakeVisible (label);

    content->addAndMakeVisible (separator (23, nextPosition + rowHeight + 5, content->getWidth() - 33));
    nextPosition += rowHeight + topMargin + 5;
    sizeContent();
    entries.push_back (std::move (entry));
}

void SxProShareController::buttonClicked (juce::Button* button)
{
    if (callback != nullptr && button != nullptr)
        callback->menuItemChosen (button->getName().getIntValue());
}

bool SxProShareController::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;
    if (callback != nullptr)
        callback->closeMenu();
    return true;
}

void SxProShareController::parentHierarchyChanged()
{
    if (isVisible() && getAlpha() > 0.0f && isShowing())
    {
        setWantsKeyboardFocus (true);
        grabKeyboardFocus();
    }
}

void SxProShareController::clearItems()
{
    if (scroller == nullptr)
        return;
    setOpaque (true);
    entries.clear();
    if (content != nullptr)
    {
        // The rows' own children (icon, label) go with them.
        for (auto* row : content->getChildren())
            if (auto* button = dynamic_cast<SxImageButton*> (row))
                button->removeListener (this);
        content->deleteAllChildren();
    }
    scroller->removeMouseListener (this);
    delete scroller; // deletes the content it owns
    scroller = nullptr;
    content = nullptr;
    resetLayout();
    built = false;
}
