// Reading the program's stored property lists: a real board of placed photos, and the shapes of
// hostile files that froze the window, each as a project (the container's key/value stream, the
// board's settings nested in it as the XML text of "EffectDictionary1") and as a preset (a
// property-list file, as the built-in presets are), read and loaded into the effect as opening
// the file does. Needs the application's resource pack (SX_RESOURCE_PACK or build/resources).
//
// The argument is the shape's size (photos, keys, names, entities or elements). Counters: MB is
// the file's size; read whether it was read (1) or refused (0); objects the board's placed
// objects once loaded; ms_per_MB the time per megabyte, the figure to compare across shapes and
// sizes (a reader in proportion to its input keeps it flat as the size grows), in processor time
// (the machine may be busy); peak_MB_per_MB the process's peak resident memory above what it held
// before reading, per megabyte of file.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/PresetContainer.h"
#include "imaging/PropertyPairs.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxPropertySet.h"
#include "model/LayerCallbacks.h"
#include "model/SubLayerStorage.h"

#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <random>
#include <string>

namespace
{
// Supplies the working and the full-size photo to the effect, as the frame does.
struct BoardPhotos : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* original = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
    SxImageRgbaBytes* getOriginalImage() override { return original; }
};

enum class Shape
{
    realBoard,       // placed photo objects, each storing its picture
    uniqueKeys,      // the board's settings: n keys of their own
    collidingKeys,   // n keys on which the framework's string hash agrees, in the file's own set
    attributeNames,  // n distinct attribute names on one element
    attributeEntities, // one attribute value of n "&amp;"
    textEntities,    // one value of n "&amp;"
    tinyElements,    // n empty "key" elements, 11 bytes each
    manyObjects,     // a board announcing n objects, each entry empty
    textBubbles,     // n text bubbles, each as small as it is stored
    photoObjects,    // n objects showing the photo (stored without a picture of their own)
};

enum class Container
{
    project,
    preset,
};

std::string repeated (const std::string& piece, int64_t n)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (n));
    for (int64_t i = 0; i < n; ++i)
        text += piece;
    return text;
}

// A picture like a photo (smooth light, edges and grain), so that its JPEG has a photo's size.
SxImageRef<SxImageRgbaBytes> photoLike (int w, int h, unsigned seed)
{
    SxImageRef<SxImageRgbaBytes> picture (new SxImageRgbaBytes (w, h));
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> grain (-14, 14);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int edge = ((x / 37 + y / 53 + static_cast<int> (seed)) % 3) * 40;
            const int r = std::clamp (60 + x * 150 / w + edge + grain (rng), 0, 255);
            const int g = std::clamp (80 + y * 120 / h + grain (rng), 0, 255);
            const int b = std::clamp (140 - edge / 2 + grain (rng), 0, 255);
            picture->setPixel (sxPackColor (r, g, b, 255), x, y);
        }
    return picture;
}

// Keys "k" + s for s in {"A\u0085", "B "}^m: JUCE's string hash (h * 101 + c) gives them all one
// value, since 'A' * 101 + 0x85 == 'B' * 101 + ' '.
std::vector<juce::String> collidingKeys (int64_t n)
{
    std::vector<juce::String> keys;
    int bits = 0;
    while ((int64_t{1} << bits) < n)
        ++bits;
    const juce::String halves[] = {juce::String ("A") + juce::String::charToString (0x85), "B "};
    for (int64_t i = 0; i < n; ++i)
    {
        juce::String key ("k");
        for (int b = 0; b < bits; ++b)
            key += halves[(i >> b) & 1];
        keys.push_back (key);
    }
    return keys;
}

