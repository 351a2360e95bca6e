/*
 * Draws one band of rows on its own thread and keeps any exception for the starting thread, which
 * calls startThread, finish and then passOnFailure.
 */
#include "effects/chalkboard/ChalkboardFunItemRenderThread.h"

ChalkboardFunItemRenderThread::ChalkboardFunItemRenderThread (SxImageRgbaBytes& canvasToDraw,
                                                              const std::vector<ChalkItemView>& itemsToDraw,
                                                              const LayerRenderContext& renderContext,
                                                              const SxBounds& rowsToDraw, bool useCores)
    : juce::Thread ("ChalkboardFunItemRenderThread"), canvas (canvasToDraw), items (itemsToDraw),
      context (renderContext), rows (rowsToDraw), parallel (useCores)
{
}

ChalkboardFunItemRenderThread::~ChalkboardFunItemRenderThread()
{
    // Waits without limit, but returns at once if the thread never started or has already ended.
    finish (-1);
}

void ChalkboardFunItemRenderThread::run()
{
    try
    {
        renderChalkItems (canvas, items, context.area, rows, context.hiRes, parallel, context.stop);
    }
    catch (...)
    {
        // Stored because an exception cannot cross to the starting thread by itself.
        failure = std::current_exception();
    }
}

void ChalkboardFunItemRenderThread::finish (int timeoutMs)
{
    if (waitForThreadToExit (timeoutMs))
        return;
    signalThreadShouldExit();
    waitForThreadToExit (-1);
}

void ChalkboardFunItemRenderThread::passOnFailure() const
{
    // Also null when the thread never started, so the caller checks startThread's result
    // separately.
    if (failure != nullptr)
        std::rethrow_exception (failure);
}
