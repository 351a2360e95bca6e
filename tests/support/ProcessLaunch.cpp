/*
 * Starts child processes with posix_spawn and follows them with waitpid calls that do not block.
 * Launched programs enter a shared list unless their options say otherwise, and the free functions
 * poll that list to learn whether one has ended and to report it once. The end of a child can be
 * collected only once, so reap records it in the object, and every call of reap is made under the
 * list's lock. Waiting for a program or destroying its object takes it off the list first.
 */
#include "support/ProcessLaunch.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sxtest
{
namespace
{
// The programs the waits watch.
struct WatchedPrograms
{
    // Guards the list and also the collecting of a child's end, so that two threads cannot both
    // call waitpid for the same program.
    std::mutex lock;
    std::vector<ProcessLaunch*> programs;
};

WatchedPrograms& watchedPrograms()
{
    static WatchedPrograms programs;
    return programs;
}

// The last lines of a program's output file, at most a few kilobytes of them.
std::string endOfOutput (const juce::File& file)
{
    constexpr juce::int64 mostBytes = 4000;
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return {};
    const auto size = in.getTotalLength();
    in.setPosition (std::max<juce::int64> (0, size - mostBytes));
    auto text = in.readEntireStreamAsString();
    // The cut usually falls inside a line, so the text up to the first line break is dropped; a
    // single line longer than the limit therefore leaves nothing.
    if (size > mostBytes)
        text = text.fromFirstOccurrenceOf ("\n", false, false);
    juce::StringArray lines;
    lines.addLines (text.trimEnd());
    // Keeps the last 30 lines: of 45 the first 15 go, and with fewer than 30 the count is negative
    // and nothing is removed.
    lines.removeRange (0, lines.size() - 30);
    return lines.joinIntoString ("\n").toStdString();
}
} // namespace

ProcessLaunch::ProcessLaunch (const std::vector<std::string>& arguments, const Options& options)
    : command (arguments.empty() ? std::string() : arguments.front()), outputFile (options.outputFile)
{
    std::vector<char*> argv;
    // The pointers borrow the caller's strings, which outlive the spawn call.
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    // The child's environment: ours, with the requested variables replaced or removed.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        const auto name = entry.substr (0, entry.find ('='));
        // A variable named in the options is left out here even when it has a new value, which the
        // next loop adds, so no name appears twice because of it.
        if (options.environment.count (name) == 0)
            variables.push_back (entry);
    }
    for (const auto& [name, value] : options.environment)
        if (value.has_value())
            variables.push_back (name + "=" + *value);
    // Pointers are taken only once the list is complete, since growing it could move the strings.
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back (v.data());
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const std::string outputPath = options.outputFile.getFullPathName().toStdString();
    if (options.outputFile != juce::File())
    {
        posix_spawn_file_actions_addopen (&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                          0644);
        // Errors share the descriptor opened for standard output, and with it one file position,
        // so the two streams do not overwrite each other. The actions run in the order they were
        // added.
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    }
    // The child starts with the default action for a file grown past the process's limit (a
    // test that ignores it meanwhile must not hand that on: the program has to ignore it itself).
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t defaults;
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    // Without this flag the signal set above would be ignored.
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);
    // The first argument is used as a path and not looked up in PATH. After a failure the pid is
    // unspecified, so it is set to -1, which the other methods take as not started.
    if (::posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    if (pid > 0 && options.watchedByWaits)
    {
        auto& watched = watchedPrograms();
        const std::lock_guard<std::mutex> hold (watched.lock);
        watched.programs.push_back (this);
    }
}