// The board's settings as the XML text of a property list, in the shape asked for.
std::string boardText (Shape shape, int64_t n)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>";
    const std::string tail = "</dict></plist>";
    switch (shape)
    {
    case Shape::realBoard:
    {
        juce::ScopedJuceInitialiser_GUI gui;
        auto photo = photoLike (1201, 901, 1);
        BoardPhotos photos;
        photos.working = photos.original = photo.get();
        ChalkboardEffect effect;
        effect.setCallback (&photos);
        effect.setSourceImage (photo.get(), false);
        for (int64_t i = 0; i < n; ++i)
        {
            auto* image = new SxChalkboardImageItem();
            image->picture = photoLike (1600, 1200, static_cast<unsigned> (10 + i));
            image->savePlacementImageToPreset = true;
            image->center = {300.0f + 40.0f * static_cast<float> (i), 400.0f};
            image->scale = {400.0f, 300.0f};
            effect.addItem (image);
        }
        SxPropertySet settings;
        effect.saveSettings (settings, {});
        return settings.createXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    }
    case Shape::uniqueKeys:
    {
        std::string text = head;
        for (int64_t i = 0; i < n; ++i)
            text += "<key>unique" + std::to_string (i) + "</key><string>v</string>";
        return text + tail;
    }
    case Shape::collidingKeys:
    {
        std::string text = head;
        for (const auto& key : collidingKeys (n))
            text += "<key>" + key.toStdString() + "</key><string>v</string>";
        return text + tail;
    }
    case Shape::attributeNames:
    {
        std::string text = head + "<key";
        for (int64_t i = 0; i < n; ++i)
            text += " a" + std::to_string (i) + "=\"\"";
        return text + ">k</key><string>v</string>" + tail;
    }
    case Shape::attributeEntities:
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist version=\"" + repeated ("&amp;", n) + "\"><dict/></plist>";
    case Shape::textEntities:
        return head + "<key>k</key><string>" + repeated ("&amp;", n) + "</string>" + tail;
    case Shape::tinyElements:
        return head + repeated ("<key></key>", n) + tail;
    case Shape::textBubbles:
    case Shape::photoObjects:
    {
        SxPropertySet item;
        item.setString ("className", shape == Shape::textBubbles ? "ChalkboardBubbleItem" : "ChalkboardImageItem");
        item.setString ("textEditorString", "Hi");
        const auto itemText = item.createXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
        SxPropertySet board;
        std::string text = head + "<key>placementPointsSize</key><string>" + std::to_string (n) + "</string>";
        board.setString ("item", juce::String::fromUTF8 (itemText.data(), static_cast<int> (itemText.size())));
        const auto escaped = board.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
        const auto value = escaped.substr (escaped.find ("<string>") + 8, escaped.rfind ("</string>") - escaped.find ("<string>") - 8);
        for (int64_t i = 0; i < n; ++i)
            text += "<key>FunItemPreset_" + std::to_string (i) + "</key><string>" + value + "</string>";
        return text + tail;
    }
    case Shape::manyObjects:
    {
        std::string text = head + "<key>placementPointsSize</key><string>" + std::to_string (n) + "</string>";
        for (int64_t i = 0; i < n; ++i)
            text += "<key>FunItemPreset_" + std::to_string (i) + "</key><string></string>";
        return text + tail;
    }
    }
    return {};
}

juce::MemoryBlock fileBytes (Shape shape, Container container, int64_t n)
{
    const auto board = boardText (shape, n);
    if (container == Container::preset)
        return juce::MemoryBlock (board.data(), board.size());

    SxPropertySet body;
    if (shape == Shape::collidingKeys)
    {
        // (Merged at once: the framework's set() would take minutes over these keys.)
        juce::StringArray keys, values;
        for (const auto& key : collidingKeys (n))
        {
            keys.add (key);
            values.add ("v");
        }
        sx::appendPairs (body.getAllProperties(), std::move (keys), std::move (values));
    }
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    body.setString ("EffectDictionary1", shape == Shape::collidingKeys ? boardText (Shape::uniqueKeys, 1)
                                                                        : juce::String::fromUTF8 (board.data(), static_cast<int> (board.size())));
    auto photo = photoLike (640, 480, 2);
    sx::project::writeDocumentKeys (body, *photo, 72.0f, 72.0f);
    juce::MemoryOutputStream out;
    sx::writePresetContainer (out, body, {});
    return out.getMemoryBlock();
}

// The processor time of the whole process (its other threads included), which a busy machine does
// not stretch as it stretches the wall clock.
double processSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

// What opening the file does up to the loaded board: the file's reader, then the effect's.
bool openBoard (const juce::MemoryBlock& bytes, Container container, ChalkboardEffect& effect)
{
    if (container == Container::project)
    {
        juce::String error;
        const auto project = sx::project::readProjectData (bytes.getData(), bytes.getSize(), error);
        SxPropertySet settings;
        if (!project || !readSettingsFromText (project->body, "EffectDictionary1", settings))
            return false;
        effect.loadSettings (settings, {});
        return true;
    }
    const auto contents = sx::readPresetData (bytes.getData(), bytes.getSize());
    if (contents.layout != sx::PresetLayout::propertyList)
        return false;
    effect.loadSettings (contents.settings, {});
    return true;
}

