#include "ui/SxDialogWindow.h"

#include "platform/PathNames.h"
#include "ui/ModalInput.h"
#include "ui/TypedAhead.h"
#include "ui/looks/SxDialogLookAndFeel.h"
#include "ui/looks/SxKitPalette.h"

#include <algorithm>
#include <utility>

namespace sx
{
namespace
{
bool anyWindowAlwaysOnTop()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isAlwaysOnTop())
            return true;
    return false;
}

float scaleAround (const juce::Component* centre)
{
    return centre != nullptr ? juce::Component::getApproximateScaleFactorForComponent (centre) : 1.0f;
}

juce::DialogWindow* createDialogWindow (juce::DialogWindow::LaunchOptions& options)
{
    options.dialogBackgroundColour = juce::Colour (palette::panelBody);
    options.useNativeTitleBar = false;
    options.escapeKeyTriggersCloseButton = true;
    auto* window = new DialogFrame (options);
    window->setLookAndFeel (&sxDialogLookAndFeel());
    return window;
}
} // namespace

DialogFrame::DialogFrame (juce::DialogWindow::LaunchOptions& options)
    : SxModalHooks<juce::DialogWindow> (options.dialogTitle, options.dialogBackgroundColour,
                                        options.escapeKeyTriggersCloseButton, true,
                                        scaleAround (options.componentToCentreAround))
{
    if (options.content.willDeleteObject())
        setContentOwned (options.content.release(), true);
    else
        setContentNonOwned (options.content.release(), true);
    centreAroundComponent (options.componentToCentreAround, getWidth(), getHeight());
    setResizable (options.resizable, options.useBottomRightCornerResizer);
    setUsingNativeTitleBar (options.useNativeTitleBar);
    setAlwaysOnTop (anyWindowAlwaysOnTop());
    // What was typed while the program was busy just before goes to a file dialog's name box; in
    // any other dialog it is dropped.
    auto typedAhead = typedahead::take();
    if (auto* content = getContentComponent())
        for (auto* child : content->getChildren())
            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child);
                browser != nullptr && fileNameBox (*browser) != nullptr)
            {
                waitsForNameBox = true;
                keptKeys = std::move (typedAhead);
                break;
            }
    // Added after the content's listeners, so asked before them.
    addKeyListener (&keysForNameBox);
}

DialogFrame::~DialogFrame()
{
    removeKeyListener (&keysForNameBox);
}

bool DialogFrame::KeysForNameBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Typed before the name box had the keyboard: for the box, not for whatever had it before; a
    // quit typed after keys kept for it waits for them.
    if (!frame.waitsForNameBox || (typedahead::isQuitKey (key) && frame.keptKeys.empty()))
        return false;
    frame.keptKeys.push_back (key);
    return true;
}

bool DialogFrame::keyPressed (const juce::KeyPress& key)
{
    // The quit key quits from every dialog, but after keys kept for the name box: it is kept with
    // them then (KeysForNameBox), to be carried out in its place.
    if (typedahead::isQuitKey (key) && keptKeys.empty())
    {
        typedahead::quit();
        return true;
    }
    return SxModalHooks<juce::DialogWindow>::keyPressed (key);
}

void DialogFrame::typeKeptKeysInto (juce::TextEditor& box)
{
    waitsForNameBox = false;
    const juce::Component::SafePointer<juce::TextEditor> target (&box);
    const auto keys = std::exchange (keptKeys, {});
    for (auto key = keys.begin(); key != keys.end(); ++key)
    {
        // The quit in its place: after the keys before it have been acted on (the box acts on
        // Return by a message of its own, posted now), so that a save they started holds it.
        if (typedahead::isQuitKey (*key))
        {
            juce::MessageManager::callAsync ([] { typedahead::quit(); });
            continue;
        }
        // A key the box does not use (Return, Escape, Tab) goes on to its parents as a typed key
        // would; one of them may end the dialog. Once it has gone, a quit typed after is still
        // carried out.
        if (target == nullptr || !target->isShowing())
        {
            if (std::any_of (key, keys.end(),
                             [] (const juce::KeyPress& k) { return typedahead::isQuitKey (k); }))
                juce::MessageManager::callAsync ([] { typedahead::quit(); });
            break;
        }
        if (!target->keyPressed (*key))
            for (auto* c = target->getParentComponent(); c != nullptr; c = c->getParentComponent())
                if (c->keyPressed (*key))
                    break;
    }
}

void DialogFrame::passFocusTo (juce::Component& control)
{
    focusTarget = &control;
}

void DialogFrame::focusGained (FocusChangeType cause)
{
    juce::DialogWindow::focusGained (cause);
    if (focusTarget != nullptr && hasKeyboardFocus (false) && focusTarget->isShowing() &&
        focusTarget->getWantsKeyboardFocus() && focusTarget->isEnabled())
        focusTarget->grabKeyboardFocus();
}

