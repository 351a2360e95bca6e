#include "support/ProcessLaunch.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sxtest
{
ProcessLaunch::ProcessLaunch (const std::vector<std::string>& arguments, const Options& options)
{
    std::vector<char*> argv;
    for (const auto& a : arguments)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    // The child's environment: ours, with the requested variables replaced or removed.
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        const auto name = entry.substr (0, entry.find ('='));
        if (options.environment.count (name) == 0)
            variables.push_back (entry);
    }
    for (const auto& [name, value] : options.environment)
        if (value.has_value())
            variables.push_back (name + "=" + *value);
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
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);
    if (::posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
}

ProcessLaunch::~ProcessLaunch()
{
    if (pid > 0 && !finished)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }
}

int ProcessLaunch::waitFor (int timeoutMs)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    if (!waitUntil ([&] { return ::waitpid (pid, &status, WNOHANG) == pid; }, timeoutMs))
        return -1;
    finished = true;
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
    return (line.trim().getHexValue64() & (juce::int64{1} << (SIGINT - 1))) != 0;
}

std::string applicationAsanOptions()
{
    const char* options = std::getenv ("ASAN_OPTIONS");
    return options != nullptr && *options != 0 ? std::string (options) + ":detect_leaks=0" : "detect_leaks=0";
}

int runCommand (const std::vector<std::string>& arguments, juce::String* output,
                const ProcessLaunch::Options& options, int timeoutMs)
{
    auto withOutput = options;
    const auto log = juce::File::createTempFile (".log");
    withOutput.outputFile = log;
    ProcessLaunch process (arguments, withOutput);
    const int status = process.waitFor (timeoutMs);
    if (output != nullptr)
        *output = log.loadFileAsString();
    log.deleteFile();
    return status;
}
} // namespace sxtest
