#include "frame/OrvixMainWindow.h"
#include "platform/LaunchTrace.h"

#include "frame/GenericApplication.h"
#include "frame/GenericAppComponent.h"
#include "frame/MainLookAndFeel.h"
#include "frame/AppIcon.h"
#include "platform/SettingsFiles.h"
#include "platform/TextPieces.h"

namespace
{
bool trackWindowState = false;
} // namespace

bool isTrackingWindowState()
{
    return trackWindowState;
}

juce::Point<int> OrvixMainWindow::contentSizeForDisplays (int totalWidth)
{
    const int c = static_cast<int> (static_cast<double> (totalWidth) * 0.3);
    int width = juce::jmin (c, 1920);
    if (width <= 1024)
        width = 1024;
    int height = static_cast<int> (static_cast<double> (c) * 0.65);
    if (height <= 601)
        height = 601;
    return {width, height};
}

juce::String OrvixMainWindow::clampWindowState (const juce::String& saved, juce::Rectangle<int> area)
{
    // Only the first five words matter ("fs" and four numbers): the rest is not even split.
    const auto tokens = sx::nonEmptyPieces (saved, " \t\r\n", 5);
    const bool fullScreen = tokens.size() > 0 && tokens[0].startsWithIgnoreCase ("fs");
    const int first = fullScreen ? 1 : 0;
    if (tokens.size() < first + 4 || area.isEmpty())
        return {};
    int numbers[4];
    for (int i = 0; i < 4; ++i)
    {
        const auto& token = tokens[first + i];
        if (!token.trimCharactersAtStart ("-").containsOnly ("0123456789") || token.length() > 9)
            return {};
        numbers[i] = token.getIntValue();
    }
    const int w = juce::jlimit (1, area.getWidth(), numbers[2]);
    const int h = juce::jlimit (1, area.getHeight(), numbers[3]);
    const int x = juce::jlimit (area.getX(), area.getRight() - w, numbers[0]);
    const int y = juce::jlimit (area.getY(), area.getBottom() - h, numbers[1]);
    return (fullScreen ? "fs " : "") + juce::Rectangle<int> (x, y, w, h).toString();
}

OrvixMainWindow::OrvixMainWindow (GenericApplication& application)
    : juce::DocumentWindow ("OrvixMainWindow", juce::Colour (0xFFD3D3D3), juce::DocumentWindow::allButtons,
                            true)
{
    setResizable (true, false);
    setResizeLimits (kMinimumWidth, kMinimumHeight, 15000, 15000);
    setTitleBarHeight (22);
    // The native title bar before the content: switching it later would leave the window at its
    // old outer size and grow the content by the frame it no longer draws.
    setUsingNativeTitleBar (true);

    mainComponent = application.createMainComponent();
    application.setMainComponent (mainComponent);
    mainComponent->mainWindow = this;
    sx::launchMark ("window: component made");
    mainComponent->startUp();
    sx::launchMark ("window: start-up hook done");
    mainComponent->buildInterface();
    sx::launchMark ("window: interface built");
    mainComponent->finishInterface();
    sx::launchMark ("window: interface finished");

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto size = contentSizeForDisplays (displays.getTotalBounds (true).getWidth());
    mainComponent->setSize (size.x, size.y);

    // The menu bar sits inside the window on this system, above the content, which keeps its size.
    if (!mainComponent->getMenuBarNames().isEmpty())
        setMenuBar (mainComponent, 0);
    setContentOwned (mainComponent, true);
    // The menu bar adds its height to the content's, and the limits are the whole window's: the
    // window opens at least at its own minimum, the content growing with it.
    centreWithSize (juce::jmax (getWidth(), kMinimumWidth), juce::jmax (getHeight(), kMinimumHeight));
    windowLookAndFeel = createMainWindowLookAndFeel();
    setLookAndFeel (windowLookAndFeel.get());
    // The application icon for the window list and the task bar.
    if (const auto icon = sx::appIcon(); icon.isValid())
        setIcon (icon);

    if (auto* values = mainComponent->getUserSettings())
    {
        // The stored state is outside input: a window larger than the screens is of no use and
        // costs its size in pixel memory at every paint.
        const auto saved = clampWindowState (values->getValue ("windowSavedState"),
                                             displays.getTotalBounds (true));
        if (saved.isNotEmpty())
            restoreWindowStateFromString (saved);
        values->setValue ("freshProject", true);
    }
    trackWindowState = true;
    setVisible (true);
    sx::launchMark ("window: visible");
}

