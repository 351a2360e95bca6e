#pragma once
// SxComboBox: the framework combo box in the kit's dark colours, drawn by a combo-box look of its
// own (a font chooser when asked: the pop-up shows each entry in the font it names). The selected
// item's text is shown at 17 points in the font the item names (the default typeface for a name
// that is not installed).
//
// Every selection, by the owner or by the user in the pop-up, goes through setSelectedId; the
// change is announced with the notification given (the user's choices send one), also for the
// first selection of a box that had nothing selected. A user's choice is also told to callback.
// Message thread only.
#include "ui/PointerRules.h"
#include "model/SxBinding.h"
#include "model/SxComboBoxCallback.h"
#include "ui/looks/SxComboBoxLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxComboBox : public SxPointerRules<juce::ComboBox>, public SxUpdateComponent
{
public:
    SxComboBox (const juce::String& componentName, bool fontChooser);
    // popupOption: kept for the pop-up list; nothing in this program passes one other than 0.
    SxComboBox (const juce::String& componentName, int popupOption, bool fontChooser);
    ~SxComboBox() override;

    // Shows the item (its text in the font it names) and announces the change with the given
    // notification; nothing when the item is already shown.
    void setSelectedId (int newItemId, juce::NotificationType notification = juce::sendNotificationAsync);
    void updateComponent() override {}

    // The pop-up list; a choice goes through setSelectedId and is told to callback.
    void showPopup() override;
    void lookAndFeelChanged() override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    SxComboBoxLookAndFeel& getComboLook() const { return *look; }
    // The label showing the selected text (the framework's, made by the look).
    juce::Label* getTextLabel() const;
    // The font the selected text is shown in.
    static juce::Font itemFont (const juce::String& itemText);

    const bool fontChooser;
    const int popupOption;
    SxComboBoxCallback* callback = nullptr; // told of the user's choices; not owned

private:
    void showItemFont();

    std::unique_ptr<SxComboBoxLookAndFeel> look;
};
