// The application started where it has no display: DISPLAY unset, empty, or naming a display that
// no server serves. It says so in one line and ends with status 1 before it writes a setting, a
// preset, a temporary file or its hand-over socket; a plug-in host's hand-off files stay as they
// were. Such a launch still hands its files to a copy running on a display.
#include "AppLaunchFixture.h"
#include "frame/HostHandOff.h"
#include "support/HandOffFixtures.h"

#include <chrono>
#include <optional>
#include <thread>

#include <unistd.h>

using namespace sxtest;

namespace
{
enum class StartedBy
{
    person,
    hostsPlugin // with the host's hand-off files waiting
};

struct DisplaylessLaunch
{
    const char* name;
    std::optional<std::string> display; // nothing: DISPLAY unset
    juce::String told;
    StartedBy startedBy = StartedBy::person;
};
} // namespace

TEST_F (ApplicationLaunch, WithoutADisplayTheProgramSaysSoAndEndsBeforeTouchingAnything)
{
    const auto noServer = displayWithoutServer();
    const DisplaylessLaunch cases[] = {
        {"DISPLAY unset", std::nullopt, "Slatecraft: cannot open a display: DISPLAY is not set"},
        {"DISPLAY empty", "", "Slatecraft: cannot open a display: DISPLAY is empty"},
        {"no server", noServer.toStdString(), "Slatecraft: cannot open the display \"" + noServer + "\""},
        // Told in printable form (the framework's strings overrun their buffers on malformed UTF-8).
        {"a name that is not UTF-8", noServer.toStdString() + "\xff",
         "Slatecraft: cannot open the display \"" + noServer + "\\xff\""},
        {"a host's editor", std::nullopt, "Slatecraft: cannot open a display: DISPLAY is not set",
         StartedBy::hostsPlugin},
    };
    const auto photo = writePhoto ("photo.png", juce::Colours::orange);
    const auto handOff = folder.child ("data").getChildFile ("ParlumeCommon");
    HandOffImage hostImage;
    hostImage.pixels.assign (static_cast<size_t> (hostImage.bottom * hostImage.rowBytes), 200);
    const auto hostBytes = handOffImageBytes (hostImage);
    // Where the program keeps what it writes, and the home and temporary folders it could fall
    // back to: all left as they were.
    const auto home = folder.child ("home");
    const auto temporary = folder.child ("tmp");
    const auto socket = folder.child ("runtime").getChildFile ("Slatecraft").getChildFile ("instance.sock");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (home.createDirectory() && temporary.createDirectory());
        if (c.startedBy == StartedBy::hostsPlugin)
        {
            ASSERT_TRUE (handOff.createDirectory());
            ASSERT_TRUE (handOff.getChildFile (kHandOffImageName)
                             .replaceWithData (hostBytes.getData(), hostBytes.getSize()));
            ASSERT_TRUE (handOff.getChildFile (kHandOffFlagName).replaceWithText ("1"));
        }
        ProcessLaunch::Options options;
        options.environment["DISPLAY"] = c.display;
        options.environment["HOME"] = home.getFullPathName().toStdString();
        options.environment["TMPDIR"] = temporary.getFullPathName().toStdString();
        options.outputFile = folder.child ("output.txt");
        // A host's plug-in starts a test product with the plug-in launch switch on, its marker first.
        std::vector<std::string> arguments{binary.getFullPathName().toStdString()};
        if (c.startedBy == StartedBy::hostsPlugin)
            arguments = {pluginLaunchProduct.getFullPathName().toStdString(), "Photoshop"};
        arguments.push_back (photo.getFullPathName().toStdString());
        Launch launch (arguments, options);
        ASSERT_TRUE (launch.started());

        EXPECT_EQ (launch.waitFor (sxtest::hangLimitMs), 1); // -1: ended by a signal
        EXPECT_EQ (options.outputFile.loadFileAsString(), c.told + "\n");
        EXPECT_FALSE (settingsFile().getParentDirectory().exists());
        EXPECT_FALSE (folder.child ("data").getChildFile ("Slatecraft").exists());
        for (const auto& empty : {home, temporary})
            EXPECT_EQ (empty.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0)
                << empty.getFileName();
        EXPECT_FALSE (socket.exists());
        if (c.startedBy == StartedBy::hostsPlugin)
        {
            juce::MemoryBlock bytes;
            EXPECT_TRUE (handOff.getChildFile (kHandOffImageName).loadFileAsData (bytes) &&
                         bytes == hostBytes);
            EXPECT_EQ (handOff.getChildFile (kHandOffFlagName).loadFileAsString(), "1");
        }
        folder.child ("config").deleteRecursively();
        folder.child ("data").deleteRecursively();
        home.deleteRecursively();
        temporary.deleteRecursively();
    }
}

