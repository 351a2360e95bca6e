// The single-instance hand-over between copies of the program (both ends in this process).
#include "platform/SingleInstance.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
// Gives each test a private temporary folder as XDG_RUNTIME_DIR, so the socket and lock files of
// the copies it starts stay apart from those of a real running copy. A test usually claims a first
// copy, lets listen() collect what reaches it, then plays a later launch through claim() or a raw
// client through connectRaw(). The collected hand-overs are read under the same lock the callback
// takes.
class SingleInstanceTest : public ::testing::Test
{
protected:
    SingleInstanceTest()
    {
        // The old value has to be read before setenv replaces it, since the destructor puts it
        // back for the tests that follow in this process.
        previous = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        ::chmod (runtime.get().getFullPathName().toRawUTF8(), 0700);
        ::setenv ("XDG_RUNTIME_DIR", runtime.get().getFullPathName().toRawUTF8(), 1);
    }
    ~SingleInstanceTest() override
    {
        // An empty value stands for "was not set", so a variable that was set but empty is also
        // removed here.
        if (previous.isEmpty())
            ::unsetenv ("XDG_RUNTIME_DIR");
        else
            ::setenv ("XDG_RUNTIME_DIR", previous.toRawUTF8(), 1);
    }

    // Runs a launch under the shared test name and drops the problem text; tests that check that
    // text call sx::SingleInstance::claim themselves. The tests expect a null result when the
    // launch handed over or failed, and an object when it became the primary.
    std::unique_ptr<sx::SingleInstance> claim (const std::vector<juce::String>& paths,
                                               sx::SingleInstance::Outcome& outcome,
                                               const std::vector<std::string>& unreadableNames = {})
    {
        juce::String problem;
        return sx::SingleInstance::claim ("SxTestApp", paths, outcome, problem, unreadableNames);
    }

    // Starts listening and collects the hand-overs; whether the listener thread was made.
    bool listen (sx::SingleInstance& primary)
    {
        // The callback captures the fixture and runs on the listener thread, or on whichever
        // thread calls serveWaiting(). The primary must therefore go before the fixture does,
        // which holds as long as tests keep it in a local variable.
        return primary.startListening (
            [this] (const std::vector<juce::String>& paths, const std::vector<juce::String>& unreadableNames,
                    const std::vector<juce::String>& overlongNames)
            {
                std::lock_guard<std::mutex> guard (lock);
                received.push_back (paths);
                receivedUnreadable.push_back (unreadableNames);
                receivedOverlong.push_back (overlongNames);
                arrived.notify_all();
            });
    }

    // Connects as a client that can then send any bytes, or none. On a Unix socket connect returns
    // once the connection is queued, so the listener may not have accepted it yet. The caller
    // closes the descriptor.
    int connectRaw()
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = runtime.child ("SxTestApp").getChildFile ("instance.sock").getFullPathName();
        // The address is zeroed and the copy stops one byte short of the array, so the path stays
        // null-terminated.
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        EXPECT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        return fd;
    }

    // Whether the other end closes the connection within the time (it never writes anything else).
    static bool closedByPeer (int fd, int timeoutMs)
    {
        // poll reports a closed connection as readable, just like one with data, so recv tells
        // them apart: 0 or an error means closed, 1 means a byte came. A timeout gives false, and
        // MSG_DONTWAIT keeps recv from blocking.
        pollfd entry{fd, POLLIN, 0};
        char byte = 0;
        return ::poll (&entry, 1, timeoutMs) == 1 && ::recv (fd, &byte, 1, MSG_DONTWAIT) <= 0;
    }

    sxtest::TempFolder runtime;
    juce::String previous;
    // Guards the three lists below, which the callback may fill from another thread. Don't hold it
    // across a claim() that hands over: the callback would wait for it and the launch would get no
    // answer.
    std::mutex lock;
    std::condition_variable arrived;
    // The three lists grow together, one entry per callback, so the same index in each belongs to
    // the same hand-over.
    std::vector<std::vector<juce::String>> received;
    std::vector<std::vector<juce::String>> receivedUnreadable;
    std::vector<std::vector<juce::String>> receivedOverlong;
};
} // namespace

