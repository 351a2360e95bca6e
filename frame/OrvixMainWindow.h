#pragma once
// OrvixMainWindow: the one main window. It creates the main component (through the application),
// lets it start up and build its interface, sizes it from the displays, restores the saved window
// state and saves it again 10 s after the last move or resize. Closing it asks the application to
// quit.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericApplication;
class GenericAppComponent;

class OrvixMainWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    explicit OrvixMainWindow (GenericApplication& application);
    ~OrvixMainWindow() override;

    // The content size for displays whose user areas together are totalWidth pixels wide:
    // c = int(totalWidth * 0.3); width = min(c, 1920), raised to 1024; height = int(c * 0.65),
    // raised to 601.
    static juce::Point<int> contentSizeForDisplays (int totalWidth);
    // A stored window state ("x y w h", "fs " first when full screen) limited to the given area:
    // the size to the area's, the position so that the window lies inside it. Empty when the text
    // is no window state.
    static juce::String clampWindowState (const juce::String& saved, juce::Rectangle<int> area);

    // The menu a key opens from the keyboard: F10 the first, Alt with a letter the first menu whose
    // name starts with it (ignoring case); -1 for any other key or when no menu starts so.
    static int menuOpenedByKey (const juce::KeyPress& key, const juce::StringArray& menuNames);

    GenericAppComponent* getMainComponent() const { return mainComponent; }

    // Writes a pending window state into the settings at once (the quit road).
    void flushWindowState();

    void closeButtonPressed() override;
    // Keys no component inside took: F10 and Alt with a menu's letter open that menu of the menu
    // bar, where the arrows, Return and Escape work as the framework's menus take them.
    bool keyPressed (const juce::KeyPress& key) override;
    void moved() override;
    // A size below the least one, whoever asked for it, grows back to it.
    void resized() override;

    static constexpr int kStateSaveDelayMs = 10000;
    // The smallest window (menu bar and content) a person can size it to, and the first window's
    // size when the displays give less.
    static constexpr int kMinimumWidth = 1024, kMinimumHeight = 660;

private:
    void timerCallback() override;
    void noteStateChanged();

    GenericAppComponent* mainComponent = nullptr;
    bool stateDirty = false;
    juce::String pendingState;
    std::unique_ptr<juce::LookAndFeel> windowLookAndFeel;
};

// Whether moves and resizes of the main window are recorded (off until the saved state has been
// restored, so that restoring it schedules no save).
bool isTrackingWindowState();
