#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/ObjectImageBudget.h"

#include "effects/chalkboard/BoardStage.h"
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SourcePictures.h"
#include "effects/chalkboard/StoredObjectCount.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/kernels/KernelMath.h"
#include "imaging/kernels/ParallelFor.h"
#include "model/SettingsLoadNotes.h"
#include "imaging/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <optional>

float ChalkboardEffect::paintBrushSize = 100.0f;
float ChalkboardEffect::paintBrushStrength = 0.5f;
float ChalkboardEffect::eraseBrushSize = 100.0f;
float ChalkboardEffect::eraseBrushStrength = 0.5f;

namespace
{
constexpr SxPackedColor defaultBoardColour = sxPackColor (33, 140, 33, 255);
constexpr SxPackedColor defaultBrushColour = sxPackColor (255, 102, 102, 255);

// The four board colours randomize picks from.
constexpr SxPackedColor boardColours[4] = {sxPackColor (115, 140, 125, 255), sxPackColor (60, 175, 66, 255),
                                           sxPackColor (42, 97, 43, 255), sxPackColor (37, 107, 88, 255)};

void writeColour (SxPropertySet& set, const juce::String& prefix, SxPackedColor c)
{
    set.setInt (prefix + ".red", sxRed (c));
    set.setInt (prefix + ".green", sxGreen (c));
    set.setInt (prefix + ".blue", sxBlue (c));
    set.setInt (prefix + ".alpha", sxAlpha (c));
}

// Each byte read as an integer (0 when absent), stored into the byte.
SxPackedColor readColour (const SxPropertySet& set, const juce::String& prefix)
{
    auto byte = [&] (const char* suffix) { return set.getIntValue (prefix + suffix, 0) & 0xff; };
    return sxPackColor (byte (".red"), byte (".green"), byte (".blue"), byte (".alpha"));
}

juce::String itemKey (int index)
{
    return juce::String::formatted ("FunItemPreset_%d", index);
}

// The stored set of object i: the child set of that name (undo snapshots), else the property list
// stored as text under the key, else (no text) an empty set; nothing when the text does not read.
std::optional<SxPropertySet> storedItemSet (const SxPropertySet& set, int index)
{
    const juce::String key = itemKey (index);
    if (const auto* child = set.findChildSet (key))
        return *child;
    SxPropertySet item;
    if (auto xml = set.getXmlValue (key))
        item.restoreFromXml (*xml);
    else if (set.getValue (key, {}).isNotEmpty())
        return std::nullopt;
    return item;
}

// Whether an object of the board's stored set is still held as its text.
bool holdsObjectText (const SxPropertySet& set, int places)
{
    for (int i = 0; i < places; ++i)
        if (set.findChildSet (itemKey (i)) == nullptr && set.containsKey (itemKey (i)))
            return true;
    return false;
}

// The class name a stored object's text gives when the text does not read as a whole: the writer
// puts "className" first, so only the text's start is looked at, whatever its length.
juce::String classNameInUnreadableText (const juce::String& text)
{
    const juce::String head = text.substring (0, 400);
    const juce::String key ("<key>className</key>");
    const int at = head.indexOf (key);
    if (at < 0)
        return {};
    const juce::String value = head.substring (at + key.length()).trimStart();
    if (!value.startsWith ("<string>"))
        return {};
    return value.substring (8).upToFirstOccurrenceOf ("</string>", false, false);
}

// How the person knows a placed object of that class; empty for a class this program does not make.
juce::String objectKindName (const juce::String& className)
{
    if (className == "ChalkboardImageItem")
        return "image";
    if (className == "ChalkboardFunItem")
        return "Fun Stuff object";
    if (className == "ChalkboardBubbleItem")
        return "text bubble";
    return {};
}

// How the notes name object index of a board of count: "the text bubble (object 2 of 5 on the
// board)", or "object 2 of 5 on the board" when its kind is not known.
juce::String storedObjectName (const juce::String& className, int index, int count)
{
    const juce::String place =
        "object " + juce::String (index + 1) + " of " + juce::String (count) + " on the board";
    const juce::String kind = objectKindName (className);
    return kind.isEmpty() ? place : "the " + kind + " (" + place + ")";
}

juce::String stripPictureExtension (const juce::String& name)
{
    if (name.endsWithIgnoreCase (".jpg") || name.endsWithIgnoreCase (".png"))
        return name.dropLastCharacters (4);
    return name;
}

SxPoint sizeOf (const SxImageRgbaBytes* image)
{
    return image != nullptr ? SxPoint (static_cast<float> (image->width), static_cast<float> (image->height))
                            : SxPoint();
}

bool isUsableSize (const SxPoint& size)
{
    return std::isfinite (size.x) && std::isfinite (size.y) && size.x > 0.0f && size.y > 0.0f;
}

// Makes the object as high as its picture's shape asks for its width.
void followPictureShape (SxChalkboardFunItem& item)
{
    if (item.picture && item.picture->width > 0)
        item.scale.y = item.scale.x * static_cast<float> (item.picture->height) /
                       static_cast<float> (item.picture->width);
}

// The photo object on a board that went from oldSize to newSize together with the photo it shows
// (a crop), so that its picture changed shape as the board did. Its centre keeps its place in
// proportion to the board. Upright, each of its sides keeps its share of the board's side along
// which it lies, which also keeps its shape the picture's: a photo object that filled the board
// fills the new one. Turned nearer a quarter, its width lies along the board's height and its
// height follows the picture. (The uniform refit of the other objects, by the smaller of the two
// ratios, would shrink it into the middle of a board that changed shape.)
void refitPhotoObject (SxChalkboardFunItem& item, const SxPoint& newSize, const SxPoint& oldSize)
{
    const float rx = newSize.x / oldSize.x, ry = newSize.y / oldSize.y;
    if (std::abs (std::cos (item.orientation)) >= std::abs (std::sin (item.orientation)))
    {
        item.scale.x *= rx;
        item.scale.y *= ry;
    }
    else
    {
        item.scale.x *= ry;
        followPictureShape (item);
    }
    scaleToFit (item.center, newSize, oldSize, SxScaleFit::stretch);
}

using GivenUpMasks = std::vector<std::optional<SxChalkboardFunItem::BuiltMasks>>;

// Before an undo replaces the objects: each chalk object's masks given up (in list order, none for
// an object whose masks cannot be taken over), and the photo objects' picture when it is the one a
// load makes.
void giveUpMasksForUndo (const std::vector<SxFunItem*>& items, GivenUpMasks& masks,
                         SxImageRef<SxImageRgbaBytes>& photoPicture)
{
    for (auto* item : items)
    {
        auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
        masks.push_back (chalkItem != nullptr ? chalkItem->giveUpMasks() : std::nullopt);
        // The photo objects' picture is made from the photo, which an undo does not change: one
        // never flipped (or flipped back) is the picture a load would make again.
        if (chalkItem != nullptr && !photoPicture && isImageObject (*item) &&
            !chalkItem->savePlacementImageToPreset && chalkItem->picture && !chalkItem->flippedH &&
            !chalkItem->flippedV)
            photoPicture = chalkItem->picture;
    }
}

// A loaded object (at index) takes over the masks given up by the object it replaces: the one that
// stood at its place, else the first whose masks it would build the same.
void takeOverPreviousMasks (SxChalkboardFunItem& item, size_t index, GivenUpMasks& masks)
{
    auto take = [&item] (std::optional<SxChalkboardFunItem::BuiltMasks>& given)
    {
        if (!given.has_value() || !item.takeOverMasks (*given))
            return false;
        given.reset();
        return true;
    };
    if (index < masks.size() && take (masks[index]))
        return;
    for (auto& given : masks)
        if (take (given))
            return;
}

int machineProcessors()
{
    static const int count = juce::SystemStats::getNumCpus();
    return count;
}
} // namespace

