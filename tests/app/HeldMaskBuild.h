#pragma once
// A render held inside the board's own work, so that a test acts while it surely runs: a clip-art
// object whose mask build, on any thread but the message thread, waits until the test lets it go
// or its pass is asked to stop. A stopped build leaves the object unbuilt (its masks dirty), and
// the next pass's build of it waits again.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace sxtest
{
// Where a render or a read waits, and the test's hand on it.
struct HeldWait
{
    std::atomic<bool> holding{false}, letGo{false};
};

class MaskBuildHeldObject : public SxChalkboardFunItem
{
public:
    explicit MaskBuildHeldObject (HeldWait& heldBuild) : held (heldBuild) {}

    void renderMask (float scale) override
    {
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread() && !held.letGo)
        {
            const LayerRenderContext* pass = effect->getRenderContext();
            held.holding = true;
            while (!held.letGo && !pass->stopRequested() && !juce::Thread::currentThreadShouldExit())
                juce::Thread::sleep (1);
            held.holding = false;
            if (!held.letGo)
            {
                maskDirty = true;
                return;
            }
        }
        SxChalkboardFunItem::renderMask (scale);
    }

private:
    HeldWait& held;
};
} // namespace sxtest
