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
#include <new>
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

// A mount of a control-group hierarchy: where it is, and the path of the hierarchy it shows.
struct GroupMount
{
    std::string at, root;
};

// The fields of a mountinfo line: the mount's root is the fourth, its place the fifth; after " - ",
// the file system's type and source, then its options.
bool readMount (const std::string& line, std::string& root, std::string& at, std::string& type,
                std::string& options)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size())
    {
        const auto end = line.find (' ', start);
        fields.push_back (line.substr (start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const auto dash = std::find (fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
        return false;
    root = fields[3];
    at = fields[4];
    type = *(dash + 1);
    options = *(dash + 3);
    return true;
}

// mountinfo writes a space, tab, newline or backslash in a path as an octal escape.
std::string unescapeMountPath (const std::string& path)
{
    std::string out;
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (path[i] == '\\' && i + 3 < path.size())
        {
            const auto code = std::strtol (path.substr (i + 1, 3).c_str(), nullptr, 8);
            out.push_back (static_cast<char> (code));
            i += 3;
            continue;
        }
        out.push_back (path[i]);
    }
    return out;
}

bool hasOption (const std::string& options, const char* name)
{
    return ("," + options + ",").find (std::string (",") + name + ",") != std::string::npos;
}

// The least room over the folder and its parents up to the mount's place; -1 when none limits.
long long roomUpFrom (std::string folder, const std::string& mountPlace)
{
    long long least = -1;
    while (true)
    {
        const auto max = readSmallFile ((folder + "/pids.max").c_str());
        if (!max.empty() && max.rfind ("max", 0) != 0)
        {
            const long long allowed = std::atoll (max.c_str());
            const long long current = std::atoll (readSmallFile ((folder + "/pids.current").c_str()).c_str());
            const long long room = std::max (0LL, allowed - current);
            least = least < 0 ? room : std::min (least, room);
        }
        if (folder.size() <= mountPlace.size())
            return least;
        const auto slash = folder.find_last_of ('/');
        if (slash == std::string::npos || slash < mountPlace.size())
            return least;
        folder.erase (slash);
    }
}
} // namespace

long long tasksLeftInGroups (const std::string& groupsText, const std::string& mountsText)
{
    std::vector<GroupMount> unified, pids;
    size_t start = 0;
    while (start < mountsText.size())
    {
        auto end = mountsText.find ('\n', start);
        if (end == std::string::npos)
            end = mountsText.size();
        std::string root, at, type, options;
        if (readMount (mountsText.substr (start, end - start), root, at, type, options))
        {
            if (type == "cgroup2")
                unified.push_back ({unescapeMountPath (at), unescapeMountPath (root)});
            else if (type == "cgroup" && hasOption (options, "pids"))
                pids.push_back ({unescapeMountPath (at), unescapeMountPath (root)});
        }
        start = end + 1;
    }

    long long least = -1;
    auto take = [&least] (long long room)
    {
        if (room >= 0)
            least = least < 0 ? room : std::min (least, room);
    };
    start = 0;
    while (start < groupsText.size())
    {
        auto end = groupsText.find ('\n', start);
        if (end == std::string::npos)
            end = groupsText.size();
        const auto line = groupsText.substr (start, end - start);
        start = end + 1;
        // "hierarchy:controllers:path"; the unified hierarchy is "0::path".
        const auto first = line.find (':');
        const auto second = first == std::string::npos ? std::string::npos : line.find (':', first + 1);
        if (second == std::string::npos)
            continue;
        const auto controllers = line.substr (first + 1, second - first - 1);
        const auto path = line.substr (second + 1);
        const bool isUnified = line.compare (0, first, "0") == 0 && controllers.empty();
        if (!isUnified && !hasOption (controllers, "pids"))
            continue;
        for (const auto& mount : isUnified ? unified : pids)
        {
            // The group's folder in this mount: its path below the mount's root.
            if (path.compare (0, mount.root.size(), mount.root) != 0)
                continue;
            auto below = path.substr (mount.root == "/" ? 0 : mount.root.size());
            if (!below.empty() && below.back() == '/')
                below.pop_back();
            take (roomUpFrom (mount.at + below, mount.at));
        }
    }
    return least;
}

long long tasksLeftInGroups()
{
    return tasksLeftInGroups (readSmallFile ("/proc/self/cgroup"), readSmallFile ("/proc/self/mountinfo"));
}

int threadsLeftToStart (int wanted)
{
    wanted = std::max (0, wanted);
    if (const auto inGroups = tasksLeftInGroups(); inGroups >= 0)
        wanted = static_cast<int> (std::min<long long> (wanted, inGroups));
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
        // A probe, not work: a refusal is the answer, not worth a line in the log.
        catch (const std::system_error&)
        {
            made = false;
            break;
        }
        catch (const std::bad_alloc&)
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
