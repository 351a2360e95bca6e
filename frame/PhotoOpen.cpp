// Opening a photo as the document: the open panel and the drop test, decoding with the photo's
// resolution and camera data, the working image fitted into the preview box and the stack of the
// photo layer with the effect above it, then a fresh undo ring and the first render.
#include "frame/GenericAppComponent.h"
#include "platform/AddressSpaceRoom.h"
#include "platform/LaunchTrace.h"
#include "platform/ThreadStart.h"
#include "panels/LayerController.h"
#include "panels/PresetManager.h"
#include "panels/PresetManagerCategory.h"
#include "frame/GenericAppDocument.h"
#include "frame/PhotoOpening.h"
#include "frame/PhotoPrefetch.h"
#include "frame/StaticImageLayer.h"
#include "imaging/KeptPixelBlocks.h"
#include "imaging/ResamplingModes.h"
#include "ui/PhotoChoosing.h"
#include "ui/SxAlertComponent.h"
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"
#include "imaging/kernels/GaussianBlurAxes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/PictureFit.h"
#include "platform/XmlGuard.h"

namespace
{
using ImageRef = SxImageRef<SxImageRgbaBytes>;

// Every effect of every category reaches the main component and takes the new working image.
void giveEffectsThePhoto (const std::vector<EffectCategory>& categories, LayerCallback& main,
                          SxImageRgbaBytes* working, bool reset)
{
    for (const auto& category : categories)
        for (Layer* effect : category.effects)
        {
            effect->setCallback (&main);
            effect->setSourceImage (working, reset);
        }
}
} // namespace

void GenericAppComponent::getPhoto()
{
    const juce::String path = chooseImageFile();
    const juce::File file =
        path.isNotEmpty() && juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (file.existsAsFile())
    {
        // A project chosen where a photo is asked for opens as a project, as a dropped one does.
        if (PresetManagerCategory::isProjectFile (file, getProjectExtension()))
            openProjectWithPrompt (file);
        else
            openImage (file, false);
        return;
    }
    if (useImageLocation)
        if (auto* values = getUserSettings())
            values->setValue ("ImagePath", path);
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    return isPhotoDragAccepted (files, isHost (kAnyHost), getProjectExtension());
}

void GenericAppComponent::openImage (const juce::File& file, bool fitAfterwards)
{
    if (requestWaits ({OpenRequestKind::photo, file, fitAfterwards}))
        return;
    openRequestedPhoto (file, fitAfterwards);
}

void GenericAppComponent::openRequestedPhoto (const juce::File& file, bool fitAfterwards)
{
    if (!openPhoto (file, fitAfterwards))
        requests.openedNothing();
}

bool GenericAppComponent::openPhoto (const juce::File& file, bool fitAfterwards)
{
    // Decoded first: a file that cannot be decoded is refused and the current document, the
    // settings and the temporary photo file stay as they were. What the document being replaced
    // holds is room for it: it is given back as the new photo takes its place.
    const sx::AddressSpaceAboutToBeFreed replaced (picturesOfTheDocument());
    sx::launchMark ("open: decoding");
    // The photo named on the command line has been decoded since the launch began.
    auto prefetched = sx::takePrefetchedPhoto (file);
    OpenedPhoto photo = prefetched ? std::move (*prefetched) : loadPhotoForOpening (file);
    sx::launchMark ("open: decoded");
    if (!photo.ok())
    {
        tellOpenFailure (file.getFileName(), photo.errorTitle, photo.errorMessage);
        return false;
    }

    // Its working image too, before anything changes.
    ImageRef original (std::move (photo.image));
    ImageRef working;
    try
    {
        if (isPhotoSizeLimited())
        {
            const int limit = getMaxPhotoSize();
            if (original->width > limit || original->height > limit)
            {
                const PictureSize size = fitPictureIntoBox (original->width, original->height, limit - 1);
                original->resize (size.width, size.height, SxResampling::bySize);
            }
        }
        working = makeWorkingImage (*original);
    }
    catch (const std::bad_alloc&)
    {
        tellOpenFailure (file.getFileName(), "Not Enough Memory", notEnoughMemoryToOpen (file));
        return false;
    }

    // The photo takes the place of a project still being read for opening.
    projectReads.forget();
    stopWorkerThread();
    // A render of the photo being replaced ends here unshown, at its next stop between objects:
    // the new stack would otherwise wait, on this thread, for the whole of its pass.
    dropPreviewRender();
    noteDocumentOpened (file);
    if (mainWindow != nullptr)
        mainWindow->setName (file.getFileName());
    photoOrigin = photo.origin;

    workingImageMade = working;
    // The working image stays until the new stack replaces it (a running pass may still read it).
    setPhotoImages (std::move (original), workingImage);
    keepOriginalInTempFile();
    setupLayersForNewImage (false);
    sx::launchMark ("open: stack set up");
    if (fitAfterwards)
        fitCanvasOnceLaidOut();
    if (photo.noticeTitle.isNotEmpty())
        showErrorAlert (photo.noticeTitle, photo.noticeMessage);
    return true;
}