bool isImageObject (const SxFunItem& item)
{
    return item.getClassName() == "ChalkboardImageItem";
}

void lerpColour (SxPackedColor& pixel, SxPackedColor colour, float t)
{
    auto mix = [t] (int a, int b)
    {
        return sx::clampToByte (
            sx::truncToInt (static_cast<float> (a) * (1.0f - t) + static_cast<float> (b) * t));
    };
    pixel = sxPackColor (mix (sxRed (pixel), sxRed (colour)), mix (sxGreen (pixel), sxGreen (colour)),
                         mix (sxBlue (pixel), sxBlue (colour)), mix (sxAlpha (pixel), sxAlpha (colour)));
}

ChalkboardEffect::ChalkboardEffect()
{
    chalkboardColorStrength = 0.0f;
    paintBrushSize = 100.0f;
    paintBrushStrength = 0.5f;
    eraseBrushSize = 100.0f;
    eraseBrushStrength = 0.5f;
    brushChipColour = defaultBrushColour;
    brushPaintColour = defaultBrushColour;
    restoreDefaults();
    randomize();
}

ChalkboardEffect::~ChalkboardEffect()
{
    // The library list must leave an open call-out's container before either goes.
    closeLibraryCallOut();
    auto guard = lockAgainstRendering();
    deleteItemsLocked();
}

