#pragma once
// ThreadedActivityWindow: one piece of slow work on a worker thread while the message thread
// sits in a modal loop showing a busy overlay with a status text over the canvas. A subclass
// supplies the work as run(); the caller makes the window on its stack, optionally sets a status
// text, calls runThreadModal and reads the subclass's results afterwards.
//
// The worker must not touch the interface: progress reaches the overlay only through the status
// text, which a 50 ms timer copies under the status lock. When no thread can be started, the work
// runs on the caller's thread instead, behind the overlay. The overlay is the main component's
// modal panel while the window lives, so user input outside it is blocked; the window offers no
// cancel.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SxActivityContainer;

class ThreadedActivityWindow : public juce::Thread, private juce::Timer
{
public:
    ThreadedActivityWindow (const juce::String& statusText, int stopTimeoutMs);
    // Stops the thread (with the stop time-out) if it still runs and deletes the overlay.
    ~ThreadedActivityWindow() override;

    // Stores the text and shows it at once. Message thread; a worker would have to take the lock.
    void setStatusText (const juce::String& text);
    juce::String getStatusText() const;

    // Starts the work (priority 0..10 as the framework's older scale: 5 is normal) and waits for
    // it in a modal loop; true when the loop ended normally. When no thread can be started the
    // work runs on the calling thread, behind the overlay, and the window does not answer until it
    // is done (true).
    bool runThreadModal (int priority);

    SxActivityContainer* getOverlay() const { return overlay.get(); }

    // The framework priority for a value of the 0..10 scale.
    static juce::Thread::Priority priorityFor (int priority);

private:
    void timerCallback() override;
    void runWithoutAThread();
    void finish();

    std::unique_ptr<SxActivityContainer> overlay;
    juce::String statusText;
    juce::CriticalSection statusLock;
    int stopTimeout;
};