void DialogFrame::closeButtonPressed()
{
    // As the framework's own dialog window: hiding it ends its modal state.
    setVisible (false);
}

bool dialogIsUp()
{
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent (i);
        if (dynamic_cast<juce::DialogWindow*> (modal) != nullptr ||
            dynamic_cast<juce::AlertWindow*> (modal) != nullptr)
            return true;
    }
    return false;
}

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
    const sx::modal::NestedLoop loop;
    return window->runModalLoop(); // deletes the window when it ends
}

juce::TextEditor* fileNameBox (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;
    return nullptr;
}

void showFileName (juce::FileBrowserComponent& browser, const juce::String& name)
{
    if (auto* box = fileNameBox (browser))
        box->setText (name, true);
}

void FileNameBoxFocus::start (juce::FileBrowserComponent& browser)
{
    box = fileNameBox (browser);
    tries = 0;
    settled = false;
    if (box == nullptr)
        return;
    box->addKeyListener (this);
    startTimer (20);
}

FileNameBoxFocus::~FileNameBoxFocus()
{
    stopTimer();
    if (box != nullptr)
        box->removeKeyListener (this);
}

void FileNameBoxFocus::settle()
{
    if (std::exchange (settled, true))
        return;
    stopTimer();
    if (box == nullptr)
        return;
    box->selectAll();
    // Once: the framework's box selects its whole text whenever it gains the focus, and the window
    // system hands the window the focus again now and then (late, under load), when it would
    // select what the person has typed so far, for the next key to replace.
    box->setSelectAllWhenFocused (false);
    if (auto* frame = box->findParentComponentOfClass<DialogFrame>())
        frame->typeKeptKeysInto (*box);
}

bool FileNameBoxFocus::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // A key reached the box before the timer saw it focused: what was typed before it goes first.
    settle();
    return false;
}

void FileNameBoxFocus::timerCallback()
{
    if (box != nullptr && box->isShowing())
    {
        if (auto* frame = box->findParentComponentOfClass<DialogFrame>())
            frame->passFocusTo (*box);
        box->grabKeyboardFocus();
        if (box->hasKeyboardFocus (false))
        {
            settle();
            return;
        }
    }
    // Never had the keyboard: what was kept for it goes there all the same.
    if (box == nullptr || ++tries > 100)
        settle();
}

void FolderListingWatch::start (juce::FileBrowserComponent& watched)
{
    browser = &watched;
    timerCallback();
}

FolderListingWatch::~FolderListingWatch()
{
    stopTimer();
    note.reset();
}

bool FolderListingWatch::listingRuns()
{
    auto* display = browser != nullptr ? browser->getDisplayComponent() : nullptr;
    if (display == nullptr)
        return true;
    auto& thread = display->directoryContentsList.getTimeSliceThread();
    return thread.isThreadRunning() || thread.startThread (juce::Thread::Priority::low);
}

void FolderListingWatch::timerCallback()
{
    if (listingRuns())
    {
        stopTimer();
        if (note != nullptr)
        {
            note.reset();
            if (browser != nullptr)
                browser->refresh();
        }
        return;
    }
    auto* list = browser != nullptr ? dynamic_cast<juce::Component*> (browser->getDisplayComponent()) : nullptr;
    if (list == nullptr)
        return;
    if (note == nullptr)
    {
        note = std::make_unique<juce::Label> (
            "folderNotListed",
            "The files of this folder cannot be listed: no thread could be started for it. A name typed "
            "below still works.");
        note->setJustificationType (juce::Justification::centred);
        note->setInterceptsMouseClicks (false, false);
        note->setColour (juce::Label::textColourId, juce::Colour (palette::captionText));
        list->addAndMakeVisible (*note);
        juce::Logger::writeToLog ("No thread could be started to list the folder of a file dialog.");
    }
    note->setBounds (list->getLocalBounds().reduced (12));
    if (!isTimerRunning())
        startTimer (500);
}

void ringFileList (SxFocusRings& rings, juce::FileBrowserComponent& browser)
{
    if (auto* list = dynamic_cast<juce::Component*> (browser.getDisplayComponent()))
        rings.ring (*list, 0.0f);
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
    // "~" or "~name" before the first "/" is a home folder; the rest is resolved as the system
    // resolves it, as names given on the command line are.
    if (text.startsWithChar ('~'))
    {
        const auto home = juce::File (text.upToFirstOccurrenceOf ("/", false, false));
        const auto rest = text.fromFirstOccurrenceOf ("/", false, false);
        return rest.isEmpty() ? home : fileFromLiteralPathName (rest, home);
    }
    return fileFromPathName (text, folder);
}
} // namespace sx
