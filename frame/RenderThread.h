#pragma once
// The preview render thread and the full-resolution render's activity window.
//
// At most one RenderThread runs (getRunningRenderThread); it renders the layer stack over an area
// of the working image and posts a RenderPreviewCompleteMessage, on whose delivery the main
// component stops and deletes the thread and shows the result: the completion pass on the message
// thread takes what the thread drew (LayerManager::refreshLayers), unless something changed while
// it ran (a request it dropped, a layer marked dirty again), which another preview render draws.
// Its pass can be stopped early (requestStop): the main component does so when the person's input
// comes during the render (GenericAppComponent::giveWayToInput), and takes the thread down itself.
#include "frame/ThreadedActivityWindow.h"
#include "imaging/SxBounds.h"
#include "model/RenderPassStop.h"

#include <juce_events/juce_events.h>

class GenericAppComponent;
class LayerManager;
class RenderPreviewCompleteMessage;

class RenderThread : public juce::Thread
{
public:
    RenderThread (GenericAppComponent& owner, const SxBounds& area);
    ~RenderThread() override;

    void run() override;
    const SxBounds& getArea() const { return area; }
    // Tells this thread apart from any earlier one (an address may be reused).
    juce::uint64 getSerial() const { return serial; }
    // Asks the pass to stop at its next checkpoint (any thread; before the pass began too).
    void requestStop() { stop.request(); }

private:
    GenericAppComponent& owner;
    const juce::uint64 serial;
    juce::ReferenceCountedObjectPtr<RenderPreviewCompleteMessage> completion;
    SxBounds area;
    RenderPassStop stop;
};

class RenderPreviewCompleteMessage : public juce::CallbackMessage
{
public:
    explicit RenderPreviewCompleteMessage (juce::uint64 threadSerial) : serial (threadSerial) {}
    void messageCallback() override;

private:
    juce::uint64 serial;
};

class RenderHiResActivityThread : public ThreadedActivityWindow
{
public:
    RenderHiResActivityThread (const juce::String& statusText, int stopTimeoutMs, LayerManager& manager,
                               GenericAppComponent& owner, bool renderPreviewAfterwards);
    void run() override;

private:
    LayerManager& manager;
    GenericAppComponent& owner;
    bool renderPreviewAfterwards;
};

// The preview render thread that runs now, or null.
RenderThread* getRunningRenderThread();
