#pragma once
// The counters of the readers' benchmarks: bytes processed and "ms/MB", milliseconds per megabyte
// of the text read (a reader in proportion to its input keeps it flat as the size grows).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

inline void setPerMegabyte (benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed (static_cast<int64_t> (bytes) * state.iterations());
    state.counters["ms/MB"] =
        benchmark::Counter (static_cast<double> (bytes) / 1e9 * static_cast<double> (state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
