#include "platform/OpenMpTeam.h"

#include "platform/ThreadRoom.h"

#include <algorithm>

#include <dlfcn.h>

namespace sx
{
namespace
{
struct OpenMpRuntime
{
    int (*maxThreads)() = nullptr;
    void (*setNumThreads) (int) = nullptr;
    // The call a compiler makes for a parallel region (the GNU runtime's GOMP_parallel: the region's
    // function and data, the team's size, 0 for the calling thread's setting, and flags).
    void (*parallel) (void (*) (void*), void*, unsigned, unsigned) = nullptr;
};

const OpenMpRuntime& openMpRuntime()
{
    static const OpenMpRuntime runtime = []
    {
        OpenMpRuntime found;
        found.maxThreads = reinterpret_cast<int (*)()> (::dlsym (RTLD_DEFAULT, "omp_get_max_threads"));
        found.setNumThreads =
            reinterpret_cast<void (*) (int)> (::dlsym (RTLD_DEFAULT, "omp_set_num_threads"));
        found.parallel =
            reinterpret_cast<decltype (found.parallel)> (::dlsym (RTLD_DEFAULT, "GOMP_parallel"));
        const bool whole =
            found.maxThreads != nullptr && found.setNumThreads != nullptr && found.parallel != nullptr;
        return whole ? found : OpenMpRuntime{};
    }();
    return runtime;
}
} // namespace

OpenMpTeamWithinRoom::OpenMpTeamWithinRoom()
{
    const auto& runtime = openMpRuntime();
    if (runtime.setNumThreads == nullptr)
        return;
    before = std::max (1, runtime.maxThreads());
    const int wanted = before - 1;
    const int spared = kThreadsLeftForOthers + kOpenMpRoomToSpare;
    int helpers = std::clamp (threadsLeftToStart (wanted + spared) - spared, 0, wanted);
    if (helpers > 0 && !roomForThreads (helpers + kOpenMpRoomToSpare))
        helpers = 0;
    team = 1 + helpers;
    if (team != before)
        runtime.setNumThreads (team);
    // An empty region makes the team's threads now, while the room just found is there, rather
    // than at the library's first region, which may come much later (after a raw file's data is
    // unpacked) when threads started meanwhile have taken it.
    if (team > 1)
        runtime.parallel ([] (void*) {}, nullptr, 0, 0);
}

OpenMpTeamWithinRoom::~OpenMpTeamWithinRoom()
{
    if (before > 0 && team != before)
        openMpRuntime().setNumThreads (before);
}
} // namespace sx
