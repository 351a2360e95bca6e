// What a first launch spends on the built-in presets: copying the 54 files (27 thumbnails and 27
// settings files) that the build put into the resource pack, against rendering them as a first
// launch used to. Each iteration writes every file into a fresh preset folder, as
// ChalkboardEffect::writeDefaultPresets does. Needs the application's resource pack
// (SX_RESOURCE_PACK or build/resources).
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "platform/AppPaths.h"

#include <benchmark/benchmark.h>

namespace
{
struct DataRoots
{
    juce::TemporaryFile root;
    DataRoots()
    {
        root.getFile().createDirectory();
        sx::paths::setOverrideRoots (root.getFile().getChildFile ("config"),
                                     root.getFile().getChildFile ("data"));
    }
    ~DataRoots()
    {
        sx::paths::clearOverrideRoots();
        root.getFile().deleteRecursively();
    }
};

void writeAll (ChalkboardEffect& effect, const std::vector<BuiltInPresetFile>& files)
{
    for (const auto& file : files)
        writePresetFile (effect, file.fileName, file.bytes.getData(), static_cast<int> (file.bytes.getSize()),
                         {});
}

void BM_FirstLaunchPresets_CopiedFromPack (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI gui;
    DataRoots roots;
    ChalkboardEffect effect;
    if (packedBuiltInPresetFiles().empty())
    {
        state.SkipWithError ("the resource pack holds no built-in presets");
        return;
    }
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
} // namespace
