// Reading the program's stored property lists: a real board of placed photos, and the shapes of
// hostile files that froze the window, each as a project (the container's key/value stream, the
// board's settings nested in it as the XML text of "EffectDictionary1"), as a preset (a
// property-list file, as the built-in presets are) and, for the real board and the shapes of the
// container's stream, as a saved preset (the board's settings as the container's stream, as the
// program saves a preset), read and loaded into the effect as opening the file does. Needs the
// application's resource pack (SX_RESOURCE_PACK or build/resources).
//
// The argument is the size of the board's stored text in megabytes: each shape repeats its unit
// (a photo object, a key, an element name...) until the text is that large; the shapes of the
// container's stream repeat theirs until the stream is that large. Counters: MB is the
// file's size; units how many of the shape's units it holds; read whether it was read (1) or
// refused (0); objects the board's placed objects once loaded; ms_per_MB the time per megabyte,
// the figure to compare across shapes and sizes (a reader in proportion to its input keeps it
// flat as the size grows), in processor time (the machine may be busy); peak_MB_per_MB the
// process's peak resident memory above what it held before reading, per megabyte of file.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/PresetContainer.h"
#include "imaging/PropertyPairs.h"
#include "imaging/PropertyStreamRead.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxPropertySet.h"
#include "model/LayerCallbacks.h"
#include "model/SubLayerStorage.h"

#include "ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <malloc.h>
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
    realBoard,          // placed photo objects, each storing its picture
    uniqueKeys,         // the board's settings: keys of their own, 37 bytes each
    collidingKeys,      // keys on which the framework's string hash agrees, in the file's own set
    elementNames,       // elements of names of their own
    attributeNames,     // distinct attribute names on one element
    attributeEntities,  // one attribute value of "&amp;"
    textEntities,       // one value of "&amp;"
    tinyElements,       // empty "key" elements, 11 bytes each
    manyObjects,        // a board announcing its objects, each entry empty
    textBubbles,        // text bubbles, each as small as it is stored
    photoObjects,       // objects showing the photo (stored without a picture of their own)
    streamKeys,         // keys of their own in the container's key/value stream, as small as pairs go
    streamKeysAtBound,  // keys of their own in the stream, as many as its readers let through for its size
    streamSameKey,      // one key over and over in the stream, as many times as let through
    streamBoards,       // stored boards of their own in a project's stream ("EffectDictionary<i>", each
                        // checked as it opens), each a list of one pair, as many as let through
    streamBubbles,      // text bubbles in a saved preset's stream, each as small as it is stored, as
                        // many as let through
    streamPhotoObjects, // objects showing the photo in a saved preset's stream, as many as let through
};

enum class Container
{
    project,
    preset,      // a property list
    savedPreset, // a container ("VER3") without a thumbnail
};

// A shape's stored text and how many of its units it holds.
struct ShapeText
{
    std::string text;
    int64_t units = 0;
};

std::string repeated (const std::string& piece, int64_t n)
{
    std::string text;
    text.reserve (piece.size() * static_cast<size_t> (n));
    for (int64_t i = 0; i < n; ++i)
        text += piece;
    return text;
}