void ChalkboardEffect::restoreDefaults()
{
    borderColor = sxPackColor (255, 255, 255, 255);
    borderColorStrength = 0.4f;
    borderWidth = 0.25f;
    borderInset = 0.25f;
    borderRadius = 0.25f;
    chalkboardColor = defaultBoardColour;
    smudgeStrength = 0.25f;
}

void ChalkboardEffect::reset()
{
    {
        auto guard = lockAgainstRendering();
        smudgeImage.reset();
        deleteItemsLocked();
        restoreDefaults();
    }
    randomize();
}

void ChalkboardEffect::randomize()
{
    {
        auto guard = lockAgainstRendering();
        smudgeImage.reset();
        smudgeFileName = chalk::nameAt (chalk::smudgesGroup, effectRandomFloat());
        const int red = sx::truncToInt (effectRandomFloat() * 255.0f);
        const int green = sx::truncToInt (effectRandomFloat() * 255.0f);
        const int blue = sx::truncToInt (effectRandomFloat() * 255.0f);
        borderColor = sxPackColor (red, green, blue, sxAlpha (borderColor));
        borderColorStrength = 0.75f;
        if (effectRandomFloat() * 3.0f < 2.0f)
            borderColorStrength = 0.0f;
        borderRadius = effectRandomFloat() * 0.25f + 0.15f;
        borderInset = effectRandomFloat() * 0.15f + 0.15f;
        borderWidth = effectRandomFloat() * 0.25f + 0.15f;
        borderRadius = effectRandomFloat() > 0.75f ? 0.0f : effectRandomFloat() * 0.15f;
        chalkboardColorStrength = effectRandomFloat() * 0.3f + 0.15f;
        const int colour = sx::truncToInt (effectRandomFloat() * 4.0f);
        if (colour >= 0 && colour < 4)
            chalkboardColor = boardColours[colour];
        smudgeStrength = effectRandomFloat() * 0.15f + 0.15f;

        for (auto* item : placedItems)
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
                chalkItem->randomize();
    }
    if (!getTabPages().empty())
        updateControls();
}