ProcessLaunch::~ProcessLaunch()
{
    // Comes first so that no wait on another thread can reach this object through the list while
    // it is going away.
    stopWatching();
    // A child already collected is not signalled, as its process number may belong to another
    // process by now. One that is killed is also waited for, so that no zombie stays behind.
    if (pid > 0 && !finished)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

bool ProcessLaunch::reap()
{
    // While the child runs, waitpid gives 0 and nothing changes. Once its end is collected it
    // cannot be asked for again, so later calls answer from the stored flag.
    if (!finished && pid > 0 && ::waitpid (pid, &status, WNOHANG) == pid)
        finished = true;
    return finished;
}

bool ProcessLaunch::hasEnded()
{
    const std::lock_guard<std::mutex> hold (watchedPrograms().lock);
    return reap();
}

// Does nothing when the program is not listed, so waitFor and the destructor can both call it.
void ProcessLaunch::stopWatching()
{
    auto& watched = watchedPrograms();
    const std::lock_guard<std::mutex> hold (watched.lock);
    watched.programs.erase (std::remove (watched.programs.begin(), watched.programs.end(), this),
                            watched.programs.end());
}

// After a timeout the child keeps running, off the list, and can be waited for again or is killed
// by the destructor.
int ProcessLaunch::waitFor (int timeoutMs)
{
    if (pid <= 0)
        return -1;
    // The end waited for is no longer one that the waits watch for, this wait least of all.
    stopWatching();
    if (!waitUntilIgnoringEndedPrograms ([&] { return hasEnded(); }, timeoutMs))
        return -1;
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

void ProcessLaunch::interrupt()
{
    if (pid > 0 && !finished)
        ::kill (pid, SIGINT);
}

bool ProcessLaunch::handlesInterrupt() const
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    const auto line =
        status.fromFirstOccurrenceOf ("SigCgt:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    // The line is a hexadecimal mask in which signal n has bit n - 1. SIGINT is 2, so a mask of
    // 4002 has its bit set and gives true. If the status file cannot be read, the mask is 0 and
    // the answer false.
    return (line.trim().getHexValue64() & (juce::int64{1} << (SIGINT - 1))) != 0;
}

// Tells the state as the last reap left it, without asking the system again. It must not take the
// list's lock, because untoldEndReport calls it while holding that lock.
std::string ProcessLaunch::endReport() const
{
    std::string how;
    if (!finished)
        how = "has not ended";
    else if (WIFEXITED (status))
        how = "ended with exit status " + std::to_string (WEXITSTATUS (status));
    else if (WIFSIGNALED (status))
        how = "was ended by signal " + std::to_string (WTERMSIG (status)) + " (" +
              ::strsignal (WTERMSIG (status)) + ")";
    else
        how = "ended";
    auto report = command + " (process " + std::to_string (pid) + ") " + how +
                  " while the test waited for what it would do";
    if (outputFile == juce::File())
        return report + "; its output is above";
    return report + "; the end of its output (" + outputFile.getFullPathName().toStdString() + "):\n" +
           endOfOutput (outputFile);
}

bool aWatchedProgramHasEnded()
{
    auto& watched = watchedPrograms();
    const std::lock_guard<std::mutex> hold (watched.lock);
    // An ended program stays listed, so this keeps giving true until the program is waited for or
    // destroyed.
    return std::any_of (watched.programs.begin(), watched.programs.end(),
                        [] (ProcessLaunch* program) { return program->reap(); });
}

std::string untoldEndReport()
{
    auto& watched = watchedPrograms();
    const std::lock_guard<std::mutex> hold (watched.lock);
    // One report is given per call, so two ended programs need two calls, answered in launch
    // order.
    for (auto* program : watched.programs)
        if (program->reap() && !program->endTold)
        {
            program->endTold = true;
            return program->endReport();
        }
    return {};
}

std::string applicationAsanOptions()
{
    const char* options = std::getenv ("ASAN_OPTIONS");
    // The option is appended because a later setting overrides an earlier one: "abort_on_error=1"
    // becomes "abort_on_error=1:detect_leaks=0".
    return options != nullptr && *options != 0 ? std::string (options) + ":detect_leaks=0" : "detect_leaks=0";
}

int runCommand (const std::vector<std::string>& arguments, juce::String* output,
                const ProcessLaunch::Options& options, int timeoutMs)
{
    // The copy keeps the caller's environment changes, while its output file and watch setting are
    // replaced.
    auto withOutput = options;
    const auto log = juce::File::createTempFile (".log");
    withOutput.outputFile = log;
    withOutput.watchedByWaits = false;
    ProcessLaunch process (arguments, withOutput);
    const int status = process.waitFor (timeoutMs);
    // Read even after a timeout, so the caller gets whatever was written up to then.
    if (output != nullptr)
        *output = log.loadFileAsString();
    log.deleteFile();
    return status;
}
} // namespace sxtest
