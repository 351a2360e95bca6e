// The layer panel changes the stack while a render pass walks it on another thread: every change
// (add, duplicate, remove, each drag step and the drag's commit) takes the stack's render lock,
// so the pass never meets a layer that is being deleted or a list that is half rebuilt. Run under
// ThreadSanitizer (scripts/tsan-tests.sh) this shows any change made without the lock.
#include "LayerPanelSupport.h"
#include "support/TestTimeouts.h"

#include <thread>

using sxtest::FlagLayer;
using sxtest::LayerPanelFixture;

namespace
{
// Renders the stack over and over on its own thread until stopped; counts the passes and the
// passes that saw a stack with fewer layers than the panel ever leaves above the photo.
class RenderLoop
{
public:
    RenderLoop (LayerManager& m, int fewest) : manager (m), minimum (fewest)
    {
        worker = std::thread ([this]
                              {
                                  while (!stop)
                                  {
                                      {
                                          auto guard = manager.lockAgainstRendering();
                                          if (manager.getLayerCount() - 1 < minimum)
                                              ++partialStacks;
                                          manager.invalidateAll();
                                      }
                                      if (auto* out = manager.renderLayers (nullptr, false, true))
                                          out->release();
                                      ++passes;
                                  }
                              });
    }
    ~RenderLoop()
    {
        stop = true;
        worker.join();
    }

    std::atomic<int> passes{0};
    std::atomic<int> partialStacks{0};

private:
    LayerManager& manager;
    const int minimum;
    std::atomic<bool> stop{false};
    std::thread worker;
};
} // namespace

using LayerPanelThreads = LayerPanelFixture;

TEST_F (LayerPanelThreads, StackChangesWaitForTheRenderPass)
{
    for (const char* name : {"a", "b", "c"})
        addStackLayer ({}, name);
    panel.updateComponent();

    RenderLoop renders (manager, 3);
    const auto container = [this] { return panel.getRowContainer(); };
    for (int round = 0; round < 12; ++round)
    {
        panel.selectLayerItem (panel.layerItems[static_cast<size_t> (round % 3)], false, false);
        panel.duplicateSelected();
        panel.addLayerItem (new FlagLayer(), -1);
        panel.selectLayerItem (panel.layerItems[0], false, false);
        panel.selectLayerItem (panel.layerItems[2], true, false);
        panel.removeSelected();

        // A drag of the top row down over the others, several rows at once every other round.
        if (round % 2 == 1)
            panel.selectLayerItem (panel.layerItems[static_cast<size_t> (panel.rowCount() - 2)], true, false);
        auto& row = *panel.layerItems.back();
        const juce::Point<float> inRow (40.0f, 20.0f);
        const auto press = inRow + row.getPosition().toFloat();
        panel.mouseDown (pointer (row, inRow, inRow, false));
        panel.timerCallback (LayerController::kArmTimer);
        for (int dy = 10; dy <= 150; dy += 10)
            panel.mouseDrag (pointer (*container(), press.translated (0.0f, static_cast<float> (dy)), press, true));
        panel.mouseUp (pointer (*container(), press.translated (0.0f, 150.0f), press, true));
        panel.stopTimer (LayerController::kCommitTimer);
        ASSERT_TRUE (rowsFollowStack()) << "round " << round;
    }
    const auto end = juce::Time::getMillisecondCounter() +
                     static_cast<juce::uint32> (sxtest::scaledTimeout (sxtest::hangLimitMs));
    while (renders.passes < 5 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (1);
    EXPECT_GE (renders.passes.load(), 5);
    EXPECT_EQ (renders.partialStacks.load(), 0) << "a pass saw the stack half rebuilt";
}