void ChalkboardEffect::saveSettings (SxPropertySet& set, const LayerSettingsOptions& options)
{
    auto guard = lockAgainstRendering();
    // An undo gives back the values it took: the objects come back where they were, of the same
    // size, and take over the masks of the objects they replace (loadSettings).
    const juce::ScopedValueSetter<bool> inFull (set.floatsInFull, set.floatsInFull || options.undoSnapshot);
    Layer::saveSettings (set, options);
    if (smudgeFileName.isNotEmpty())
        set.setString ("smudgeFileName", smudgeFileName);
    writeColour (set, "borderColor", borderColor);
    set.setFloat ("borderColorStrength", borderColorStrength);
    set.setFloat ("borderInset", borderInset);
    set.setFloat ("borderWidth", borderWidth);
    set.setFloat ("borderRadius", borderRadius);
    writeColour (set, "chalkboardColor", chalkboardColor);
    set.setFloat ("chalkboardColorStrength", chalkboardColorStrength);
    set.setFloat ("smudgeStrength", smudgeStrength);
    set.setInt ("placementPointsSize", static_cast<int> (placedItems.size()));

    for (size_t i = 0; i < placedItems.size(); ++i)
    {
        SxPropertySet itemSet;
        itemSet.floatsInFull = options.undoSnapshot;
        itemSet.setString ("className", placedItems[i]->getClassName());
        placedItems[i]->saveToPropertySet (itemSet, options);
        if (options.undoSnapshot)
        {
            set.addChildSet (itemSet, itemKey (static_cast<int> (i)));
        }
        else
        {
            const auto xml = itemSet.createXml();
            set.setValue (itemKey (static_cast<int> (i)), xml.get());
        }
    }
}

std::vector<PresetFileFailure> ChalkboardEffect::writeDefaultPresets (BuiltInPresetWrite how)
{
    // The build renders the files into the resource pack, so that a launch only copies them.
    std::vector<BuiltInPresetFile> files;
    if (how == BuiltInPresetWrite::missingOnly)
    {
        const auto neverWritten = builtInPresetFilesNeverWritten (*this, builtInPresetFileNames());
        if (neverWritten.isEmpty())
            return {};
        files = packedBuiltInPresetFiles (neverWritten);
    }
    else
        files = packedBuiltInPresetFiles();
    if (files.empty())
        files = renderBuiltInPresetFiles();
    std::vector<PresetFileBytes> bytes;
    for (const auto& file : files)
        bytes.push_back ({file.fileName, file.bytes.getData(), static_cast<int> (file.bytes.getSize())});
    return writeBuiltInPresetFiles (*this, bytes, how).failures;
}

SxFunItem* ChalkboardEffect::createItem (const juce::String& className)
{
    if (className == "ChalkboardImageItem")
    {
        auto* item = new SxChalkboardImageItem();
        item->showsFitButton = true;
        return item;
    }
    if (className == "ChalkboardFunItem")
        return new SxChalkboardFunItem();
    if (className == "ChalkboardBubbleItem")
        return new SxChalkboardBubbleItem();
    return nullptr;
}

