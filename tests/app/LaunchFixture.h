#pragma once
// The application as a process under the virtual display, for tests that launch it: a child
// process with its own runtime, settings and data folders, and the values of its settings file.
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace sxtest
{
// A child process started with an argument list; its exit status is collected by waitFor.
class Launch
{
public:
    // errorLog, when given, receives the process's standard error.
    explicit Launch (const std::vector<std::string>& arguments, const juce::File& errorLog = {})
    {
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (errorLog != juce::File())
            posix_spawn_file_actions_addopen (&actions, 2, errorLog.getFullPathName().toRawUTF8(),
                                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }
    ~Launch()
    {
        if (pid > 0 && !finished)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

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

    // Whether the process has installed its own SIGINT handler (the application does so when it
    // starts; an interrupt before that would end it at once).
    bool handlesInterrupt() const
    {
        const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
        const auto line = status.fromFirstOccurrenceOf ("SigCgt:", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return (line.trim().getHexValue64() & (juce::int64{1} << (SIGINT - 1))) != 0;
    }
    bool started() const { return pid > 0; }

private:
    pid_t pid = -1;
    bool finished = false;
};

inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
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

class ApplicationLaunch : public ::testing::Test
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

    juce::File writePhoto (const juce::String& name, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 320, 240, true);
        juce::Graphics (image).fillAll (colour);
        const auto file = folder.child (name);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    // The product's settings file, and the one of its default layer settings.
    juce::File settingsFile (const juce::String& name = "Slatecraft.plist") const
    {
        return folder.child ("config").getChildFile ("Slatecraft").getChildFile (name);
    }

    // A value of the product's settings file as written so far.
    juce::String setting (const juce::String& key)
    {
        const auto file = settingsFile();
        if (auto xml = juce::parseXML (file))
            if (auto* entry = xml->getChildByAttribute ("name", key))
                return entry->getStringAttribute ("val");
        return {};
    }

    // The application built beside the tests, or the one SX_APP_BINARY names (to try another build).
    juce::File binary{juce::SystemStats::getEnvironmentVariable ("SX_APP_BINARY", {}).isNotEmpty()
                          ? juce::File (juce::SystemStats::getEnvironmentVariable ("SX_APP_BINARY", {}))
                          : juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft")};
    sxtest::TempFolder folder;
    std::vector<std::pair<juce::String, juce::String>> saved;
};
} // namespace sxtest
