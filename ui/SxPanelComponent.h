#pragma once
// SxPanelComponent: the dark titled panel the kit's side panels, alerts and dialogs are made of,
// drawn by picture tiles in a container: a title bar with a centred title (unless noTitleBar), a
// body with an inset and a 32-grey fill, and a bottom strip. With buttonRoom the inset and fill end
// 10 pixels higher, leaving room for a button. Nothing is built until createBody. The panel owns
// every piece it builds (the title label too, shown or not).
//
// SxDialogPanelComponent: the base of the dialogs (both flags off). Message thread only.
#include "ui/SxComponent.h"

class SxPanelComponent : public SxComponent
{
public:
    SxPanelComponent (bool noTitleBar, bool buttonRoom);
    ~SxPanelComponent() override;

    // Stores the title and shows it on the title label once that exists.
    void setTitle (const juce::String& text);
    // Builds the container and its tiles, calling createTitleBar.
    virtual void createBody();
    // Adds the title-bar tile to the container (unless noTitleBar) and creates the title label.
    virtual void createTitleBar (juce::Component* container);

    static constexpr int tileHeight = 27;

    const bool noTitleBar;
    const bool buttonRoom;
    juce::String title;
    // Null until createTitleBar (and again once the label has been deleted with the children).
    juce::Component::SafePointer<juce::Label> titleLabel;

private:
    std::unique_ptr<juce::Label> hiddenTitleLabel; // the label while noTitleBar keeps it out of sight
};

class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent() : SxPanelComponent (false, false) {}
    // Adds a 27-pixel tile of the centre inset picture across the top of the dialog.
    virtual void createInsetTitleBar();
};
