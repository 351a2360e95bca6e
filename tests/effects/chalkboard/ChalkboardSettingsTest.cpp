// Stored settings of the chalkboard effect: key order, defaults of missing keys, the smudge name
// rules, and the placed objects' round trips (order, photo object, undo snapshots, bad counts).
#include "ObjectFixtures.h"
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "imaging/PropertyPairs.h"
#include "imaging/SxPropertySet.h"
#include "model/SubLayerStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// A photo of a horizontal grey ramp.
SxImageRgbaBytes* rampPhoto (int w, int h)
{
    auto* photo = new SxImageRgbaBytes (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int g = x * 255 / std::max (1, w - 1);
            photo->setPixel (sxPackColor (g, g, g, 255), x, y);
        }
    return photo;
}

struct SettingsTest : ::testing::Test
{
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    SxImageRef<SxImageRgbaBytes> working{rampPhoto (120, 90)};
    PhotoCallback photos;
    ChalkboardEffect effect;

    SettingsTest()
    {
        photos.working = working.get();
        effect.setCallback (&photos);
        effect.setSourceImage (working.get(), false);
    }

    // Three objects: the photo object, then two clip-art objects with their own pictures.
    void addClipArt()
    {
        for (int i = 0; i < 2; ++i)
        {
            auto* item = new SxChalkboardFunItem();
            item->picture.reset (rampPhoto (8 + i, 6));
            item->center = {10.0f + 20.0f * static_cast<float> (i), 20.0f};
            item->scale = {30.0f, 20.0f};
            item->isCurrentlyLocked = true;
            item->shadingTextureFileName = "chalk-b";
            item->refresh();
            effect.addItem (item);
        }
    }
};
} // namespace

TEST_F (SettingsTest, SavesItsKeysInTheirOrder)
{
    addClipArt();
    effect.smudgeFileName = "haze-1";
    SxPropertySet set;
    effect.saveSettings (set, {});
    const juce::StringArray expected = {"layerName",
                                        "layerOpacity",
                                        "visible",
                                        "compositeMode",
                                        "smudgeFileName",
                                        "borderColor.red",
                                        "borderColor.green",
                                        "borderColor.blue",
                                        "borderColor.alpha",
                                        "borderColorStrength",
                                        "borderInset",
                                        "borderWidth",
                                        "borderRadius",
                                        "chalkboardColor.red",
                                        "chalkboardColor.green",
                                        "chalkboardColor.blue",
                                        "chalkboardColor.alpha",
                                        "chalkboardColorStrength",
                                        "smudgeStrength",
                                        "placementPointsSize",
                                        "FunItemPreset_0",
                                        "FunItemPreset_1",
                                        "FunItemPreset_2"};
    EXPECT_EQ (keysOf (set), expected);
    EXPECT_EQ (set.getValue ("placementPointsSize"), "3");

    // Each object: a property list whose first key is its class name.
    const juce::String classes[] = {"ChalkboardImageItem", "ChalkboardFunItem", "ChalkboardFunItem"};
    for (int i = 0; i < 3; ++i)
    {
        auto xml = juce::parseXML (set.getValue (juce::String::formatted ("FunItemPreset_%d", i)));
        ASSERT_NE (xml, nullptr);
        SxPropertySet item;
        item.restoreFromXml (*xml);
        EXPECT_EQ (keysOf (item)[0], "className");
        EXPECT_EQ (item.getValue ("className"), classes[i]);
        // The photo object does not store the photo; clip art stores its picture.
        EXPECT_EQ (item.containsKey ("placementImage"), i > 0);
    }
}

TEST_F (SettingsTest, SmudgeNameRules)
{
    struct Case
    {
        const char* stored; // nullptr: no key
        const char* loaded;
    };
    const Case cases[] = {
        {nullptr, "haze-1"},      {"", "haze-1"},           {"a-none", "haze-1"},
        {"haze-2.PNG", "haze-2"}, {"haze-2.jpg", "haze-2"}, {"haze-2.JPG", "haze-2"},
        {"haze-2", "haze-2"},     {"gone.png", "gone"},     {"haze-2.gif", "haze-2.gif"},
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        if (c.stored != nullptr)
            set.setString ("smudgeFileName", c.stored);
        effect.loadSettings (set, {});
        EXPECT_EQ (effect.smudgeFileName, c.loaded) << (c.stored ? c.stored : "(none)");
    }

    // An empty name is not written, and loading that set picks the group's first smudge.
    effect.smudgeFileName = {};
    SxPropertySet saved;
    effect.saveSettings (saved, {});
    EXPECT_FALSE (saved.containsKey ("smudgeFileName"));
    // A name the pack does not hold is cleared when the smudge is loaded.
    effect.smudgeFileName = "gone";
    effect.loadSmudge();
    EXPECT_TRUE (effect.smudgeFileName.isEmpty());
    EXPECT_FALSE (effect.smudgeImage);
}

