#pragma once
// The clocks the step-by-step benchmarks read: wall seconds since a moment, and the processor
// seconds of the calling thread (what the message thread would spend) or of the whole process.
#include <chrono>
#include <ctime>

namespace sxbench
{
using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

inline double cpuSeconds (clockid_t clock)
{
    timespec cpu{};
    clock_gettime (clock, &cpu);
    return static_cast<double> (cpu.tv_sec) + static_cast<double> (cpu.tv_nsec) / 1.0e9;
}

inline double threadCpuSeconds()
{
    return cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
}

inline double processCpuSeconds()
{
    return cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
}
} // namespace sxbench
