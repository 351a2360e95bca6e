// The activity window: a worker under a modal busy overlay on the canvas.
#include "FrameFixture.h"

#include "ui/SxActivityContainer.h"
#include "frame/ThreadedActivityWindow.h"

using sxtest::FrameFixture;

namespace
{
class Worker : public ThreadedActivityWindow
{
public:
    Worker (int workMs) : ThreadedActivityWindow ("Rendering...", 10000), ms (workMs) {}
    void run() override
    {
        juce::Thread::sleep (ms);
        done = true;
    }
    int ms;
    std::atomic<bool> done{false};
};
} // namespace

class ActivityWindow : public FrameFixture
{
};

TEST_F (ActivityWindow, OverlayIsModalOverTheCanvasAndGoesWhenTheWorkEnds)
{
    // Covers work that is over almost at once and work that keeps the modal wait going for a
    // while.
    for (int ms : {0, 200})
    {
        Worker window (ms);
        auto* overlay = window.getOverlay();
        EXPECT_EQ (overlay->getParentComponent(), main->getDocument());
        EXPECT_TRUE (overlay->isCurrentlyModal (false));
        EXPECT_EQ (overlay->label->getText(), "Rendering...");
        window.setStatusText ("Saving...");
        EXPECT_EQ (overlay->label->getText(), "Saving...");

        EXPECT_TRUE (window.runThreadModal (5));
        EXPECT_TRUE (window.done.load());
        // The overlay is still read after the run, so it has to be hidden by then but not deleted
        // while the window is in scope.
        EXPECT_FALSE (overlay->isVisible());
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_FALSE (main->isModalPanelOpen());
        EXPECT_TRUE (main->isAlertSoundEnabled);
    }
}

TEST_F (ActivityWindow, ReplacesThePreviewSpinner)
{
    main->showStatusSpinner ("Rendering...", true, true);
    ASSERT_NE (main->getStatusOverlay(), nullptr);
    Worker window (0);
    // The spinner must be gone once the window is constructed, before its work is started.
    EXPECT_EQ (main->getStatusOverlay(), nullptr);
    EXPECT_TRUE (window.runThreadModal (5));
}
