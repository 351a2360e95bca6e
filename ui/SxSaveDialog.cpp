/*
 * Lets the person choose a file to save to and reports the outcome once through a callback. Return
 * in the name box, the Save button and a double-clicked file go through save(), which turns the
 * typed text into a file and then opens a folder, shows a problem, asks about replacing or
 * finishes. Choosing, cancelling and closing the window end in finish(), whose answered flag lets
 * the first outcome through and ignores later ones. The shared alive flag tells a late answer to
 * the replace question whether the dialog is still there.
 */
#include "ui/SxSaveDialog.h"

#include "ui/SxDestructiveQuestion.h"
#include "ui/SxDialogDefaultButton.h"
#include "ui/SxDialogWindow.h"
#include "platform/SavesUnderWay.h"

#include <memory>

namespace
{
class SaveDialogContent : public juce::Component, private juce::FileBrowserListener
{
public:
    SaveDialogContent (const SxSaveDialogRequest& dialogRequest,
                       std::function<void (const juce::File&)> onDone)
        : request (dialogRequest), done (std::move (onDone)),
          filter ("*." + request.extension, "*", request.extension.toUpperCase() + " files"),
          browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                   startFolder(), &filter, nullptr)
    {
        sx::showFileName (browser, request.proposedName);
        browser.addListener (this);
        addAndMakeVisible (browser);
        if (auto* box = sx::fileNameBox (browser))
        {
            // Return saves (the framework's box would only follow a typed folder); Escape cancels.
            box->onReturnKey = [this] { save(); };
            box->onEscapeKey = [this] { finish ({}); };
        }
        problem.setJustificationType (juce::Justification::centredLeft);
        addAndMakeVisible (problem);
        saveButton.onClick = [this] { save(); };
        cancelButton.onClick = [this] { finish ({}); };
        addAndMakeVisible (saveButton);
        addAndMakeVisible (cancelButton);
        setSize (600, 500);
        nameBoxFocus.start (browser);
        listing.start (browser);
        sx::ringFileList (focusRings, browser);
    }

    ~SaveDialogContent() override
    {
        *alive = false;
        // The alive flag is already false here, so the finish() below reports a cancel without
        // looking for the window being taken down. It does nothing if an outcome was reported
        // before.
        browser.removeListener (this);
        finish ({}); // closed by the window's close button
    }

    void resized() override
    {
        sx::layOutFileDialog (getLocalBounds(), browser, problem, cancelButton, saveButton);
    }

private:
    juce::File startFolder() const
    {
        return request.folder.isDirectory() ? request.folder
                                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // The file the typed text names, with the extension added when it ends otherwise.
    juce::File typedFile()
    {
        auto* box = sx::fileNameBox (browser);
        auto file =
            sx::fileForTypedText (browser.getRoot(), box != nullptr ? box->getText() : juce::String());
        // A folder is returned before the extension is added; otherwise its name would turn into a
        // file name and save() could not open it.
        if (file == juce::File() || file.getFileName().isEmpty() || file.isDirectory())
            return file;
        // With the extension abc, song becomes song.abc and song.v2 becomes song.v2.abc, while
        // song.ABC stays as typed.
        if (!file.getFileExtension().equalsIgnoreCase ("." + request.extension))
            file = file.getSiblingFile (file.getFileName() + "." + request.extension);
        return file;
    }

    void save()
    {
        const auto file = typedFile();
        if (file == juce::File() || file.getFileName().isEmpty())
            return;
        if (file.isDirectory())
        {
            browser.setRoot (file);
            sx::showFileName (browser, request.proposedName);
            problem.setText ({}, juce::dontSendNotification);
            return;
        }
        if (!file.getParentDirectory().isDirectory())
        {
            problem.setText ("There is no folder " + file.getParentDirectory().getFullPathName().quoted() +
                                 ".",
                             juce::dontSendNotification);
            return;
        }
        // The test uses the name with its extension added, so typing song asks about an existing
        // song.abc.
        if (!file.existsAsFile())
        {
            finish (file);
            return;
        }
        // The person's file is at stake: Return and Escape keep it, only Replace itself replaces it.
        // The save is on its way from the person's Save through the question: a quit made
        // meanwhile waits for the answer, and is dropped with a Cancel.
        std::weak_ptr<bool> stillHere = alive;
        auto saving = std::make_shared<sx::SaveUnderWay>();
        sx::askBeforeDestroying ("Replace File?",
                                 file.getFileName().quoted() + " already exists. Do you want to replace it?",
                                 "Replace", this,
                                 [this, stillHere, file, saving] (bool replace)
                                 {
                                     // The question can outlive the dialog, so the captured this
                                     // may be used only while the flag exists and is true. A
                                     // Replace that comes after the dialog has gone counts as a
                                     // cancel.
                                     if (replace && !stillHere.expired() && *stillHere.lock())
                                         finish (file);
                                     else
                                         saving->cancel();
                                 });
    }

    void finish (const juce::File& file)
    {
        if (answered)
            return;
        // Set before the callback runs, so that a second call to finish() made from inside it
        // returns at once.
        answered = true;
        if (auto callback = std::move (done))
            callback (file);
        // The window's modal result is 1 for a chosen file and 0 for a cancel.
        if (*alive)
            if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
                window->exitModalState (file == juce::File() ? 0 : 1);
    }

    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override
    {
        if (file.isDirectory())
            return; // the browser opens it
        // save() reads only the name box, so the name has to go there first. A file picked from
        // the list normally exists, so the replace question follows.
        browser.setFileName (file.getFileName());
        save();
    }
    void browserRootChanged (const juce::File&) override {}

    // Declared before filter and browser because their initialisers read it. The browser keeps a
    // pointer to filter, so filter must stay declared before it and be destroyed after it.
    SxSaveDialogRequest request;
    std::function<void (const juce::File&)> done;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::Label problem;
    SxDialogDefaultButton saveButton{"Save"}; // Return where no control uses it
    juce::TextButton cancelButton{"Cancel"};
    sx::FileNameBoxFocus nameBoxFocus;
    sx::FolderListingWatch listing;
    SxFocusRings focusRings{*this};
    bool answered = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace

void sxLaunchSaveDialog (const SxSaveDialogRequest& request, juce::Component* centreAround,
                         std::function<void (const juce::File&)> done)
{
    juce::DialogWindow::LaunchOptions options;
    // The window owns the content, so deleting the window runs the content's destructor, and done
    // gets its cancel if nothing was reported before.
    options.content.setOwned (new SaveDialogContent (request, std::move (done)));
    options.dialogTitle = request.title;
    options.componentToCentreAround = centreAround;
    options.resizable = true;
    sx::launchDialogWindow (options);
}
