/*
 * Lets the user choose a name, folder, format and quality for a saved photo and reports the answer
 * through a callback. ImageSavePanel holds the choices; ImageSavePanelComponent shows them around
 * a file browser and writes changes back. Opening the panel configures it from its image type,
 * then either an installed runner or the dialog takes over. Name and format follow each other: a
 * chosen format changes the name's extension, and a typed extension chooses the format. The
 * dialog's saves and cancels end in one respond call that lets a single answer through.
 */
#include "frame/ImageSavePanel.h"

#include "ui/SxDestructiveQuestion.h"
#include "ui/SxDialogWindow.h"
#include "ui/looks/SxDialogLookAndFeel.h"

#include <optional>

namespace sx
{
namespace
{
// Holds the one runner of the process. While it is empty, beginSheetModalForWindow opens the
// dialog; setImageSavePanelRunner assigns through the reference returned here.
ImageSavePanelRunner& customRunner()
{
    static ImageSavePanelRunner runner;
    return runner;
}

// The extensions a name may end with for each format, the first being the one the panel uses.
juce::StringArray extensionsOf (SavedPhotoFormat format)
{
    switch (format)
    {
    case SavedPhotoFormat::jpeg:
        return {"jpg", "jpeg"};
    case SavedPhotoFormat::jpeg2000:
        return {"jp2"};
    case SavedPhotoFormat::png:
        return {"png"};
    case SavedPhotoFormat::tiff:
        return {"tiff", "tif"};
    }
    return {"jpg"};
}

// The position in this array is the pop-up's index. It has to agree with indexOf and with the
// order of formatNames: index 2, for instance, must mean PNG in all three.
constexpr SavedPhotoFormat allFormats[] = {SavedPhotoFormat::jpeg, SavedPhotoFormat::jpeg2000,
                                           SavedPhotoFormat::png, SavedPhotoFormat::tiff};

// The format one of whose extensions the name ends with, ignoring case; none for any other ending.
std::optional<SavedPhotoFormat> formatOfName (const juce::String& name)
{
    // substring (1) drops the dot, so "photo.JPEG" gives "JPEG", which matches jpeg. A name
    // without an extension gives an empty string and matches no format.
    const auto extension = juce::File::createFileWithoutCheckingPath (name).getFileExtension().substring (1);
    for (const auto format : allFormats)
        if (extensionsOf (format).contains (extension, true))
            return format;
    return std::nullopt;
}

int indexOf (SavedPhotoFormat format)
{
    switch (format)
    {
    case SavedPhotoFormat::jpeg:
        return 0;
    case SavedPhotoFormat::jpeg2000:
        return 1;
    case SavedPhotoFormat::png:
        return 2;
    case SavedPhotoFormat::tiff:
        return 3;
    }
    return -1;
}
} // namespace

std::shared_ptr<ImageSavePanel> ImageSavePanel::savePanel()
{
    // The panel has to be owned by a shared_ptr, since beginSheetModalForWindow calls
    // shared_from_this.
    return std::make_shared<ImageSavePanel>();
}

ImageSavePanel::ImageSavePanel() : title ("Save Image") {}

// Takes the format from the name as well as the name itself; an ending not listed here leaves
// imageType alone. The selected index and the allowed extension catch up when configureSavePanel
// runs.
void ImageSavePanel::setNameFieldStringValue (const juce::String& name)
{
    lastName = name;
    nameField = name;
    const auto extension = juce::File::createFileWithoutCheckingPath (name).getFileExtension().substring (1);
    if (extension.equalsIgnoreCase ("jpg"))
        imageType = SavedPhotoFormat::jpeg;
    else if (extension.equalsIgnoreCase ("jp2"))
        imageType = SavedPhotoFormat::jpeg2000;
    else if (extension.equalsIgnoreCase ("png"))
        imageType = SavedPhotoFormat::png;
    else if (extension.equalsIgnoreCase ("tif") || extension.equalsIgnoreCase ("tiff"))
        imageType = SavedPhotoFormat::tiff;
}

void ImageSavePanel::setDirectoryURL (const juce::File& folder)
{
    lastDirectory = folder;
    directory = folder;
}

PhotoEncodeSettings ImageSavePanel::getImageProperties() const
{
    PhotoEncodeSettings settings;
    settings.format = imageType;
    // The slider's 0 to 100 becomes 0 to 1 for the encoder settings: 85 gives 0.85.
    settings.quality = static_cast<float> (quality) / 100.0f;
    return settings;
}

// Brings the index, labels, extension and proposed name into line with imageType. It runs at each
// opening, before the runner or the dialog looks at the panel.
void ImageSavePanel::configureSavePanel()
{
    selectedIndex = -1;
    selectedIndex = indexOf (imageType);
    fileTypeChanged();
}

void ImageSavePanel::selectIndex (int index)
{
    // An index outside the list, such as the -1 of a pop-up with nothing selected, is stored as
    // -1, which fileTypeChanged handles as no choice.
    selectedIndex = index >= 0 && index < formatNames().size() ? index : -1;
    fileTypeChanged();
}

// Derives everything that depends on the selected index. Without a valid index imageType keeps its
// value and the extension falls back to "jpg".
void ImageSavePanel::fileTypeChanged()
{
    if (selectedIndex >= 0 && selectedIndex < 4)
    {
        imageType = allFormats[selectedIndex];
        allowedExtension = extensionsOf (imageType)[0];
        if (imageType == SavedPhotoFormat::jpeg)
            bestLabel = "Best";
        else if (imageType == SavedPhotoFormat::jpeg2000)
            bestLabel = "Lossless";
    }
    else
        allowedExtension = "jpg";
    // Indices 0 and 1, JPEG and JPEG 2000, have a quality setting; PNG at 2 and TIFF at 3 hide it,
    // which is why they need no text for bestLabel.
    qualityVisible = selectedIndex < 2;

    const auto file = juce::File::createFileWithoutCheckingPath (nameField);
    const auto withoutExtension = file.getFileNameWithoutExtension();
    // Replaces an extension but does not add one: with JPEG chosen "photo.png" becomes
    // "photo.jpg", while "photo" stays as it is until fileForName completes it.
    if (file.getFileExtension().isNotEmpty() && withoutExtension.isNotEmpty())
        nameField = withoutExtension + "." + allowedExtension;
}

// Turns the typed name into the file to write. A name without a known ending gets the current
// format's extension, so "photo.v2" becomes "photo.v2.jpg" under JPEG; a known ending is kept and
// may switch the format.
juce::File ImageSavePanel::fileForName (const juce::String& typedName)
{
    const auto typedFormat = formatOfName (typedName);
    if (!typedFormat)
        return directory.getChildFile (typedName + "." + extensionsOf (imageType)[0]);
    if (*typedFormat != imageType || selectedIndex < 0)
    {
        // As if the typed format had been chosen in the pop-up, the name kept as it was typed.
        selectIndex (indexOf (*typedFormat));
        // selectIndex rewrites the name with the format's first extension, turning "photo.tif"
        // into "photo.tiff", so the typed spelling is put back.
        nameField = typedName;
    }
    return directory.getChildFile (typedName);
}

void ImageSavePanel::beginSheetModalForWindow (juce::Component* window, std::function<void (int)> completion)
{
    configureSavePanel();
    auto self = shared_from_this();
    // The callback holds the shared pointer, so the panel lives at least as long as whoever still
    // has to answer. An empty completion is allowed.
    auto respond = [self, completion = std::move (completion)] (int response)
    {
        if (completion)
            completion (response);
    };
    // An installed runner replaces the dialog entirely and receives the configured panel together
    // with the callback for its answer.
    if (customRunner())
    {
        customRunner() (*self, respond);
        return;
    }

    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the content and deletes it on closing; the component's destructor then
    // answers with cancel if no answer was given.
    options.content.setOwned (new ImageSavePanelComponent (self, respond));
    options.dialogTitle = title;
    options.componentToCentreAround = window;
    options.resizable = true;
    launchDialogWindow (options);
}

// Forwards an OK and nothing else: after a cancel the completion is not called.
void ImageSavePanel::beginWithCompletionHandler (std::function<void (int)> completion)
{
    beginSheetModalForWindow (nullptr,
                              [completion = std::move (completion)] (int response)
                              {
                                  if (response == okResponse && completion)
                                      completion (okResponse);
                              });
}

void setImageSavePanelRunner (ImageSavePanelRunner runner)
{
    customRunner() = std::move (runner);
}

//==================================================================================================

namespace
{
void setUpLabel (juce::Label& label, const juce::String& text, float fontHeight)
{
    label.setText (text, juce::dontSendNotification);
    label.setEditable (false);
    label.setFont (juce::Font (fontHeight));
}
} // namespace

ExtensionFileFilter::ExtensionFileFilter (const juce::String& ext)
    : juce::FileFilter ("Photos"), extension (ext)
{
}

void ExtensionFileFilter::setExtension (const juce::String& ext)
{
    const std::lock_guard<std::mutex> guard (lock);
    extension = ext;
}

// The browser lists folders on a background thread and asks the filter there, while the message
// thread may call setExtension; the lock keeps the string whole between them.
bool ExtensionFileFilter::isFileSuitable (const juce::File& file) const
{
    const std::lock_guard<std::mutex> guard (lock);
    return file.getFileExtension().equalsIgnoreCase ("." + extension);
}

// The filter is built from the member panel, not from the moved-from parameter, so panel has to be
// declared before filter in the class.
ImageSavePanelComponent::ImageSavePanelComponent (std::shared_ptr<ImageSavePanel> panelToShow,
                                                  std::function<void (int)> responseCallback)
    : panel (std::move (panelToShow)), onResponse (std::move (responseCallback)),
      filter (panel->getAllowedExtension())
{
    // The kit's dark dialog look wherever the content is shown, so that the alerts it raises (the
    // question before a file is replaced) wear it too.
    setLookAndFeel (&sxDialogLookAndFeel());
    // A folder that is unset or no longer exists is replaced by the user's home folder.
    const auto folder = panel->getDirectory().isDirectory()
                            ? panel->getDirectory()
                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The browser keeps a plain pointer to the filter and does not own it, so the filter has to
    // outlive the browser.
    browser = std::make_unique<juce::FileBrowserComponent> (juce::FileBrowserComponent::saveMode |
                                                                juce::FileBrowserComponent::canSelectFiles,
                                                            folder, &filter, nullptr);
    showFileName (*browser, panel->getNameField());
    browser->addListener (this);
    addAndMakeVisible (*browser);
    // Return in the name box saves as the Save button does (the framework's box would only follow
    // a typed folder) and Escape cancels (the box would keep it); the box has the focus with the
    // proposed name selected when the dialog opens.
    if (auto* box = fileNameBox (*browser))
    {
        box->onReturnKey = [this] { save(); };
        box->onEscapeKey = [this] { cancel(); };
    }
    nameBoxFocus.start (*browser);
    listing.start (*browser);
    if (auto* box = fileNameBox (*browser))
        box->addListener (this);

    setUpLabel (formatLabel, "Format", 14.0f);
    setUpLabel (qualityLabel, "Quality", 14.0f);
    setUpLabel (leastLabel, "Least", 11.0f);
    setUpLabel (bestLabel, panel->getBestLabel(), 11.0f);
    // Item ids start at 1 because a ComboBox uses 0 for nothing selected; the code works with item
    // indices, which start at 0.
    formatBox.addItemList (ImageSavePanel::formatNames(), 1);
    formatBox.onChange = [this] { chooseFormat (formatBox.getSelectedItemIndex()); };
    qualitySlider.setRange (0.0, 100.0, 1.0);
    qualitySlider.setSliderStyle (juce::Slider::LinearHorizontal);
    qualitySlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    qualitySlider.setValue (panel->getQuality(), juce::dontSendNotification);
    qualitySlider.onValueChange = [this] { panel->setQuality (juce::roundToInt (qualitySlider.getValue())); };
    qualitySlider.setWantsKeyboardFocus (true);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&formatLabel, &formatBox, &qualityLabel, &qualitySlider,
                                                 &leastLabel, &bestLabel, &saveButton, &cancelButton})
        addAndMakeVisible (c);
    saveButton.onClick = [this] { save(); };
    cancelButton.onClick = [this] { cancel(); };
    focusRings.ring (qualitySlider);
    ringFileList (focusRings, *browser);

    showPanelState();
    // Comes last because setting the size calls resized, which needs the browser and the other
    // controls to exist.
    setSize (600, 520);
}

