#pragma once
// A child process for tests that run the program (or a tool) as a person or a script would: an
// argument list, the test's environment with some variables changed, its output optionally sent
// to a file. The process is killed when the object goes and has not ended. Its waits are scaled for
// the sanitizer runs.
//
// While it runs, the tests' waits (support/WaitUntil.h) watch it: a program that has ended brings
// no window, log line or file any more, so once it has ended every wait stops at once, the first
// failing the test with how it ended and the end of its output. Waiting for its end (waitFor)
// ends the watch: a program may end when the test expects it to.
#include "support/WaitUntil.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sxtest
{
class ProcessLaunch
{
public:
    struct Options
    {
        // Variables to set (a value) or remove (no value) in the child's environment.
        std::map<std::string, std::optional<std::string>> environment;
        // When set, the child's standard output and error go to this file.
        juce::File outputFile;
        // Whether the tests' waits stop once it has ended (see above); off for a tool that the
        // test runs to its end.
        bool watchedByWaits = true;
    };

    explicit ProcessLaunch (const std::vector<std::string>& arguments) : ProcessLaunch (arguments, Options{})
    {
    }
    ProcessLaunch (const std::vector<std::string>& arguments, const Options& options);
    // The child's standard output and error go to outputFile.
    ProcessLaunch (const std::vector<std::string>& arguments, const juce::File& outputFile)
        : ProcessLaunch (arguments, Options{{}, outputFile})
    {
    }
    ~ProcessLaunch();
    ProcessLaunch (const ProcessLaunch&) = delete;
    ProcessLaunch& operator= (const ProcessLaunch&) = delete;

    // The exit status, or -1 when the process did not end in time (scaled) or did not end normally.
    int waitFor (int timeoutMs);
    // Whether the process has ended, asked without waiting (its status is kept for waitFor).
    bool hasEnded();
    // How it ended ("exit status 1", "signal 11 (Segmentation fault)") and the last lines of its
    // output file: what a wait that it stopped reports.
    std::string endReport() const;
    // SIGINT: the program's way to quit as from its menu (it saves its settings and ends with 0).
    void interrupt();
    // Whether the process has installed its own SIGINT handler (the application does so when it
    // starts; an interrupt before that would end it at once).
    bool handlesInterrupt() const;
    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }

private:
    friend bool aWatchedProgramHasEnded();
    friend std::string untoldEndReport();
    bool reap(); // with the watch's lock held
    void stopWatching();

    pid_t pid = -1;
    bool finished = false;
    int status = 0; // as waitpid gave it, once finished
    bool endTold = false;
    std::string command;
    juce::File outputFile;
};

// Whether a program that the waits watch (see ProcessLaunch) has ended, and the end report of the
// first one whose end has not been told yet (then counted as told; empty when there is none).
bool aWatchedProgramHasEnded();
std::string untoldEndReport();

// ASAN_OPTIONS for a child that is the application: the test's own, with the leak check off (the
// GL driver's blocks cannot be told from leaks once the driver is unloaded at exit). Programs built
// without the sanitizer ignore it.
std::string applicationAsanOptions();

// Runs a command to its end; its exit status (-1 when it did not start or end normally) and, when
// output is given, its standard output and error together.
int runCommand (const std::vector<std::string>& arguments, juce::String* output = nullptr,
                const ProcessLaunch::Options& options = {}, int timeoutMs = 120000);
} // namespace sxtest
