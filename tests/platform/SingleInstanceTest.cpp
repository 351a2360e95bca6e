// The single-instance hand-over between copies of the program (both ends in this process).
#include "platform/SingleInstance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
class SingleInstanceTest : public ::testing::Test
{
protected:
    SingleInstanceTest()
    {
        previous = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        ::chmod (runtime.get().getFullPathName().toRawUTF8(), 0700);
        ::setenv ("XDG_RUNTIME_DIR", runtime.get().getFullPathName().toRawUTF8(), 1);
    }
    ~SingleInstanceTest() override
    {
        if (previous.isEmpty())
            ::unsetenv ("XDG_RUNTIME_DIR");
        else
            ::setenv ("XDG_RUNTIME_DIR", previous.toRawUTF8(), 1);
    }

    std::unique_ptr<sx::SingleInstance> claim (const std::vector<juce::String>& paths,
                                               sx::SingleInstance::Outcome& outcome)
    {
        juce::String problem;
        return sx::SingleInstance::claim ("SxTestApp", paths, outcome, problem);
    }

    // Starts listening and collects the hand-overs.
    void listen (sx::SingleInstance& primary)
    {
        primary.startListening (
            [this] (const std::vector<juce::String>& paths)
            {
                std::lock_guard<std::mutex> guard (lock);
                received.push_back (paths);
                arrived.notify_all();
            });
    }

    int connectRaw()
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = runtime.child ("SxTestApp").getChildFile ("instance.sock").getFullPathName();
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        EXPECT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        return fd;
    }

    sxtest::TempFolder runtime;
    juce::String previous;
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<std::vector<juce::String>> received;
};
} // namespace

TEST_F (SingleInstanceTest, SecondLaunchHandsItsPathsToTheFirst)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    ASSERT_EQ (outcome, sx::SingleInstance::Outcome::primary);
    ASSERT_TRUE (primary->isListening());
    listen (*primary);

    auto second = claim ({"/photos/a b.jpg", "relative.png", ""}, outcome);
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (received.size(), 1u);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    EXPECT_EQ (received[0], (std::vector<juce::String>{
                                "/photos/a b.jpg", cwd.getChildFile ("relative.png").getFullPathName(), ""}));

    // The folder is closed to other users.
    struct stat info
    {
    };
    ASSERT_EQ (::stat (runtime.child ("SxTestApp").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}

TEST_F (SingleInstanceTest, MalformedOrStalledClientsDoNotStopTheListener)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    listen (*primary);

    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"wrong magic", {'X', 'X', 'X', 'X', 1, 0, 0, 0}},
        {"too many paths", {'S', 'X', 'H', '1', 0xff, 0xff, 0xff, 0xff}},
        {"path too long", {'S', 'X', 'H', '1', 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}},
        {"stalls half way", {'S', 'X', 'H', '1', 2, 0, 0, 0, 1, 0, 0, 0, 'a'}},
    };
    std::vector<int> open;
    for (const auto& b : bad)
    {
        const int fd = connectRaw();
        ASSERT_EQ (::send (fd, b.bytes.data(), b.bytes.size(), MSG_NOSIGNAL),
                   static_cast<ssize_t> (b.bytes.size()))
            << b.what;
        open.push_back (fd); // kept open: the listener must give up on its own
    }

    auto second = claim ({"/x.png"}, outcome);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    for (int fd : open)
        ::close (fd);
    std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], std::vector<juce::String>{"/x.png"});
}

TEST_F (SingleInstanceTest, SilentClientsAreServedSideBySideAndPathsMustBeUtf8)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    listen (*primary);
    // Three connections that never speak: served one after another, they outlasted the launcher's
    // deadline.
    std::vector<int> silent;
    for (int i = 0; i < 3; ++i)
        silent.push_back (connectRaw());
    auto second = claim ({"/x.png"}, outcome);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);

    // A path that is not UTF-8 is left out; the others arrive.
    const int fd = connectRaw();
    const std::vector<uint8_t> message{'S', 'X', 'H', '1', 2, 0, 0, 0, 3, 0, 0, 0, 'o', 0xc0, 0x80,
                                       2, 0, 0, 0, '/', 'y'};
    ASSERT_EQ (::send (fd, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t> (message.size()));
    char reply = 0;
    EXPECT_EQ (::recv (fd, &reply, 1, 0), 1);
    EXPECT_EQ (reply, 'K');
    ::close (fd);
    for (int s : silent)
        ::close (s);
    std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0], std::vector<juce::String>{"/x.png"});
    EXPECT_EQ (received[1], std::vector<juce::String>{"/y"});
}

TEST_F (SingleInstanceTest, AConnectToAFullQueueEndsAtTheDeadline)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome); // holds the lock but never accepts
    ASSERT_TRUE (primary->isListening());
    std::vector<int> queued;
    for (int i = 0; i < 64; ++i)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = runtime.child ("SxTestApp").getChildFile ("instance.sock").getFullPathName();
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        queued.push_back (fd);
        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
            break; // the queue is full
    }
    auto second = claim ({"/x.png"}, outcome); // a blocking connect waited here for ever
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::failed);
    for (int fd : queued)
        ::close (fd);
}

TEST_F (SingleInstanceTest, StaleSocketIsReplacedAndTheLockIsReleasedOnExit)
{
    const auto folder = runtime.child ("SxTestApp");
    ASSERT_EQ (::mkdir (folder.getFullPathName().toRawUTF8(), 0755), 0);
    folder.getChildFile ("instance.sock").replaceWithText ("left behind");

    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::primary);
    EXPECT_TRUE (primary->isListening());
    struct stat info
    {
    };
    ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u); // tightened

    primary.reset();
    EXPECT_FALSE (folder.getChildFile ("instance.sock").exists());
    auto next = claim ({}, outcome);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::primary);
}

TEST_F (SingleInstanceTest, AFolderThatIsALinkIsRefused)
{
    sxtest::TempFolder elsewhere;
    ASSERT_EQ (::symlink (elsewhere.get().getFullPathName().toRawUTF8(),
                          runtime.child ("SxTestApp").getFullPathName().toRawUTF8()),
               0);
    juce::String problem;
    EXPECT_EQ (sx::SingleInstance::runtimeFolder ("SxTestApp", problem), juce::File());
    EXPECT_TRUE (problem.isNotEmpty());

    // The copy still runs, on its own.
    sx::SingleInstance::Outcome outcome;
    auto primary = sx::SingleInstance::claim ("SxTestApp", {}, outcome, problem);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::primary);
    EXPECT_FALSE (primary->isListening());
    EXPECT_FALSE (elsewhere.child ("instance.sock").exists());
}
