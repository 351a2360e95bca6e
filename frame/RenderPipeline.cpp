// The render pipeline of the main component: preview renders on a RenderThread with the drop rule
// and the completion pass, area renders on the message thread, and the full-resolution render in
// an activity window.
#include "ui/SxActivityContainer.h"
#include "platform/FreedMemory.h"
#include "platform/LaunchTrace.h"
#include "frame/FrameHelpers.h"
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/RenderThread.h"
#include "frame/StaticImageLayer.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerManager.h"

#include <new>
#include <utility>

namespace
{
RenderThread* runningRenderThread = nullptr;
juce::uint64 lastRenderSerial = 0;

bool anyMouseButtonHeld()
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            return true;
    return false;
}

StaticImageLayer* photoLayerOf (LayerManager* manager)
{
    return manager != nullptr ? dynamic_cast<StaticImageLayer*> (manager->getLayer (0)) : nullptr;
}

// What the passes since the last look could not do (empty when they did all).
LayerManager::PassFailure passFailureOf (LayerManager* manager)
{
    return manager != nullptr ? manager->takePassFailure() : LayerManager::PassFailure();
}

void tellPassFailure (GenericAppComponent& owner, const LayerManager::PassFailure& failure)
{
    if (!failure.isEmpty())
        owner.showErrorAlert (failure.forWantOfMemory ? "Not Enough Memory" : "Cannot Render Picture",
                              failure.told);
}

} // namespace

RenderThread* getRunningRenderThread()
{
    return runningRenderThread;
}

//--------------------------------------------------------------------------------------------------

RenderThread::RenderThread (GenericAppComponent& renderOwner, const SxBounds& renderArea)
    : juce::Thread ("Rendering..."), owner (renderOwner), serial (++lastRenderSerial),
      completion (new RenderPreviewCompleteMessage (serial)), area (renderArea)
{
}

RenderThread::~RenderThread()
{
    stopThread (-1);
}

void RenderThread::run()
{
    sx::launchMark ("render thread: start");
    if (auto* manager = owner.getLayerManager(); manager != nullptr && !stop.isRequested())
        manager->renderLayers (&area, false, false, &stop);
    sx::launchMark ("render thread: done");
    completion->post();
}

void RenderPreviewCompleteMessage::messageCallback()
{
    // A thread the main component has already taken down (it went away) is not ours to finish.
    RenderThread* const thread = runningRenderThread;
    if (thread == nullptr || thread->getSerial() != serial)
        return;
    auto* owner = getGenericAppComponent();
    if (owner == nullptr)
        return;
    sx::launchMark ("render complete message");
    // A pass that ran out of memory left its layers dirty: it is told, nothing of it is shown, and
    // it is not tried again until the next change asks for a render.
    const auto failure = passFailureOf (owner->getLayerManager());
    const bool leftOff = failure.isNotEmpty() && owner->getLayerManager()->needsRender();
    // What changed while the thread rendered (a request dropped, a layer marked dirty) is rendered
    // by another preview render on a thread of its own; otherwise the pass here takes the result
    // as the thread left it, drawing nothing again.
    const bool changed = !leftOff && owner->changedDuringRender();
    if (!changed && !leftOff)
        owner->fetchRenderResult();
    sx::launchMark ("completion pass done");
    owner->closeModalPanel (owner->getStatusOverlay());
    owner->hideStatusSpinner();
    owner->busy = false;
    thread->stopThread (-1);
    delete thread;
    runningRenderThread = nullptr;
    if (changed)
    {
        // The next render covers the areas kept for after this one.
        owner->deferredArea = SxBounds::empty();
        owner->renderComplete();
        owner->startPreviewRender (true, nullptr);
        tellPassFailure (*owner, failure);
        return;
    }
    owner->renderDeferredArea();
    owner->renderComplete();
    tellPassFailure (*owner, failure);
}

//--------------------------------------------------------------------------------------------------

float GenericAppComponent::getPreviewScale()
{
    // Called on the render thread while a new photo may be replacing the images.
    const juce::ScopedLock reading (photoImagesLock);
    if (originalImage == nullptr)
        return 1.0f;
    const SxImageRgbaBytes* current = workingImage.get();
    if (auto* photo = photoLayerOf (layerManager.get()); photo != nullptr && photo->getImage() != nullptr)
        current = photo->getImage();
    if (current == nullptr)
        return 1.0f;
    return static_cast<float> (juce::jmax (current->width, current->height)) / 1024.0f;
}