size_t GenericAppComponent::picturesOfTheDocument() const
{
    size_t bytes = layerManager != nullptr ? layerManager->heldPictureBytes() : 0;
    for (const auto* image : {originalImage.get(), workingImage.get()})
        if (image != nullptr)
            bytes += image->pixelCount() * sizeof (SxPackedColor);
    return bytes;
}

void GenericAppComponent::fitCanvasOnceLaidOut()
{
    startTimer (kTimerFitCanvas, 1500);
}

void GenericAppComponent::tellOpenFailure (const juce::String& name, const juce::String& title,
                                           const juce::String& message)
{
    juce::Logger::writeToLog (title + ": " + message);
    if (openFailureAlert != nullptr && !openFailureAlert->dismissed)
    {
        openFailures.add (name, title, message);
        openFailureAlert->setText (openFailures.title(),
                                   openFailures.message (&SxAlertComponent::messageShowsWhole));
        return;
    }
    openFailures.clear();
    openFailures.add (name, title, message);
    // The sheet adds itself to this component and deletes itself when dismissed.
    openFailureAlert = new SxAlertComponent (
        "errorAlert", title, openFailures.message (&SxAlertComponent::messageShowsWhole), nullptr);
}

void GenericAppComponent::keepOriginalInTempFile()
{
    finishKeepingOriginal();
    originalKeptInFile = false;
    photoAsOpened = originalImage;
    if (originalImage == nullptr)
        return;
    // The photo stays unchanged and referenced until finishKeepingOriginal has returned. On
    // failure, and when no thread can be started for the write, the photo stays in memory for
    // cropping (the writer logs why).
    const SxImageRgbaBytes* photo = originalImage.get();
    auto write = [this, photo]
    {
        originalKeptInFile = photo->saveToTempFile ("origBeforeEdit.tmp");
        sx::launchMark ("open: temporary file written");
    };
    keepingOriginal = sx::startThreadIfPossible ("the photo's temporary file", write);
}

void GenericAppComponent::finishKeepingOriginal()
{
    if (keepingOriginal.joinable())
        keepingOriginal.join();
    // Once the file holds the photo as opened, the memory is let go of.
    if (originalKeptInFile && photoAsOpened != nullptr)
        photoAsOpened.reset();
}

void GenericAppComponent::setupEffectStack (const ImageRef& working, bool reset)
{
    {
        // A preview pass still reading the previous working image finishes first.
        auto guard = layerManager->lockAgainstRendering();
        auto* photo = dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0));
        if (photo == nullptr)
        {
            photo = new StaticImageLayer();
            photo->setManager (layerManager.get());
            layerManager->insertLayer (photo, -1);
        }
        photo->setImage (working.get());
        setPhotoImages (originalImage, working);
        giveEffectsThePhoto (categories, *this, workingImage.get(), reset);
    }

    sx::launchMark ("open: effect has the photo");
    if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->invalidate (true);
    else
        showEffect (0, false);
    if (layerPanel != nullptr)
        layerPanel->updateComponent();
    sx::launchMark ("open: effect shown");
    showImage (workingImage.get());
    if (document != nullptr)
        document->fitToWindow (false);
    startUndoForNewStack();
    sx::launchMark ("open: render requested");
    rerender();
}

