#pragma once
// The application as a process under the virtual display: a child started with an argument list
// (its output going to a file when asked), a fixture that points the child's settings, data and
// runtime folders into a temporary folder, and a wait for a condition.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace sxtest
{
// A child process started with an argument list; its exit status is collected by waitFor.
class AppLaunch
{
public:
    // outputFile: where the child's standard output and error go (empty: inherited).
    explicit AppLaunch (const std::vector<std::string>& arguments, const std::string& outputFile = {})
    {
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (!outputFile.empty())
        {
            posix_spawn_file_actions_addopen (&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        }
        if (::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }
    ~AppLaunch()
    {
        if (pid > 0 && !finished)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }
    AppLaunch (const AppLaunch&) = delete;
    AppLaunch& operator= (const AppLaunch&) = delete;

    // The exit status, or -1 when the process did not end in time (or did not end normally).
    int waitFor (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
        while (juce::Time::getMillisecondCounter() < end)
        {
            int status = 0;
            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                finished = true;
                return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            }
            juce::Thread::sleep (20);
        }
        return -1;
    }

    void interrupt() { ::kill (pid, SIGINT); }
    bool started() const { return pid > 0; }

private:
    pid_t pid = -1;
    bool finished = false;
};

inline bool waitUntilHolds (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (50);
    }
    return true;
}

// Skips without a display or without the built application; the child's XDG folders live in a
// temporary folder for the test's length.
class AppProcessFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";
        if (!binary.existsAsFile())
            GTEST_SKIP() << "application not built";
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            saved.emplace_back (name, juce::SystemStats::getEnvironmentVariable (name, {}));
        folder.child ("runtime").createDirectory();
        folder.child ("runtime").setExecutePermission (true);
        ::setenv ("XDG_RUNTIME_DIR", folder.child ("runtime").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", folder.child ("config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", folder.child ("data").getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            if (value.isEmpty())
                ::unsetenv (name.toRawUTF8());
            else
                ::setenv (name.toRawUTF8(), value.toRawUTF8(), 1);
    }

    // A value of the product's settings file as written so far.
    juce::String setting (const juce::String& key)
    {
        if (auto xml = juce::parseXML (settingsFile()))
            if (auto* entry = xml->getChildByAttribute ("name", key))
                return entry->getStringAttribute ("val");
        return {};
    }
    juce::File settingsFile()
    {
        return folder.child ("config").getChildFile ("Slatecraft").getChildFile ("Slatecraft.plist");
    }

    juce::File binary{juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft")};
    TempFolder folder;
    std::vector<std::pair<juce::String, juce::String>> saved;
};
} // namespace sxtest