// alive is cleared first, so that neither a pending replace question nor the respond call below
// touches the dialog any more. If Save or Cancel already answered, that respond does nothing.
ImageSavePanelComponent::~ImageSavePanelComponent()
{
    *alive = false;
    browser->removeListener (this);
    if (auto* box = fileNameBox (*browser))
        box->removeListener (this);
    // Closed by the window's close button.
    respond (ImageSavePanel::cancelResponse);
}

void ImageSavePanelComponent::showPanelState()
{
    // Set without notification, as onChange would call chooseFormat, which calls this method
    // again.
    formatBox.setSelectedItemIndex (panel->getSelectedIndex(), juce::dontSendNotification);
    bestLabel.setText (panel->getBestLabel(), juce::dontSendNotification);
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&qualityLabel, &qualitySlider, &leastLabel, &bestLabel})
        c->setVisible (panel->isQualityVisible());
    filter.setExtension (panel->getAllowedExtension());
    // The listing was filtered with the former extension, so it is read again.
    browser->refresh();
}

void ImageSavePanelComponent::chooseFormat (int index)
{
    // A folder typed before the name stays in the box; only the name's extension follows the format.
    const auto typed = typedText();
    const auto folderPart =
        typed.containsChar ('/') ? typed.upToLastOccurrenceOf ("/", true, false) : juce::String();
    // With "pics/photo.png" typed and JPEG chosen, the folder part is "pics/" and the panel gets
    // "photo.png"; selectIndex makes that "photo.jpg", and the box then shows "pics/photo.jpg".
    panel->setNameField (typed.substring (folderPart.length()));
    panel->selectIndex (index);
    showFileName (*browser, folderPart + panel->getNameField());
    showPanelState();
}