void GenericAppComponent::setupLayeredStack (const ImageRef& working, bool reset)
{
    auto* photoLayer = dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0));
    if (reset && photoLayer != nullptr)
    {
        // A crop keeps the person's layers: they take the cropped photo with their objects.
        {
            auto guard = layerManager->lockAgainstRendering();
            photoLayer->setImage (working.get());
            setPhotoImages (originalImage, working);
            for (int i = 1; i < layerManager->getLayerCount(); ++i)
                layerManager->getLayer (i)->setSourceImage (workingImage.get(), true);
        }
        layerManager->invalidateAll();
        showImage (workingImage.get());
        if (document != nullptr)
            document->fitToWindow (false);
        startUndoForNewStack();
        rerender();
        return;
    }
    {
        auto guard = layerManager->lockAgainstRendering();
        for (int i = 1; i < layerManager->getLayerCount(); ++i)
            layerManager->getLayer (i)->removeControls();
        // A new photo starts from a new stack. Effect prototypes belong to the layer registry: they
        // leave the stack without being deleted.
        for (auto& category : categories)
            for (Layer* effect : category.effects)
                layerManager->detachLayer (effect);
        layerManager->removeLayers (true, true);
        auto* photo = new StaticImageLayer();
        photo->setManager (layerManager.get());
        photo->setImage (working.get());
        layerManager->appendLayer (photo);
        setPhotoImages (originalImage, working);
        giveEffectsThePhoto (categories, *this, workingImage.get(), reset);
    }
    showImage (workingImage.get());
    if (document != nullptr)
        document->fitToWindow (false);

    if (loadStartupSettings())
    {
        if (layerPanel != nullptr)
            layerPanel->updateComponent();
        if (Layer* selected = layerManager->getSelectedLayer();
            selected != nullptr && selected != layerManager->getLayer (0))
            showLayerControls (selected);
        layerManager->invalidateAll();
        rerender();
    }
    else
    {
        showFirstEffect();
        if (layerPanel != nullptr)
            layerPanel->updateComponent();
    }
    startUndoForNewStack();
}

void GenericAppComponent::startUndoForNewStack()
{
    undoRing.reset();
    // Nothing of the replaced document is left but the full-resolution canvases kept for its
    // photo's next render, which go now. Its objects' images were many blocks below the
    // allocator's mapping threshold (which it raises after large blocks are freed), which it keeps
    // resident for later blocks unless asked to give them back: that is asked once the new
    // document's first render has taken up what it needs of them (renderComplete).
    sx::keepOnlyPixelBlocksOf (0);
    returnsFreedMemoryAfterRender = true;
    pushUndoState();
}

bool GenericAppComponent::loadStartupSettings()
{
    if (!hasDefaultSettingsMenu() || defaultSettings == nullptr || defaultSettings->getUserSettings() == nullptr)
        return false;
    const auto text = defaultSettings->getUserSettings()->getValue ("startupLayerSettings");
    if (text.isEmpty())
        return false;
    sx::XmlLimits limits;
    limits.rootName = "plist";
    const auto xml =
        sx::parseCheckedXml (text, sx::writtenListLimits (std::move (limits), text.getNumBytesAsUTF8()));
    if (xml == nullptr)
        return false;
    SxPropertySet stored;
    stored.restoreFromXml (*xml);
    if (stored.getIntValue ("LayerCount") <= 0)
        return false;
    return layerManager->loadFromPropertySet (stored, this, {}, false);
}

void GenericAppComponent::showFirstEffect()
{
    showEffect (0, false);
    rerender();
}

SxImageRef<SxImageRgbaBytes> GenericAppComponent::makeWorkingImage (const SxImageRgbaBytes& photo) const
{
    const SxBounds box = getPreviewBox();
    const PictureSize size =
        fitPictureIntoBox (photo.width, photo.height, static_cast<int> (box.right - box.left));
    ImageRef working (new SxImageRgbaBytes (size.width, size.height));
    working->drawScaled (photo, imageBounds (photo.width, photo.height), imageBounds (size.width, size.height),
                         isSourceWizardEnabled() ? SxResampling::boxAverage : SxResampling::bilinear);
    if (isWorkingImageSoftened())
        gaussianBlurRgba (*working, *working, 0.65, 0.65);
    return working;
}

void GenericAppComponent::setupLayersForNewImage (bool reset)
{
    if (originalImage == nullptr || originalImage->pixelCount() == 0 || layerManager == nullptr)
        return;
    // Previews rendered for the previous photo no longer fit.
    if (presetBrowser != nullptr)
        presetBrowser->forwardToImageList();
    if (reset)
        if (auto* values = getUserSettings())
            values->setValue ("freshProject", true);

    ImageRef working = std::move (workingImageMade);
    if (working == nullptr)
        working = makeWorkingImage (*originalImage);
    sx::launchMark ("open: working image made");
    if (isLayeredMode())
        setupLayeredStack (working, reset);
    else
        setupEffectStack (working, reset);

    if (!photoLoadedOnce)
    {
        photoLoaded();
        photoLoadedOnce = true;
        sx::launchMark ("open: first-photo hook done");
    }
    startTimer (kTimerPresetThumbnails, 100);
    checkNotifications();
}
