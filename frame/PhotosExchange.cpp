// The Photos editing exchange: the hand-over that starts Photos mode, the "Apply to Photo" button,
// the re-application of the earlier edit after the first render, and Apply, which writes the
// render over the handed-over photo with its resolution and camera data, writes the adjustment
// data and quits.
#include "frame/PhotosExchange.h"
#include "ui/SxMainMenuButton.h"

#include "frame/GenericAppComponent.h"
#include "frame/GenericApplication.h"
#include "imaging/PropertyStreamRead.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxCaptionButtons.h"
#include "ui/SxMainMenuButton.h"
#include "platform/SettingsFiles.h"

namespace sx::photos
{
// Only one outer pair is removed, and the end index of substring is exclusive: for "a b" in quotes
// the length is 5, so characters 1 to 3 are kept. The length test stops a lone quote from counting
// as both the opening and the closing one.
juce::String unquoted (const juce::String& path)
{
    if (path.length() >= 2 && path.startsWithChar ('"') && path.endsWithChar ('"'))
        return path.substring (1, path.length() - 1);
    return path;
}

// The two words are looked for separately, anywhere in the path and in either order, so a match is
// only a hint; openFiles asks for a readable record as well.
bool isContainerPath (const juce::String& path)
{
    return path.containsIgnoreCase ("Container") && path.containsIgnoreCase ("PhotosPlugin");
}

// Callers tell two outcomes apart: an empty set means a valid record without an earlier edit and
// still lets openFiles start Photos mode, while nullopt means no record at all.
std::optional<SxPropertySet> readAdjustmentData (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (sx::readRegularFile (file, kMaxAdjustmentDataBytes, bytes) != sx::FileReadStatus::ok)
        return std::nullopt;
    SxPropertySet settings;
    if (bytes.isEmpty())
        return settings;
    // The size is tested first so that memcmp does not read past the end of a file of one to three
    // bytes.
    if (bytes.getSize() < 4 || std::memcmp (bytes.getData(), kAdjustmentDataMagic, 4) != 0)
        return std::nullopt;
    // The record holds the look as it was applied: the board's settings, or in layered mode the
    // whole stack, whose bound is the larger. Far more pairs than that for its size are no record
    // of ours.
    const auto size = bytes.getSize() - 4;
    // The false makes the stream read straight from bytes without a copy, so bytes must outlive
    // body. The body starts after the 4 magic bytes.
    juce::MemoryInputStream body (static_cast<const char*> (bytes.getData()) + 4, size, false);
    if (sx::readPropertyStream (settings, body, sx::mostStoredStackPairs (size)) ==
        sx::PropertyStreamRead::tooManyPairs)
        return std::nullopt;
    return settings;
}

// The whole record is built in memory first, so its size is known and an oversized one is refused
// while the old file is still untouched.
bool writeAdjustmentData (const juce::File& file, const SxPropertySet& settings, juce::String& error)
{
    if (!file.getParentDirectory().createDirectory())
    {
        error = "The folder of " + file.getFileName().quoted() + " cannot be made.";
        return false;
    }
    juce::MemoryOutputStream out;
    out.write (kAdjustmentDataMagic, 4);
    settings.writeToStream (out);
    // The size compared includes the 4 magic bytes, as does the limit readAdjustmentData gives for
    // the whole file.
    if (static_cast<juce::int64> (out.getDataSize()) > kMaxAdjustmentDataBytes)
    {
        error = "The record would be larger than " + juce::File::descriptionOfSizeInBytes (kMaxAdjustmentDataBytes) +
                ", more than can be read back.";
        return false;
    }
    return sx::writeFileReplacing (file, out.getData(), out.getDataSize(), error);
}

// Only the name decides; the file is not opened. An empty File has no extension and so gives
// nullopt too.
std::optional<SavedPhotoFormat> writeBackFormat (const juce::File& photo)
{
    const auto extension = photo.getFileExtension().toLowerCase();
    if (extension == ".jpg" || extension == ".jpeg")
        return SavedPhotoFormat::jpeg;
    if (extension == ".png")
        return SavedPhotoFormat::png;
    if (extension == ".tif" || extension == ".tiff")
        return SavedPhotoFormat::tiff;
    return std::nullopt;
}
} // namespace sx::photos

