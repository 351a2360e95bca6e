// The room for threads under the per-user limit on tasks, as the system counts it, and the room
// made sure of for a library that ends the process when it cannot make its thread.
#include "platform/ThreadRoom.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr uid_t kNobody = 65534;

// What a child process finds that has become the user nobody (the system does not limit root's
// tasks), with a limit `room` tasks above what that user has.
struct RoomInAChild
{
    int counted = 0;          // the room the count gives
    bool roomFits = false;    // roomForThreads (room)
    bool oneMoreFits = false; // roomForThreads (room + 1)
    int made = 0;             // the threads the system then lets it start, each held until one is refused
    bool setUp = false;       // whether the child could become that user
};

// Holds threads until it goes, each made as long as the system lets one be made.
class HeldThreads
{
public:
    ~HeldThreads()
    {
        {
            const std::lock_guard<std::mutex> g (lock);
            end = true;
        }
        ended.notify_all();
        for (auto& t : threads)
            t.join();
    }
    bool addOne()
    {
        try
        {
            threads.emplace_back (
                [this]
                {
                    std::unique_lock<std::mutex> g (lock);
                    ended.wait (g, [this] { return end; });
                });
            return true;
        }
        catch (const std::system_error&)
        {
            return false;
        }
    }
    int count() const { return static_cast<int> (threads.size()); }

private:
    std::mutex lock;
    std::condition_variable ended;
    bool end = false;
    std::vector<std::thread> threads;
};

int threadsOfThisProcess()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("Threads:", 0) == 0)
            return std::stoi (line.substr (8));
    return 0;
}

bool setTaskLimit (rlim_t tasks)
{
    const rlimit limit{tasks, 1000};
    return ::setrlimit (RLIMIT_NPROC, &limit) == 0;
}

RoomInAChild roomInAChild (int room)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::setgid (kNobody) != 0 || ::setuid (kNobody) != 0)
            ::_exit (255);
        // A thread of the child's own, so that its threads and its processes count apart.
        HeldThreads helper;
        if (!helper.addOne())
            ::_exit (255);
        // The user's tasks, as the system counts them: the lowest limit that lets one more start.
        rlim_t tasks = 0;
        for (HeldThreads probe; probe.count() == 0 && tasks < 200;)
            if (!setTaskLimit (++tasks) || probe.addOne())
                break;
        --tasks;
        // The probe's thread is counted off once it has left /proc.
        while (threadsOfThisProcess() > 2)
            std::this_thread::yield();
        if (!setTaskLimit (tasks + static_cast<rlim_t> (room)))
            ::_exit (255);
        const int counted = sx::threadsLeftForUser (15);
        const bool roomFits = sx::roomForThreads (room);
        const bool oneMoreFits = sx::roomForThreads (room + 1);
        HeldThreads held;
        while (held.count() < 15 && held.addOne())
        {
        }
        ::_exit (counted * 64 + (roomFits ? 32 : 0) + (oneMoreFits ? 16 : 0) + held.count());
    }
    int status = 0;
    ::waitpid (child, &status, 0);
    const int result = WIFEXITED (status) ? WEXITSTATUS (status) : 255;
    if (result == 255)
        return {};
    return {result / 64, (result & 32) != 0, (result & 16) != 0, result % 16, true};
}
} // namespace

// Near the limit the count gives the threads the system lets the user start, no more and no fewer
// (none at the limit); room for them is found, not for one more, and is left free.
TEST (ThreadRoom, TheRoomCountedIsWhatTheSystemLetsTheUserStart)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root, to become a user whose limit holds";
    for (const int room : {0, 2})
    {
        SCOPED_TRACE (std::to_string (room) + " tasks of room");
        const auto found = roomInAChild (room);
        ASSERT_TRUE (found.setUp) << "the child could not become another user";
        EXPECT_EQ (found.counted, room);
        EXPECT_TRUE (found.roomFits);
        EXPECT_FALSE (found.oneMoreFits);
        EXPECT_EQ (found.made, room);
    }
}