void ChalkboardEffect::loadSettings (const SxPropertySet& stored, const LayerSettingsOptions& options)
{
    // A load that tells what it left out decodes the objects' pictures in full to see that they
    // are whole, all side by side before anything changes, unless that was done where the settings
    // were read (prepareStoredSettings on the project's reading thread).
    std::optional<SxPropertySet> prepared;
    if (options.notes != nullptr && !options.undoSnapshot &&
        holdsObjectText (stored, countStoredObjects (stored, maxPlacedObjects).places))
    {
        prepared.emplace (stored);
        prepareStoredSettings (*prepared);
    }
    const SxPropertySet& set = prepared.has_value() ? *prepared : stored;
    {
        auto guard = lockAgainstRendering();
        boardImage.reset();
        smudgeImage.reset();
        // An undo brings back a board most of whose objects are as they are now: each takes over
        // the masks of an object it replaces when its own would be made from the same, and the
        // photo objects share the picture the photo objects show now.
        GivenUpMasks previousMasks;
        SxImageRef<SxImageRgbaBytes> photoPicture;
        if (options.undoSnapshot)
            giveUpMasksForUndo (placedItems, previousMasks, photoPicture);
        deleteItemsLocked();

        smudgeFileName = stripPictureExtension (set.getValue ("smudgeFileName", {}));
        if (smudgeFileName == "a-none" || smudgeFileName.isEmpty())
            smudgeFileName = chalk::firstName (chalk::smudgesGroup);

        borderColor = readColour (set, "borderColor");
        borderColorStrength = set.getFloatValue ("borderColorStrength");
        borderInset = set.getFloatValue ("borderInset");
        borderWidth = set.getFloatValue ("borderWidth");
        borderRadius = set.getFloatValue ("borderRadius");
        chalkboardColorStrength = set.getFloatValue ("chalkboardColorStrength");
        chalkboardColor = readColour (set, "chalkboardColor");
        smudgeStrength = set.getFloatValue ("smudgeStrength");

        // The count is outside input: it is checked against the entries the set holds.
        const StoredObjectCount stored = countStoredObjects (set, maxPlacedObjects);
        if (options.notes != nullptr)
            noteCountDisagreement (stored, *options.notes);
        const int count = stored.places;
        // The pictures decoded as they are read (those stored before pictures carried checksums;
        // the others are decoded by their mask builds) are kept while the objects' budget has room.
        size_t picturesHeld = 0;
        for (int i = 0; i < count; ++i)
        {
            const auto itemSet = storedItemSet (set, i);
            const juce::String className = itemSet.has_value()
                                               ? itemSet->getValue ("className", {})
                                               : classNameInUnreadableText (set.getValue (itemKey (i), {}));
            // A stored size larger than the placement tool makes is no object the program wrote.
            const bool possible =
                itemSet.has_value() &&
                (options.undoSnapshot || storedObjectSizeIsPossible (*itemSet, getWorkingSize()));
            SxFunItem* item = possible ? createItem (className) : nullptr;
            if (item == nullptr)
            {
                // The rest of the board still opens; the person is told which object is missing.
                if (options.notes != nullptr)
                    options.notes->leftOut.add (storedObjectName (className, i, count) +
                                                " cannot be read and was left out");
                continue;
            }
            item->showsDuplicateButton = true;
            item->showsEditMenuButton = false;
            item->showsLockButton = false;
            item->delegate = this;
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
                chalkItem->effect = this;
            if (options.notes != nullptr)
                options.notes->objectBeingRead = storedObjectName (className, i, count);
            item->loadFromPropertySet (*itemSet, options);
            item->isCurrentlyLocked = false;
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
            {
                picturesHeld += chalkItem->workingImageBytes();
                if (picturesHeld > objectImageBudget)
                    picturesHeld -= chalkItem->letGoOfPicture();
            }
            if (isImageObject (*item))
            {
                auto& image = static_cast<SxChalkboardImageItem&> (*item);
                if (!image.savePlacementImageToPreset)
                    takePhoto (image, nullptr, photoPicture);
            }
            item->refresh();
            if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
                chalkItem != nullptr && !previousMasks.empty())
                takeOverPreviousMasks (*chalkItem, placedItems.size(), previousMasks);
            placedItems.push_back (item);
        }
        if (options.notes != nullptr)
            options.notes->objectBeingRead = {};
    }
    updateControls();
    Layer::loadSettings (set, options);
}

namespace
{
// Refuses a board of more objects than a board holds. What counts is the objects within the
// count: a person's own board, which lists what it holds, opens up to the limit, and a damaged
// count alone refuses no board that holds few objects.
StoredSettingsRefusal refusalOfObjects (int objects)
{
    if (objects <= ChalkboardEffect::maxPlacedObjects)
        return {};
    return {"Too Many Objects", "has " + juce::String (objects) +
                                    " placed objects on its board, but a board holds at most " +
                                    juce::String (ChalkboardEffect::maxPlacedObjects)};
}
} // namespace

StoredSettingsRefusal ChalkboardEffect::storedSettingsRefusal (const SxPropertySet& set) const
{
    return refusalOfObjects (countStoredObjects (set, maxPlacedObjects).within);
}

