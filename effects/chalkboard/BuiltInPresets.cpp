/*
 * Builds the built-in presets by setting up ChalkboardEffect objects in code and saving their
 * settings, and turns each into a thumbnail and a settings file. makePreset fills one effect from
 * a table entry over a drawn sample photo, with random numbers from a fixed seed;
 * renderPresetThumbnail loads saved settings into a fresh effect and renders them. Separately, the
 * packed functions read ready-made files from the resource pack, and builtInPresetFileNames falls
 * back on the table when the pack lists none.
 */
#include "effects/chalkboard/BuiltInPresets.h"

#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePack.h"

#include <cmath>

namespace
{
constexpr int frameWidth = 1201, frameHeight = 901;

// What a preset holds beyond the effect's own look.
struct Layout
{
    // The table below fills these fields by position, so their order must not change without it;
    // fields an entry leaves out keep the defaults given here.
    bool photo = true;      // the photo object
    int clipArt = 0;        // clip-art objects
    int bubbles = 0;        // text bubbles
    int storedPictures = 0; // image objects that keep their pictures
    bool transparentBoard = false;
};

struct Entry
{
    const char* name;
    Layout layout;
};

// An entry's position matters: makePreset derives the random seed, the spots, the clip art and the
// bubble texts from it. Inserting or moving an entry therefore changes the look of those whose
// index shifts, so a new one disturbs least at the end.
const Entry entries[] = {
    {"Chalk 01", {}},
    {"Chalk 02", {}},
    {"Chalk 03", {}},
    {"Chalk 04", {}},
    {"Chalk 05", {}},
    {"Chalk 06", {}},
    {"Chalk 07", {}},
    {"Chalk 08", {}},
    {"Chalk 09", {}},
    {"Chalk 10", {}},
    {"Flourish 01", {true, 1}},
    {"Flourish 02", {true, 2}},
    {"Flourish 03", {true, 2, 1}},
    {"Flourish 04", {true, 3}},
    {"Flourish 05", {true, 4}},
    {"Template 01", {true, 2, 1, 1}},
    {"Template 02", {true, 3, 1, 0}},
    {"Template 03", {true, 2, 2, 1}},
    {"Template 04", {true, 4, 1, 1}},
    {"Template 05", {true, 3, 2, 1}},
    {"Template 06", {true, 5, 1, 1}},
    {"Template 07", {true, 4, 2, 2}},
    {"Template 08", {true, 6, 1, 1}},
    {"Template 09", {true, 5, 2, 1}},
    {"Template 10", {true, 4, 3, 1}},
    {"Template Embed Art", {false, 3, 1, 2}},
    {"Template No Bkgnd", {true, 2, 2, 0, true}},
};

// Spots on the frame for the further objects (centre x, y and size as shares of the frame).
struct Spot
{
    float x, y, size;
};
const Spot spots[] = {{0.14f, 0.18f, 0.22f}, {0.86f, 0.18f, 0.2f}, {0.14f, 0.82f, 0.2f},
                      {0.86f, 0.82f, 0.22f}, {0.5f, 0.12f, 0.16f}, {0.5f, 0.88f, 0.16f},
                      {0.1f, 0.5f, 0.14f},   {0.9f, 0.5f, 0.14f},  {0.3f, 0.5f, 0.12f}};

// A soft wash of colour in the photo object's paint layer (some Chalk presets carry one).
void paintWash (SxChalkboardFunItem& item, SxPackedColor colour)
{
    // Has to come first, as the layer is dereferenced on the next line.
    item.ensureBrushImages();
    auto& layer = *item.colorBrushImage;
    for (int y = 0; y < layer.height; ++y)
        for (int x = 0; x < layer.width; ++x)
        {
            const float dx = static_cast<float> (x) / static_cast<float> (layer.width) - 0.5f;
            const float dy = static_cast<float> (y) / static_cast<float> (layer.height) - 0.5f;
            // The distance from the centre, scaled so that 1 is reached at the middle of each
            // side; the corners lie beyond it and stay clear. Being measured in shares of each
            // side, the wash is an ellipse on a layer that is not square. Halfway to a side d is
            // 0.5 and the alpha 70, against 140 at the centre.
            const float d = std::sqrt (dx * dx + dy * dy) * 2.0f;
            const int alpha = d < 1.0f ? static_cast<int> ((1.0f - d) * 140.0f) : 0;
            // The alpha sits in the lowest byte, so the colour's own alpha is masked off before
            // the computed one goes in.
            layer.setPixel ((colour & 0xffffff00u) | static_cast<SxPackedColor> (alpha), x, y);
        }
}

// Places an object at a spot: its width the spot's share of the frame's width, its height from
// its aspect ratio.
void place (SxFunItem& item, const Spot& spot, float aspect, int turn)
{
    const float w = spot.size * static_cast<float> (frameWidth);
    item.scale = {w, w * aspect};
    item.center = {spot.x * static_cast<float> (frameWidth), spot.y * static_cast<float> (frameHeight)};
    // Cycles through -0.12, 0 and 0.12 as turn goes 0, 1, 2, so neighbouring objects do not all
    // tilt alike.
    item.orientation = (turn % 3 - 1) * 0.12;
    item.refresh();
}

SxImageRgbaBytes* clipArtPicture (const juce::String& name)
{
    return getChalkResources().loadRgbaImage (chalk::funStuffGroup, name);
}

BuiltInPreset makePreset (const Entry& entry, int index, SxImageRgbaBytes& frame)
{
    // Every preset draws its look from a generator of its own.
    juce::Random generator (1000 + index);
    // Set up before the effect, so that numbers drawn while it is being built already come from
    // this generator. The lambda holds the generator by reference, which is why that is declared
    // first and destroyed last. The draws form one sequence: reordering the randomize calls below
    // changes the presets.
    ScopedEffectRandom random ([&generator] { return generator.nextFloat(); });

    ChalkboardEffect effect;
    effect.setSourceImage (&frame, false);
    const Layout& layout = entry.layout;
    // Clears just the alpha byte; the board colour's red, green and blue stay as they are.
    if (layout.transparentBoard)
        effect.chalkboardColor &= 0xffffff00u;
    if (!layout.photo)
        effect.deleteAllItems();
    else if (auto* photo = dynamic_cast<SxChalkboardFunItem*> (effect.getItems()[0]);
             photo != nullptr && index % 4 == 2)
        paintWash (*photo, sxPackColor (80 + 20 * index % 150, 140, 220 - 10 * index, 255));

    const juce::StringArray art = getChalkResources().getGroupNames (chalk::funStuffGroup, false);
    const int further = layout.clipArt + layout.bubbles + layout.storedPictures;
    // k runs through the clip art first, then the bubbles, then the stored pictures: Template 03
    // (2, 2, 1) has clip art at 0 and 1, bubbles at 2 and 3 and a stored picture at 4. Objects
    // beyond the number of spots would be dropped.
    for (int k = 0; k < further && k < static_cast<int> (std::size (spots)); ++k)
    {
        // Starting at index varies the arrangement between presets, and as k stays below the
        // number of spots, no two objects of one preset share a spot.
        const Spot& spot = spots[(k + index) % std::size (spots)];
        // The check for an empty group also keeps the remainder from dividing by zero.
        const juce::String artName = art.isEmpty() ? juce::String() : art[(index * 3 + k * 5) % art.size()];
        SxFunItem* item = nullptr;
        if (k < layout.clipArt || k >= layout.clipArt + layout.bubbles)
        {
            const bool stored = k >= layout.clipArt + layout.bubbles;
            auto* chalkItem = stored ? new SxChalkboardImageItem() : new SxChalkboardFunItem();
            chalkItem->picture.reset (clipArtPicture (artName));
            if (!chalkItem->picture)
            {
                // Without a picture there is no aspect ratio to place the object by, so it is
                // dropped. Its spot stays empty, because k moves on.
                delete chalkItem;
                continue;
            }
            if (stored)
                chalkItem->picture->flattenOnto (kSxOpaqueWhite);
            chalkItem->placementImageFileName = stored ? juce::String() : artName;
            chalkItem->savePlacementImageToPreset = true;
            chalkItem->randomize();
            item = chalkItem;
            place (*item, spot,
                   static_cast<float> (chalkItem->picture->height) /
                       static_cast<float> (chalkItem->picture->width),
                   k);
        }
        else
        {
            auto* bubble = new SxChalkboardBubbleItem();
            bubble->textEditorString = bubblePresetTexts()[(index + k) % bubblePresetTexts().size()];
            bubble->randomize();
            item = bubble;
            // The style is read after randomize, which may have changed it. The two ratios are
            // those of the text pictures: 625 / 2500 = 0.25 and 1250 / 2500 = 0.5.
            place (*item, spot, bubble->currentSelectedEditorStyle == 1 ? 0.25f : 0.5f, k);
        }
        item->showsDuplicateButton = true;
        item->showsEditMenuButton = false;
        effect.addItem (item);
    }

    BuiltInPreset preset{entry.name, {}};
    effect.saveSettings (preset.settings, {});
    // A built-in preset holds the effect's keys only: loading it gives the layer its defaults.
    for (const char* key : {"layerName", "layerOpacity", "visible", "compositeMode"})
        preset.settings.removeValue (key);
    return preset;
}
} // namespace

