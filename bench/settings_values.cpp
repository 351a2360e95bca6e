// Reading values of the settings that the program keeps as text, per megabyte, as the text grows to
// what a settings file holds. The favourites: every preset list reads them, asks them about each of
// its thumbnails, and writes them back at a click on a heart; as the program writes them, one name
// followed by nothing but ";", and as many short names as fit. The full path names of the last
// folders and photo: as the program writes them (many names), and "/./" or "/" repeated, which the
// framework's reading ("framework", small sizes only) takes in time growing with the square of
// their length. The saved window state: as the program writes it, and words between doubled spaces,
// which the framework's split and drop of empty words ("framework", small sizes only) takes in time
// growing with the square of their number. The ms/MB column is milliseconds per megabyte of text; a
// reader in proportion to its input keeps it flat as the size grows.
#include "frame/OrvixMainWindow.h"
#include "panels/PresetNames.h"
#include "platform/PathNames.h"

#include "PerMegabyte.h"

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

enum class PathShape
{
    real,   // "/home/someone/Pictures/trip 2026/board 1/..."
    dots,   // "/./././...x"
    slashes // "/////...x"
};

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

juce::String pathText (PathShape shape, size_t bytes)
{
    std::string text;
    while (text.size() < bytes)
        text += shape == PathShape::real   ? "/home/someone/Pictures/trip 2026/board 1"
                : shape == PathShape::dots ? "/."
                                           : "/";
    return juce::String::fromUTF8 ((text + "/x").data(), static_cast<int> (text.size() + 2));
}

template <typename Read> void keptPaths (benchmark::State& state, PathShape shape, Read&& read)
{
    const auto text = pathText (shape, static_cast<size_t> (state.range (0)) << 10);
    for (auto _ : state)
        benchmark::DoNotOptimize (read (text));
    setPerMegabyte (state, text.getNumBytesAsUTF8());
}
void program (benchmark::State& state, PathShape shape)
{
    keptPaths (state, shape, [] (const juce::String& text) { return sx::fileFromKeptPathName (text); });
}
void framework (benchmark::State& state, PathShape shape)
{
    keptPaths (state, shape, [] (const juce::String& text) { return juce::File (text); });
}

enum class WindowStateShape
{
    real,         // "fs 120 90 1100 720"
    doubledSpaces // "120  90  1100  720  a  a  a  ..."
};

juce::String windowStateText (WindowStateShape shape, size_t bytes)
{
    if (shape == WindowStateShape::real)
        return "fs 120 90 1100 720";
    std::string text = "120  90  1100  720";
    while (text.size() < bytes)
        text += "  a";
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

template <typename Read> void windowState (benchmark::State& state, WindowStateShape shape, Read&& read)
{
    const auto text = windowStateText (shape, static_cast<size_t> (state.range (0)) << 10);
    const juce::Rectangle<int> screens (0, 0, 1920, 1080);
    for (auto _ : state)
        benchmark::DoNotOptimize (read (text, screens));
    setPerMegabyte (state, text.getNumBytesAsUTF8());
}
void windowStateProgram (benchmark::State& state, WindowStateShape shape)
{
    windowState (state, shape, &OrvixMainWindow::clampWindowState);
}
// The framework's split into words, empty words dropped afterwards, as the state was read before.
void windowStateFramework (benchmark::State& state, WindowStateShape shape)
{
    windowState (state, shape,
                 [] (const juce::String& text, juce::Rectangle<int>)
                 {
                     auto words = juce::StringArray::fromTokens (text, false);
                     words.removeEmptyStrings();
                     return words.size();
                 });
}

// Kilobytes: from a small text to the largest a settings file holds.
void allSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("KB")->RangeMultiplier (4)->Range (64, 8192)->Unit (benchmark::kMillisecond)->Iterations (3);
}
// The framework's reading of the quadratic shapes: small texts only, or the run takes hours.
void smallSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("KB")->RangeMultiplier (2)->Range (64, 256)->Unit (benchmark::kMillisecond)->Iterations (1);
}
} // namespace

BENCHMARK_CAPTURE (favourites, real, Shape::real)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (favourites, separators, Shape::separators)->Apply (allSizes);
BENCHMARK_CAPTURE (favourites, uniqueNames, Shape::uniqueNames)->Apply (allSizes);
BENCHMARK_CAPTURE (program, real, PathShape::real)->Apply (allSizes);
BENCHMARK_CAPTURE (program, dots, PathShape::dots)->Apply (allSizes);
BENCHMARK_CAPTURE (program, slashes, PathShape::slashes)->Apply (allSizes);
BENCHMARK_CAPTURE (framework, real, PathShape::real)->Apply (allSizes);
BENCHMARK_CAPTURE (framework, dots, PathShape::dots)->Apply (smallSizes);
BENCHMARK_CAPTURE (framework, slashes, PathShape::slashes)->Apply (smallSizes);
BENCHMARK_CAPTURE (windowStateProgram, real, WindowStateShape::real)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (windowStateProgram, doubledSpaces, WindowStateShape::doubledSpaces)->Apply (allSizes);
BENCHMARK_CAPTURE (windowStateFramework, doubledSpaces, WindowStateShape::doubledSpaces)->Apply (smallSizes);