std::optional<StoredSettingsRefusal> ChalkboardEffect::storedTextRefusal (const juce::String& settingsText) const
{
    const auto count = countStoredObjects (settingsText, maxPlacedObjects);
    if (!count.has_value())
        return std::nullopt;
    return refusalOfObjects (count->within);
}

void ChalkboardEffect::prepareStoredSettings (SxPropertySet& set) const
{
    const int count = countStoredObjects (set, maxPlacedObjects).places;
    std::vector<std::pair<juce::String, SxPropertySet>> parsed;
    for (int i = 0; i < count; ++i)
    {
        const juce::String key = itemKey (i);
        if (set.findChildSet (key) != nullptr || !set.containsKey (key))
            continue;
        if (auto itemSet = storedItemSet (set, i))
            parsed.emplace_back (key, std::move (*itemSet));
    }
    // The objects' pictures decoded (and checked) side by side: each object's set is its own.
    sx::parallelFor (0, static_cast<int> (parsed.size()), 1,
                     [&parsed] (int first, int end)
                     {
                         for (int i = first; i < end; ++i)
                             SxChalkboardFunItem::decodeStoredPicturesAhead (
                                 parsed[static_cast<size_t> (i)].second);
                     });
    for (auto& [key, itemSet] : parsed)
    {
        // In place of the text, not beside it: the object is counted once.
        set.removeValue (key);
        set.addChildSet (itemSet, key);
    }
}

SxImageRgbaBytes* ChalkboardEffect::pictureFromPhoto (SxImageRgbaBytes* fallback) const
{
    SxImageRgbaBytes* photo = callback != nullptr ? callback->getOriginalImage() : nullptr;
    if (photo == nullptr && callback != nullptr)
        photo = callback->getWorkingImage();
    return makeSourcePicture (photo != nullptr ? photo : fallback);
}

void ChalkboardEffect::takePhotoPicture (SxChalkboardFunItem& item, SxImageRgbaBytes* fallback,
                                         SxImageRef<SxImageRgbaBytes>& shared)
{
    if (!shared)
        shared.reset (pictureFromPhoto (fallback));
    item.dropMasks();
    item.picture = shared;
    item.maskDirty = true;
}

void ChalkboardEffect::takePhoto (SxChalkboardFunItem& item, SxImageRgbaBytes* fallback,
                                  SxImageRef<SxImageRgbaBytes>& shared)
{
    takePhotoPicture (item, fallback, shared);
    followPictureShape (item);
}

void ChalkboardEffect::setSourceImage (SxImageRgbaBytes* image, bool keepItems)
{
    {
        auto guard = lockAgainstRendering();
        boardImage.reset();
        smudgeImage.reset();
        const SxPoint old = sourceSize;
        sourceSize = sizeOf (image);

        if (keepItems)
        {
            const bool refits = isUsableSize (old) && isUsableSize (sourceSize);
            SxImageRef<SxImageRgbaBytes> photoPicture;
            for (auto* item : placedItems)
            {
                auto* photoItem =
                    isImageObject (*item) ? static_cast<SxChalkboardImageItem*> (item) : nullptr;
                if (photoItem != nullptr && !photoItem->savePlacementImageToPreset)
                {
                    // The photo object shows the new photo, which changed shape as the board did.
                    takePhotoPicture (*photoItem, image, photoPicture);
                    if (refits)
                        refitPhotoObject (*photoItem, sourceSize, old);
                    else
                        followPictureShape (*photoItem);
                }
                else if (refits)
                {
                    scaleToFit (item->scale, sourceSize, old, SxScaleFit::fit);
                    scaleToFit (item->center, sourceSize, old, SxScaleFit::fitCentred);
                }
                item->update();
            }
        }
        else
        {
            deleteItemsLocked();
            auto* photo = new SxChalkboardImageItem();
            photo->outlineDetail = effectRandomFloat() * 0.35f + 0.25f;
            photo->outlineAccuracy = effectRandomFloat() * 0.35f + 0.25f;
            photo->shadeStrength = effectRandomFloat() * 0.5f + 0.25f;
            photo->edgeStyle = 0;
            photo->shadingStyle = 0;
            photo->delegate = this;
            photo->effect = this;
            photo->isSelected = true;
            photo->center = {sourceSize.x / 2.0f, sourceSize.y / 2.0f};
            photo->scale = {sourceSize.x, sourceSize.y};
            photo->orientation = 0.0;
            photo->showsEditMenuButton = false;
            photo->showsLockButton = false;
            photo->showsDuplicateButton = true;
            photo->showsFitButton = true;
            photo->isCurrentlyLocked = false;
            photo->savePlacementImageToPreset = false;
            photo->picture.reset (pictureFromPhoto (image));
            photo->randomize();
            photo->refresh();
            placedItems.push_back (photo);
            decodeItemTexturesAhead();
        }
    }
    // The new photo object comes selected, with its controls (the old objects' went with them).
    if (!keepItems)
        selectInPlacementTool (placedItems.front());
    // The board and the new masks are made by the next render.
    invalidate (true);
}

