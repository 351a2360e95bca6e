// The plug-in hand-off: a host application's plug-in leaves the image to edit in the shared
// hand-off folder and waits for the completion marker. The image file is outside input (see
// platform/HostDataFile.h); the marker is written only after the image was written back whole.
#include "frame/HostHandOff.h"

#include "frame/GenericAppComponent.h"
#include "frame/GenericApplication.h"
#include "imaging/HostPixelLayouts.h"
#include "imaging/Resampling.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "imaging/SxBounds.h"
#include "platform/AppPaths.h"
#include "platform/LaunchingHost.h"
#include "platform/ProcessNames.h"
#include "imaging/codecs/ColorManagement.h"
#include "platform/ProcessExit.h"

juce::File handOffFolder()
{
    return sx::paths::dataFolder ("ParlumeCommon");
}

namespace
{
// Of the codes detectLaunchingHost can store, these four stand for hosts that exchange the picture
// through the hand-off files. For any other code, 0 included, startHandOffIfLaunchedByHost does
// nothing, so no HostHandOffState is made there.
bool isHandOffHost (int code)
{
    return code == 2 || code == 9 || code == 10 || code == 11;
}

// The selection at another size (bilinear).
std::unique_ptr<SxImageAlphaByte> resizedSelection (const SxImageAlphaByte& selection, int width, int height)
{
    auto out = std::make_unique<SxImageAlphaByte> (width, height);
    // Both regions end at size minus one, so the first and last pixels of the two masks fall on
    // each other: going from 100 to 200 columns, 0..99 is spread over 0..199.
    SxBounds from{0.0f, 0.0f, static_cast<float> (selection.width - 1),
                  static_cast<float> (selection.height - 1)};
    SxBounds to{0.0f, 0.0f, static_cast<float> (width - 1), static_cast<float> (height - 1)};
    drawGrayImageRegion (selection, *out, from, to, SxResampling::bilinear);
    return out;
}
} // namespace

// Collects what is known about the launch (parent process names, command line, files in the
// hand-off folder) and leaves the verdict to sx::detectLaunchingHost. hostCode stays untouched
// when that verdict is 0.
void GenericAppComponent::detectLaunchingHost()
{
    if (!isPluginLaunchEnabled())
        return;
    auto* application = getGenericApplication();
    const auto parent = sx::parentProcessNames();
    const auto folder = handOffFolder();
    sx::LaunchFacts facts;
    facts.parentNames = {parent.executable, parent.command};
    facts.commandLine = application != nullptr ? application->getCommandLine() : juce::String();
    // Both files have to be there; an image without its flag does not count as a hand-off.
    facts.handOffFilesPresent = folder.getChildFile (kHandOffImageName).existsAsFile() &&
                                folder.getChildFile (kHandOffFlagName).existsAsFile();
    const auto host = sx::detectLaunchingHost (facts);
    // Done before the code is tested, so a marker leaves the command line and is not taken for a
    // path to open, even when the code is 0.
    if (host.marker.isNotEmpty() && application != nullptr)
        application->takeHostMarker (host.marker, host.commandLine);
    if (host.code == 0)
        return;
    hostCode = host.code;
    juce::Logger::writeToLog ("Working for the host \"" + host.name + "\" (host code " + juce::String (hostCode) + ")");
}

// The order matters: the two calls return at once while handOff is null, and the check reads the
// file paths that resolveHandOffFolder fills in.
void GenericAppComponent::startHandOffIfLaunchedByHost()
{
    if (!isHandOffHost (hostCode))
        return;
    handOff = std::make_shared<HostHandOffState>();
    resolveHandOffFolder();
    checkHandOffFiles();
}

void GenericAppComponent::resolveHandOffFolder()
{
    if (!isHost (kAnyHost) || handOff == nullptr)
        return;
    const auto folder = handOffFolder();
    handOff->imageFile = folder.getChildFile (kHandOffImageName);
    handOff->flagFile = folder.getChildFile (kHandOffFlagName);
    handOff->dataFile = folder.getChildFile (".OrvixData.dat");
    handOff->actionDataFile = folder.getChildFile (".OrvixActionData.dat");
}

// Reads the header alone, early, so that a launch without usable files ends before any picture is
// loaded. What it learns, the category and the action length, is kept for later steps.
void GenericAppComponent::checkHandOffFiles()
{
    if (!isHandOffHost (hostCode) || handOff == nullptr)
        return;
    juce::String error;
    HostDataFile image (handOff->imageFile, "rb");
    // A missing flag file skips the read and gives the same empty result as a record that cannot
    // be read, so both cases end in status 174.
    const auto header =
        handOff->flagFile.existsAsFile() ? readHostImageRecord (image, true, error) : std::nullopt;
    if (!header.has_value())
    {
        juce::Logger::writeToLog ("The host's hand-off files are missing: ending with status 174");
        // The lines below use header without another test, so they depend on this call ending the
        // process.
        sx::exitProcess (kHandOffMissingStatus);
    }
    handOff->category = header->category;
    handOff->actionLength = header->actionLength;
}