// Without a name box the name of the browser's selected file stands in for the typed text.
juce::String ImageSavePanelComponent::typedText()
{
    auto* box = fileNameBox (*browser);
    return box != nullptr ? box->getText().trim() : browser->getSelectedFile (0).getFileName();
}

void ImageSavePanelComponent::typeName (const juce::String& name)
{
    showFileName (*browser, name);
}

// Lets the format follow the typing: "photo.tif" typed under PNG selects TIFF. The name box itself
// is not rewritten, so the person's text is left alone; only the panel's own copy takes the
// format's usual extension.
void ImageSavePanelComponent::textEditorTextChanged (juce::TextEditor&)
{
    // Only the name's own extension counts, not a folder typed before it.
    const auto name = typedText().fromLastOccurrenceOf ("/", false, false);
    const auto format = formatOfName (name);
    // Nothing is done for an unknown ending or a format already selected, which spares a new
    // listing at each keystroke.
    if (!format || panel->getSelectedIndex() == indexOf (*format))
        return;
    panel->setNameField (name);
    panel->selectIndex (indexOf (*format));
    showPanelState();
}

void ImageSavePanelComponent::browserRootChanged (const juce::File& newRoot)
{
    panel->setDirectory (newRoot);
}

// The name goes into the box first because save reads it from there; an existing file therefore
// meets the same replace question as a typed one.
void ImageSavePanelComponent::fileDoubleClicked (const juce::File& file)
{
    if (!file.isDirectory())
    {
        typeName (file.getFileName());
        save();
    }
}

