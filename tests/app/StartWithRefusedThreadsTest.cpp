// A launch whose thread starts the system refuses, as when the per-user thread limit ("ulimit -u")
// is reached: the framework's timer thread, without which the window is neither drawn nor used,
// and the threads the start makes of its own (artwork decoded ahead, the built-in presets' writers,
// the hand-over's listener, the kernels' workers). The product starts in this process.
#include "ProductWindowFixture.h"
#include "frame/FrameworkTimerCheck.h"
#include "frame/OrvixMainWindow.h"
#include "platform/SingleInstance.h"
#include "support/RefusedThreads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
// The product, its thread starts refused past the first `allowed` from the moment its main
// component is made (the component's own reading threads among them), and its end for want
// of threads recorded instead of ending the process.
class RefusedThreadsApp : public ChalkboardApp
{
public:
    explicit RefusedThreadsApp (int allowedStarts) : allowed (allowedStarts) {}
    GenericAppComponent* createMainComponent() override
    {
        refused.emplace (allowed);
        return ChalkboardApp::createMainComponent();
    }
    void endForWantOfThreads (const juce::String& why) override { endedFor = why; }
    void allowThreads() { refused.reset(); }

    const int allowed;
    std::optional<sxtest::RefusedThreads> refused;
    juce::String endedFor;
};

// A later launch of the program, its thread made before threads are refused: hands its paths to
// the running copy once told to.
class LaterLaunch
{
public:
    LaterLaunch (const char* appName, std::vector<juce::String> paths)
        : thread (
              [this, appName, paths = std::move (paths)]
              {
                  {
                      std::unique_lock<std::mutex> g (lock);
                      wake.wait (g, [this] { return go || cancelled; });
                      if (cancelled)
                          return;
                  }
                  juce::String problem;
                  sx::SingleInstance::Outcome handOver = sx::SingleInstance::Outcome::failed;
                  sx::SingleInstance::claim (appName, paths, handOver, problem);
                  outcome = handOver;
                  done = true;
              })
    {
    }
    ~LaterLaunch()
    {
        {
            const std::lock_guard<std::mutex> g (lock);
            cancelled = true;
        }
        wake.notify_all();
        thread.join();
    }
    void start()
    {
        {
            const std::lock_guard<std::mutex> g (lock);
            go = true;
        }
        wake.notify_all();
    }

    std::atomic<bool> done{false};
    std::atomic<sx::SingleInstance::Outcome> outcome{sx::SingleInstance::Outcome::failed};

private:
    std::mutex lock;
    std::condition_variable wake;
    bool go = false, cancelled = false;
    std::thread thread;
};

// Fires once started: the framework's timers run.
struct TimerProbe : juce::Timer
{
    void timerCallback() override
    {
        fired = true;
        stopTimer();
    }
    bool fired = false;
};

class StartWithRefusedThreads : public sxtest::ProductWindowFixture
{
protected:
    // Starts the product with thread starts refused past the first `allowed` once its main
    // component exists.
    RefusedThreadsApp& start (int allowed)
    {
        auto app = std::make_unique<RefusedThreadsApp> (allowed);
        auto& started = *app;
        startApplication (std::move (app));
        return started;
    }

    // Whether the main window is on the screen with its interface drawn: its menu bar is not black.
    bool windowIsDrawn()
    {
        auto* window = app->getMainWindow();
        if (window == nullptr || !window->isShowing())
            return false;
        const auto screen = grabScreen();
        const auto bar = window->getScreenBounds().getTopLeft() + juce::Point<int> (40, 8);
        return screen.isValid() && screen.getPixelAt (bar.x, bar.y).getBrightness() > 0.1f;
    }

    // Whether a timer started now fires (the framework's timer thread runs).
    static bool timersFire()
    {
        TimerProbe probe;
        probe.startTimer (10);
        return pumpUntil ([&] { return probe.fired; });
    }
};
} // namespace