// Loads the picture from the hand-off folder. A successful read deletes the file, so a further
// call needs a new one from the host; for the file-exchanging hosts a missing image ends the
// process with status 174.
void GenericAppComponent::reloadHandOffImage()
{
    if (!isHost (kAnyHost) || handOff == nullptr)
        return;
    if (isHandOffHost (hostCode) && !handOff->imageFile.existsAsFile())
        sx::exitProcess (kHandOffMissingStatus);
    // The read has to come first, as it refreshes actionLength before the comparison. With no
    // recorded action, the canvas is fitted by a timer 10 ms later.
    if (readHandOffImage (handOff->imageFile, false) && handOff->actionLength == 0)
        startTimer (kTimerFitCanvas, 10);
}

// Reads the record, then unpacks pixels and selection into local objects, and replaces the
// session's state only when that worked. After a failed read the user sees an alert, the file
// stays on disk and the current photo is kept. With headerOnly it stops once the category and
// action length are stored.
bool GenericAppComponent::readHandOffImage (const juce::File& path, bool headerOnly)
{
    if (!isHost (kAnyHost) || handOff == nullptr)
        return false;
    juce::String error;
    std::optional<HostImageRecord> record;
    {
        // The inner scope ends the file object before an alert is shown and before the file is
        // deleted further down.
        HostDataFile file (path, "rb");
        record = readHostImageRecord (file, headerOnly, error);
    }
    if (!record.has_value())
    {
        showErrorAlert ("Cannot Edit the Image", error);
        return false;
    }
    handOff->category = record->category;
    handOff->actionLength = record->actionLength;
    if (headerOnly)
        return true;

    const auto layout = sx::hostlayout::layoutOf (record->header);
    SxImageRef<SxImageRgbaBytes> image (new SxImageRgbaBytes (layout.width, layout.height));
    auto selection = std::make_unique<SxImageAlphaByte> (layout.width, layout.height);
    // Fills the image and the selection together, both at the size the layout derives from the
    // host's header.
    if (!sx::hostlayout::readPixels (layout, record->pixels.getData(), record->pixels.getSize(), *image,
                                     *selection))
    {
        showErrorAlert ("Cannot Edit the Image", "The host's picture is not one the program can read.");
        return false;
    }
    // A separate mask is worked into the selection just read, and needs both the header's flag and
    // a block that is not empty.
    if (record->header.hasMask != 0 && !record->mask.isEmpty())
        sx::hostlayout::readMaskBlock (layout, record->mask.getData(), record->mask.getSize(),
                                       record->header.maskRowBytes, *selection);
    handOff->header = record->header;
    // The profile has to be in handOff before convertFromHostProfile runs, because that method
    // takes it from there rather than as an argument.
    handOff->profile = std::move (record->profile);
    handOff->selection = std::move (selection);
    handOff->imageRead = true;

    SxImageRgbaBytes* pixels = image.get();
    convertFromHostProfile (pixels); // in place
    stopWorkerThread();
    photoOrigin.path = {};
    setPhotoImages (std::move (image), workingImage);
    // The host's picture is the photo as opened: kept in memory (no temporary file is written for it).
    originalKeptInFile = false;
    photoAsOpened = originalImage;
    // Reached only after the picture is in memory. applyHandOff later creates a file at the same
    // place for the result.
    path.deleteFile();
    startHandOffSession();
    return true;
}

// The final false selects the direction from the host's colours to the program's;
// convertToHostProfile passes true for the way back. An empty profile leaves the pixels as they
// are.
void GenericAppComponent::convertFromHostProfile (SxImageRgbaBytes*& image)
{
    if (!isHost (kAnyHost) || handOff == nullptr || handOff->profile.isEmpty() || image == nullptr)
        return;
    sx::convertArgbPixels (reinterpret_cast<uint8_t*> (image->pixels), image->pixelCount(),
                           handOff->profile.getData(), handOff->profile.getSize(), false);
}

void GenericAppComponent::convertToHostProfile (SxImageRgbaBytes*& image)
{
    if (!isHost (kAnyHost) || handOff == nullptr || handOff->profile.isEmpty() || image == nullptr)
        return;
    sx::convertArgbPixels (reinterpret_cast<uint8_t*> (image->pixels), image->pixelCount(),
                           handOff->profile.getData(), handOff->profile.getSize(), true);
}

