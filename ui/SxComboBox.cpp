/*
 * Extends the framework combo box so that the shown text keeps the font it names. The framework
 * resets or bypasses that font in several places, so the overrides run the base version first and
 * then call showItemFont. A choice in the pop-up goes through setSelectedId and then to callback.
 */
#include "ui/SxComboBox.h"

namespace
{
// The installed font families, enumerated once for the process (message thread).
const juce::StringArray& installedFamilies()
{
    // Fonts installed while the program runs are not seen until it restarts.
    static const juce::StringArray families = juce::Font::findAllTypefaceNames();
    return families;
}

juce::String textOfItem (const juce::ComboBox& box, int itemId)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemId (i) == itemId)
            return box.getItemText (i);
    return {};
}
} // namespace

SxComboBox::SxComboBox (const juce::String& componentName, bool chooser)
    : SxComboBox (componentName, 0, chooser)
{
}

SxComboBox::SxComboBox (const juce::String& componentName, int option, bool chooser)
    : SxPointerRules<juce::ComboBox> (componentName), fontChooser (chooser), popupOption (option),
      look (std::make_unique<SxComboBoxLookAndFeel> (chooser))
{
    setLookAndFeel (look.get());
    sx::looks::setComboBoxColours (*look, *this);
}

SxComboBox::~SxComboBox()
{
    // The look is a member and is destroyed before the base class, so the box must let go of it
    // first.
    setLookAndFeel (nullptr);
}

juce::Font SxComboBox::itemFont (const juce::String& itemText)
{
    // The match is case-sensitive: "arial" does not find "Arial" and gets the default typeface.
    if (itemText.isNotEmpty() && installedFamilies().contains (itemText))
        return juce::Font (itemText, itemText, 17.0f);
    return juce::Font (17.0f);
}

juce::Label* SxComboBox::getTextLabel() const
{
    // Looked up on each call because the framework makes a new label when the look changes, so a
    // stored pointer would dangle.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void SxComboBox::showItemFont()
{
    if (auto* label = getTextLabel())
        label->setFont (itemFont (label->getText()));
}

void SxComboBox::setSelectedId (int newItemId, juce::NotificationType notification)
{
    const auto text = textOfItem (*this, newItemId);
    auto* label = getTextLabel();
    const int before = getSelectedIdAsValue().getValue();
    // The text is compared as well as the id: if item 3 was renamed while selected, choosing 3
    // again still updates the label.
    if (before == newItemId && label != nullptr && label->getText() == text)
        return;
    if (label != nullptr)
        label->setFont (itemFont (text));
    juce::ComboBox::setSelectedId (newItemId, notification);
}

void SxComboBox::showPopup()
{
    auto* label = getTextLabel();
    if (label == nullptr)
        return;
    // A copy, so the ticks and the placeholder entry below never enter the box's own list.
    auto menu = *getRootMenu();
    if (menu.getNumItems() > 0)
    {
        const int selected = getSelectedId();
        for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
        {
            auto& item = iterator.getItem();
            // Id 0 marks entries that cannot be chosen, such as separators.
            if (item.itemID != 0)
                item.isTicked = item.itemID == selected;
        }
    }
    else
    {
        // Added disabled, so its id 1 cannot come back as a choice.
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
    }
    auto& lf = getLookAndFeel();
    menu.setLookAndFeel (&lf);
    menu.showMenuAsync (lf.getOptionsForComboBoxPopupMenu (*this, *label),
                        [box = juce::Component::SafePointer<SxComboBox> (this)] (int result)
                        {
                            // The menu is asynchronous, and the box may be deleted while it is
                            // open.
                            if (box == nullptr)
                                return;
                            box->hidePopup();
                            if (result == 0)
                                return;
                            // Returns early when the item is already shown, yet callback is still
                            // told. The notification is asynchronous, so callback hears of a new
                            // choice before the listeners do.
                            box->setSelectedId (result, juce::sendNotificationAsync);
                            if (box != nullptr && box->callback != nullptr)
                                box->callback->comboBoxItemChosen (box.getComponent());
                        });
}

void SxComboBox::lookAndFeelChanged()
{
    // Must run first: it creates the label that is coloured and given its font below.
    juce::ComboBox::lookAndFeelChanged();
    if (look == nullptr)
        return;
    if (auto* label = getTextLabel())
        label->setColour (juce::Label::textColourId, look->getComboBoxLabelTextColour (*this));
    showItemFont();
}

void SxComboBox::resized()
{
    juce::ComboBox::resized(); // the look places the label and gives it its own font
    showItemFont();
}

bool SxComboBox::keyPressed (const juce::KeyPress& key)
{
    // The framework's key handling selects items through its own setSelectedId, not the one here,
    // so the font is set afterwards.
    const bool used = juce::ComboBox::keyPressed (key);
    showItemFont();
    return used;
}

void SxComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::ComboBox::mouseWheelMove (e, wheel);
    showItemFont();
}