// No thread can be had for the framework's timers, then or later: the launch says so, with why and
// what to do, and ends (here recorded instead), rather than leaving a black window that takes no
// input and ignores the quit signal.
TEST_F (StartWithRefusedThreads, ALaunchWhoseTimerThreadCannotBeMadeSaysSoAndEnds)
{
    ASSERT_FALSE (sx::frameworkTimerThreadExists()) << "the framework's timers ran before the launch";
    auto& started = start (0);
    ASSERT_TRUE (pumpUntil ([&] { return started.endedFor.isNotEmpty(); }));
    EXPECT_TRUE (started.endedFor.contains ("no more threads")) << started.endedFor;
    EXPECT_TRUE (started.endedFor.contains ("ulimit -u")) << started.endedFor;
    EXPECT_FALSE (sx::frameworkTimerThreadExists());
}

// The framework's one try at its timer thread is refused (other threads of the launch held the
// last places); once a thread can be had the framework is made to try again, and the window is
// drawn and answers.
TEST_F (StartWithRefusedThreads, ALaunchWhoseTimerThreadWasRefusedAtFirstIsDrawnOnceOneCanBeMade)
{
    ASSERT_FALSE (sx::frameworkTimerThreadExists()) << "the framework's timers ran before the launch";
    auto& started = start (0);
    ASSERT_TRUE (sxtest::deliverPostedMessages());
    EXPECT_FALSE (sx::frameworkTimerThreadExists());
    started.allowThreads();
    ASSERT_TRUE (pumpUntil ([] { return sx::frameworkTimerThreadExists(); }));
    EXPECT_TRUE (timersFire());
    EXPECT_TRUE (pumpUntil ([&] { return windowIsDrawn(); }));
    EXPECT_TRUE (started.endedFor.isEmpty()) << started.endedFor;
}

// With the framework's timers running, every thread the start makes of its own refused, or all but
// a few: the launch completes and is usable. Its built-in presets are written, and a later launch's
// name still reaches it (served on the window's thread) and is told of.
TEST_F (StartWithRefusedThreads, ALaunchWhoseOwnThreadsAreRefusedIsUsable)
{
    useOwnRuntimeFolder();
    EXPECT_TRUE (timersFire());
    constexpr const char* kAppName = "SxStartWithRefusedThreadsTest";
    for (const int allowed : {0, 3})
    {
        SCOPED_TRACE (std::to_string (allowed) + " thread starts allowed");
        const auto round = folder.child ("round-" + juce::String (allowed));
        sx::paths::setOverrideRoots (round.getChildFile ("config"), round.getChildFile ("data"));
        sx::SingleInstance::Outcome outcome;
        juce::String problem;
        auto primary = sx::SingleInstance::claim (kAppName, {}, outcome, problem);
        ASSERT_EQ (outcome, sx::SingleInstance::Outcome::primary);
        GenericApplication::setLaunchState (std::move (primary), {});
        const auto missing = round.getChildFile ("gone.png").getFullPathName();
        LaterLaunch later (kAppName, {missing});

        auto& started = start (allowed);
        ASSERT_NE (app->getMainComponent(), nullptr);
        ASSERT_TRUE (sxtest::deliverPostedMessages());
        EXPECT_GT (sxtest::RefusedThreads::refusedSoFar(), 0);
        EXPECT_GT (round.getChildFile ("data/Slatecraft/EffectPresets/Slatecraft")
                       .getNumberOfChildFiles (juce::File::findFiles, "*.pre"),
                   1);
        EXPECT_TRUE (pumpUntil ([&] { return windowIsDrawn(); }));

        later.start();
        ASSERT_TRUE (pumpUntil ([&] { return later.done && !shownAlerts().empty(); }));
        EXPECT_EQ (later.outcome.load(), sx::SingleInstance::Outcome::handedOver);
        EXPECT_TRUE (shownAlerts().front()->getMessage().contains ("gone.png"))
            << shownAlerts().front()->getMessage();
        EXPECT_TRUE (started.endedFor.isEmpty()) << started.endedFor;

        app.reset();
        GenericApplication::setLaunchState (nullptr, {});
    }
}