// Handles the typed text in steps: nothing typed is ignored, a folder is opened, a missing parent
// folder is reported, a new file is accepted at once and an existing one needs a confirmation.
// Save, Return and a double click all come through here.
void ImageSavePanelComponent::save()
{
    // What was typed names the file: a name in the folder shown, or a relative or absolute path.
    const auto typedFile = fileForTypedText (browser->getRoot(), typedText());
    if (typedFile == juce::File() || typedFile.getFileName().isEmpty())
        return;
    if (typedFile.isDirectory())
    {
        // A folder is opened in the browser, and the proposed name comes back.
        browser->setRoot (typedFile);
        showFileName (*browser, panel->getNameField());
        return;
    }
    if (!typedFile.getParentDirectory().isDirectory())
    {
        juce::AlertWindow::showAsync (
            juce::MessageBoxOptions()
                .withIconType (juce::MessageBoxIconType::WarningIcon)
                .withTitle ("No Such Folder")
                .withMessage ("The folder " + typedFile.getParentDirectory().getFullPathName().quoted() +
                              " does not exist. Choose a folder that exists.")
                .withButton ("OK")
                .withAssociatedComponent (this),
            nullptr);
        return;
    }
    panel->setNameField (typedFile.getFileName());
    // Has to precede fileForName, which builds its result inside the panel's folder.
    panel->setDirectory (typedFile.getParentDirectory());
    const auto file = panel->fileForName (typedFile.getFileName());
    showPanelState(); // the typed extension may have chosen another format
    // The test is on the completed name: "photo" typed under JPEG is checked as "photo.jpg", so a
    // file is not replaced unasked because its extension was left out.
    if (!file.existsAsFile())
    {
        panel->choose (file);
        respond (ImageSavePanel::okResponse);
        return;
    }

    // The person's file is at stake: Return and Escape keep it, only Replace itself replaces it.
    std::weak_ptr<bool> stillHere = alive;
    askBeforeDestroying ("Replace File?",
                         file.getFileName().quoted() + " already exists. Do you want to replace it?",
                         "Replace", this,
                         [this, stillHere, file] (bool replace)
                         {
                             if (stillHere.expired() || !*stillHere.lock() || !replace)
                                 return;
                             panel->choose (file);
                             respond (ImageSavePanel::okResponse);
                         });
}