std::vector<BuiltInPreset> makeBuiltInPresets()
{
    // One frame serves all the presets and outlives each effect that points to it.
    SxImageRef<SxImageRgbaBytes> frame (makeSamplePhoto (frameWidth, frameHeight));
    std::vector<BuiltInPreset> presets;
    for (size_t i = 0; i < std::size (entries); ++i)
        presets.push_back (makePreset (entries[i], static_cast<int> (i), *frame));
    return presets;
}

// The shapes are painted in order, later ones covering earlier ones: sky, sun, hills, tree.
// Positions are shares of the width and height, so the scene is the same at any size. The caller
// owns the new picture.
SxImageRgbaBytes* makeSamplePhoto (int width, int height)
{
    auto* photo = new SxImageRgbaBytes (width, height);
    const auto w = static_cast<float> (width), h = static_cast<float> (height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float fx = static_cast<float> (x) / w, fy = static_cast<float> (y) / h;
            // Sky getting lighter towards the horizon, a sun, two hills and a tree.
            int r = 90 + static_cast<int> (110.0f * fy), g = 140 + static_cast<int> (80.0f * fy), b = 230;
            const float sx = fx - 0.75f, sy = fy - 0.25f;
            // The factor (h / w) squared turns the vertical share into a share of the width, which
            // keeps the sun round. Its radius is the root of 0.006, about 0.077 of the width.
            if (sx * sx + sy * sy * (h * h) / (w * w) < 0.006f)
                r = 250, g = 225, b = 120;
            const float hill = 0.62f + 0.08f * std::sin (fx * 6.0f) + 0.05f * std::sin (fx * 13.0f + 1.0f);
            if (fy > hill)
                r = 60 + static_cast<int> (40.0f * fx), g = 120 + static_cast<int> (30.0f * fy), b = 50;
            const float tx = fx - 0.28f, ty = fy - 0.45f;
            // The first condition is the trunk, a thin upright strip; the second is the crown, an
            // ellipse centred on the trunk's top end.
            if ((std::abs (tx) < 0.012f && fy > 0.45f && fy < 0.7f) || tx * tx + ty * ty * 0.6f < 0.006f)
                r = 40, g = 70 + static_cast<int> (40.0f * fy), b = 35;
            photo->setPixel (sxPackColor (r, g, b, 255), x, y);
        }
    return photo;
}