// The mask holds 255 minus the host's selection: a fully selected pixel has 0 and an unselected
// one 255. Result, photo and mask are expected at one size; convertToHostLayout scales the mask
// for that.
void GenericAppComponent::applyHostImageFix (SxImageRgbaBytes& result, const SxImageRgbaBytes& photo,
                                             const SxImageAlphaByte& mask)
{
    if (!isHost (kAnyHost))
        return;
    result.compositeThroughMask (photo, mask);
    result.multiplyAlpha (photo);
}

// The on-screen counterpart of applyHostImageFix, working on renderResult at the working size.
// Both steps get the same area, so they treat the same part of the picture.
void GenericAppComponent::compositeHostSelection (const SxBounds* area)
{
    if (!isHost (kAnyHost) || handOff == nullptr || handOff->selection == nullptr ||
        renderResult == nullptr || workingImage == nullptr)
        return;
    // A reference to the stored pointer, so the scaled mask made here is kept for later calls
    // while the working size stays the same.
    auto& working = handOff->workingSelection;
    if (working == nullptr || working->width != workingImage->width ||
        working->height != workingImage->height)
        working = resizedSelection (*handOff->selection, workingImage->width, workingImage->height);
    renderResult->compositeThroughMask (*workingImage, *working, area);
    renderResult->multiplyAlpha (*workingImage, area);
}

void GenericAppComponent::startHandOffSession()
{
    // The interactive session: the photo becomes the document; the user edits and applies.
    // Replaying a recorded edit without the interface is not offered: a recorded edit is shown
    // for the user to apply.
    setupLayersForNewImage (false);
    photoLoaded();
}

// Changes result in place and returns the bytes for the host, or an empty block when something
// needed is absent, which applyHandOff reports as a failure.
juce::MemoryBlock GenericAppComponent::convertToHostLayout (SxImageRgbaBytes*& result)
{
    if (handOff == nullptr || handOff->selection == nullptr || result == nullptr || originalImage == nullptr)
        return {};
    const auto fullSelection =
        resizedSelection (*handOff->selection, originalImage->width, originalImage->height);
    // The photo was converted out of the host's profile when it was read, so the two are combined
    // first, in the same colours, and converted to the host's profile afterwards.
    applyHostImageFix (*result, *originalImage, *fullSelection);
    convertToHostProfile (result);
    // The unscaled selection is passed here, because it has the size given by the host's header,
    // from which the layout is built again.
    return sx::hostlayout::writePixels (sx::hostlayout::layoutOf (handOff->header), *result,
                                        handOff->selection.get());
}

// Describes the current look as XML. The effect's name is added only outside layered mode and when
// there is an effect layer; if no XML can be made the string is empty.
juce::String GenericAppComponent::effectActionData()
{
    auto settings = currentLookSettings();
    if (layerManager != nullptr && !isLayeredMode())
        if (Layer* effect = layerManager->getFirstEffectLayer())
            settings.setValue ("EffectName", effect->getTypeName());
    const auto xml = settings.createXml();
    if (xml == nullptr)
        return {};
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    return xml->toString (format);
}

// Renders, converts, writes the image and then the marker. Each failure it detects shows an alert
// and returns false with the session still open; quitAfterApply is reached only once the marker is
// written.
bool GenericAppComponent::applyHandOff()
{
    if (handOff == nullptr || !handOff->imageRead)
        return false;
    SxImageRgbaBytes* result = renderHiRes();
    if (result == nullptr)
    {
        showErrorAlert ("Cannot Apply", "The picture could not be rendered.");
        return false;
    }
    const auto block = convertToHostLayout (result);
    // The block has its own copy of the bytes, so the render can be released here, before the
    // test, for both outcomes.
    result->release();
    if (block.isEmpty())
    {
        showErrorAlert ("Cannot Apply", "The picture cannot be given back in the host's layout.");
        return false;
    }

    // An old marker goes first and the new one is written last, after the image was written whole:
    // a host waiting for the marker never takes a half-written image for a finished one.
    handOff->dataFile.deleteFile();
    bool written = false;
    {
        HostDataFile image (handOff->imageFile, "w+b");
        // The chain stops at the first step that fails. The order of the writes is the file's
        // layout: program name, action data, then the pixel block.
        written = image.isOpen() && image.writeString (getApplicationName()) &&
                  image.writeEffectActionData (effectActionData()) &&
                  image.writeBlock (block.getData(), block.getSize()) && image.flush();
    }
    if (!written)
    {
        showErrorAlert ("Cannot Apply", "The picture could not be written for the host.");
        return false;
    }
    {
        HostDataFile marker (handOff->dataFile, "w+b");
        if (!marker.isOpen() || !marker.writeInt32 (kHandOffCompleteMarker) || !marker.flush())
        {
            showErrorAlert ("Cannot Apply", "The host could not be told that the picture is ready.");
            return false;
        }
    }
    quitAfterApply();
    return true;
}
