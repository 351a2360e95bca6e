#include "platform/ThreadRoom.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace sx
{
namespace
{
// The capabilities that exempt a process from the limit (linux/capability.h).
constexpr unsigned kCapSysAdmin = 21;
constexpr unsigned kCapSysResource = 24;

// The value of a "Name:\t..." line of a /proc status text, or null.
const char* fieldOf (const std::string& status, const char* name)
{
    const auto at = status.find (name);
    return at == std::string::npos ? nullptr : status.c_str() + at + std::strlen (name);
}

std::string readSmallFile (const char* path)
{
    std::string text;
    if (FILE* f = std::fopen (path, "re"))
    {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread (buffer, 1, sizeof (buffer), f)) > 0)
            text.append (buffer, got);
        std::fclose (f);
    }
    return text;
}

bool isExemptFromTheLimit()
{
    if (::getuid() == 0)
        return true;
    const auto status = readSmallFile ("/proc/self/status");
    const char* effective = fieldOf (status, "\nCapEff:");
    if (effective == nullptr)
        return false;
    const unsigned long long caps = std::strtoull (effective, nullptr, 16);
    return (caps >> kCapSysAdmin & 1) != 0 || (caps >> kCapSysResource & 1) != 0;
}

// Every task of the system (the second number of /proc/loadavg's fourth field); -1 when unknown.
long long tasksOfTheSystem()
{
    const auto text = readSmallFile ("/proc/loadavg");
    const auto slash = text.find ('/');
    return slash == std::string::npos ? -1 : std::atoll (text.c_str() + slash + 1);
}

// The tasks (threads) of every process whose real user is this process's.
long long tasksOfTheUser()
{
    const auto user = ::getuid();
    long long tasks = 0;
    DIR* proc = ::opendir ("/proc");
    if (proc == nullptr)
        return 0;
    while (const dirent* entry = ::readdir (proc))
    {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        const auto status = readSmallFile (("/proc/" + std::string (entry->d_name) + "/status").c_str());
        const char* uid = fieldOf (status, "\nUid:");
        const char* threads = fieldOf (status, "\nThreads:");
        if (uid != nullptr && threads != nullptr && std::strtoul (uid, nullptr, 10) == user)
            tasks += std::atoll (threads);
    }
    ::closedir (proc);
    return tasks;
}
} // namespace

int threadsLeftForUser (int wanted)
{
    wanted = std::max (0, wanted);
    rlimit limit{};
    if (::getrlimit (RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || isExemptFromTheLimit())
        return wanted;
    const auto allowed = static_cast<long long> (limit.rlim_cur);
    if (const auto everyone = tasksOfTheSystem(); everyone >= 0 && allowed - everyone >= wanted)
        return wanted;
    return static_cast<int> (std::clamp (allowed - tasksOfTheUser(), 0LL, static_cast<long long> (wanted)));
}

bool roomForThreads (int n)
{
    // The threads wait until all of them are made, so that they hold n places at once.
    std::mutex lock;
    std::condition_variable allMade;
    bool release = false;
    std::vector<pid_t> ids (static_cast<size_t> (std::max (0, n)), 0);
    std::vector<std::thread> threads;
    bool made = true;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        try
        {
            threads.emplace_back (
                [&, i]
                {
                    std::unique_lock<std::mutex> g (lock);
                    ids[i] = static_cast<pid_t> (::syscall (SYS_gettid));
                    allMade.wait (g, [&] { return release; });
                });
        }
        catch (const std::system_error&)
        {
            made = false;
            break;
        }
    }
    {
        const std::lock_guard<std::mutex> g (lock);
        release = true;
    }
    allMade.notify_all();
    for (auto& t : threads)
        t.join();
    // A joined thread is counted off the user's tasks only once the system has let it go, which it
    // does before the thread leaves /proc (at once, as a rule; the wait is bounded all the same).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    for (const pid_t id : ids)
    {
        if (id == 0)
            continue;
        const auto path = "/proc/self/task/" + std::to_string (id);
        while (::access (path.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    return made;
}

bool processHasThreadNamed (const char* name)
{
    DIR* tasks = ::opendir ("/proc/self/task");
    if (tasks == nullptr)
        return false;
    bool found = false;
    for (const dirent* entry = ::readdir (tasks); entry != nullptr && !found; entry = ::readdir (tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        auto comm = readSmallFile (("/proc/self/task/" + std::string (entry->d_name) + "/comm").c_str());
        if (!comm.empty() && comm.back() == '\n')
            comm.pop_back();
        found = comm == name;
    }
    ::closedir (tasks);
    return found;
}
} // namespace sx