bool GenericAppComponent::shouldShowRenderStatus()
{
    const bool show = !quietRender;
    quietRender = false;
    return show;
}

void GenericAppComponent::renderRequested (bool showStatus, const SxBounds* area)
{
    if (isManualRenderEnabled() && usesToolTabLayout() && getUserSettings() != nullptr &&
        getUserSettings()->getBoolValue ("manualRedraw", false))
        return;
    startPreviewRender (showStatus, area);
}

void GenericAppComponent::rerender()
{
    startPreviewRender (true, nullptr);
}

void GenericAppComponent::startPreviewRender (bool showStatus, const SxBounds* area)
{
    stopTimer (kTimerPresetLoadCheck);
    stopTimer (kTimerPresetLoad);

    if (workingImage == nullptr || workingImage->pixelCount() == 0 || layerManager == nullptr)
        return;
    if (rendersHeld)
    {
        heldRenderWanted = true;
        return;
    }
    const SxBounds whole = imageBounds (*workingImage);
    SxBounds clipped = area != nullptr ? *area : whole;
    clipRectToBounds (clipped, whole);
    // A render that takes the place of one stopped for input covers what that one had left.
    if (renderResumeWanted && runningRenderThread == nullptr)
        clipped = unionOfBounds (clipped, resumeArea);

    // Drop rule: nothing is queued; layers changed meanwhile stay dirty, and the completion of the
    // running render starts one more render for them and for the requests dropped.
    if (renderBlocked)
        return;
    if (runningRenderThread != nullptr)
    {
        previewWantedAgain = true;
        return;
    }
    previewWantedAgain = false;

    // The log's figure counts from here: a dropped request starts no render.
    startTiming();
    busy = true;
    repaintDocument();

    const bool statusWanted = shouldShowRenderStatus();
    showStatusSpinner ("Rendering...", true, showStatus && statusWanted);
    if (statusOverlay != nullptr && !statusOverlay->isCurrentlyModal (false))
        showModalPanel (statusOverlay, true);

    // A press or a key meanwhile stops the pass and reaches the window.
    if (statusOverlay != nullptr)
        statusOverlay->setGivesWayToInput ([this] { giveWayToInput(); });

    layerManager->setHiRes (false);
    renderResumeWanted = false;
    resumeArea = SxBounds::empty();
    runningRenderThread = new RenderThread (*this, clipped);
    if (!startRenderThread (*runningRenderThread))
    {
        // No thread to be had (the process is at its limit): nothing is drawn, the layers stay
        // dirty for the next render, and the person is told rather than left behind a busy overlay.
        delete std::exchange (runningRenderThread, nullptr);
        closeModalPanel (getStatusOverlay());
        hideStatusSpinner();
        busy = false;
        tellPassFailure (*this,
                         {"The picture could not be rendered: no thread could be started for it.", false});
    }
}

bool GenericAppComponent::changedDuringRender() const
{
    return previewWantedAgain || (layerManager != nullptr && layerManager->needsRender());
}

bool GenericAppComponent::isPreviewRenderUnderway() const
{
    return runningRenderThread != nullptr || renderResumeWanted;
}

bool GenericAppComponent::isHeldOnlyByPreviewRender() const
{
    return runningRenderThread != nullptr && statusOverlay != nullptr &&
           juce::Component::getNumCurrentlyModalComponents() == 1 && statusOverlay->isCurrentlyModal (true);
}

void GenericAppComponent::giveWayToInput()
{
    RenderThread* const thread = runningRenderThread;
    if (thread == nullptr)
        return;
    // The pass stops between two objects, keeping what it built and leaving its layers dirty; the
    // wait is one object's mask build at most. Its completion message finds no thread of its
    // serial and does nothing.
    // A request dropped during the pass is for an area it did not keep: the resume covers all.
    const SxBounds whole = workingImage != nullptr ? imageBounds (*workingImage) : thread->getArea();
    resumeArea = unionOfBounds (resumeArea, previewWantedAgain ? whole : thread->getArea());
    stopPreviewRender();
    closeModalPanel (getStatusOverlay());
    hideStatusSpinner();
    renderResumeWanted = true;
    startTimer (kTimerResumeRender, kResumeRenderPollMs);
}