// head, then unit (i) for i = 0, 1, ... until the text with tail is bytes long, then tail.
template <typename Unit>
ShapeText filled (const std::string& head, Unit unit, const std::string& tail, size_t bytes)
{
    ShapeText shape{head, 0};
    shape.text.reserve (bytes + 256);
    while (shape.text.size() + tail.size() < bytes)
        shape.text += unit (shape.units++);
    shape.text += tail;
    return shape;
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

// Key i of the keys "k" + s for s in {"A\u0085", "B "}^bits: JUCE's string hash (h * 101 + c)
// gives them all one value, since 'A' * 101 + 0x85 == 'B' * 101 + ' '.
juce::String collidingKey (int64_t i, int bits)
{
    const juce::String halves[] = {juce::String ("A") + juce::String::charToString (0x85), "B "};
    juce::String key ("k");
    for (int b = 0; b < bits; ++b)
        key += halves[(i >> b) & 1];
    return key;
}

// Enough bits for the colliding keys of a list of bytes: each key takes 3 bytes a bit and the
// pair's 29 bytes of tags and value.
int collidingBits (size_t bytes)
{
    int bits = 1;
    while ((int64_t{1} << bits) * (29 + 3 * bits) < static_cast<int64_t> (bytes))
        ++bits;
    return bits;
}

juce::String fromStd (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

std::string singleLine (const SxPropertySet& set)
{
    return set.createXml()->toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
}

// A board of placed photos as the effect saves it, about bytes of text: made eight photos at a
// time (so that a large board never holds all its pictures at once), each photo of its own.
SxPropertySet realBoard (size_t bytes, int64_t& objects)
{
    juce::ScopedJuceInitialiser_GUI gui;
    auto photo = photoLike (1201, 901, 1);
    BoardPhotos photos;
    photos.working = photos.original = photo.get();
    SxPropertySet board;
    objects = 0;
    size_t stored = 0;
    while (stored < bytes)
    {
        ChalkboardEffect effect;
        effect.setCallback (&photos);
        effect.setSourceImage (photo.get(), false);
        effect.deleteAllItems();
        constexpr int batch = 8;
        for (int i = 0; i < batch; ++i)
        {
            auto* image = new SxChalkboardImageItem();
            image->picture = photoLike (1600, 1200, static_cast<unsigned> (10 + objects + i));
            image->savePlacementImageToPreset = true;
            image->center = {300.0f + 40.0f * static_cast<float> (i), 400.0f};
            image->scale = {400.0f, 300.0f};
            effect.addItem (image);
        }
        SxPropertySet settings;
        effect.saveSettings (settings, {});
        if (objects == 0)
            board = settings;
        for (int i = 0; i < batch; ++i)
        {
            const auto entry = settings.getValue ("FunItemPreset_" + juce::String (i));
            board.setString ("FunItemPreset_" + juce::String (objects + i), entry);
            stored += entry.getNumBytesAsUTF8();
        }
        objects += batch;
    }
    board.setInt ("placementPointsSize", static_cast<int> (objects));
    return board;
}

ShapeText realBoardText (size_t bytes)
{
    ShapeText shape;
    shape.text = singleLine (realBoard (bytes, shape.units));
    return shape;
}

// The board's settings as the XML text of a property list, in the shape asked for, about bytes long.
ShapeText boardText (Shape shape, size_t bytes)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>";
    const std::string tail = "</dict></plist>";
    const auto number = [] (int64_t i) { return std::to_string (i); };
    switch (shape)
    {
    case Shape::realBoard:
        return realBoardText (bytes);
    case Shape::uniqueKeys:
        return filled (
            head, [&] (int64_t i) { return "<key>k" + number (i) + "</key><string>v</string>"; }, tail,
            bytes);
    case Shape::collidingKeys:
    {
        const int bits = collidingBits (bytes);
        return filled (
            head,
            [&] (int64_t i)
            { return "<key>" + collidingKey (i, bits).toStdString() + "</key><string>v</string>"; },
            tail, bytes);
    }
    case Shape::elementNames:
        // Names from 1000 on: every element takes 11 bytes or more, as the list's writer spends.
        return filled (
            head, [&] (int64_t i) { return "<name" + number (1000 + i) + "/>"; }, tail, bytes);
    case Shape::attributeNames:
        return filled (
            head + "<key", [&] (int64_t i) { return " a" + number (i) + "=\"\""; },
            ">k</key><string>v</string>" + tail, bytes);
    case Shape::attributeEntities:
        return filled (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist version=\"",
            [] (int64_t) { return std::string ("&amp;"); }, "\"><dict/></plist>", bytes);
    case Shape::textEntities:
        return filled (
            head + "<key>k</key><string>", [] (int64_t) { return std::string ("&amp;"); }, "</string>" + tail,
            bytes);
    case Shape::tinyElements:
        return filled (
            head, [] (int64_t) { return std::string ("<key></key>"); }, tail, bytes);
    case Shape::textBubbles:
    case Shape::photoObjects:
    {
        SxPropertySet item;
        item.setString ("className", shape == Shape::textBubbles ? "ChalkboardBubbleItem" : "ChalkboardImageItem");
        item.setString ("textEditorString", "Hi");
        SxPropertySet board;
        board.setString ("item", fromStd (singleLine (item)));
        const auto escaped = board.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
        const auto value = escaped.substr (escaped.find ("<string>") + 8, escaped.rfind ("</string>") - escaped.find ("<string>") - 8);
        auto objects = filled (
            head,
            [&] (int64_t i)
            { return "<key>FunItemPreset_" + number (i) + "</key><string>" + value + "</string>"; },
            tail, bytes);
        objects.text.insert (head.size(),
                             "<key>placementPointsSize</key><string>" + number (objects.units) + "</string>");
        return objects;
    }
    case Shape::manyObjects:
    {
        auto objects = filled (
            head, [&] (int64_t i) { return "<key>FunItemPreset_" + number (i) + "</key><string></string>"; },
            tail, bytes);
        objects.text.insert (head.size(),
                             "<key>placementPointsSize</key><string>" + number (objects.units) + "</string>");
        return objects;
    }
    case Shape::streamKeys:
    case Shape::streamKeysAtBound:
    case Shape::streamSameKey:
    case Shape::streamBoards:
    case Shape::streamBubbles:
    case Shape::streamPhotoObjects:
        break;
    }
    return {};
}

struct StoredFile
{
    juce::MemoryBlock bytes;
    int64_t units = 0;
};

// The set of n pairs of keys that collide (see collidingKey), merged at once (the framework's set()
// walks every key for each pair, and takes minutes over these).
void addCollidingKeys (SxPropertySet& set, int64_t n, int bits)
{
    juce::StringArray keys, values;
    for (int64_t i = 0; i < n; ++i)
    {
        keys.add (collidingKey (i, bits));
        values.add ("v");
    }
    sx::appendPairs (set.getAllProperties(), std::move (keys), std::move (values));
}

// A key/value stream written pair by pair, its count set at the end: the hostile streams hold
// millions of pairs, which a set would take gigabytes to hold before they were written.
struct StreamBytes
{
    juce::MemoryOutputStream out;
    int64_t pairs = 0;

    StreamBytes() { out.writeInt (0); }
    void add (const std::string& key, const std::string& value)
    {
        out.write (key.c_str(), key.size() + 1);
        out.write (value.c_str(), value.size() + 1);
        ++pairs;
    }
    void addAll (const SxPropertySet& set)
    {
        auto& all = const_cast<SxPropertySet&> (set).getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            add (all.getAllKeys()[i].toStdString(), all.getAllValues()[i].toStdString());
    }
    size_t size() const { return out.getDataSize(); }
    // The container around the stream, as writePresetContainer writes it without a thumbnail.
    juce::MemoryBlock container()
    {
        auto body = out.getMemoryBlock();
        const auto count = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (pairs));
        std::memcpy (body.getData(), &count, 4);
        juce::MemoryOutputStream file;
        file.writeInt (sx::kContainerMagic);
        file.writeInt (static_cast<int> (sx::kContainerHeaderBytes + body.getSize()));
        file.writeInt (0);
        file << body;
        return file.getMemoryBlock();
    }
};

