/*
 * Runs a file browser in a modal window and returns the file picked in it. A typed name goes
 * through open() and a double click through fileDoubleClicked(); both store the file in chosen and
 * then call finish (1), while cancelling calls finish (0). sxRunOpenDialog() reads chosen only
 * after a result of 1.
 */
#include "ui/SxOpenDialog.h"

#include "ui/KitHost.h"
#include "ui/SxDialogDefaultButton.h"
#include "ui/SxDialogWindow.h"

namespace
{
class OpenDialogContent : public juce::Component, private juce::FileBrowserListener
{
public:
    explicit OpenDialogContent (const sx::OpenPanelRequest& request)
        : filter (request.patterns, "*", "Photos"),
          browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                   request.startDirectory, &filter, nullptr)
    {
        addAndMakeVisible (browser);
        browser.addListener (this);
        if (auto* box = sx::fileNameBox (browser))
        {
            box->onReturnKey = [this] { open(); };
            box->onEscapeKey = [this] { finish (0); };
        }
        problem.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (problem);
        openButton.onClick = [this] { open(); };
        cancelButton.onClick = [this] { finish (0); };
        addAndMakeVisible (openButton);
        addAndMakeVisible (cancelButton);
        // Comes after the children are added, since a change of size calls resized(), which lays
        // them out.
        setSize (600, 500);
        nameBoxFocus.start (browser);
        listing.start (browser);
        sx::ringFileList (focusRings, browser);
    }
    ~OpenDialogContent() override { browser.removeListener (this); }

    juce::File chosen;

    void resized() override
    {
        sx::layOutFileDialog (getLocalBounds(), browser, problem, cancelButton, openButton);
    }

private:
    void open()
    {
        auto* box = sx::fileNameBox (browser);
        const auto file = sx::fileForTypedText (browser.getRoot(), box != nullptr ? box->getText() : juce::String());
        // Text that yields no file leaves the dialog open and unchanged.
        if (file == juce::File())
            return;
        if (file.isDirectory())
        {
            // The box is emptied because its text is resolved against the folder shown: "Trips"
            // typed in Photos opens Photos/Trips, and left there it would next mean
            // Photos/Trips/Trips.
            browser.setRoot (file);
            if (box != nullptr)
                box->clear();
            problem.setText ({}, juce::dontSendNotification);
            return;
        }
        if (!file.existsAsFile())
        {
            problem.setText ("There is no file " + file.getFullPathName().quoted() + ".", juce::dontSendNotification);
            return;
        }
        chosen = file;
        finish (1);
    }

    // Ends the modal loop with this result; without an enclosing dialog window it does nothing.
    void finish (int result)
    {
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (result);
    }

    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override
    {
        if (file.isDirectory())
            return; // the browser opens it
        chosen = file;
        finish (1);
    }
    void browserRootChanged (const juce::File&) override {}

    // Declared before the browser, which keeps a pointer to it, so it is built earlier and
    // destroyed later.
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::Label problem;
    SxDialogDefaultButton openButton{"Open"}; // Return where no control uses it
    juce::TextButton cancelButton{"Cancel"};
    sx::FileNameBoxFocus nameBoxFocus;
    sx::FolderListingWatch listing;
    SxFocusRings focusRings{*this};
};
} // namespace

juce::File sxRunOpenDialog (const sx::OpenPanelRequest& request)
{
    OpenDialogContent content (request);
    juce::DialogWindow::LaunchOptions options;
    // The content lives on this function's stack, so the window must not delete it, and chosen can
    // still be read once the window has gone.
    options.content.setNonOwned (&content);
    options.dialogTitle = request.title;
    options.resizable = true;
    if (auto* host = getMainComponent())
        options.componentToCentreAround = host->getMainWindow();
    if (sx::runDialogWindow (options) != 1)
        return {};
    return content.chosen;
}
