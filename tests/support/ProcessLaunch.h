#pragma once
// A child process for tests that run the program (or a tool) as a person or a script would: an
// argument list, the test's environment with some variables changed, its output optionally sent
// to a file. The process is killed when the object goes and has not ended.
#include <juce_core/juce_core.h>

#include <functional>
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
    ~ProcessLaunch();
    ProcessLaunch (const ProcessLaunch&) = delete;
    ProcessLaunch& operator= (const ProcessLaunch&) = delete;

    // The exit status, or -1 when the process did not end in time (or did not end normally).
    int waitFor (int timeoutMs);
    void interrupt();
    bool started() const { return pid > 0; }
    pid_t processId() const { return pid; }

private:
    pid_t pid = -1;
    bool finished = false;
};

// Polls the condition every 50 ms until it holds (true) or the time is up (false).
bool waitUntil (const std::function<bool()>& condition, int timeoutMs);

// Runs a command to its end; its exit status (-1 when it did not start or end normally) and, when
// output is given, its standard output and error together.
int runCommand (const std::vector<std::string>& arguments, juce::String* output = nullptr,
                const ProcessLaunch::Options& options = {}, int timeoutMs = 120000);
} // namespace sxtest