void readStoredBoard (benchmark::State& state, Shape shape, Container container)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto bytes = fileBytes (shape, container, state.range (0));
    auto photo = photoLike (1201, 901, 1);
    BoardPhotos photos;
    photos.working = photos.original = photo.get();
    bool read = false;
    size_t objects = 0;
    resetPeakMemory();
    const long before = residentKilobytes ("VmRSS:");
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = processSeconds();
        {
            ChalkboardEffect effect;
            effect.setCallback (&photos);
            read = openBoard (bytes, container, effect);
            objects = effect.getItems().size();
        }
        cpuSeconds += processSeconds() - start;
    }
    const double megabytes = static_cast<double> (bytes.getSize()) / (1024.0 * 1024.0);
    const double peak = static_cast<double> (residentKilobytes ("VmHWM:") - before) / 1024.0;
    state.counters["MB"] = megabytes;
    state.counters["read"] = read ? 1 : 0;
    state.counters["objects"] = static_cast<double> (objects);
    state.counters["ms_per_MB"] = 1000.0 * cpuSeconds / static_cast<double> (state.iterations()) / megabytes;
    state.counters["peak_MB_per_MB"] = peak / megabytes;
}

void sizes (benchmark::internal::Benchmark* b, std::initializer_list<int64_t> ns)
{
    for (const auto n : ns)
        b->Arg (n);
    b->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3)->ReportAggregatesOnly();
    b->ComputeStatistics ("min", [] (const std::vector<double>& runs)
                          { return *std::min_element (runs.begin(), runs.end()); });
}

#define SX_STORED_LIST_BENCHMARK(shape, container, ...)                                                    \
    BENCHMARK_CAPTURE (readStoredBoard, shape##_##container, Shape::shape, Container::container)           \
        ->Apply ([] (benchmark::internal::Benchmark* b) { sizes (b, {__VA_ARGS__}); })

SX_STORED_LIST_BENCHMARK (realBoard, project, 4, 16);
SX_STORED_LIST_BENCHMARK (realBoard, preset, 4, 16);
SX_STORED_LIST_BENCHMARK (uniqueKeys, project, 10000, 20000, 200000, 400000);
SX_STORED_LIST_BENCHMARK (uniqueKeys, preset, 10000, 20000, 200000, 400000);
SX_STORED_LIST_BENCHMARK (collidingKeys, project, 8192, 16384, 131072, 262144);
SX_STORED_LIST_BENCHMARK (collidingKeys, preset, 8192, 16384, 131072, 262144);
SX_STORED_LIST_BENCHMARK (attributeNames, project, 20000, 40000, 1000000, 10000000);
SX_STORED_LIST_BENCHMARK (attributeNames, preset, 20000, 40000, 200000, 1000000);
SX_STORED_LIST_BENCHMARK (attributeEntities, project, 200000, 400000, 2000000, 20000000);
SX_STORED_LIST_BENCHMARK (attributeEntities, preset, 200000, 400000, 2000000, 20000000);
SX_STORED_LIST_BENCHMARK (textEntities, project, 200000, 400000, 2000000, 20000000);
SX_STORED_LIST_BENCHMARK (textEntities, preset, 200000, 400000, 2000000, 20000000);
SX_STORED_LIST_BENCHMARK (tinyElements, project, 1000000, 10000000);
SX_STORED_LIST_BENCHMARK (tinyElements, preset, 1000000, 10000000);
SX_STORED_LIST_BENCHMARK (manyObjects, project, 10000, 20000, 200000, 400000);
SX_STORED_LIST_BENCHMARK (manyObjects, preset, 10000, 20000, 200000, 400000);
SX_STORED_LIST_BENCHMARK (textBubbles, project, 500, 2000);
SX_STORED_LIST_BENCHMARK (textBubbles, preset, 500, 2000);
SX_STORED_LIST_BENCHMARK (photoObjects, project, 20, 80);
SX_STORED_LIST_BENCHMARK (photoObjects, preset, 20, 80);
} // namespace