namespace
{
// The working and full-size photo of a thumbnail render.
struct ThumbnailPhotos : LayerCallback
{
    SxImageRgbaBytes* photo = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return photo; }
    SxImageRgbaBytes* getOriginalImage() override { return photo; }
};
} // namespace

SxImageRgbaBytes* renderPresetThumbnail (const SxPropertySet& preset, SxImageRgbaBytes& photo)
{
    // Declared before the effect so that it is still alive when the effect, which holds a pointer
    // to it, is destroyed.
    ThumbnailPhotos photos;
    photos.photo = &photo;
    ChalkboardEffect effect;
    effect.setCallback (&photos);
    effect.setSourceImage (&photo, false);
    effect.loadSettings (preset, {});
    LayerRenderContext context;
    context.input = &photo;
    // The longer side relative to 1024 pixels: the 400 x 300 sample gives 0.390625.
    context.renderScale = static_cast<float> (std::max (photo.width, photo.height)) / 1024.0f;
    SxImageRgbaBytes* rendered = effect.applyEffect (context);
    if (rendered == nullptr)
        return nullptr;
    // A copy the caller owns, which outlives the local effect and can be flattened without
    // touching the effect's own result. Flattening is needed because JPEG holds no transparency;
    // clear parts of the board come out black.
    auto* thumbnail = rendered->clone();
    thumbnail->flattenOnto (sxPackColor (0, 0, 0, 255));
    return thumbnail;
}

