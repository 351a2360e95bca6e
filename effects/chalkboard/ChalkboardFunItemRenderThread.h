#pragma once
// The second thread of the placed-object pass: it draws every prepared object over its band of
// rows while the thread that started it draws the other band.
#include "effects/chalkboard/ChalkItemPass.h"
#include "model/LayerRenderContext.h"

#include <juce_core/juce_core.h>

#include <exception>

class ChalkboardFunItemRenderThread : public juce::Thread
{
public:
    // The canvas, the objects and the context must outlive the thread's run.
    ChalkboardFunItemRenderThread (SxImageRgbaBytes& canvas, const std::vector<ChalkItemView>& items,
                                   const LayerRenderContext& context, const SxBounds& rows, bool parallel);
    ~ChalkboardFunItemRenderThread() override;

    void run() override;

    // Waits for the run to end (up to timeoutMs, then it asks the thread to stop and keeps
    // waiting): the thread object is never destroyed while its thread runs.
    void finish (int timeoutMs);
    // Once finished: throws again what the drawing threw on the thread (an allocation that failed),
    // if anything, so that the pass it works for fails as it would on one thread.
    void passOnFailure() const;

private:
    SxImageRgbaBytes& canvas;
    const std::vector<ChalkItemView>& items;
    LayerRenderContext context;
    SxBounds rows;
    bool parallel;
    std::exception_ptr failure; // set by the run, read once it has ended
};
