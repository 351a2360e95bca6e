// The room for threads under the per-user limit on tasks, as the system counts it, and the room
// made sure of for a library that ends the process when it cannot make its thread.
#include "platform/ThreadRoom.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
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
        const int counted = sx::threadsLeftToStart (15);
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

// The control groups' task limits, as /proc/self/cgroup and /proc/self/mountinfo show their
// hierarchies (here mounted in a test folder): the least room over the process's groups and the
// groups above them, in the unified hierarchy and in v1's pids hierarchy; a group without a limit
// ("max"), or no such hierarchy, limits nothing.
TEST (ThreadRoom, TheControlGroupsLimitTheTasksLeft)
{
    char pattern[] = "/tmp/sx-groups-XXXXXX";
    ASSERT_NE (::mkdtemp (pattern), nullptr);
    const std::string top = pattern;
    auto writeGroup = [&top] (const std::string& folder, const std::string& max, int current)
    {
        const auto path = top + folder;
        ASSERT_EQ (std::system (("mkdir -p '" + path + "'").c_str()), 0);
        std::ofstream (path + "/pids.max") << max << "\n";
        std::ofstream (path + "/pids.current") << current << "\n";
    };
    // v2 at <top>/unified: the service limits 40 tasks, its parent slice 100 (95 used); v1's pids
    // hierarchy at <top>/pids v1: the process's group, its name holding a space, allows 11 (4 used).
    writeGroup ("/unified", "max", 300);
    writeGroup ("/unified/user.slice", "100", 95);
    writeGroup ("/unified/user.slice/app.service", "40", 2);
    writeGroup ("/pids v1/my group", "11", 4);
    // mountinfo writes a space in a mount's place as \040.
    const auto mounts = "24 19 0:21 / " + top + "/unified rw,nosuid - cgroup2 cgroup2 rw\n" +
                        "30 19 0:26 / " + top + "/pids\\040v1 rw,nosuid - cgroup cgroup rw,pids\n" +
                        "31 19 0:27 / " + top + "/cpu rw,nosuid - cgroup cgroup rw,cpu\n";
    const auto pidsOnly = "30 19 0:26 / " + top + "/pids\\040v1 rw - cgroup cgroup rw,pids\n";
    const struct
    {
        const char* what;
        std::string groups, mounts;
        long long left;
    } cases[] = {
        {"the unified hierarchy: the parent's limit is the nearer", "0::/user.slice/app.service\n", mounts, 5},
        {"and v1's pids hierarchy, nearer still", "5:pids:/my group\n0::/user.slice/app.service\n", mounts, 5},
        {"v1 alone", "5:pids:/my group\n3:cpu:/\n", mounts, 7},
        {"a group without a limit", "0::/\n", mounts, -1},
        {"no such hierarchy mounted", "0::/user.slice/app.service\n", pidsOnly, -1},
        {"nothing to read", "", "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::tasksLeftInGroups (c.groups, c.mounts), c.left) << c.what;
    // A limit reached (more tasks than it allows, as after it was lowered) leaves none.
    writeGroup ("/pids v1/my group", "11", 14);
    EXPECT_EQ (sx::tasksLeftInGroups ("5:pids:/my group\n", mounts), 0);
    std::system (("rm -rf '" + top + "'").c_str());
}
