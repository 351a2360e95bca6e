#pragma once

// ImageSavePanel: the save panel for photos, with its format accessory: a Format pop-up ("JPEG",
// "JPEG2000", "PNG", "TIFF") and a Quality slider from 0 to 100 (default 80) between the labels
// "Least" and "Best" ("Lossless" for JPEG 2000), shown only for the two lossy formats. The format
// and the name's extension follow each other: a proposed name picks the format from its extension,
// choosing a format replaces the extension of the name in the name field, and a name typed with
// one of the formats' extensions is saved in that format.
//
// The panel object holds this state; the dialog on screen (a framework file browser with the
// accessory, Save and Cancel, and a warning before an existing file is replaced) reads and writes
// it. Tests and scripted runs replace the dialog with a runner. Message thread only.
//
// Keys in the dialog: Tab goes round every control (the folder box, the up button, the file list, the
// name box, the Format box, the Quality slider, Cancel, Save), a ring showing which has the focus;
// the arrows move the slider. Return in the name box saves; Return in the Format box, the folder box, the
// file list or on a button works that control alone; Return anywhere else presses Save
// (SxDialogDefaultButton). Escape cancels. The question before a file is replaced is a destructive
// one (ui/SxDestructiveQuestion.h): Return and Escape keep the file.
#include "imaging/codecs/PhotoEncoders.h"
#include "ui/SxDialogDefaultButton.h"
#include "ui/SxDialogWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <mutex>

namespace sx
{
class ImageSavePanel : public std::enable_shared_from_this<ImageSavePanel>
{
public:
    enum Response
    {
        cancelResponse = 0,
        okResponse = 1
    };

    // A new panel (init): title "Save Image", format JPEG, quality 80, nothing chosen. Panels live
    // in shared pointers: a panel on screen keeps itself until its completion has run.
    static std::shared_ptr<ImageSavePanel> savePanel();
    ImageSavePanel();
    virtual ~ImageSavePanel() = default;

    juce::String title;
    SavedPhotoFormat imageType = SavedPhotoFormat::jpeg;

    // Puts the name into the name field and picks the format from its extension, ignoring case:
    // "jpg" JPEG, "jp2" JPEG 2000, "png" PNG, "tif" or "tiff" TIFF; any other leaves it.
    void setNameFieldStringValue (const juce::String& name);
    void setDirectoryURL (const juce::File& folder);
    // The chosen file after an OK response.
    juce::File URL() const { return chosenFile; }

    // What the encoder needs of the accessory: the format, and the slider's value / 100 as the
    // lossy quality.
    PhotoEncodeSettings getImageProperties() const;

    // Before showing: selects the pop-up item of imageType and applies it (fileTypeChanged).
    void configureSavePanel();
    // The pop-up's action, by its selected index (-1 for none): sets imageType, the right end
    // label, the quality controls' visibility and the one allowed extension, and replaces the
    // extension of a name in the name field that has one.
    void fileTypeChanged();

    // The accessory's and the panel's fields, as the dialog shows them.
    int getSelectedIndex() const { return selectedIndex; }
    void selectIndex (int index); // as the user choosing an item: selects it and calls fileTypeChanged
    int getQuality() const { return quality; }
    void setQuality (int value) { quality = juce::jlimit (0, 100, value); }
    bool isQualityVisible() const { return qualityVisible; }
    juce::String getBestLabel() const { return bestLabel; }
    juce::String getAllowedExtension() const { return allowedExtension; }
    juce::String getNameField() const { return nameField; }
    void setNameField (const juce::String& name) { nameField = name; }
    juce::File getDirectory() const { return directory; }
    void setDirectory (const juce::File& folder) { directory = folder; }