// The fixed pairs of a stream: a project's body around its board (the stack, the photo and its
// resolutions), or a saved preset's board before its objects.
void addFixedPairs (StreamBytes& stream, Shape shape, Container container, int64_t objects)
{
    if (container == Container::project)
    {
        SxPropertySet body;
        body.setInt ("LayerCount", 1);
        body.setString ("ClassName1", "ChalkboardEffect");
        body.setString ("EffectDictionary1", fromStd (boardText (Shape::uniqueKeys, 1).text));
        auto photo = photoLike (640, 480, 2);
        sx::project::writeDocumentKeys (body, *photo, 72.0f, 72.0f);
        stream.addAll (body);
    }
    else if (shape == Shape::streamBubbles || shape == Shape::streamPhotoObjects)
    {
        stream.add ("placementPointsSize", std::to_string (objects));
    }
}

// The stored list of an object as small as the program stores one, as the value it is kept in.
std::string smallestObject (Shape shape)
{
    SxPropertySet item;
    item.setString ("className",
                    shape == Shape::streamBubbles ? "ChalkboardBubbleItem" : "ChalkboardImageItem");
    item.setString ("textEditorString", "Hi");
    return singleLine (item);
}

// The most pairs the container's reader lets through in a stream of bytes: a project's body is a
// layer stack, a saved preset's a board.
size_t mostStreamPairs (Container container, size_t bytes)
{
    return container == Container::project ? sx::mostStoredStackPairs (bytes)
                                           : sx::mostStoredListKeys (bytes);
}