// A copy that cannot make its listener thread (the per-user thread limit reached) still takes later
// launches' paths: it serves them on its own thread when asked, as the listener would.
TEST_F (SingleInstanceTest, ACopyWithoutAListenerThreadServesLaterLaunchesWhenAsked)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    ASSERT_EQ (outcome, sx::SingleInstance::Outcome::primary);
    {
        // Kept to this inner scope so that the refusal is over before the test makes its own
        // thread below.
        const sxtest::RefusedThreads refused;
        EXPECT_FALSE (listen (*primary));
    }
    std::atomic<bool> done{false};
    sx::SingleInstance::Outcome laterOutcome = sx::SingleInstance::Outcome::failed;
    // The launch needs its own thread because claim() waits for an answer, and that answer comes
    // from serveWaiting() on the test's thread.
    std::thread later (
        [&]
        {
            claim ({"/photos/a.jpg", "/photos/b.png"}, laterOutcome);
            done = true;
        });
    EXPECT_TRUE (sxtest::waitUntil (
        [&]
        {
            // Called again on every poll, because the launch may not have connected yet when the
            // first call looks for waiting clients.
            primary->serveWaiting();
            return done.load();
        }));
    // laterOutcome is a plain variable written by the other thread, so it may be read only after
    // the join.
    later.join();
    EXPECT_EQ (laterOutcome, sx::SingleInstance::Outcome::handedOver);
    const std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], (std::vector<juce::String>{"/photos/a.jpg", "/photos/b.png"}));
}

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
    // Checked without waiting: the test relies on the callback having run by the time the later
    // launch returns as handed over.
    ASSERT_EQ (received.size(), 1u);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // The relative name is resolved against the launching side's working directory, while the
    // empty one arrives still empty, neither dropped nor turned into that directory.
    EXPECT_EQ (received[0], (std::vector<juce::String>{
                                "/photos/a b.jpg", cwd.getChildFile ("relative.png").getFullPathName(), ""}));

    // The folder is closed to other users.
    struct stat info
    {
    };
    ASSERT_EQ (::stat (runtime.child ("SxTestApp").getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions to
    // compare.
    EXPECT_EQ (info.st_mode & 0777, 0700u);
}

TEST_F (SingleInstanceTest, NamesThatAreNotUtf8ReachTheRunningCopyToBeToldOf)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    listen (*primary);

    // The later launch's names as its command line gave them; good paths arrive as before, and a
    // name through ".." past the root names the file under the root.
    auto second = claim ({"/photos/../../../../dev/zero", "/x.png"}, outcome,
                         {"/photos/ov\xc0\x80.jpg", std::string ("rel\xff")});
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    std::lock_guard<std::mutex> guard (lock);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0], (std::vector<juce::String>{"/dev/zero", "/x.png"}));
    // Bytes that are not valid UTF-8 arrive as visible text, a backslash, x and two hex digits for
    // each. These names are for telling the user, so "rel" is not made absolute as a relative path
    // would be.
    EXPECT_EQ (receivedUnreadable[0], (std::vector<juce::String>{"/photos/ov\\xc0\\x80.jpg", "rel\\xff"}));
}

// A launch's names that one message cannot carry (too long, or too many) do not sink the others:
// every name the running copy can take arrives, and the launch ends as handed over.
TEST_F (SingleInstanceTest, NamesBeyondTheMessageLimitsDoNotSinkTheOthers)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    listen (*primary);

    const auto limit = static_cast<int> (sx::SingleInstance::kMaxPathBytes);
    // The slash and limit - 1 letters make exactly kMaxPathBytes bytes, the longest name that must
    // still get through. The name below has 8 + 20000 + 4 = 20012 bytes and must not.
    const juce::String atTheLimit = "/" + juce::String::repeatedString ("b", limit - 1);
    const juce::String tooLong = "/photos/" + juce::String::repeatedString ("a", 20000) + ".jpg";
    auto second =
        claim ({"/good.jpg", tooLong, atTheLimit}, outcome,
               {"/photos/" + std::string (20000, '\xff') + ".jpg", "/" + std::string (20000, '\xfe') + "/"});
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    {
        // The block releases the lock before the next launch, whose hand-over needs it in the
        // callback.
        std::lock_guard<std::mutex> guard (lock);
        ASSERT_EQ (received.size(), 1u);
        EXPECT_EQ (received[0], (std::vector<juce::String>{"/good.jpg", atTheLimit}));
        EXPECT_TRUE (receivedUnreadable[0].empty());
        // The names too long to send are told by their last parts, cut in the middle.
        const struct
        {
            const char* start;
            const char* end;
        } told[] = {
            {"aaaaaaaa", "aaaaaaa.jpg"}, {"\\xff\\xff\\xff", "\\xff\\xff.jpg"}, {"\\xfe\\xfe", "\\xfe\\xfe"}};
        // Overlong names from the paths come first, then those from the unreadable names. The size
        // is checked before the loop indexes by it. The third name ends in a slash, yet its last
        // part is still found.
        ASSERT_EQ (receivedOverlong[0].size(), std::size (told));
        for (size_t i = 0; i < std::size (told); ++i)
        {
            const auto& name = receivedOverlong[0][i];
            EXPECT_EQ (name.length(), sx::SingleInstance::kOverlongNameShown) << name;
            EXPECT_TRUE (name.startsWith (told[i].start) && name.endsWith (told[i].end)) << name;
            // 0x2026 is the ellipsis character, which marks where the middle was cut out.
            EXPECT_TRUE (name.contains (juce::String::charToString (0x2026))) << name;
        }
    }

    // More names than one message may hold arrive in several, in their order.
    std::vector<juce::String> many;
    // Two full messages and five names over, so at least three messages are needed and the last is
    // not full.
    for (uint32_t i = 0; i < 2 * sx::SingleInstance::kMaxPaths + 5; ++i)
        many.push_back ("/many/" + juce::String (i) + ".png");
    claim (many, outcome);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    std::lock_guard<std::mutex> guard (lock);
    std::vector<juce::String> arrivedPaths;
    // Entry 0 came from the first launch above, so the joined list starts at 1.
    for (size_t i = 1; i < received.size(); ++i)
    {
        EXPECT_LE (received[i].size(), sx::SingleInstance::kMaxPaths);
        arrivedPaths.insert (arrivedPaths.end(), received[i].begin(), received[i].end());
    }
    EXPECT_EQ (arrivedPaths, many);
}