std::vector<BuiltInPresetFile> renderBuiltInPresetFiles()
{
    std::vector<BuiltInPresetFile> files;
    SxImageRef<SxImageRgbaBytes> photo (makeSamplePhoto (400, 300));
    for (const auto& preset : makeBuiltInPresets())
    {
        juce::MemoryOutputStream thumbnail;
        // If nothing was rendered, the stream stays empty and the .jpg entry is still added with
        // no bytes, so each preset always yields its pair of files.
        if (SxImageRef<SxImageRgbaBytes> picture (renderPresetThumbnail (preset.settings, *photo)); picture)
            SxJPEGImageFormat().writeImageToStream (picture->toJuceImage(), thumbnail);
        files.push_back ({preset.name + ".jpg", thumbnail.getMemoryBlock()});
        const juce::String text = preset.settings.createXml()->toString();
        // The text is kept in a variable because toRawUTF8 points into it; the byte count leaves
        // out the closing zero.
        files.push_back (
            {preset.name + ".pre", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())});
    }
    return files;
}

namespace
{
// The names of the built-in files the resource pack holds.
juce::StringArray packedBuiltInPresetFileNames()
{
    juce::StringArray names;
    for (const auto& name : sx::resourcePack().getGroupNames (builtInPresetsGroup, true))
        names.add (name);
    return names;
}
} // namespace

std::vector<BuiltInPresetFile> packedBuiltInPresetFiles()
{
    return packedBuiltInPresetFiles (packedBuiltInPresetFileNames());
}

std::vector<BuiltInPresetFile> packedBuiltInPresetFiles (const juce::StringArray& names)
{
    std::vector<BuiltInPresetFile> files;
    const auto& pack = sx::resourcePack();
    for (const auto& name : names)
    {
        BuiltInPresetFile file{name, {}};
        // All or nothing: one unreadable item discards those already read, so the caller never
        // gets a partial set. An empty list of names also gives an empty result.
        if (!pack.readItem (builtInPresetsGroup, name, file.bytes))
            return {};
        files.push_back (std::move (file));
    }
    return files;
}

juce::StringArray builtInPresetFileNames()
{
    auto names = packedBuiltInPresetFileNames();
    // Building the presets costs far less than rendering them, and the names come in the same
    // order as in renderBuiltInPresetFiles, .jpg before .pre.
    if (names.isEmpty())
        for (const auto& preset : makeBuiltInPresets())
            names.addArray ({preset.name + ".jpg", preset.name + ".pre"});
    return names;
}
