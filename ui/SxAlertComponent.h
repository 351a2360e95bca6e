#pragma once
// Alert sheets: a 600 x 200 sheet that drops from the top edge of the main component (300 ms), shows
// the application icon, a title and a message, and rests with its top 25 pixels above the edge,
// centred. It is a beeping modal panel until dismissed, and takes the keyboard focus as it drops in.
//
// SxAlertComponent has one "OK" button: a click slides it up; 300 ms later the modal state ends and
// the callback is told (with the alert); 600 ms after the click it deletes itself.
// SxPluginAlertComponent has "Apply", "Quit" and "Cancel": a click ends the modal state and slides
// it up; Apply is reported at once (with the Apply button), Quit after 300 ms (with the Quit
// button), Cancel after 300 ms (with the alert); each deletes the sheet 600 ms after the click.
// Clicks while the sheet moves are ignored.
//
// Create them with new and drop the pointer: they add themselves to the main component and delete
// themselves. Message thread only.
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"

class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent() : SxComponent ({}) {}
    // The text in 17-point 250 grey, fitted into the whole component, left-justified, at most 8
    // lines, never squeezed.
    void paint (juce::Graphics&) override;
    // Whether the text, painted so in a component of that size, shows whole: a text with line
    // breaks is wrapped at the width and must not run below the height.
    static bool showsWhole (const juce::String& text, int width, int height);

    juce::String text;
};

class SxAlertComponent : public SxComponent,
                         public juce::Button::Listener,
                         public juce::MultiTimer,
                         public SxControlChangedCallback
{
public:
    SxAlertComponent (const juce::String& componentName, const juce::String& title,
                      const juce::String& message, SxControlChangedCallback* callback);

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;
    // Return and Escape click OK.
    bool keyPressed (const juce::KeyPress& key) override;

    // The title and message shown; empty for the plug-in sheet.
    juce::String getTitle() const;
    juce::String getMessage() const;
    // Shows another title and message in the sheet as it stands (a later failure of the same kind
    // joining it); nothing for the plug-in sheet.
    void setText (const juce::String& title, const juce::String& message);
    // Whether a message with line breaks shows whole in the plain sheet.
    static bool messageShowsWhole (const juce::String& message);

    enum TimerIds
    {
        restTimer = 1,   // 300 ms after construction: keep centred from now on
        reportTimer = 2, // 300 ms after the click
        deleteTimer = 3, // 600 ms after the click
        quitTimer = 20   // the plug-in sheet's Quit, 300 ms after the click
    };

    EaseComponentAnimator animator;
    SxControlChangedCallback* callback = nullptr; // not owned; may be null
    bool dismissed = false;                       // a click was taken; later ones are ignored

protected:
    ~SxAlertComponent() override;
    // A sheet without its content: placed, with its background panel.
    SxAlertComponent (const juce::String& componentName, SxControlChangedCallback* callback);
    // The sheet drops in and becomes a beeping modal panel.
    void dropIn();
    // Ignored while the sheet moves; otherwise it slides the sheet up and returns true.
    bool slideOut();
    // Deletes the children, then the sheet.
    void deleteNow();

private:
    juce::Label* plainTitle = nullptr;            // the plain sheet's title
    SxAlertPaintComponent* plainMessage = nullptr; // the plain sheet's message
};

class SxPluginAlertComponent : public SxAlertComponent
{
public:
    SxPluginAlertComponent (const juce::String& componentName, const juce::String& title,
                            const juce::String& message, SxControlChangedCallback* callback);

    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;
    // Return clicks Apply, Escape Cancel; the buttons take no keyboard focus, so no Tab moves Return
    // elsewhere, and Quit is taken only by a click.
    bool keyPressed (const juce::KeyPress& key) override;

    juce::ImageButton* applyButton = nullptr;  // "pluginQuitAlertApplyButton"
    juce::ImageButton* quitButton = nullptr;   // "pluginQuitAlertQuitButton"
    juce::ImageButton* cancelButton = nullptr; // "pluginQuitAlertCancelButton"

protected:
    ~SxPluginAlertComponent() override = default;
};