namespace
{
// Every byte is the same, so the value is opaque white whatever the channel order.
constexpr SxPackedColor kOpaqueWhite = 0xffffffffu;
} // namespace

// Works in two passes: the first decides whether this hand-over starts Photos mode, the second
// opens the photos and remembers the record's path for reapplyPhotosAdjustments and applyInPlace.
void GenericAppComponent::openFiles (const std::vector<juce::String>& handedOver)
{
    std::vector<juce::String> files;
    for (const auto& path : handedOver)
        files.push_back (sx::photos::unquoted (path));

    // Photos mode needs both the container and the exchange's own adjustment data: a couple of
    // photos that merely sit in a folder of that name must not turn Save into an overwrite of the
    // originals.
    const bool fromContainer = std::any_of (files.begin(), files.end(), sx::photos::isContainerPath);
    const auto adjustments =
        std::find_if (files.begin(), files.end(),
                      [] (const juce::String& path)
                      {
                          // The cheap tests come first, so a file is read only when its name fits,
                          // and no File is made from a relative path.
                          return path.endsWithIgnoreCase (sx::photos::kAdjustmentDataExtension) &&
                                 juce::File::isAbsolutePath (path) &&
                                 sx::photos::readAdjustmentData (juce::File (path)).has_value();
                      });
    if (!isHost (8) && fromContainer && adjustments != files.end())
        enterPhotosMode();
    if (!isHost (8))
        return;

    for (const auto& path : files)
    {
        if (!juce::File::isAbsolutePath (path) || !juce::File (path).existsAsFile())
            continue;
        if (path.endsWithIgnoreCase (sx::photos::kAdjustmentDataExtension))
        {
            // The record ends the list: from photo.jpg, edit.photosData, other.jpg only photo.jpg
            // is opened. The content is not checked again here; reapplyPhotosAdjustments does
            // nothing when the record cannot be read.
            adjustmentDataPath = path;
            break;
        }
        openImage (juce::File (path), true);
    }
}

// Called by openFiles before it opens the handed-over photos, so the mode is already set when they
// load.
void GenericAppComponent::enterPhotosMode()
{
    hostCode = 8;
    // The ordinary run's save, get-photo and crop buttons make way for "Apply to Photo".
    for (juce::Component* ordinary : {static_cast<juce::Component*> (savePhotoButton), getPhotoButton,
                                      static_cast<juce::Component*> (cropButton)})
        if (ordinary != nullptr)
            ordinary->setVisible (false);
    auto* button = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", {}, 0, 0xD4C34FFFu,
                                               0x818181FFu, 0x272727FFu, 0x313131FFu);
    button->setComponentID ("savePhotoButton");
    // The member is pointed at the new button only after the loop above has hidden the ordinary
    // one; the other way round, the loop would hide "Apply to Photo" itself.
    savePhotoButton = button;
    addAndMakeVisible (button);
    button->toFront (false);
    // Left 15 and top 5 give a right edge of 145 and a bottom edge of 29, a button of 130 by 24.
    juce::RelativeRectangle ("15, 5, left + 130, top + 24").applyToComponent (*button);
    button->setTooltip ("Apply your image back to Photos.");
    button->addListener (this);
    frameControls.push_back (button);
    // Without a picture there is nothing to apply, and an open modal panel keeps the button off as
    // well.
    button->setEnabled (workingImage != nullptr && !modalPanelOpen);
    menuItemsChanged();
    refreshCommandStates();
}

