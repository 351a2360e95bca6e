/*
 * Prints timing marks to standard error; the switch is read once, while static objects are
 * initialised, so later changes to the environment have no effect.
 */
#include "platform/LaunchTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <time.h>

namespace sx
{
namespace
{
const bool traceOn = std::getenv ("SX_LAUNCH_TRACE") != nullptr;
} // namespace

bool isLaunchTraceOn()
{
    return traceOn;
}

void launchMark (const char* what)
{
    if (!traceOn)
        return;
    using Clock = std::chrono::steady_clock;
    // Set by whichever thread marks first, so that mark reads about 0 ms.
    static const Clock::time_point origin = Clock::now();
    const double ms = std::chrono::duration<double, std::milli> (Clock::now() - origin).count();
    // Counts only the time this thread ran: wall time growing while this stands still means
    // waiting.
    timespec cpu{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &cpu);
    const double cpuMs =
        static_cast<double> (cpu.tv_sec) * 1000.0 + static_cast<double> (cpu.tv_nsec) / 1.0e6;
    char thread[16] = "?";
    pthread_getname_np (pthread_self(), thread, sizeof (thread));
    std::fprintf (stderr, "launch %8.1f %-15s %8.1f %s\n", ms, thread, cpuMs, what);
}
} // namespace sx
