// Reading a settings file at start-up, per megabyte, as the file grows: a real one (the main
// values and the default look's property list beside them) and the shapes that made the
// framework's loader quadratic (one value of entity references, as many keys as the guard lets
// through, many attribute names, non-ASCII text, which is stored as character references).
// "framework" is the road before the program's reader (the guard's expat check within the old
// limits, then the framework's own PropertiesFile loading), kept for comparison at the sizes it
// finishes; "program" is SettingsFile. The ms/MB column is milliseconds per megabyte of file.
#include "imaging/SxPropertySet.h"
#include "platform/SettingsFiles.h"
#include "platform/XmlGuard.h"

#include "PerMegabyte.h"

#include <benchmark/benchmark.h>
#include <juce_data_structures/juce_data_structures.h>

#include <limits>
#include <string>
#include <type_traits>

namespace
{
enum class Shape
{
    real,           // the main values and a large property list as the default look
    realAsBefore,   // the same as earlier versions wrote it (the property list kept as an element)
    entities,       // one value of "&amp;" references
    uniqueKeys,     // one key per 400 bytes (20,000 keys at 8 MB)
    attributeNames, // every attribute name new, as many on each entry as the reader takes
    nonAscii,       // one value of Cyrillic text, stored as "&#N;" references
};

const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
const char* const kFooter = "</PROPERTIES>\n";

// A value whose text repeats unit until the whole file is about bytes long.
std::string oneValue (const char* unit, size_t bytes)
{
    std::string text = kHeader;
    text += "  <VALUE name=\"big\" val=\"";
    while (text.size() + 40 < bytes)
        text += unit;
    text += "\"/>\n";
    return text + kFooter;
}

// The default look's settings as the program keeps them: a property list with many values and a
// picture as base64, beside the usual main values, written by the program's own writer (or, as
// before, by the framework's).
template <typename Settings> std::string realSettings (size_t bytes)
{
    const auto file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sx-bench-real.plist");
    file.deleteFile();
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    {
        Settings settings (file, options);
        settings.setValue ("windowSavedState", "120 90 1100 720");
        settings.setValue ("lastVersionNumber", 69120);
        settings.setValue (
            "ImagePath",
            juce::String::fromUTF8 ("/home/someone/Pictures/caf\xc3\xa9 \xe5\x86\x99\xe7\x9c\x9f.jpg"));
        settings.setValue ("LastDirectory", "/home/someone/Pictures");
        settings.setValue ("showToolTips", true);
        SxPropertySet look;
        juce::Random random (7);
        for (int i = 0; look.getAllProperties().size() < 400; ++i)
            look.setValue ("chalkSetting" + juce::String (i), random.nextFloat());
        juce::MemoryBlock picture (bytes * 5 / 8);
        for (size_t i = 0; i < picture.getSize(); ++i)
            picture[i] = static_cast<char> (random.nextInt (256));
        look.setValue ("placedPicture", picture.toBase64Encoding());
        settings.setValue ("startupLayerSettings", look.createXml().get());
        if constexpr (std::is_same_v<Settings, sx::SettingsFile>)
        {
            juce::String error;
            sx::saveSettingsFile (settings, error);
        }
        else
            settings.save();
    }
    return file.loadFileAsString().toStdString();
}

std::string settingsText (Shape shape, size_t bytes, int run)
{
    std::string text = kHeader;
    switch (shape)
    {
    case Shape::real:
        return realSettings<sx::SettingsFile> (bytes);
    case Shape::realAsBefore:
        return realSettings<juce::PropertiesFile> (bytes);
    case Shape::entities:
        return oneValue ("&amp;", bytes);
    case Shape::nonAscii:
        return oneValue ("&#1073;&#1086;&#1088;&#1076;&#1072; ", bytes);
    case Shape::uniqueKeys:
        for (int i = 0; text.size() + 420 < bytes; ++i)
            text += "  <VALUE name=\"recentFolder" + std::to_string (i) + "\" val=\"/home/someone/Pictures/" +
                    std::string (360, 'f') + "\"/>\n";
        break;
    case Shape::attributeNames:
        // Names new to this run too: the framework's pool of names keeps those of earlier runs.
        for (int i = 0; text.size() + 400 < bytes; ++i)
        {
            text += "  <VALUE name=\"k" + std::to_string (i) + "\" val=\"\"";
            for (int j = 0; j < sx::kMaxSettingsAttributes - 2; ++j)
                text += " r" + std::to_string (run) + "a" + std::to_string (i * 100 + j) + "=\"\"";
            text += "/>\n";
        }
        break;
    }
    return text + kFooter;
}

// Keeps the told damage (every read of a refused shape) out of the report.
struct QuietLog : juce::Logger
{
    QuietLog() { juce::Logger::setCurrentLogger (this); }
    void logMessage (const juce::String&) override {}
};
const QuietLog quietLog;

juce::File benchFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("sx-bench-settings.plist");
}

