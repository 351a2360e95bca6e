/*
 * Renders one small picture per preset on a worker thread and passes each to the preset browser.
 * The constructor shrinks the photo once, and run() then puts each job's effect in turn over that
 * copy in a layer stack local to the worker. Each result is posted as its own message, which ends
 * at the browser only if the shared delivery flag still stands and the main component still
 * exists.
 */
#include "frame/PresetThumbnailRenderer.h"

#include "frame/GenericAppComponent.h"
#include "frame/StaticImageLayer.h"
#include "imaging/PresetContainer.h"
#include "imaging/ResamplingModes.h"
#include "model/Layer.h"
#include "model/LayerManager.h"
#include "model/PictureFit.h"
#include "panels/PresetManager.h"

namespace
{
SxImageRgbaBytes* fittedCopy (const SxImageRgbaBytes& photo, int maxSide)
{
    // With kMaxSide at 300 the box asked for is 299. The caller takes ownership of the returned
    // image.
    const PictureSize size = fitPictureIntoBox (photo.width, photo.height, maxSide - 1);
    auto* copy = new SxImageRgbaBytes (size.width, size.height);
    copy->drawScaled (photo, imageBounds (photo.width, photo.height), imageBounds (size.width, size.height),
                      SxResampling::bilinear);
    return copy;
}
} // namespace

RenderPresetImagePreviewsThread::RenderPresetImagePreviewsThread (GenericAppComponent& m, const SxImageRgbaBytes& photo,
                                                                  std::vector<Job> j)
    : juce::Thread (juce::String()), main (&m), photoCopy (fittedCopy (photo, kMaxSide)), jobs (std::move (j)),
      deliveries (std::make_shared<bool> (true))
{
}

RenderPresetImagePreviewsThread::~RenderPresetImagePreviewsThread()
{
    // A negative timeout waits without limit: run() uses the jobs and the photo copy, so they must
    // outlive it.
    stopThread (-1);
    *deliveries = false;
}

void RenderPresetImagePreviewsThread::run()
{
    // The longer side sets the scale: 256 pixels would give 0.25. The callback and each render
    // context get this same value.
    const float scale = static_cast<float> (std::max (photoCopy->width, photoCopy->height)) / 1024.0f;
    // Declared before the stack, so that it is destroyed after the stack that points to it.
    PresetRenderingLayerCallback callback (scale, photoCopy.get());
    LayerManager stack;
    stack.setCallback (&callback);
    auto* photoLayer = new StaticImageLayer();
    photoLayer->setManager (&stack);
    photoLayer->setImage (photoCopy.get());
    stack.appendLayer (photoLayer);

    for (auto& job : jobs)
    {
        if (threadShouldExit())
            break;
        auto contents = sx::readPresetFile (job.preset);
        // A preset that cannot be read (cut short, damaged) or that its effect refuses gets no
        // thumbnail rather than a board of what it takes.
        if (contents.problem.isNotEmpty() || job.effect->storedSettingsRefusal (contents.settings).refuses())
            continue;
        // The job gives up ownership only here; a skipped preset's effect stays in its job until
        // the thread object is destroyed.
        Layer* effect = job.effect.release();
        effect->setManager (&stack);
        effect->setCallback (&callback);
        effect->setSourceImage (photoCopy.get(), false);
        stack.replaceFirstEffectLayer (effect, true);
        stack.selectLayer (effect, true);
        LayerSettingsOptions options;
        options.presetPreview = true;
        if (contents.settings.getAllProperties().size() > 0)
            effect->loadSettings (contents.settings, options);
        effect->invalidate (true);

        LayerRenderContext context;
        context.renderScale = scale;
        context.presetPreview = true;
        stack.setPendingContext (context);
        SxImageRef<SxImageRgbaBytes> thumbnail (stack.renderLayers (nullptr, false, true));
        stack.removeLayer (effect);

        // A render without a result is passed over and not counted. The count is of messages
        // posted, not of thumbnails shown.
        if (thumbnail)
        {
            (new RenderPresetImagePreviewsCallbackMessage (main, deliveries, job.preset.getFullPathName(),
                                                           std::move (thumbnail)))
                ->post();
            ++posted;
        }
    }
    stack.removeLayers (true, true);
    // Also set after an early exit, so it does not mean that every preset was rendered.
    finished = true;
}

RenderPresetImagePreviewsCallbackMessage::RenderPresetImagePreviewsCallbackMessage (
    juce::Component::SafePointer<juce::Component> main, std::shared_ptr<bool> d, juce::String path,
    SxImageRef<SxImageRgbaBytes> picture)
    : mainComponent (std::move (main)), deliveries (std::move (d)), presetPath (std::move (path)), thumbnail (std::move (picture))
{
}

void RenderPresetImagePreviewsCallbackMessage::messageCallback()
{
    // A deleted component gives null here, and the cast passes null on, so one test covers both
    // cases.
    auto* main = dynamic_cast<GenericAppComponent*> (mainComponent.getComponent());
    if (main == nullptr || !*deliveries || !thumbnail)
        return;
    if (auto* browser = main->getPresetBrowser())
    {
        browser->setRenderedImage (presetPath, *thumbnail);
        browser->repaint();
    }
}
