#pragma once
// SxCheckbox: a check-box picture with a caption to its right (190 x 31 by default). A click toggles
// it and then tells the callback; setChecked changes it silently. The state is the picture the
// button shows: checked exactly when its normal picture is the checked one. Message thread only.
#include "ui/SxComponent.h"
#include "ui/SxImageButtons.h"

class SxCheckbox : public SxComponent, public juce::Button::Listener
{
public:
    SxCheckbox (const juce::String& componentName, const juce::String& caption,
                SxControlChangedCallback* callback);

    // Toggles, then tells the callback (when set) with the check box.
    void buttonClicked (juce::Button*) override;

    // Shows the state (normal and over pictures) and previews the other one while pressed. Tells
    // nobody.
    void setChecked (bool shouldBeChecked);
    bool isChecked() const;

    juce::Image uncheckedImage;
    juce::Image checkedImage;
    SxCheckboxImageButton* imageButton = nullptr; // a child over the whole check box
    SxControlChangedCallback* callback = nullptr; // not owned; may be null
    juce::Label* label = nullptr;                 // the caption, a child
};
