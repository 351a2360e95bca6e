#pragma once
// Colour pickers.
//
// SxColorPicker is a colour chip (a button). A click opens a colour selector in a call-out pointing
// at the chip; while it is open a mouse release on the canvas picks the colour of the picture
// pixel under the pointer (the eyedropper), and a release outside the picture closes it. Every
// change of the selector's colour updates the chip, is written through boundColour and reported
// to callback. setPackedColor only shows a colour (nobody is told, nothing is written).
//
// SxLabelColorPicker is a caption with a chip, bound to one packed colour: a real change (a colour
// other than the bound one) is written and reported to changeCallback.
//
// Packed colours are SxPackedColor words (blue << 24 | green << 16 | red << 8 | alpha).
// Message thread only.
#include "imaging/SxPackedColor.h"
#include "ui/KitHost.h"
#include "ui/SxColourConversion.h"
#include "ui/SxCallOutBox.h"
#include "ui/SxColorSelector.h"
#include "ui/SxComponent.h"
#include "ui/SxPanelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The packed word of a colour as the chip reports it: its own alpha, or 255 when alpha is not shown.
inline SxPackedColor sxPackReportedColour (juce::Colour colour, bool withAlpha)
{
    return sxPackedFromColour (withAlpha ? colour : colour.withAlpha (static_cast<juce::uint8> (255)));
}

class SxColorPickerCallback
{
public:
    // picker: the chip that changed, as its button.
    virtual void colorChanged (juce::Button* picker, SxPackedColor colour) = 0;

protected:
    ~SxColorPickerCallback() = default;
};

class SxColorPicker : public GenericAppDocumentMouseInterceptCallback,
                      public juce::Button,
                      public SxUpdateComponent,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public SxControlChangedCallback,
                      public juce::KeyListener
{
public:
    SxColorPicker (const juce::String& name, juce::Colour chipColour, juce::Colour outlineColour,
                   bool dialogMode);
    ~SxColorPicker() override;

    // Also gives the selector the alpha option and shows its alpha slider (a fresh selector: the
    // framework fixes the options at construction). Only true is ever passed.
    virtual void setShowsAlpha (bool shouldShowAlpha);

    // Shows the colour on the chip and in the selector; tells nobody, writes nothing.
    void setPackedColor (SxPackedColor word);
    void updateComponent() override;

    // The eyedropper: a release on the canvas while the call-out is open.
    void documentMouseEvent (const juce::MouseEvent& e);
    void canvasMouseUp (const juce::MouseEvent& e) override { documentMouseEvent (e); }

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    using juce::Button::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    // The call-out's dismissal.
    void controlChanged (juce::Component* component) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Colour getColour() const { return colour; }
    SxColorSelector& getSelector() const { return *selector; }
    SxCallOutBox* getCallOut() const { return callOutBox; }
    bool isOpen() const { return callOutBox != nullptr || dialogPanel != nullptr; }
    SxDialogPanelComponent* getDialogPanel() const { return dialogPanel; }
    juce::Button* getDoneButton() const { return doneButton; }

    // Told of every colour change; not owned.
    SxColorPickerCallback* callback = nullptr;
    // When set, a click that opens the selector first adopts and reports the selector's colour.
    bool reportOnOpen = false;
    // The bound model value; not owned.
    SxPackedColor* boundColour = nullptr;
    juce::Colour outlineColour;

private:
    void report();
    void open();
    void openDialog();
    void closeDialog();
    void removeEyedropper();
    void takeSelectorBack();

    SxCallOutBox* callOutBox = nullptr;
    bool dialogMode;
    bool wideMainComponent = false;
    juce::Colour colour;
    std::unique_ptr<SxColorSelector> selector;
    SxDialogPanelComponent* dialogPanel = nullptr;
    juce::Button* doneButton = nullptr;
    bool showsAlpha = false;
};

class SxLabelColorPicker : public SxComponent, public juce::Button::Listener, public SxColorPickerCallback
{
public:
    SxLabelColorPicker (const juce::String& name, const juce::String& caption, SxPackedColor* value,
                        bool largeLayout, bool dialogMode);

    void updateComponent() override;
    void colorChanged (juce::Button* picker, SxPackedColor colour) override;
    void buttonClicked (juce::Button* button) override;

    juce::Label* label = nullptr;
    SxColorPicker* picker = nullptr;
    // Told after a real change; not owned.
    SxControlChangedCallback* changeCallback = nullptr;
    SxPackedColor* value = nullptr;
};