    // The file for a name typed into the field. A name ending with an extension of one of the four
    // formats ("jpg" or "jpeg", "jp2", "png", "tif" or "tiff", in any case) is kept, and its format
    // becomes the chosen one, as if picked in the pop-up; any other name gets the chosen format's
    // extension added ("my.photo" becomes "my.photo.jpg" for JPEG).
    juce::File fileForName (const juce::String& typedName);
    // The user confirmed a file: it becomes URL().
    void choose (const juce::File& file) { chosenFile = file; }

    // Shows the panel as a window in front of the given one (the window may be null) and calls
    // completion with the response once the user has chosen (okResponse) or cancelled.
    void beginSheetModalForWindow (juce::Component* window, std::function<void (int)> completion);
    // Shows the panel, calling completion only for okResponse.
    void beginWithCompletionHandler (std::function<void (int)> completion);

    static juce::StringArray formatNames() { return {"JPEG", "JPEG2000", "PNG", "TIFF"}; }

private:
    int selectedIndex = -1;
    int quality = 80;
    bool qualityVisible = true;
    juce::String bestLabel = "Best";
    juce::String allowedExtension = "jpg";
    juce::String nameField;
    juce::File directory;
    juce::File chosenFile;
    juce::String lastName;
    juce::File lastDirectory;
};

// Stands in for the dialog: gets the configured panel and answers through respond (once).
using ImageSavePanelRunner = std::function<void (ImageSavePanel& panel, std::function<void (int)> respond)>;
// Replaces the dialog (tests, scripted runs); an empty function restores it.
void setImageSavePanelRunner (ImageSavePanelRunner runner);

// Shows folders and the files with one extension. The browser reads it from its scanning thread, so
// the extension is changed in place, under a lock, rather than swapping filters under the thread.
class ExtensionFileFilter : public juce::FileFilter
{
public:
    explicit ExtensionFileFilter (const juce::String& extension);
    void setExtension (const juce::String& extension);
    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File&) const override { return true; }

private:
    mutable std::mutex lock;
    juce::String extension;
};

// The dialog's content: a file browser in save mode above the format accessory and the buttons.
// It keeps the panel's fields in step with what the user does; onResponse gets the response once.
class ImageSavePanelComponent : public juce::Component,
                                private juce::FileBrowserListener,
                                private juce::TextEditor::Listener
{
public:
    ImageSavePanelComponent (std::shared_ptr<ImageSavePanel> panel, std::function<void (int)> onResponse);
    ~ImageSavePanelComponent() override;

    // The user's actions, as the buttons and the pop-up perform them.
    void chooseFormat (int index);
    void typeName (const juce::String& name);
    // Save: asks before replacing an existing file ("Replace File?", whose Return and Escape keep the
    // file: only a click on Replace, or Alt+R, replaces it); cancel answers at once.
    void save();
    void cancel();

    juce::FileBrowserComponent& getBrowser() { return *browser; }
    juce::Slider& getQualitySlider() { return qualitySlider; }
    juce::Label& getBestLabel() { return bestLabel; }
    juce::ComboBox& getFormatBox() { return formatBox; }

    void resized() override;

private:
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;
    // A name typed with one of the formats' extensions shows that format in the pop-up, with the
    // quality controls and the listed files that go with it, as Save would write it.
    void textEditorTextChanged (juce::TextEditor&) override;

    void showPanelState();
    void respond (int response);
    // The text of the browser's name box, trimmed.
    juce::String typedText();

    std::shared_ptr<ImageSavePanel> panel;
    std::function<void (int)> onResponse;
    ExtensionFileFilter filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    juce::Label formatLabel, qualityLabel, leastLabel, bestLabel;
    juce::ComboBox formatBox;
    juce::Slider qualitySlider;
    SxDialogDefaultButton saveButton{"Save"}; // Return where no control uses it
    juce::TextButton cancelButton{"Cancel"};
    FileNameBoxFocus nameBoxFocus;
    FolderListingWatch listing;
    SxFocusRings focusRings{*this}; // the file list's and the slider's, which draw none
    bool answered = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace sx
