#pragma once
// The preset-thumbnail renderer: a worker that renders each preset of the style browser over a
// small copy of the current photo with a layer stack of its own, and hands every thumbnail to the
// browser on the message thread as soon as it is made. The frame starts it on timer 3005 when the
// product renders thumbnails (off in this product, which shows the thumbnails stored with the
// presets) and stops it whenever the photo, the presets or the effect change and when it quits.
//
// Threads: the main component makes the thread on the message thread with everything it needs:
// the photo copy and, for each preset, a fresh instance of the stack's effect (a new effect must
// be made where the effect's own process-wide settings are written). The worker then touches
// nothing of the document: it reads the preset files through the preset readers, loads each
// instance, renders it in its private stack and deletes it. Each thumbnail travels to the message
// thread inside its own RenderPresetImagePreviewsCallbackMessage, which drops it when the thread
// that made it has been stopped since (a new photo or new presets) or the main component is gone.
#include "imaging/SxImageRef.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class GenericAppComponent;
class Layer;

// The private stack's view of the world: the photo copy as both working and full-size image, the
// thumbnail's render scale; render requests, undo snapshots, repaints and tools go nowhere.
class PresetRenderingLayerCallback : public LayerCallback, public LayerManagerCallback
{
public:
    PresetRenderingLayerCallback (float scale, SxImageRgbaBytes* photo) : renderScale (scale), source (photo) {}

    SxImageRgbaBytes* getWorkingImage() override { return source; }
    SxImageRgbaBytes* getOriginalImage() override { return source; }
    float getRenderScale() const { return renderScale; }
    float getPreviewScale() override { return renderScale; }

private:
    float renderScale;
    SxImageRgbaBytes* source;
};

class RenderPresetImagePreviewsThread : public juce::Thread
{
public:
    // One preset to render with the effect instance that renders it (made on the message thread).
    struct Job
    {
        juce::File preset;
        std::unique_ptr<Layer> effect;
    };

    // Copies the photo, fitted into 300 x 300, for the worker; renders the jobs in order.
    RenderPresetImagePreviewsThread (GenericAppComponent& main, const SxImageRgbaBytes& photo, std::vector<Job> jobs);
    // Stops the worker (waiting for the thumbnail it is on) and drops the thumbnails still on
    // their way to the message thread.
    ~RenderPresetImagePreviewsThread() override;

    void run() override;

    // The longest side a thumbnail's photo has.
    static constexpr int kMaxSide = 300;
    // Thumbnails handed over so far (read by any thread).
    int thumbnailsPosted() const { return posted.load(); }
    bool hasFinished() const { return finished.load(); }

private:
    juce::Component::SafePointer<juce::Component> main; // made on the message thread
    SxImageRef<SxImageRgbaBytes> photoCopy;
    std::vector<Job> jobs;
    // Cleared on the message thread when this thread is stopped; read only there.
    std::shared_ptr<bool> deliveries;
    std::atomic<int> posted{0};
    std::atomic<bool> finished{false};
};

// The thumbnail of one preset on its way to the style browser.
class RenderPresetImagePreviewsCallbackMessage : public juce::CallbackMessage
{
public:
    RenderPresetImagePreviewsCallbackMessage (juce::Component::SafePointer<juce::Component> main,
                                              std::shared_ptr<bool> deliveries,
                                              juce::String presetPath, SxImageRef<SxImageRgbaBytes> thumbnail);
    void messageCallback() override;

private:
    juce::Component::SafePointer<juce::Component> mainComponent;
    std::shared_ptr<bool> deliveries;
    juce::String presetPath;
    SxImageRef<SxImageRgbaBytes> thumbnail;
};