// Times reads of the shape's file by readSettings. The file is written again (untimed) when a read
// has set it aside as damaged, and for every run of the attribute names, which must be new.
template <typename Read> void timeReads (benchmark::State& state, Shape shape, Read&& readSettings)
{
    const auto file = benchFile();
    const auto bytes = static_cast<size_t> (state.range (0)) << 10;
    int run = 0;
    auto text = settingsText (shape, bytes, run);
    file.replaceWithData (text.data(), text.size());
    for (auto _ : state)
    {
        if (run > 0 && (shape == Shape::attributeNames || !file.existsAsFile()))
        {
            state.PauseTiming();
            text = settingsText (shape, bytes, run);
            file.replaceWithData (text.data(), text.size());
            file.getSiblingFile (file.getFileName() + ".damaged").deleteFile();
            state.ResumeTiming();
        }
        ++run;
        benchmark::DoNotOptimize (readSettings (file));
    }
    file.getSiblingFile (file.getFileName() + ".damaged").deleteFile();
    setPerMegabyte (state, text.size());
}

// Start-up's road before the program's reader: the guard's check as it was (expat within the
// limits of size, depth and counts), then the framework's own loading.
int readByFramework (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    sx::XmlLimits limits;
    limits.maxBytes = static_cast<size_t> (sx::kMaxSettingsFileBytes);
    limits.maxDepth = sx::kMaxSettingsDepth;
    limits.maxElements = 4 * sx::kMaxSettingsValues;
    limits.maxRootChildren = sx::kMaxSettingsValues;
    limits.rootName = "PROPERTIES";
    // The guard of that time counted no attributes.
    limits.maxAttributesPerElement = std::numeric_limits<int>::max();
    limits.maxAttributeNames = std::numeric_limits<int>::max();
    if (sx::checkXmlText (bytes.getData(), bytes.getSize(), limits).failed())
        return -1;
    juce::PropertiesFile settings (file, {});
    return settings.getAllProperties().size();
}

int readByProgram (const juce::File& file)
{
    sx::SettingsFile settings (file, {});
    return settings.getAllProperties().size();
}

void framework (benchmark::State& state, Shape shape)
{
    timeReads (state, shape, readByFramework);
}
void program (benchmark::State& state, Shape shape)
{
    timeReads (state, shape, readByProgram);
}

// Kilobytes: from a small file to the largest the guard takes.
void allSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("KB")->RangeMultiplier (4)->Range (64, 8192)->Unit (benchmark::kMillisecond)->Iterations (3);
}
// The framework's loader on the quadratic shapes: small files only, or the run takes hours.
void smallSizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("KB")->RangeMultiplier (2)->Range (64, 512)->Unit (benchmark::kMillisecond)->Iterations (1);
}
} // namespace

BENCHMARK_CAPTURE (program, real, Shape::real)->Apply (allSizes);
BENCHMARK_CAPTURE (program, realAsBefore, Shape::realAsBefore)->Apply (allSizes);
BENCHMARK_CAPTURE (program, entities, Shape::entities)->Apply (allSizes);
BENCHMARK_CAPTURE (program, uniqueKeys, Shape::uniqueKeys)->Apply (allSizes);
BENCHMARK_CAPTURE (program, attributeNames, Shape::attributeNames)->Apply (allSizes);
BENCHMARK_CAPTURE (program, nonAscii, Shape::nonAscii)->Apply (allSizes);

BENCHMARK_CAPTURE (framework, realAsBefore, Shape::realAsBefore)->Apply (allSizes);
BENCHMARK_CAPTURE (framework, entities, Shape::entities)->Apply (smallSizes);
BENCHMARK_CAPTURE (framework, uniqueKeys, Shape::uniqueKeys)->Apply (allSizes);
BENCHMARK_CAPTURE (framework, attributeNames, Shape::attributeNames)->Apply (smallSizes);
BENCHMARK_CAPTURE (framework, nonAscii, Shape::nonAscii)->Apply (smallSizes);
