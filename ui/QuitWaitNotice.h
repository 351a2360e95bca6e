#pragma once
// A quit that waits, shown where the person looks.
//
// A quit asked for while a save is under way waits for it (platform/SavesUnderWay.h); a dialog or
// question the save passes through (the naming dialog, "Replace Preset?") says so meanwhile, with a
// line of its own, so that the person sees why the program did not close. And the quit key in an
// alert window of the framework's own, which no kit key handling sees. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sx
{
// "<Program> will close when the save is done."
juce::String quitWaitsLine();
// The component ID of the line once shown.
inline constexpr const char* quitWaitsLineID = "quitWaitsLine";

// Calls show once, when a quit is kept while the owner is up (at once when one is kept already).
// A member of the owner, so that it goes with it.
class QuitWaitNotice : private juce::Timer
{
public:
    void start (std::function<void()> show);
    ~QuitWaitNotice() override { stopTimer(); }

private:
    void timerCallback() override;
    std::function<void()> showLine;
};

// Ctrl+Q in the alert window it listens to quits, as the Quit command does (a save under way is
// waited for). Lives as long as the program.
juce::KeyListener& quitKeyListener();
} // namespace sx
