#pragma once
// Benchmark settings shared by the render benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// One thread (threads:1) and every core (threads:0), five runs each, reported by their median and
// their best (the machine may be busy with other work).
inline void fiveRunsOnOneAndAllCores (benchmark::internal::Benchmark* b)
{
    b->ArgName ("threads")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->Repetitions (5);
    b->ReportAggregatesOnly()->ComputeStatistics ("min", [] (const std::vector<double>& runs)
                                                  { return *std::min_element (runs.begin(), runs.end()); });
}
