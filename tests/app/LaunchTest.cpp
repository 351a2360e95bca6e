// The application as a process under the virtual display: a second launch hands its file to the
// running copy and ends with status 0; quitting saves the settings and ends with status 0.
#include "support/TempFolder.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
// A child process started with an argument list; its exit status is collected by waitFor.
class Launch
{
public:
    explicit Launch (const std::vector<std::string>& arguments)
    {
        std::vector<char*> argv;
        for (const auto& a : arguments)
            argv.push_back (const_cast<char*> (a.c_str()));
        argv.push_back (nullptr);
        if (::posix_spawn (&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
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
        const auto end = juce::Time::getMillisecondCounter() +
                         static_cast<juce::uint32> (sxtest::scaledTimeout (timeoutMs));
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

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (sxtest::scaledTimeout (timeoutMs));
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
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ASAN_OPTIONS"})
            saved.emplace_back (name, juce::SystemStats::getEnvironmentVariable (name, {}));
        // The launched application's leak check is off for the reason given in LeakCheck.cpp.
        const auto asan = juce::SystemStats::getEnvironmentVariable ("ASAN_OPTIONS", {});
        if (asan.isNotEmpty())
            ::setenv ("ASAN_OPTIONS", (asan + ":detect_leaks=0").toRawUTF8(), 1);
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

    // A value of the product's settings file as written so far.
    juce::String setting (const juce::String& key)
    {
        const auto file =
            folder.child ("config").getChildFile ("Slatecraft").getChildFile ("Slatecraft.plist");
        if (auto xml = juce::parseXML (file))
            if (auto* entry = xml->getChildByAttribute ("name", key))
                return entry->getStringAttribute ("val");
        return {};
    }

    juce::File binary{juce::File (SX_BUILD_DIR).getChildFile ("app/Slatecraft")};
    sxtest::TempFolder folder;
    std::vector<std::pair<juce::String, juce::String>> saved;
};
} // namespace

TEST_F (ApplicationLaunch, SecondLaunchHandsItsFileOverAndQuitSavesTheSettings)
{
    const auto first = writePhoto ("first photo.png", juce::Colours::orange);
    const auto second = writePhoto ("second.png", juce::Colours::navy);
    const std::string app = binary.getFullPathName().toStdString();

    Launch running ({app, first.getFullPathName().toStdString()});
    ASSERT_TRUE (running.started());
    // The file named on the first launch's command line opens (its path is stored on opening;
    // the settings file follows within the framework's three seconds).
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == first.getFullPathName(); }, 90000));

    Launch later ({app, second.getFullPathName().toStdString()});
    EXPECT_EQ (later.waitFor (60000), 0);
    EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == second.getFullPathName(); }, 60000));

    running.interrupt();
    EXPECT_EQ (running.waitFor (20000), 0);
    EXPECT_EQ (setting ("windowSavedStateFullScreen"), "0");
    EXPECT_EQ (setting ("lastVersionNumber"), "69120");
    EXPECT_FALSE (
        folder.child ("runtime").getChildFile ("Slatecraft").getChildFile ("instance.sock").exists());
}