void GenericAppComponent::renderWholeOnceInputIsHandled()
{
    giveWayToInput();
    if (workingImage == nullptr)
        return;
    resumeArea = imageBounds (*workingImage);
    renderResumeWanted = true;
    startTimer (kTimerResumeRender, kResumeRenderPollMs);
}

void GenericAppComponent::resumePreviewRender()
{
    // Once the input is handled: a press may go on as a drag until its release, a menu, dialog or
    // panel it opened is the input still going on (a render's overlay would block it, and a menu's
    // command comes after the menu has gone), and so is a preset it chose that loads after a moment
    // or is being read (a render request would call that off, and a pass would hold its loading
    // up). A render that the input started has taken the resume's place.
    if (!renderResumeWanted)
        return;
    if (anyMouseButtonHeld() || juce::Component::getNumCurrentlyModalComponents() > 0 || busy ||
        isTimerRunning (kTimerPresetLoad) || presetReads.isReading())
    {
        startTimer (kTimerResumeRender, kResumeRenderPollMs);
        return;
    }
    const SxBounds area = resumeArea;
    renderResumeWanted = false;
    resumeArea = SxBounds::empty();
    startPreviewRender (true, &area);
}

void GenericAppComponent::fetchRenderResult()
{
    if (layerManager == nullptr)
        return;
    layerManager->setHiRes (false);
    renderResult = layerManager->refreshLayers();
    compositeHostSelection (nullptr);
    showImage (renderResult);
    // The whole picture is shown: a preset applied is now what the canvas shows.
    presetNotYetShown.reset();
}

void GenericAppComponent::renderArea (const SxBounds* area, bool callerFlag)
{
    if (layerManager == nullptr)
        return;
    if (rendersHeld)
    {
        heldRenderWanted = true;
        return;
    }
    if (isPreviewRenderUnderway())
    {
        // A stroke or an object edit while a preview render runs (or waits to go on after input):
        // its pixels are already in the objects, so the area is rendered once the pass is done
        // (renderDeferredArea), not with the rest of that pass on this thread.
        const SxBounds wanted = area != nullptr && !area->isEmptyValue()
                                    ? *area
                                    : (workingImage != nullptr ? imageBounds (*workingImage) : SxBounds());
        deferredArea = unionOfBounds (deferredArea, wanted);
        return;
    }
    layerManager->setHiRes (false);
    SxImageRgbaBytes* const rendered = layerManager->renderLayers (area, callerFlag, false);
    const auto failure = passFailureOf (layerManager.get());
    tellPassFailure (*this, failure);
    // A pass that ran out of memory shows nothing.
    if (rendered == nullptr && failure.isNotEmpty())
        return;
    renderResult = rendered;
    compositeHostSelection (area);
    if (document == nullptr)
        return;
    // The canvas repaints the area of the picture it holds; a pass that produced another picture
    // (a cache made anew) is handed over whole, so the canvas never keeps a stale pointer.
    if (renderResult != document->getImage())
        showImage (renderResult);
    else
        document->updateRegion (area != nullptr ? *area : SxBounds::empty());
}

void GenericAppComponent::renderDeferredArea()
{
    if (deferredArea.isEmptyValue())
        return;
    const SxBounds area = deferredArea;
    deferredArea = SxBounds::empty();
    renderArea (&area, false);
}

void GenericAppComponent::renderComplete()
{
    finishKeepingOriginal();
    logElapsed ("Render Complete");
    if (returnsFreedMemoryAfterRender)
    {
        // On a thread of its own: a large document's pages take the system a good part of a
        // second to take back.
        returnsFreedMemoryAfterRender = false;
        sx::returnFreedMemoryAside();
    }
    if (isHost (kPhotosEditingHost) && !photosFollowUpStarted)
    {
        photosFollowUpStarted = true;
        startTimer (kTimerPhotosFollowUp, 100);
    }
}

void GenericAppComponent::repaintDocument()
{
    if (document != nullptr)
        document->repaint();
}

