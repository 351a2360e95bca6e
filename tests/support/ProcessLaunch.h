#pragma once
// A child process for tests that run the program (or a tool) as a person or a script would: an
// argument list, the test's environment with some variables changed, its output optionally sent
// to a file. The process is killed when the object goes and has not ended. Its waits are scaled for
// the sanitizer runs.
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
    // SIGINT: the program's way to quit as from its menu (it saves its settings and ends with 0).
    void interrupt();
    // Whether the process has installed its own SIGINT handler (the application does so when it
    // starts; an interrupt before that would end it at once).
    bool handlesInterrupt() const;
    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }

private:
    pid_t pid = -1;
    bool finished = false;
};

// ASAN_OPTIONS for a child that is the application: the test's own, with the leak check off (the
// GL driver's blocks cannot be told from leaks once the driver is unloaded at exit). Programs built
// without the sanitizer ignore it.
std::string applicationAsanOptions();

// Runs a command to its end; its exit status (-1 when it did not start or end normally) and, when
// output is given, its standard output and error together.
int runCommand (const std::vector<std::string>& arguments, juce::String* output = nullptr,
                const ProcessLaunch::Options& options = {}, int timeoutMs = 120000);
} // namespace sxtest
