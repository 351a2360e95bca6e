#pragma once
// Keys typed as the main window first appears. The window is drawn and has the keyboard a moment
// before the frame can act on keys (the start's last steps run from a message and a timer after
// it): a shortcut typed then went to a window that did nothing with it, or opened a panel that the
// start then covered. From the launch's start until the frame is ready they are kept, in order,
// and then typed one after the other as if typed then, each once the message loop has carried out
// what the one before asked for (a shortcut's command is a posted message). The keys after a
// shortcut are offered to the file dialog it may open (ui/TypedAhead.h), so that a path typed
// ahead lands in its name box. The quit key is never kept: it quits at once. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace sx
{
class LaunchKeys : public juce::KeyListener
{
public:
    // From now until typeNext has typed them all, keys are kept.
    void keepUntilReady() { keeping = true; }

    // A key typed now: true when it was kept (or quit the program) and nothing else should see it.
    bool keep (const juce::KeyPress& key);

    // The frame is ready: types the next key kept into window, reaching what has the keyboard now,
    // the keys after it offered to a dialog it opens. True when keys are left for another call, to
    // be made once the message loop has turned; false once none are, and keeping has ended.
    bool typeNext (juce::Component& window);

    // As a listener of the main component's keys, ahead of its shortcuts.
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return keep (key); }

private:
    bool keeping = false;
    bool typing = false; // a kept key on its way
    std::vector<juce::KeyPress> kept;
};
} // namespace sx