void GenericAppComponent::showImage (SxImageRgbaBytes* image)
{
    if (document != nullptr)
        document->setImage (image);
    if (image != keptOnCanvas.get())
        keptOnCanvas.reset();
}

void GenericAppComponent::stopPreviewRender()
{
    if (runningRenderThread == nullptr)
        return;
    runningRenderThread->requestStop();
    runningRenderThread->stopThread (-1);
    delete runningRenderThread;
    runningRenderThread = nullptr;
    busy = false;
}

void GenericAppComponent::dropPreviewRender()
{
    deferredArea = SxBounds::empty();
    previewWantedAgain = false;
    renderResumeWanted = false;
    resumeArea = SxBounds::empty();
    stopTimer (kTimerResumeRender);
    if (runningRenderThread == nullptr)
        return;
    // Its completion message finds no running thread of its serial and does nothing.
    stopPreviewRender();
    closeModalPanel (getStatusOverlay());
    hideStatusSpinner();
}

GenericAppComponent::PictureForSave::PictureForSave (GenericAppComponent& component) : owner (component)
{
    // The canvas's picture is copied before anything changes: without memory for it the save is
    // refused (std::bad_alloc), and the frame goes on as it was.
    auto* manager = owner.layerManager.get();
    renders = manager != nullptr && (owner.isPreviewRenderUnderway() || manager->needsRender());
    if (renders && owner.document != nullptr && owner.document->getDisplayImage().isValid())
        shownBefore.reset (new SxImageRgbaBytes (owner.document->getDisplayImage()));
    jassert (owner.pictureForSave == nullptr);
    owner.pictureForSave = this;
    // Nothing the message thread does until show() starts a pass: what the save reads stays as it is.
    rendersWereHeld = std::exchange (owner.rendersHeld, true);
    if (!rendersWereHeld)
        owner.heldRenderWanted = false;
    if (!renders)
    {
        picture = owner.document != nullptr ? owner.document->getImage() : nullptr;
        return;
    }
    // The areas kept for after the render, and a render waiting to go on after input, are within
    // the whole picture that finish() renders.
    owner.deferredArea = SxBounds::empty();
    owner.previewWantedAgain = false;
    owner.renderResumeWanted = false;
    owner.resumeArea = SxBounds::empty();
    owner.stopTimer (kTimerResumeRender);
    if (runningRenderThread != nullptr)
    {
        // Its completion message finds no running thread of its serial and does nothing.
        takenOver.reset (std::exchange (runningRenderThread, nullptr));
        owner.closeModalPanel (owner.getStatusOverlay());
        owner.hideStatusSpinner();
    }
    owner.busy = true;
}

GenericAppComponent::PictureForSave::~PictureForSave()
{
    // A pass whose result nobody waits for is stopped rather than waited for.
    if (!finished && takenOver != nullptr)
        takenOver->requestStop();
    show();
}

const SxImageRgbaBytes* GenericAppComponent::PictureForSave::finish()
{
    if (std::exchange (finished, true) || !renders)
        return picture;
    if (takenOver != nullptr)
        takenOver->waitForThreadToExit (-1);
    // A preview's pass, as the taken-over render's (the stack is never left at full resolution).
    auto& manager = *owner.layerManager;
    jassert (!manager.isHiRes());
    rendered = manager.renderLayers (nullptr, false, false);
    failure = passFailureOf (&manager);
    // What a failed pass drew is not shown, nor kept: the canvas still shows the last whole picture.
    picture = rendered != nullptr ? rendered : shownBefore.get();
    return picture;
}

void GenericAppComponent::PictureForSave::show()
{
    if (std::exchange (shown, true))
        return;
    owner.pictureForSave = nullptr;
    takenOver.reset();
    if (renders)
    {
        owner.busy = false;
        if (rendered != nullptr)
        {
            owner.renderResult = rendered;
            owner.compositeHostSelection (nullptr);
            owner.showImage (rendered);
            owner.presetNotYetShown.reset();
            owner.renderComplete();
        }
    }
    owner.rendersHeld = rendersWereHeld;
    if (!rendersWereHeld && std::exchange (owner.heldRenderWanted, false))
        owner.rerender();
    tellPassFailure (owner, failure);
}

//--------------------------------------------------------------------------------------------------