size_t ChalkboardEffect::heldPictureBytes() const
{
    size_t bytes = Layer::heldPictureBytes() + ObjectImageBudget (placedItems, 0).held();
    if (boardImage)
        bytes += boardImage->pixelCount() * sizeof (SxPackedColor);
    if (smudgeMask)
        bytes += smudgeMask->pixelCount();
    return bytes;
}

void ChalkboardEffect::freeBuffers()
{
    Layer::freeBuffers();
    auto guard = lockAgainstRendering();
    boardImage.reset();
    smudgeImage.reset();
    smudgeMask.reset();
}

SxImageRgbaBytes* ChalkboardEffect::prepareHiResSource (SxImageRgbaBytes* fullSizePhoto)
{
    return worksForHost ? fullSizePhoto : fitHiResSource (fullSizePhoto);
}

void ChalkboardEffect::remapItemsToSize (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage)
{
    auto guard = lockAgainstRendering();
    smudgeImage.reset();
    smudgeMask.reset();
    const SxPoint from = sizeOf (fromImage), to = sizeOf (toImage);
    for (auto* item : placedItems)
    {
        // Image objects build their masks at their picture's size, whatever the frame.
        if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item);
            chalkItem != nullptr && !isImageObject (*item))
            chalkItem->maskDirty = true;
        if (isUsableSize (from) && isUsableSize (to))
            item->fitInto (to, from, SxScaleFit::stretch);
        item->update();
    }
    textureCache.purge();
}

void ChalkboardEffect::remapItemsBack (SxImageRgbaBytes* fromImage, SxImageRgbaBytes* toImage)
{
    remapItemsToSize (toImage, fromImage);
}

void ChalkboardEffect::addItem (SxFunItem* item)
{
    if (item == nullptr)
        return;
    item->delegate = this;
    if (auto* chalkItem = dynamic_cast<SxChalkboardFunItem*> (item))
        chalkItem->effect = this;
    auto guard = lockAgainstRendering();
    placedItems.push_back (item);
}

void ChalkboardEffect::deleteAllItems()
{
    auto guard = lockAgainstRendering();
    deleteItemsLocked();
}

void ChalkboardEffect::deleteItemsLocked()
{
    for (auto* item : placedItems)
        delete item;
    placedItems.clear();
    currentItem = nullptr;
}

SxPoint ChalkboardEffect::getWorkingSize()
{
    if (callback != nullptr)
        if (const auto* working = callback->getWorkingImage())
            return sizeOf (working);
    return sourceSize;
}

bool ChalkboardEffect::useItemRenderThread() const
{
    return (itemRenderThreads > 0 ? itemRenderThreads : machineProcessors()) >= 2;
}
