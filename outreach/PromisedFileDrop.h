#pragma once
// Files promised by a drag: the dragging application names the files it will write into a folder
// we give it, and writes them after the drop. PromisedFileDrop receives such a drop into a fresh
// folder of the temporary directory, polls every 100 ms until every promised file exists (at most
// 30 polls, about 3 s; then the drop is abandoned silently), delivers the paths and the drop
// position to the window's ordinary file-drop handling, and deletes the received files, and their
// folder, 10 s after the delivery or the abandonment.
//
// X11's drag protocol as the framework speaks it hands over finished files, which go straight to
// the window's file-drop handling; this receiver serves drag sources that promise files. Each drop
// keeps its own folder and clean-up, so a second drop never has its files deleted by the first's
// clean-up. Message thread only. The clock and the deliverer are injectable for tests.
#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

namespace sx
{
class PromisedFileDrop : private juce::MultiTimer
{
public:
    static constexpr int pollTimerId = 501;
    static constexpr int cleanupTimerId = 502;
    static constexpr int pollIntervalMs = 100;
    static constexpr int maxPolls = 30;
    static constexpr int cleanupDelayMs = 10000;

    using Deliver = std::function<void (const juce::StringArray& paths, juce::Point<int> position)>;
    using Clock = std::function<juce::uint32()>;

    // deliver gets the paths and the drop position on the message thread; temporaryRoot (default:
    // the system's temporary folder) holds the drop folders; clock (default: the millisecond
    // counter) times the clean-ups. Files still due for clean-up when the receiver goes stay.
    explicit PromisedFileDrop (Deliver deliver, juce::File temporaryRoot = {}, Clock clock = {});
    ~PromisedFileDrop() override;

    // Step 1 of a promise: a fresh folder to hand to the drag source (invalid when it cannot be
    // made; the drop is then refused).
    juce::File createDropFolder();
    // Step 2: the names the source promised to write into that folder. Names that are not plain
    // file names (empty, "." or "..", a path separator) are refused; false (nothing pending) when
    // no name is left or the folder is not one this receiver made.
    bool acceptPromise (const juce::File& folder, const juce::StringArray& names, juce::Point<int> position);

    // The timer work, public so tests can step it without waiting. poll delivers the drop once
    // every promised file exists, or abandons it at the last poll; cleanUpDue deletes the files
    // and folders of every clean-up whose time has come.
    void poll();
    void cleanUpDue();

    // Whether a promise is waiting for its files; the clean-ups not yet done.
    bool isPolling() const { return pending.has_value(); }
    int pendingCleanups() const { return (int)cleanups.size(); }

    // A file name a promise may use.
    static bool isPlainFileName (const juce::String& name);

private:
    struct Drop
    {
        juce::File folder;
        juce::StringArray paths;
        juce::Point<int> position;
        int polls = 0;
    };
    struct Cleanup
    {
        juce::File folder;
        juce::StringArray paths;
        juce::uint32 due;
    };

    void timerCallback (int timerId) override;
    void finish (bool deliver);
    void scheduleCleanupTimer();

    Deliver deliver;
    juce::File temporaryRoot;
    Clock clock;
    std::optional<Drop> pending;
    std::vector<Cleanup> cleanups;
};
} // namespace sx