TEST_F (SingleInstanceTest, MalformedOrStalledClientsDoNotStopTheListener)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    listen (*primary);

    // As the messages in these tests are laid out, four magic bytes come first, then a path count
    // and, before each path, its length, both as four bytes with the lowest first. The last case
    // promises two paths and stops after the first.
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
        // MSG_NOSIGNAL makes a send to a closed connection return an error instead of ending the
        // test process with SIGPIPE.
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
    // One entry means that no bad client reached the callback, not even the one whose first path
    // was complete.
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
    // Two paths: three bytes that are not valid UTF-8, then the two bytes of "/y". The message as
    // a whole is well formed, so it must be answered.
    const std::vector<uint8_t> message{'S', 'X', 'H', '1', 2, 0, 0, 0, 3, 0, 0, 0, 'o', 0xc0, 0x80,
                                       2, 0, 0, 0, '/', 'y'};
    ASSERT_EQ (::send (fd, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t> (message.size()));
    char reply = 0;
    // Blocks until the listener replies. If it dropped the connection instead, recv would return 0
    // and the check would fail.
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
        // Non-blocking, because connecting to a full queue would otherwise wait; here it fails at
        // once and ends the loop. The descriptor is stored before the attempt, so the refused one
        // is closed as well.
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = runtime.child ("SxTestApp").getChildFile ("instance.sock").getFullPathName();
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        queued.push_back (fd);
        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
            break; // the queue is full
    }
    juce::String problem;
    auto second = sx::SingleInstance::claim ("SxTestApp", {"/x.png"}, outcome, problem); // a blocking connect waited here for ever
    EXPECT_EQ (second, nullptr);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::failed);
    EXPECT_TRUE (problem.startsWith ("the running copy did not answer")) << problem;
    for (int fd : queued)
        ::close (fd);
}

TEST_F (SingleInstanceTest, StaleSocketIsReplacedAndTheLockIsReleasedOnExit)
{
    const auto folder = runtime.child ("SxTestApp");
    ASSERT_EQ (::mkdir (folder.getFullPathName().toRawUTF8(), 0755), 0);
    // An ordinary file stands where the socket belongs. Binding to a name that exists fails, so
    // the claim has to remove it first.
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

    // Destroying the primary must remove the socket and release the lock; with the lock still
    // held, the next claim could not become primary.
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
    // Nothing may be created through the link in the folder it points to.
    EXPECT_FALSE (elsewhere.child ("instance.sock").exists());
}

