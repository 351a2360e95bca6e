#pragma once
// Told by a kit combo box when the user chose an item from its list.
namespace juce
{
class Component;
}

class SxComboBoxCallback
{
public:
    virtual ~SxComboBoxCallback() = default;
    virtual void comboBoxItemChosen (juce::Component* comboBox) { (void)comboBox; }
};
