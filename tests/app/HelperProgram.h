#pragma once
// The tests' small GTK programs (tests/support/<script>) standing for other programs on the
// desktop, and the drag source among them (drag_source.py: a window offering one file, as a file
// manager would) with the drags a person makes from it onto this program's windows.
#include "support/ProcessLaunch.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace sxtest
{
// One of the programs, run by Debian's interpreter (another python3 may come first on the path,
// without Debian's GTK bindings), its output kept in a file; ended with the object.
class HelperProgram
{
public:
    static constexpr const char* python = "/usr/bin/python3";

    // Whether the bindings are installed (scripts/install-deps.sh).
    static bool canRun()
    {
        juce::ChildProcess check;
        if (!check.start (
                juce::StringArray{
                    python, "-c",
                    "import gi; gi.require_version('Gtk', '3.0'); from gi.repository import Gtk"},
                0))
            return false;
        waitUntilIgnoringEndedPrograms ([&] { return !check.isRunning(); });
        return !check.isRunning() && check.getExitCode() == 0;
    }

    HelperProgram (const TempFolder& folder, const juce::String& script, const juce::StringArray& arguments)
        : said (folder.get().getNonexistentChildFile (script, ".txt", false)),
          process (commandOf (script, arguments), said)
    {
    }

    // Whether it started and has printed "ready" (false after the hang limit, or as soon as it has
    // ended).
    bool waitUntilReady()
    {
        return process.started() && waitUntil ([&] { return output().contains ("ready"); });
    }
    // What it printed so far (any thread).
    juce::String output() const { return said.loadFileAsString(); }

private:
    static std::vector<std::string> commandOf (const juce::String& script, const juce::StringArray& arguments)
    {
        const auto path = juce::File (SX_TEST_DATA_DIR).getSiblingFile ("support").getChildFile (script);
        std::vector<std::string> command{python, path.getFullPathName().toStdString()};
        for (const auto& argument : arguments)
            command.push_back (argument.toStdString());
        return command;
    }

    juce::File said;
    ProcessLaunch process; // its output goes to said; killed when the object goes
};

// The drag source's window (100 x 100) at a point of the display, offering the file; and drags
// from it with real pointer input (xdotool over XTest): a press on the window, a move in steps, a
// release. A drag runs on a thread of its own, so that it goes on while the message thread is
// inside a modal loop (an activity window's wait) as well as while it waits for the drop.
class DragSource
{
public:
    DragSource (const TempFolder& folder, const juce::File& file, juce::Point<int> windowAt)
        : program (folder, "drag_source.py",
                   {file.getFullPathName(), juce::String (windowAt.x), juce::String (windowAt.y)}),
          area (windowAt.x, windowAt.y, 100, 100)
    {
    }
    ~DragSource()
    {
        if (dragging.joinable())
            dragging.join();
    }

    bool waitUntilReady() { return program.waitUntilReady(); }
    juce::Rectangle<int> getArea() const { return area; }
    juce::String output() const { return program.output(); }

    // Starts dragging the file onto the screen point, and tries again, as a person does, until
    // the source says the file was dropped (a press that came before the source's window was
    // raised starts no drag) or the hang limit has passed.
    void startDrag (juce::Point<int> to)
    {
        if (dragging.joinable())
            dragging.join();
        finished = false;
        dragging = std::thread (
            [this, to]
            {
                const auto deadline = std::chrono::steady_clock::now() +
                                      std::chrono::milliseconds (scaledTimeout (hangLimitMs));
                while (!finished && std::chrono::steady_clock::now() < deadline)
                {
                    const int before = drops();
                    dragOnce (to);
                    // The source says how the drag ended once the drop has been answered.
                    waitUntil ([&] { return drops() > before; }, 3000);
                    finished = drops() > before;
                }
                finished = true;
            });
    }
    // Waits until the drag started last has ended (the message loop running meanwhile on the
    // message thread): true when the source says its file was dropped. By then the window the
    // file was dropped on has taken the drop: what it posts in return runs before any message
    // posted after this.
    bool waitForDrop()
    {
        waitUntil ([this] { return finished.load(); }, scaledTimeout (hangLimitMs) + 5000);
        if (dragging.joinable())
            dragging.join();
        return drops() > 0 && finished;
    }
    // How many drags from the source so far the source says were dropped.
    int drops() const
    {
        juce::StringArray lines;
        lines.addLines (output());
        int dropped = 0;
        for (const auto& line : lines)
            dropped += line.trim() == "dropped" ? 1 : 0;
        return dropped;
    }

private:
    static void xdotool (const juce::StringArray& arguments)
    {
        juce::StringArray command ("/usr/bin/xdotool");
        command.addArray (arguments);
        juce::ChildProcess child;
        if (child.start (command, 0))
            child.waitForProcessToFinish (scaledTimeout (hangLimitMs));
    }
    void dragOnce (juce::Point<int> to)
    {
        const auto pause = [] (int ms) { std::this_thread::sleep_for (std::chrono::milliseconds (ms)); };
        const auto from = area.getCentre();
        xdotool ({"search", "--name", "^sx-drag-source$", "windowraise"});
        xdotool ({"mousemove", juce::String (from.x), juce::String (from.y), "mousedown", "1"});
        pause (60);
        constexpr int steps = 20;
        for (int i = 1; i <= steps; ++i)
        {
            const auto p = from + (to - from) * i / steps;
            xdotool ({"mousemove", juce::String (p.x), juce::String (p.y)});
            pause (30);
        }
        xdotool ({"mouseup", "1"});
    }

    HelperProgram program;
    juce::Rectangle<int> area;
    std::thread dragging;
    std::atomic<bool> finished{true};
};
} // namespace sxtest