TEST_F (SettingsTest, MissingKeysReadAsZero)
{
    effect.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (effect.borderColor, 0u);
    EXPECT_EQ (effect.chalkboardColor, 0u);
    EXPECT_EQ (effect.borderColorStrength, 0.0f);
    EXPECT_EQ (effect.borderInset, 0.0f);
    EXPECT_EQ (effect.borderWidth, 0.0f);
    EXPECT_EQ (effect.borderRadius, 0.0f);
    EXPECT_EQ (effect.chalkboardColorStrength, 0.0f);
    EXPECT_EQ (effect.smudgeStrength, 0.0f);
    EXPECT_TRUE (effect.getItems().empty());
    EXPECT_TRUE (effect.isDirty());
}

TEST_F (SettingsTest, RoundTripKeepsEveryParameterAndTheObjectOrder)
{
    addClipArt();
    effect.borderColor = sxPackColor (1, 2, 3, 4);
    effect.chalkboardColor = sxPackColor (5, 6, 7, 8);
    effect.borderInset = 0.125f;
    effect.smudgeStrength = 0.2f;
    SxPropertySet set;
    effect.saveSettings (set, {});

    ChalkboardEffect copy;
    copy.setCallback (&photos);
    copy.loadSettings (set, {});
    EXPECT_EQ (copy.borderColor, sxPackColor (1, 2, 3, 4));
    EXPECT_EQ (copy.chalkboardColor, sxPackColor (5, 6, 7, 8));
    EXPECT_FLOAT_EQ (copy.borderInset, 0.125f);
    EXPECT_FLOAT_EQ (copy.smudgeStrength, 0.2f);
    EXPECT_EQ (copy.smudgeFileName, effect.smudgeFileName);

    const auto& items = copy.getItems();
    ASSERT_EQ (items.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const auto* before = effect.getItems()[i];
        EXPECT_EQ (items[i]->getClassName(), before->getClassName()) << i;
        EXPECT_FLOAT_EQ (items[i]->center.x, before->center.x) << i;
        EXPECT_FALSE (items[i]->isCurrentlyLocked) << "loaded objects are never locked";
        EXPECT_TRUE (items[i]->showsDuplicateButton);
        EXPECT_FALSE (items[i]->showsEditMenuButton);
        EXPECT_EQ (items[i]->delegate, &copy);
    }
    // Clip art comes back with its (JPEG-stored) picture at its size and its texture name.
    const auto* art = dynamic_cast<const SxChalkboardFunItem*> (items[2]);
    ASSERT_NE (art, nullptr);
    ASSERT_TRUE (art->picture);
    EXPECT_EQ (art->picture->width, 9);
    EXPECT_EQ (art->shadingTextureFileName, "chalk-b");
    EXPECT_EQ (art->effect, &copy);
}

TEST_F (SettingsTest, APhotoObjectTakesTheCurrentPhoto)
{
    SxPropertySet set;
    effect.saveSettings (set, {});

    // Another photo is open now: the loaded photo object shows it, not a stored picture.
    SxImageRef<SxImageRgbaBytes> other (new SxImageRgbaBytes (300, 100));
    other->fill (sxPackColor (200, 10, 10, 255));
    photos.original = other.get();
    effect.loadSettings (set, {});
    ASSERT_EQ (effect.getItems().size(), 1u);
    const auto* photo = dynamic_cast<const SxChalkboardImageItem*> (effect.getItems()[0]);
    ASSERT_NE (photo, nullptr);
    ASSERT_TRUE (photo->picture);
    EXPECT_EQ (photo->picture->width, 1501);
    EXPECT_EQ (photo->picture->height, 501);
    EXPECT_EQ (photo->picture->getPixel (700, 200), sxPackColor (200, 10, 10, 255));
    EXPECT_FLOAT_EQ (photo->scale.y, photo->scale.x * 501.0f / 1501.0f);

    // Every object that shows the photo shows the one picture made of it: a board of many such
    // objects, each stored in a few bytes, costs one picture and not one each (6 MB apiece).
    SxPropertySet many;
    effect.saveSettings (many, {});
    many.setInt ("placementPointsSize", 50);
    for (int i = 1; i < 50; ++i)
        many.setString (juce::String::formatted ("FunItemPreset_%d", i), many.getValue ("FunItemPreset_0"));
    effect.loadSettings (many, {});
    ASSERT_EQ (effect.getItems().size(), 50u);
    const auto* first = dynamic_cast<const SxChalkboardImageItem&> (*effect.getItems()[0]).picture.get();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getPixel (700, 200), sxPackColor (200, 10, 10, 255));
    for (const auto* item : effect.getItems())
        EXPECT_EQ (dynamic_cast<const SxChalkboardImageItem&> (*item).picture.get(), first);
}

