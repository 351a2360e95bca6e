// Reading the favourites value of the settings, per megabyte, as the text grows: every preset list
// reads it, asks it about each of its thumbnails, and writes it back at a click on a heart. The
// text as the program writes it, beside one name followed by nothing but ";" and as many short
// names as fit. The ms/MB column is milliseconds per megabyte of text; a reader in proportion to
// its input keeps it flat as the size grows.
#include "panels/PresetNames.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
enum class Shape
{
    real,        // as the program writes it
    separators,  // one name, then nothing but ";"
    uniqueNames, // as many short names as fit
};

void setPerMegabyte (benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed (static_cast<int64_t> (bytes) * state.iterations());
    state.counters["ms/MB"] =
        benchmark::Counter (static_cast<double> (bytes) / 1e9 * static_cast<double> (state.iterations()),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

juce::String favouritesText (Shape shape, size_t bytes)
{
    std::string text;
    switch (shape)
    {
    case Shape::real:
        for (int i = 0; text.size() < bytes; ++i)
            text += "Chalk " + std::to_string (i % 27 + 1) + ";My board " + std::to_string (i) + ";";
        break;
    case Shape::separators:
        text = "Chalk 01";
        text.resize (bytes, ';');
        break;
    case Shape::uniqueNames:
        for (int i = 0; text.size() < bytes; ++i)
            text += std::to_string (i) + ";";
        break;
    }
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// The stored text read, asked about 30 thumbnails four times as building a preset list does, and
// written back as a click on a heart does.
void favourites (benchmark::State& state, Shape shape)
{
    const auto text = favouritesText (shape, static_cast<size_t> (state.range (0)) << 10);
    juce::StringArray thumbnails;
    for (int i = 1; i <= 30; ++i)
        thumbnails.add ("Chalk " + juce::String (i));
    for (auto _ : state)
    {
        const auto read = presetnames::parseFavourites (text);
        int marked = 0;
        for (int pass = 0; pass < 4; ++pass)
            for (const auto& name : thumbnails)
                marked += read.contains (name) ? 1 : 0;
        benchmark::DoNotOptimize (marked);
        benchmark::DoNotOptimize (presetnames::formatFavourites (read.names()));
    }
    setPerMegabyte (state, text.getNumBytesAsUTF8());
}

// Kilobytes: from a small text to the largest a settings file holds.
void favouriteSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("KB")->RangeMultiplier (4)->Range (64, 8192)->Unit (benchmark::kMillisecond)->Iterations (3);
}
} // namespace

BENCHMARK_CAPTURE (favourites, real, Shape::real)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (favourites, separators, Shape::separators)->Apply (favouriteSizes);
BENCHMARK_CAPTURE (favourites, uniqueNames, Shape::uniqueNames)->Apply (favouriteSizes);