void ImageSavePanelComponent::cancel()
{
    respond (ImageSavePanel::cancelResponse);
}

// The first answer wins; later calls, such as the one from the destructor, return at once.
void ImageSavePanelComponent::respond (int response)
{
    if (answered)
        return;
    // Set before the callback runs, so that a callback leading back here cannot give a second
    // answer.
    answered = true;
    auto callback = std::move (onResponse);
    if (callback)
        callback (response);
    // Skipped when the call comes from the destructor, where alive is already false and the window
    // is closing anyway.
    if (*alive)
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (response);
}

// Cuts strips from the bottom upwards and gives the browser what is left: at 600 x 520 that is 584
// wide and 520 - 16 - 28 - 8 - 90 - 4 = 374 high.
void ImageSavePanelComponent::resized()
{
    auto area = getLocalBounds().reduced (8);
    auto buttons = area.removeFromBottom (28);
    saveButton.setBounds (buttons.removeFromRight (90));
    buttons.removeFromRight (8);
    cancelButton.setBounds (buttons.removeFromRight (90));
    area.removeFromBottom (8);

    // The accessory, 253 x 90, centred under the browser.
    auto accessory = area.removeFromBottom (90).withSizeKeepingCentre (253, 90);
    // Here y counts upwards from the accessory's bottom edge to the control's lower edge. The
    // format label with y 63 and height 17 has its top 80 above the bottom, which is 10 below the
    // top of the 90 high area.
    const auto at = [&] (int x, int y, int w, int h)
    { return juce::Rectangle<int> (accessory.getX() + x, accessory.getBottom() - y - h, w, h); };
    formatLabel.setBounds (at (17, 63, 53, 17));
    formatBox.setBounds (at (72, 56, 160, 26));
    qualityLabel.setBounds (at (17, 33, 53, 17));
    qualitySlider.setBounds (at (71, 23, 160, 25));
    leastLabel.setBounds (at (80, 8, 35, 11));
    bestLabel.setBounds (at (190, 8, 66, 11));
    area.removeFromBottom (4);
    browser->setBounds (area);
}
} // namespace sx