TEST_F (SettingsTest, UndoSnapshotsKeepPicturesWithoutReencoding)
{
    addClipArt();
    auto* art = dynamic_cast<SxChalkboardFunItem*> (effect.getItems()[1]);
    art->ensureBrushImages();
    art->colorBrushImage->setPixel (sxPackColor (9, 8, 7, 200), 3, 4);
    SxPropertySet snapshot;
    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    effect.saveSettings (snapshot, undo);
    EXPECT_FALSE (snapshot.containsKey ("FunItemPreset_1")) << "objects are kept as child sets";

    ChalkboardEffect restored;
    restored.setCallback (&photos);
    restored.loadSettings (snapshot, undo);
    ASSERT_EQ (restored.getItems().size(), 3u);
    const auto* back = dynamic_cast<const SxChalkboardFunItem*> (restored.getItems()[1]);
    ASSERT_TRUE (back->picture);
    for (int y = 0; y < art->picture->height; ++y)
        for (int x = 0; x < art->picture->width; ++x)
            ASSERT_EQ (back->picture->getPixel (x, y), art->picture->getPixel (x, y));
    EXPECT_EQ (back->colorBrushImage->getPixel (3, 4), sxPackColor (9, 8, 7, 200));
    // The snapshot kept its own paint layer: a later stroke does not reach it.
    art->colorBrushImage->setPixel (0, 3, 4);
    ChalkboardEffect again;
    again.loadSettings (snapshot, undo);
    EXPECT_EQ (
        dynamic_cast<const SxChalkboardFunItem*> (again.getItems()[1])->colorBrushImage->getPixel (3, 4),
        sxPackColor (9, 8, 7, 200));
}

TEST_F (SettingsTest, AnObjectCostsTheSameLookUpsWhateverTheBoardsSize)
{
    // Storing and reading a board looks up a key or a child set per object: what it compares or
    // hashes for each object must not grow with the objects before it.
    const auto boardOf = [this] (int objects)
    {
        effect.deleteAllItems();
        for (int i = 0; i < objects; ++i)
        {
            auto* item = new SxChalkboardFunItem();
            item->center = {static_cast<float> (i % 100), 20.0f};
            item->scale = {30.0f, 20.0f};
            item->savePlacementImageToPreset = false;
            effect.addItem (item);
        }
    };
    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    struct Road
    {
        const char* name;
        std::function<void()> run;
    };
    SxPropertySet saved, snapshot;
    const Road roads[] = {
        {"saved", [&] { effect.saveSettings (saved = SxPropertySet(), {}); }},
        {"kept as an undo snapshot", [&] { effect.saveSettings (snapshot = SxPropertySet(), undo); }},
        {"read", [&] { effect.loadSettings (saved, {}); }},
        {"read from an undo snapshot", [&] { effect.loadSettings (snapshot, undo); }},
        {"stored as a property list and read back",
         [&]
         {
             SxPropertySet body, back;
             storeSettingsAsText (body, "EffectDictionary1", saved);
             ASSERT_TRUE (readSettingsFromText (body, "EffectDictionary1", back));
         }},
        {"written as a stream and read back",
         [&]
         {
             juce::MemoryOutputStream out;
             saved.writeToStream (out);
             juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
             SxPropertySet back;
             back.readFromStream (in);
         }},
    };
    // A few objects, and as many as a board holds.
    const int fewObjects = 50, mostObjects = ChalkboardEffect::maxPlacedObjects;
    std::map<juce::String, double> few;
    for (const int objects : {fewObjects, mostObjects})
    {
        boardOf (objects);
        for (const auto& road : roads)
        {
            const auto before = sx::lookupSteps();
            road.run();
            const double perObject = static_cast<double> (sx::lookupSteps() - before) / objects;
            if (objects == fewObjects)
                few[road.name] = perObject;
            else
                EXPECT_LE (perObject, 1.5 * few[road.name] + 1.0)
                    << road.name << ": " << few[road.name] << " steps per object of " << fewObjects << ", "
                    << perObject << " per object of " << mostObjects;
        }
        EXPECT_EQ (effect.getItems().size(), static_cast<size_t> (objects));
    }
}

TEST_F (SettingsTest, StoredObjectCountsAreBounded)
{
    struct Case
    {
        const char* count;
        size_t loaded;
    };
    // One stored object; the count claims more, fewer, or nonsense. A negative count lists no
    // number, as a missing one does: the object stored opens.
    const Case cases[] = {{"1", 1},  {"2147483647", 1}, {"99999999999999999999", 1},
                          {"-5", 1}, {"0", 0},          {"x", 0}};
    SxPropertySet one;
    effect.saveSettings (one, {});
    for (const auto& c : cases)
    {
        SxPropertySet set (one);
        set.setValue ("placementPointsSize", c.count);
        effect.loadSettings (set, {});
        EXPECT_EQ (effect.getItems().size(), c.loaded) << c.count;
    }

    // An entry of an unknown class is skipped; the others load.
    SxPropertySet mixed (one);
    SxPropertySet strange;
    strange.setString ("className", "SomethingElse");
    const auto xml = strange.createXml();
    mixed.setValue ("FunItemPreset_1", xml.get());
    mixed.setInt ("placementPointsSize", 2);
    effect.loadSettings (mixed, {});
    ASSERT_EQ (effect.getItems().size(), 1u);
    EXPECT_EQ (effect.getItems()[0]->getClassName(), "ChalkboardImageItem");
}

TEST_F (SettingsTest, LoadingDeletesTheObjectsItReplaces)
{
    SxImageRef<SxImageRgbaBytes> picture;
    picture.share (effect.getItems()[0]->picture.get());
    effect.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (picture->getRefCount(), 1);
}