// The hostile pairs of a stream shape, filling the stream to about bytes: as small as they go, or
// as many as the reader lets through for a stream of that size, each as small as it goes but the
// first, padded to that size.
StoredFile streamFile (Shape shape, Container container, size_t bytes)
{
    StreamBytes stream;
    const auto mostPairs = static_cast<int64_t> (mostStreamPairs (container, bytes));
    // (A board of objects holds one fixed pair, its count of objects.)
    addFixedPairs (stream, shape, container, mostPairs - 1);
    const auto fixedPairs = stream.pairs;
    const auto listHead = std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>");
    const auto object = smallestObject (shape);
    // Pair i: its key and its value.
    const auto pairOf = [&] (int64_t i) -> std::pair<std::string, std::string>
    {
        switch (shape)
        {
        case Shape::streamBoards:
            return {"EffectDictionary" + std::to_string (i + 2),
                    listHead + "<key>k</key><string></string></dict></plist>"};
        case Shape::streamBubbles:
        case Shape::streamPhotoObjects:
            return {"FunItemPreset_" + std::to_string (i), object};
        case Shape::streamSameKey:
            return {"k", "v"};
        default:
            return {"k" + std::to_string (i), "v"};
        }
    };
    if (shape == Shape::streamKeys)
    {
        while (stream.size() < bytes)
        {
            const auto [key, value] = pairOf (stream.pairs - fixedPairs);
            stream.add (key, value);
        }
        return {stream.container(), stream.pairs - fixedPairs};
    }
    const auto pairs = mostPairs - fixedPairs;
    size_t unpadded = stream.size();
    for (int64_t i = 0; i < pairs; ++i)
    {
        const auto [key, value] = pairOf (i);
        unpadded += key.size() + value.size() + 2;
    }
    // The padding goes where a reader takes it as text: the value, the list's one value, or a value
    // of its own in an object's list.
    const bool objects = shape == Shape::streamBubbles || shape == Shape::streamPhotoObjects;
    const std::string padKey = "<key>p</key><string></string>";
    const auto padding = bytes > unpadded + padKey.size() ? bytes - unpadded - padKey.size() : 0;
    for (int64_t i = 0; i < pairs; ++i)
    {
        auto [key, value] = pairOf (i);
        if (i == 0 && objects)
            value.insert (value.rfind ("</dict>"),
                          "<key>p</key><string>" + std::string (padding, '.') + "</string>");
        else if (i == 0 && shape == Shape::streamBoards)
            value.insert (value.find ("</string>"), padding + padKey.size(), '.');
        else if (i == 0)
            value += std::string (padding + padKey.size(), '.');
        stream.add (key, value);
    }
    return {stream.container(), pairs};
}

StoredFile fileBytes (Shape shape, Container container, size_t bytes)
{
    if (shape == Shape::streamKeys || shape == Shape::streamKeysAtBound || shape == Shape::streamSameKey ||
        shape == Shape::streamBoards || shape == Shape::streamBubbles || shape == Shape::streamPhotoObjects)
        return streamFile (shape, container, bytes);
    if (shape == Shape::realBoard && container == Container::savedPreset)
    {
        StoredFile file;
        const auto board = realBoard (bytes, file.units);
        juce::MemoryOutputStream out;
        sx::writePresetContainer (out, board, {});
        file.bytes = out.getMemoryBlock();
        return file;
    }
    const bool inBody = shape == Shape::collidingKeys;
    const auto board = boardText (shape, bytes);
    if (container == Container::preset)
        return {juce::MemoryBlock (board.text.data(), board.text.size()), board.units};

    SxPropertySet body;
    if (inBody)
        addCollidingKeys (body, board.units, collidingBits (bytes));
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    body.setString ("EffectDictionary1",
                    inBody ? fromStd (boardText (Shape::uniqueKeys, 1).text) : fromStd (board.text));
    auto photo = photoLike (640, 480, 2);
    sx::project::writeDocumentKeys (body, *photo, 72.0f, 72.0f);
    juce::MemoryOutputStream out;
    sx::writePresetContainer (out, body, {});
    return {out.getMemoryBlock(), board.units};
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
    if (contents.problem.isNotEmpty() || contents.layout == sx::PresetLayout::empty ||
        contents.layout == sx::PresetLayout::textLines)
        return false;
    effect.loadSettings (contents.settings, {});
    return true;
}