TEST_F (SingleInstanceTest, ClientsThatNeverFinishNeitherKeepALaterLaunchOutNorOutstayTheirDeadline)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    listen (*primary);
    // More clients than places: silent ones, ones dripping a path that never ends, and one that
    // sends a whole message a byte at a time (slow, but in time).
    std::vector<int> silent, dripping;
    // These alone fill every place; the four dripping clients and the slow one bring the total to
    // kMaxConnections + 5 before the real launch comes.
    for (size_t i = 0; i < sx::SingleInstance::kMaxConnections; ++i)
        silent.push_back (connectRaw());
    for (int i = 0; i < 4; ++i)
        dripping.push_back (connectRaw());
    const int slow = connectRaw();
    std::atomic<bool> slowAnswered{false};
    std::thread drip (
        [&]
        {
            // Announces a path of 0x3fff = 16383 bytes. A hundred rounds send these 12 bytes and
            // then 88 letters, so the path cannot be completed. The slow message has 14 bytes and
            // is out after about 14 * 25 = 350 ms.
            const std::vector<uint8_t> endless{'S', 'X', 'H', '1', 1, 0, 0, 0, 0xff, 0x3f, 0, 0};
            const std::vector<uint8_t> message{'S', 'X', 'H', '1', 1, 0, 0, 0, 2, 0, 0, 0, '/', 's'};
            for (size_t i = 0; i < 100; ++i) // 2.5 s at most
            {
                for (int fd : dripping)
                    ::send (fd, i < endless.size() ? static_cast<const void*> (&endless[i]) : "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (i < message.size())
                    ::send (slow, &message[i], 1, MSG_NOSIGNAL);
                else if (!slowAnswered)
                {
                    char reply = 0;
                    // Looks for the reply without blocking, so the dripping goes on at its pace.
                    // Once the byte is read the flag stops further looks, which would find nothing
                    // and clear it.
                    slowAnswered = ::recv (slow, &reply, 1, MSG_DONTWAIT) == 1 && reply == 'K';
                }
                juce::Thread::sleep (25);
            }
        });

    auto second = claim ({"/x.png"}, outcome);
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    // Every client that never finished is closed by its deadline, dripping or not.
    for (int fd : silent)
        EXPECT_TRUE (closedByPeer (fd, sx::SingleInstance::kConnectionDeadlineMs + 2000));
    for (int fd : dripping)
        EXPECT_TRUE (closedByPeer (fd, sx::SingleInstance::kConnectionDeadlineMs + 2000));
    // The thread still sends on these descriptors, so it must end before they are closed; a closed
    // number could be reused for something else.
    drip.join();
    EXPECT_TRUE (slowAnswered);
    for (const auto& group : {silent, dripping, std::vector<int>{slow}})
        for (int fd : group)
            ::close (fd);
    std::lock_guard<std::mutex> guard (lock);
    // Either hand-over may arrive first, so the lists are sorted before comparing.
    std::sort (received.begin(), received.end());
    EXPECT_EQ (received, (std::vector<std::vector<juce::String>>{{"/s"}, {"/x.png"}}));
}

TEST_F (SingleInstanceTest, ALaunchWhoseConnectionIsDroppedTriesAgainUntilItIsAnswered)
{
    // A running copy as one whose places are all taken answers: it holds the lock, drops the first
    // two connections unanswered and answers the third.
    const auto folder = runtime.child ("SxTestApp");
    ASSERT_EQ (::mkdir (folder.getFullPathName().toRawUTF8(), 0700), 0);
    const int lockFd = ::open (folder.getChildFile ("instance.lock").getFullPathName().toRawUTF8(),
                               O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock belongs to the open file description, so this lock also shuts out a claim made in the
    // same process, which opens the file anew.
    ASSERT_EQ (::flock (lockFd, LOCK_EX | LOCK_NB), 0);
    const int listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, folder.getChildFile ("instance.sock").getFullPathName().toRawUTF8(),
                  sizeof (address.sun_path) - 1);
    ASSERT_EQ (::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    // Listening starts before the launch is made, so its connections can queue even if the server
    // thread has not yet run.
    ASSERT_EQ (::listen (listenFd, 4), 0);

    int connections = 0;
    std::vector<juce::String> paths;
    std::thread server (
        [&]
        {
            for (; connections < 3; ++connections)
            {
                pollfd entry{listenFd, POLLIN, 0};
                // Giving up after 5 s lets the join below end even when the launch stops trying;
                // the count then stays under 3 and the test fails.
                if (::poll (&entry, 1, 5000) != 1)
                    return;
                const int fd = ::accept (listenFd, nullptr, nullptr);
                // The first two connections are closed unread and unanswered. The third is
                // answered only if its message was read whole; the last argument is a point in
                // time, 2 s from now, not a duration.
                if (connections == 2
                    && sx::SingleInstance::readHandOver (fd, paths, juce::Time::getMillisecondCounter() + 2000))
                    ::send (fd, "K", 1, MSG_NOSIGNAL);
                ::close (fd);
            }
        });
    sx::SingleInstance::Outcome outcome;
    auto second = claim ({"/x.png"}, outcome);
    // connections and paths are plain variables of the server thread, so they are read only after
    // the join.
    server.join();
    EXPECT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    EXPECT_EQ (connections, 3);
    EXPECT_EQ (paths, std::vector<juce::String>{"/x.png"});
    ::close (listenFd);
    ::close (lockFd);
}
