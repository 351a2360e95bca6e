// Opening a photo as the document: decoding, the working image fitted into the preview box and
// the stack of the photo layer with the effect above it, then the first render.
#include "frame/GenericAppComponent.h"
#include "frame/GenericAppDocument.h"
#include "frame/StaticImageLayer.h"
#include "imaging/PhotoLoading.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/PictureFit.h"

namespace
{
struct ReleaseImage
{
    void operator() (SxImageRgbaBytes* image) const { image->release(); }
};
using ImageRef = std::unique_ptr<SxImageRgbaBytes, ReleaseImage>;
} // namespace

void GenericAppComponent::openImage (const juce::File& file, bool fitAfterwards)
{
    if (!file.existsAsFile())
        return;
    // A file that cannot be decoded leaves the current document as it is.
    ImageRef decoded (loadImageFromFile (file.getFullPathName()));
    if (decoded == nullptr || decoded->pixelCount() == 0)
    {
        juce::Logger::writeToLog ("Cannot open the photo " + file.getFullPathName().quoted());
        return;
    }

    stopWorkerThread();
    if (auto* values = getUserSettings())
    {
        values->setValue ("ImagePath", file.getFullPathName());
        values->setValue ("freshProject", true);
        values->removeValue ("freshProjectUndoCount");
        values->setValue ("NeedsToLoadImagePath", juce::String());
    }
    photoPath = file.getFullPathName();
    if (mainWindow != nullptr)
        mainWindow->setName (file.getFileName());

    setPhotoImages (decoded.get(), nullptr);
    originalImage->saveToTempFile ("origBeforeEdit.tmp");
    setupLayersForNewImage (false);
    if (fitAfterwards)
        startTimer (kTimerFitCanvas, 1500);
}

void GenericAppComponent::setupLayersForNewImage (bool reset)
{
    if (originalImage == nullptr || originalImage->pixelCount() == 0 || layerManager == nullptr)
        return;
    const SxBounds box = getPreviewBox();
    if (reset)
        if (auto* values = getUserSettings())
            values->setValue ("freshProject", true);

    const PictureSize size = fitPictureIntoBox (originalImage->width, originalImage->height,
                                                static_cast<int> (box.right - box.left));
    ImageRef working (new SxImageRgbaBytes (size.width, size.height));
    working->drawScaled (
        *originalImage,
        {0.0f, 0.0f, static_cast<float> (originalImage->width - 1),
         static_cast<float> (originalImage->height - 1)},
        {0.0f, 0.0f, static_cast<float> (size.width - 1), static_cast<float> (size.height - 1)},
        isSourceWizardEnabled() ? 3 : 1);

    {
        // A preview pass still reading the previous working image finishes first.
        auto guard = layerManager->lockStructure();
        auto* photo = dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0));
        if (photo == nullptr)
        {
            photo = new StaticImageLayer();
            photo->setManager (layerManager.get());
            layerManager->insertLayer (photo, -1);
        }
        photo->setImage (working.get());
        setPhotoImages (originalImage, working.get());
        for (auto& category : categories)
            for (Layer* effect : category.effects)
            {
                effect->setCallback (this);
                effect->setSourceImage (workingImage, reset);
            }
    }

    if (Layer* effect = layerManager->getFirstEffectLayer())
        effect->invalidate (true);
    else
        showEffect (0, false);
    showImage (workingImage);
    if (document != nullptr)
        document->fitToWindow (false);
    pushUndoState();
    rerender();

    if (!photoLoadedOnce)
    {
        photoLoaded();
        photoLoadedOnce = true;
    }
    startTimer (kTimerPresetThumbnails, 100);
}