OrvixMainWindow::~OrvixMainWindow()
{
    // The process-wide context must not stay attached to a window that is gone (a later window
    // attaches it again, which first detaches it from the old one).
    if (getMainOpenGLContext().getTargetComponent() == getTopLevelComponent())
        getMainOpenGLContext().detach();
    stopTimer();
    trackWindowState = false;
    setMenuBar (nullptr);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

int OrvixMainWindow::menuOpenedByKey (const juce::KeyPress& key, const juce::StringArray& menuNames)
{
    if (menuNames.isEmpty())
        return -1;
    const auto modifiers = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::F10Key && !modifiers.isAnyModifierKeyDown())
        return 0;
    if (!modifiers.isAltDown() || modifiers.isCommandDown() || modifiers.isCtrlDown())
        return -1;
    const auto code = key.getKeyCode();
    if (!juce::CharacterFunctions::isLetter (static_cast<juce::juce_wchar> (code)))
        return -1;
    const auto letter = juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (code));
    for (int i = 0; i < menuNames.size(); ++i)
        if (juce::CharacterFunctions::toLowerCase (menuNames[i][0]) == letter)
            return i;
    return -1;
}

bool OrvixMainWindow::keyPressed (const juce::KeyPress& key)
{
    // Typed before the frame takes keys: kept for it.
    if (mainComponent != nullptr && mainComponent->keepsKeyUntilStarted (key))
        return true;
    auto* bar = dynamic_cast<juce::MenuBarComponent*> (getMenuBarComponent());
    if (bar != nullptr && mainComponent != nullptr && bar->isEnabled())
        if (const int index = menuOpenedByKey (key, mainComponent->getMenuBarNames()); index >= 0)
        {
            bar->showMenu (index);
            return true;
        }
    return juce::DocumentWindow::keyPressed (key);
}

void OrvixMainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void OrvixMainWindow::noteStateChanged()
{
    pendingState = getWindowStateAsString();
    stateDirty = true;
    startTimer (kStateSaveDelayMs);
}

void OrvixMainWindow::moved()
{
    if (mainComponent != nullptr && mainComponent->getUserSettings() != nullptr && trackWindowState)
        noteStateChanged();
    juce::DocumentWindow::moved();
}

void OrvixMainWindow::resized()
{
    // The least size holds whoever resized the window: without a window manager to read the size
    // hints, another program's resize request reaches the window as it was asked. The window
    // grows back at once (this comes back here at the size it took).
    if (isOnDesktop() && !isFullScreen() && !isMinimised() && !isKioskMode())
    {
        const int w = juce::jmax (getWidth(), kMinimumWidth), h = juce::jmax (getHeight(), kMinimumHeight);
        if (w != getWidth() || h != getHeight())
        {
            setSize (w, h);
            return;
        }
    }
    if (mainComponent != nullptr && trackWindowState)
        noteStateChanged();
    juce::DocumentWindow::resized();
}

void OrvixMainWindow::timerCallback()
{
    flushWindowState();
}

void OrvixMainWindow::flushWindowState()
{
    if (!stateDirty || mainComponent == nullptr || mainComponent->getSettings() == nullptr)
        return;
    mainComponent->getUserSettings()->setValue ("windowSavedState", pendingState);
    sx::saveSettings (*mainComponent->getSettings());
    stateDirty = false;
    stopTimer();
}
