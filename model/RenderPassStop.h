#pragma once
// A request to stop one render pass early. Whoever starts a pass that may have to give way (the
// frame's preview render thread) makes one, hands it to LayerManager::renderLayers and may ask it
// from any thread, before the pass has begun or while it runs; the pass reads it at its
// checkpoints through LayerRenderContext::stopRequested. A request is never withdrawn: a pass that
// should not stop gets a request of its own, or none.
#include <atomic>

class RenderPassStop
{
public:
    void request() { requested.store (true); }
    bool isRequested() const { return requested.load(); }

private:
    std::atomic<bool> requested{false};
};