void GenericAppComponent::reapplyPhotosAdjustments()
{
    if (adjustmentDataPath.isEmpty() || layerManager == nullptr)
        return;
    auto settings = sx::photos::readAdjustmentData (juce::File (adjustmentDataPath));
    Layer* effect = layerManager->getFirstEffectLayer();
    // An unreadable record, one without settings and a missing effect layer all leave the look as
    // it is, with no undo step and no second render.
    if (!settings.has_value() || settings->getAllProperties().size() == 0 || effect == nullptr)
        return;
    effect->loadSettings (*settings, {});
    // Pushed after the settings are loaded, so that the new undo step holds the restored look.
    pushUndoState();
    rerender();
}

// Host codes other than 1, 3, 4 and 8 do nothing here. The result of applyInPlace can be dropped,
// since it shows its own alert on failure.
void GenericAppComponent::applyForHost()
{
    if (isHost (3) || isHost (4) || isHost (8))
        applyInPlace();
    else if (isHost (1))
        applyHandOff();
}

// Each failure shows an alert and returns false with the program still running; only when every
// needed write has succeeded does it go on to quit.
bool GenericAppComponent::applyInPlace()
{
    const juce::File photo = juce::File::isAbsolutePath (photoOrigin.path) ? juce::File (photoOrigin.path) : juce::File();
    // Settled before the render, so a photo that cannot be written back does not cost a full
    // render first.
    const auto format = sx::photos::writeBackFormat (photo);
    if (photo == juce::File() || !format.has_value())
    {
        showErrorAlert ("Cannot Apply to Photo", getApplicationName() + " cannot write " +
                                                     (photo == juce::File() ? juce::String ("this photo")
                                                                            : photo.getFileName().quoted()) +
                                                     " in its own format. The photo was left as it was.");
        return false;
    }
    const SxImageRef<SxImageRgbaBytes> result (renderHiRes());
    if (result == nullptr)
    {
        showErrorAlert ("Cannot Apply to Photo",
                        "The picture could not be rendered. The photo was left as it was.");
        return false;
    }
    // JPEG has no alpha channel, so transparent parts are laid on white first; PNG and TIFF can
    // keep theirs.
    if (*format == sx::SavedPhotoFormat::jpeg)
        result->flattenOnto (kOpaqueWhite);
    sx::PhotoEncodeSettings encode;
    encode.format = *format;
    encode.quality = 0.9f;
    encode.dpiX = photoOrigin.properties.dpiX;
    encode.dpiY = photoOrigin.properties.dpiY;
    encode.exif = photoOrigin.properties.exif;
    juce::String error;
    // The photo is written before the record. If this fails, the old record stays, so it does not
    // describe an edit the photo never received.
    const bool written = sx::savePhotoFile (*result, photo, encode, error);
    if (!written)
    {
        showErrorAlert ("Cannot Apply to Photo", "The photo could not be written. " + error);
        return false;
    }

    // Hosts 3 and 4, and a hand-over without a record, go straight on to quitting.
    if (isHost (8) && adjustmentDataPath.isNotEmpty())
    {
        if (!sx::photos::writeAdjustmentData (juce::File (adjustmentDataPath), currentLookSettings(), error))
        {
            showErrorAlert ("Cannot Apply to Photo",
                            "The photo was written, but the record of this edit could not be. " + error);
            return false;
        }
    }
    quitAfterApply();
    return true;
}

// In layered mode the whole stack is stored, otherwise just the first effect layer. Without a
// layer manager or an effect the set stays empty.
SxPropertySet GenericAppComponent::currentLookSettings()
{
    SxPropertySet settings;
    if (layerManager == nullptr)
        return settings;
    if (isLayeredMode())
        layerManager->saveToPropertySet (settings, {});
    else if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->saveSettings (settings, {});
    return settings;
}

// Both settings stores are saved before endProcess, because the process ends there and later code
// cannot be relied on to do it.
void GenericAppComponent::quitAfterApply()
{
    if (auto* values = getUserSettings())
        sx::saveSettings (*values);
    if (defaultSettings != nullptr)
        sx::saveSettings (*defaultSettings);
    GenericApplication::endProcess();
}

void GenericAppComponent::showPluginQuitAlert()
{
    // The sheet adds itself to this component and deletes itself when dismissed.
    new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                "Plugin is active, would you like to Quit or Apply?", this);
}