// A launch from where there is no display (a terminal of a remote session, a script) hands its
// file to the copy running on one, which opens it, as a launch with a display does.
TEST_F (ApplicationLaunch, ALaunchWithoutADisplayHandsItsFileToTheCopyRunningOnOne)
{
    const std::string app = binary.getFullPathName().toStdString();
    const auto first = writePhoto ("first.png", juce::Colours::green);
    Launch running ({app, first.getFullPathName().toStdString()});
    ASSERT_TRUE (running.started());
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == first.getFullPathName(); }, 90000));

    const std::pair<const char*, std::optional<std::string>> displays[] = {
        {"unset", std::nullopt}, {"empty", ""}, {"no server", displayWithoutServer().toStdString()}};
    for (const auto& [name, display] : displays)
    {
        SCOPED_TRACE (name);
        const auto photo = writePhoto (juce::String (name) + ".png", juce::Colours::navy);
        ProcessLaunch::Options options;
        options.environment["DISPLAY"] = display;
        options.outputFile = folder.child ("later.txt");
        Launch later ({app, photo.getFullPathName().toStdString()}, options);
        EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
        EXPECT_EQ (options.outputFile.loadFileAsString(), "");
        EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == photo.getFullPathName(); }));
    }
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
}

// A display whose server answers only a moment after the program looks for it (a busy machine,
// or a server that was resetting) is tried again rather than taken to be missing.
TEST_F (ApplicationLaunch, ADisplayThatAnswersAMomentLateIsOpened)
{
    const juce::File xvfb ("/usr/bin/Xvfb");
    if (!xvfb.existsAsFile())
        GTEST_SKIP() << "needs Xvfb";
    // A number of its own, so that no other test finds this server.
    juce::String display;
    for (int number = 7300 + static_cast<int> (::getpid() % 500);; ++number)
        if (!juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists() &&
            !juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
        {
            display = ":" + juce::String (number);
            break;
        }
    std::unique_ptr<Launch> server;
    std::thread starter (
        [&]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (500));
            server = std::make_unique<Launch> (std::vector<std::string>{
                xvfb.getFullPathName().toStdString(), display.toStdString(), "-screen", "0", "640x480x24"});
        });
    auto connection = std::make_unique<sx::XDisplayConnection> (display.toRawUTF8());
    starter.join();
    EXPECT_TRUE (connection->isOpen()) << connection->problem();
    connection.reset(); // closed before its server goes
    if (server != nullptr)
        server->interrupt();
}

// A display that refuses the launch for want of authorisation is told once, in the program's own
// line with the display's reason: the X library printed the server's refusal at each try of the
// two seconds' retry, seven times and more before the program's message.
TEST_F (ApplicationLaunch, ADisplayRefusingForWantOfAuthorisationIsToldOnce)
{
    const juce::File xvfb ("/usr/bin/Xvfb"), xauth ("/usr/bin/xauth");
    if (!xvfb.existsAsFile() || !xauth.existsAsFile())
        GTEST_SKIP() << "needs Xvfb and xauth";
    juce::String display;
    for (int number = 7900 + static_cast<int> (::getpid() % 500);; ++number)
        if (!juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists() &&
            !juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
        {
            display = ":" + juce::String (number);
            break;
        }
    // The server admits only the holders of a cookie, which the program is not given.
    const auto cookies = folder.child ("cookies");
    ASSERT_EQ (
        runCommand ({xauth.getFullPathName().toStdString(), "-f", cookies.getFullPathName().toStdString(),
                     "add", display.toStdString(), ".", "00112233445566778899aabbccddeeff"}),
        0);
    Launch server ({xvfb.getFullPathName().toStdString(), display.toStdString(), "-auth",
                    cookies.getFullPathName().toStdString(), "-nolisten", "tcp"});
    ASSERT_TRUE (
        waitUntil ([&] { return juce::File ("/tmp/.X11-unix/X" + display.substring (1)).exists(); }));

    const auto output = folder.child ("output.txt");
    Launch::Options options;
    options.environment = {{"DISPLAY", display.toStdString()},
                           {"XAUTHORITY", folder.child ("none").getFullPathName().toStdString()}};
    options.outputFile = output;
    Launch program ({binary.getFullPathName().toStdString()}, options);
    EXPECT_EQ (program.waitFor (hangLimitMs), 1);
    const auto lines = juce::StringArray::fromLines (output.loadFileAsString().trim());
    EXPECT_EQ (lines.joinIntoString ("\n"), "Slatecraft: cannot open the display \"" + display +
                                                "\": Authorization required, but no authorization protocol "
                                                "specified");
    server.interrupt();
}
