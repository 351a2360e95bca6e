#pragma once
// A render held inside the board's own work, for tests that land input or requests while a render
// runs: a clip-art object whose first mask build, or first drawing, on a render thread once its
// gate is armed waits there until its pass is asked to stop (or the test lets it go), then goes on
// as any object does.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"

#include <atomic>

namespace sxtest
{
// Where the render holds, and the test's hand on it.
struct RenderGate
{
    std::atomic<bool> armed{true}; // false: the object's mask builds go through until it is set
    std::atomic<bool> held{false}, letGo{false};
};

class HoldingObject : public SxChalkboardFunItem
{
public:
    explicit HoldingObject (RenderGate& renderGate) : gate (renderGate) {}

    void renderMask (float scale) override
    {
        holdOnce();
        SxChalkboardFunItem::renderMask (scale);
    }
    // A pass that keeps the masks built before still takes them to draw the object.
    SxImageAlphaByte* getChalkMask() override
    {
        holdOnce();
        return SxChalkboardFunItem::getChalkMask();
    }

private:
    void holdOnce()
    {
        if (!gate.armed || juce::MessageManager::getInstance()->isThisTheMessageThread() ||
            gate.held.exchange (true))
            return;
        const LayerRenderContext* pass = effect->getRenderContext();
        while (!gate.letGo && !pass->stopRequested() && !juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);
    }

    RenderGate& gate;
};

// Adds a holding object to the board as clip art is added (one step of undo, a render of the
// board); the gate must outlive it. The object, which the board owns.
inline HoldingObject& addHoldingObject (ChalkboardEffect& effect, RenderGate& gate)
{
    auto* item = new HoldingObject (gate);
    item->picture.reset (new SxImageRgbaBytes (60, 40));
    item->picture->fill (sxPackColor (240, 240, 240, 255));
    item->scale = {160.0f, 110.0f};
    item->center = {600.0f, 450.0f};
    effect.addItem (item);
    item->refresh();
    effect.pushUndo();
    effect.notifyChanged (nullptr);
    return *item;
}
} // namespace sxtest
