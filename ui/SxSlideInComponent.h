#pragma once
// Slide-in panels: a temporary modal side panel that slides in from the right over the effect side
// panel (or over the tab area inside it), shows a titled panel holding the client's content and one
// button at the bottom, and slides out again when that button is pressed (the client hears
// slideInClosed) or when the user releases the mouse outside it (slideInDismissed). It then ends its
// modal state and deletes itself, with the content. A silent modal panel.
//
// SxSlideInComponentDocumentActive lets pointer events through to the canvas while it is open.
//
// Create one with new, call open once and drop the pointer. Message thread only.
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"

class SxPanelComponent;
class SxSlideInComponent;

class SxSlideInComponentCallback
{
public:
    virtual ~SxSlideInComponentCallback() = default;
    // The panel ended through its close button.
    virtual void slideInClosed (SxSlideInComponent* slideIn) = 0;
    // The panel ended through a release outside it.
    virtual void slideInDismissed (SxSlideInComponent* slideIn) { (void)slideIn; }
};

class SxSlideInComponent : public SxComponent, public juce::Button::Listener, public juce::MultiTimer
{
public:
    SxSlideInComponent (const juce::String& componentName, SxSlideInComponentCallback* callback);

    void timerCallback (int timerID) override;
    // The button named "closeButton" closes the panel; other buttons are ignored.
    void buttonClicked (juce::Button* button) override;
    // Builds the panel with the title, the content (may be null) and the close button's text, puts
    // the slide-in just beyond the right edge of its parent (the main tab controller when inTabArea,
    // else the effect side panel), makes it a silent modal panel and slides it in.
    virtual void open (const juce::String& title, juce::Component* content, const juce::String& closeText,
                       bool inTabArea);
    // Slides out; the client hears slideInClosed 550 ms later, then the panel deletes itself.
    virtual void close();
    // A release outside: slides out; slideInDismissed 550 ms later, then the panel deletes itself.
    void inputReleasedWhenModal() override;
    void updateComponent() override {}

    enum TimerIds
    {
        slideInTimer = 50,    // 100 ms after open: slide in over 300 ms
        anchorTimer = 51,     // 350 ms after that: anchor to the parent's right edge
        dismissedTimer = 200, // 550 ms after a release outside
        closedTimer = 201     // 550 ms after close
    };

    SxSlideInComponentCallback* callback; // not owned
    EaseComponentAnimator animator;
    SxPanelComponent* panel = nullptr;    // a child; null until open
    SxComponent* contentHolder = nullptr; // "PanelInsideComponent", a child; null until open

protected:
    ~SxSlideInComponent() override;

private:
    void slideOut (int endTimer);
    void end (int endTimer);
};

class SxSlideInComponentDocumentActive : public SxSlideInComponent
{
public:
    using SxSlideInComponent::SxSlideInComponent;

protected:
    ~SxSlideInComponentDocumentActive() override = default;
    // The canvas itself takes pointer events while the panel is open.
    bool letModalEventThrough (const juce::Component* target) override;
};
