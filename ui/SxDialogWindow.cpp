#include "ui/SxDialogWindow.h"

#include "ui/looks/SxDialogLookAndFeel.h"
#include "ui/looks/SxKitPalette.h"

namespace sx
{
namespace
{
juce::DialogWindow* createDialogWindow (juce::DialogWindow::LaunchOptions& options)
{
    options.dialogBackgroundColour = juce::Colour (palette::panelBody);
    options.useNativeTitleBar = false;
    options.escapeKeyTriggersCloseButton = true;
    auto* window = options.create();
    window->setLookAndFeel (&sxDialogLookAndFeel());
    return window;
}
} // namespace

juce::DialogWindow* launchDialogWindow (juce::DialogWindow::LaunchOptions& options)
{
    auto* window = createDialogWindow (options);
    window->enterModalState (true, nullptr, true);
    return window;
}

int runDialogWindow (juce::DialogWindow::LaunchOptions& options)
{
    auto* window = createDialogWindow (options);
    window->enterModalState (true, nullptr, true);
    return window->runModalLoop(); // deletes the window when it ends
}

juce::TextEditor* fileNameBox (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;
    return nullptr;
}

void FileNameBoxFocus::start (juce::FileBrowserComponent& browser)
{
    box = fileNameBox (browser);
    tries = 0;
    if (box != nullptr)
        startTimer (20);
}

void FileNameBoxFocus::timerCallback()
{
    if (box != nullptr && box->isShowing())
    {
        box->grabKeyboardFocus();
        if (box->hasKeyboardFocus (false))
        {
            box->selectAll();
            stopTimer();
            return;
        }
    }
    if (box == nullptr || ++tries > 100)
        stopTimer();
}

void layOutFileDialog (juce::Rectangle<int> bounds, juce::FileBrowserComponent& browser, juce::Label& problem,
                       juce::Button& cancel, juce::Button& confirm)
{
    auto area = bounds.reduced (8);
    auto buttons = area.removeFromBottom (28);
    confirm.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    cancel.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    problem.setBounds (buttons);
    area.removeFromBottom (8);
    browser.setBounds (area);
}

juce::File fileForTypedText (const juce::File& folder, const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return {};
    return folder.getChildFile (text);
}
} // namespace sx