RenderHiResActivityThread::RenderHiResActivityThread (const juce::String& statusText, int stopTimeoutMs,
                                                      LayerManager& layerManager,
                                                      GenericAppComponent& renderOwner,
                                                      bool previewAfterwards)
    : ThreadedActivityWindow (statusText, stopTimeoutMs), manager (layerManager), owner (renderOwner),
      renderPreviewAfterwards (previewAfterwards)
{
}

void RenderHiResActivityThread::run()
{
    owner.hiResResult.reset (manager.renderLayers (nullptr, false, true));
    auto* photo = photoLayerOf (&manager);
    manager.remapLayersBack (owner.workingImage.get(), photo != nullptr ? photo->getImage() : nullptr);
    if (renderPreviewAfterwards)
    {
        manager.setHiRes (false);
        if (photo != nullptr)
            photo->setImage (owner.workingImage.get());
        owner.renderResult = manager.renderLayers (nullptr, false, false);
    }
}

SxImageRgbaBytes* GenericAppComponent::renderHiRes()
{
    hiResFailureWasTold = false;
    // A preview under way stops for it, as for any input, and goes on afterwards: the save is not
    // dropped without a word.
    giveWayToInput();
    auto* photo = photoLayerOf (layerManager.get());
    if (photo == nullptr || originalImage == nullptr || workingImage == nullptr ||
        runningRenderThread != nullptr)
        return nullptr;

    // Timed from its own start, not from the last preview's (a save dialog may have stood open
    // since).
    startTiming();
    // The pictures the render needs on this thread are made before anything changes: the photo
    // at the size it is rendered at, and a copy of the canvas's picture, which the canvas shows
    // meanwhile (the render overwrites the layers' caches). Without memory for them nothing is
    // rendered, which is told as a pass that ran out of memory is; the board stays as it was.
    SxImageRef<SxImageRgbaBytes> source, canvasCopy;
    try
    {
        SxImageRgbaBytes* const photoAtFullSize = originalImage.get();
        Layer* effect = layerManager->getFirstEffectLayer();
        SxImageRgbaBytes* prepared =
            effect != nullptr ? effect->prepareHiResSource (photoAtFullSize) : photoAtFullSize;
        if (prepared != nullptr && prepared != photoAtFullSize)
            source.reset (prepared);
        else
            source.share (photoAtFullSize);
        if (document != nullptr)
            if (auto* shown = document->getImage())
                canvasCopy.reset (shown->clone());
    }
    catch (const std::bad_alloc&)
    {
        tellPassFailure (*this, LayerManager::PassFailure::outOfMemory());
        hiResFailureWasTold = true;
        return nullptr;
    }

    busy = true;
    if (document != nullptr)
    {
        document->suppressToolPainting = true;
        document->repaint();
        if (canvasCopy != nullptr)
            showImage (canvasCopy.get());
    }

    layerManager->setHiRes (true);
    photo->setImage (source.get());
    layerManager->remapLayersToSize (workingImage.get(), source.get());

    // The preview is always rendered again afterwards: the layers offer no way to take the
    // canvas's copy back as their cache.
    {
        RenderHiResActivityThread window ("Rendering...", 10000, *layerManager, *this, true);
        window.setStatusText ("Saving...");
        window.runThreadModal (5);
    }

    SxImageRgbaBytes* result = hiResResult.handOver();
    // A render that ran out of memory, or left objects out, gives nothing to save or hand on.
    const auto failure = passFailureOf (layerManager.get());
    if (failure.isNotEmpty() && result != nullptr)
    {
        result->release();
        result = nullptr;
    }
    photo->setImage (workingImage.get());
    layerManager->setHiRes (false);

    if (document != nullptr)
        document->suppressToolPainting = false;
    // A preview pass that failed shows nothing: the canvas goes on showing the copy.
    if (renderResult == nullptr && canvasCopy != nullptr)
        keptOnCanvas = std::move (canvasCopy);
    else
        showImage (renderResult);
    canvasCopy.reset(); // the canvas no longer shows it (when it does, it is kept)

    busy = false;
    renderComplete();
    tellPassFailure (*this, failure);
    hiResFailureWasTold = failure.isNotEmpty();
    return result;
}
