// Sanity benchmark of the harness itself: the cost of touching a 24 MP 8-bit plane once.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

static void BM_TouchPlane24MP (benchmark::State& state)
{
    std::vector<uint8_t> plane (6000u * 4000u, 1);
    for (auto _ : state)
    {
        uint64_t sum = 0;
        for (auto v : plane)
            sum += v;
        benchmark::DoNotOptimize (sum);
    }
    state.counters["MP/s"] =
        benchmark::Counter (24.0 * static_cast<double> (state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK (BM_TouchPlane24MP)->Unit (benchmark::kMillisecond);
