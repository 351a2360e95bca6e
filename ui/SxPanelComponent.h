#pragma once
// SxPanelComponent: the dark titled panel the kit's side panels, alerts and dialogs are made of,
// drawn by picture tiles in a container: a title bar with a centred title (unless noTitleBar), a
// body with an inset and a 32-grey fill, and a bottom strip. With buttonRoom the inset and fill end
// 10 pixels higher, leaving room for a button. Nothing is built until createBody. The panel owns
// every piece it builds (the title label too, shown or not).
//
// SxDialogPanelComponent: the base of the dialogs (both flags off).
// SxActivityContainer: the busy overlay: a translucent rounded box with a spinner and a status line.
// Message thread only.
#include "ui/ActivityIndicator.h"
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
    juce::Label* titleLabel = nullptr; // null until createTitleBar
};

class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent() : SxPanelComponent (false, false) {}
    // Adds a 27-pixel tile of the centre inset picture across the top of the dialog.
    virtual void createInsetTitleBar();
};

class SxActivityContainer : public SxComponent
{
public:
    // 236 x 169: the background picture at half size, the spinner at (65, 15, 100, 100) and the
    // status line centred at 80 % of the height.
    SxActivityContainer();

    void setTitle (const juce::String& text);
    void startActivity() { indicator->start(); }
    void stopActivity() { indicator->stop(); }
    // True: the spinner shows its still picture and does not turn.
    void setIndicatorValue (bool still) { indicator->setStill (still); }

    juce::Label* label = nullptr;           // the status line, a child
    ActivityIndicator* indicator = nullptr; // a child
};
