// What a first launch spends on the built-in presets: copying the 54 files (27 thumbnails and 27
// settings files) that the build put into the resource pack, against rendering them as a first
// launch used to. Each iteration writes every file into a fresh preset folder, as
// ChalkboardEffect::writeDefaultPresets does. And what every later launch spends on them: reading
// the folder's record of the built-in files written there and writing the one preset missing from
// it, per megabyte of record (ms/MB), as the record grows beyond what the program writes. Needs
// the application's resource pack (SX_RESOURCE_PACK or build/resources).
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "DataRoots.h"
#include "PerMegabyte.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void writeAll (ChalkboardEffect& effect, const std::vector<BuiltInPresetFile>& files)
{
    for (const auto& file : files)
        writePresetFile (effect, file.fileName, file.bytes.getData(), static_cast<int> (file.bytes.getSize()),
                         {});
}

// False, with the benchmark skipped, when the resource pack holds no built-in presets.
bool packHoldsPresets (benchmark::State& state)
{
    if (!packedBuiltInPresetFiles().empty())
        return true;
    state.SkipWithError ("the resource pack holds no built-in presets");
    return false;
}

void BM_FirstLaunchPresets_CopiedFromPack (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DataRoots roots;
    ChalkboardEffect effect;
    if (!packHoldsPresets (state))
        return;
    for (auto _ : state)
    {
        getLayerPresetFolder (effect).deleteRecursively();
        writeAll (effect, packedBuiltInPresetFiles());
    }
}
BENCHMARK (BM_FirstLaunchPresets_CopiedFromPack)->Unit (benchmark::kMillisecond);

void BM_FirstLaunchPresets_Rendered (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DataRoots roots;
    ChalkboardEffect effect;
    for (auto _ : state)
    {
        getLayerPresetFolder (effect).deleteRecursively();
        writeAll (effect, renderBuiltInPresetFiles());
    }
}
BENCHMARK (BM_FirstLaunchPresets_Rendered)->Unit (benchmark::kMillisecond)->Iterations (2);

// The folder's record at a launch after a first one under a file-size limit.
enum class Shape
{
    real,        // as the program writes it
    separators,  // grown by empty lines
    uniqueNames, // grown by lines of names no launch wrote
    slashes,     // grown by one line naming the missing preset's file, then "/" after "/"
};

// The record as a full write leaves it, without the lines of one preset, and grown to about
// bytes long.
std::string grownRecord (const std::string& written, const juce::String& missing, Shape shape, size_t bytes)
{
    std::string text;
    for (const auto& line : juce::StringArray::fromLines (juce::String::fromUTF8 (written.data())))
        if (line.isNotEmpty() && !line.startsWith (missing + "."))
            text += line.toStdString() + "\n";
    if (shape == Shape::slashes && bytes > text.size())
        return text + missing.toStdString() + ".x" + std::string (bytes - text.size(), '/') + "y\t0\n";
    for (int i = 0; text.size() + 16 < bytes; ++i)
        text += shape == Shape::separators ? std::string ("\n") : "p" + std::to_string (i) + "\t\n";
    return text;
}

void BM_LaterLaunchPresets_Record (benchmark::State& state, Shape shape)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DataRoots roots;
    ChalkboardEffect effect;
    if (!packHoldsPresets (state))
        return;
    effect.writeDefaultPresets (BuiltInPresetWrite::replacingOurs);
    const auto folder = getLayerPresetFolder (effect);
    const auto recordFile = folder.getChildFile (".builtin-presets");
    const auto missing =
        juce::File (packedBuiltInPresetFiles().front().fileName).getFileNameWithoutExtension();
    const auto text = grownRecord (recordFile.loadFileAsString().toStdString(), missing, shape,
                                   shape == Shape::real ? 0 : static_cast<size_t> (state.range (0)) << 10);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, missing + ".*"))
            file.deleteFile();
        recordFile.replaceWithData (text.data(), text.size());
        state.ResumeTiming();
        benchmark::DoNotOptimize (effect.writeDefaultPresets (BuiltInPresetWrite::missingOnly));
    }
    if (folder.findChildFiles (juce::File::findFiles, false, missing + ".*").isEmpty())
        state.SkipWithError ("the missing preset was not written");
    setPerMegabyte (state, text.size());
}

// Kilobytes of record, up to the largest the reader takes.
void recordSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("KB")->RangeMultiplier (4)->Range (64, 1024)->Unit (benchmark::kMillisecond)->Iterations (3);
}
BENCHMARK_CAPTURE (BM_LaterLaunchPresets_Record, real, Shape::real)
    ->Arg (0)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (20);
BENCHMARK_CAPTURE (BM_LaterLaunchPresets_Record, separators, Shape::separators)->Apply (recordSizes);
BENCHMARK_CAPTURE (BM_LaterLaunchPresets_Record, uniqueNames, Shape::uniqueNames)->Apply (recordSizes);
BENCHMARK_CAPTURE (BM_LaterLaunchPresets_Record, slashes, Shape::slashes)->Apply (recordSizes);
} // namespace