void readStoredBoard (benchmark::State& state, Shape shape, Container container)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto file = fileBytes (shape, container, static_cast<size_t> (state.range (0)) << 20);
    auto photo = photoLike (1201, 901, 1);
    BoardPhotos photos;
    photos.working = photos.original = photo.get();
    bool read = false;
    size_t objects = 0;
    // Freed memory goes back to the system first, so that each repetition's peak is its own.
    malloc_trim (0);
    resetPeakMemory();
    const long before = residentKilobytes ("VmRSS:");
    double cpuSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = processSeconds();
        {
            ChalkboardEffect effect;
            effect.setCallback (&photos);
            read = openBoard (file.bytes, container, effect);
            objects = effect.getItems().size();
        }
        cpuSeconds += processSeconds() - start;
    }
    const double megabytes = static_cast<double> (file.bytes.getSize()) / (1024.0 * 1024.0);
    const double peak = static_cast<double> (residentKilobytes ("VmHWM:") - before) / 1024.0;
    state.counters["MB"] = megabytes;
    state.counters["units"] = static_cast<double> (file.units);
    state.counters["read"] = read ? 1 : 0;
    state.counters["objects"] = static_cast<double> (objects);
    state.counters["ms_per_MB"] = 1000.0 * cpuSeconds / static_cast<double> (state.iterations()) / megabytes;
    state.counters["peak_MB_per_MB"] = peak / megabytes;
}

void sizes (benchmark::internal::Benchmark* b, std::initializer_list<int64_t> megabytes)
{
    for (const auto mb : megabytes)
        b->Arg (mb);
    b->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1)->Repetitions (3)->ReportAggregatesOnly();
    b->ComputeStatistics ("min", [] (const std::vector<double>& runs)
                          { return *std::min_element (runs.begin(), runs.end()); });
}

#define SX_STORED_LIST_BENCHMARK(shape, container, ...)                                                    \
    BENCHMARK_CAPTURE (readStoredBoard, shape##_##container, Shape::shape, Container::container)           \
        ->Apply ([] (benchmark::internal::Benchmark* b) { sizes (b, {__VA_ARGS__}); })

// Every shape at 10 and 100 megabytes; the keys of their own also at 60 and 111 (1.6 and 3 million
// keys, the boards that held the window for seconds).
SX_STORED_LIST_BENCHMARK (realBoard, project, 10, 100);
SX_STORED_LIST_BENCHMARK (realBoard, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (realBoard, savedPreset, 10, 100);
SX_STORED_LIST_BENCHMARK (uniqueKeys, project, 10, 60, 100, 111);
SX_STORED_LIST_BENCHMARK (uniqueKeys, preset, 10, 60, 100, 111);
SX_STORED_LIST_BENCHMARK (collidingKeys, project, 10, 100);
SX_STORED_LIST_BENCHMARK (collidingKeys, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (elementNames, project, 10, 100);
SX_STORED_LIST_BENCHMARK (elementNames, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (attributeNames, project, 10, 100);
SX_STORED_LIST_BENCHMARK (attributeNames, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (attributeEntities, project, 10, 100);
SX_STORED_LIST_BENCHMARK (attributeEntities, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (textEntities, project, 10, 100);
SX_STORED_LIST_BENCHMARK (textEntities, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (tinyElements, project, 10, 100);
SX_STORED_LIST_BENCHMARK (tinyElements, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (manyObjects, project, 10, 100);
SX_STORED_LIST_BENCHMARK (manyObjects, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (textBubbles, project, 10, 100);
SX_STORED_LIST_BENCHMARK (textBubbles, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (photoObjects, project, 10, 100);
SX_STORED_LIST_BENCHMARK (photoObjects, preset, 10, 100);
SX_STORED_LIST_BENCHMARK (streamKeys, project, 10, 100);
SX_STORED_LIST_BENCHMARK (streamKeys, savedPreset, 10, 100);
SX_STORED_LIST_BENCHMARK (streamKeysAtBound, project, 10, 100);
SX_STORED_LIST_BENCHMARK (streamKeysAtBound, savedPreset, 10, 100);
SX_STORED_LIST_BENCHMARK (streamSameKey, project, 10, 100);
SX_STORED_LIST_BENCHMARK (streamSameKey, savedPreset, 10, 100);
SX_STORED_LIST_BENCHMARK (streamBoards, project, 10, 100);
SX_STORED_LIST_BENCHMARK (streamBubbles, savedPreset, 10, 100);
SX_STORED_LIST_BENCHMARK (streamPhotoObjects, savedPreset, 10, 100);
} // namespace
