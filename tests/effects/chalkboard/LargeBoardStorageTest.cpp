// A board whose stored settings are large (many photo objects whose pictures hardly compress)
// through every file that keeps a board: a project, a preset of the effect, a preset of the whole
// stack and a layer preset. Each reopens with all of its objects and their pictures. And the board
// of the most objects for its size reopens whole.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "helpers/BoardStack.h"
#include "helpers/NoisePhoto.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxPropertySet.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/SubLayerStorage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
constexpr int kLargeBoardObjects = 44;
constexpr size_t kOldNestedLimit = size_t{16} << 20;

bool sameBoardPixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::memcmp (a.pixels, b.pixels, sizeof (SxPackedColor) * a.pixelCount()) == 0;
}

struct LargeBoardStorage : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    sxtest::TempFolder folder;
    SxImageRef<SxImageRgbaBytes> photo = sxtest::noisePhoto (64, 48, 1);
    PhotoCallback photos;
    LayerManager manager;
    ChalkboardEffect* effect = new ChalkboardEffect();
    // The picture the object at kProbe (after the photo object) shows once it has been through
    // its stored form (JPEG).
    static constexpr size_t kProbe = 28;
    SxImageRef<SxImageRgbaBytes> probePicture;

    LargeBoardStorage()
    {
        registerLayerPrototype (new ChalkboardEffect());
        photos.working = photos.original = photo.get();
        auto* bottom = new sxtest::BoardPhotoLayer();
        bottom->photo = photo.get();
        manager.appendLayer (bottom);
        manager.appendLayer (effect);
        effect->setCallback (&photos);
        effect->setSourceImage (photo.get(), false); // the photo object
        for (int i = 0; i < kLargeBoardObjects; ++i)
        {
            auto* image = new SxChalkboardImageItem();
            image->picture = sxtest::noisePhoto (800, 600, static_cast<juce::uint32> (100 + i));
            image->savePlacementImageToPreset = true;
            image->center = {static_cast<float> (i), 20.0f};
            image->scale = {40.0f, 30.0f};
            effect->addItem (image);
        }
        SxPropertySet stored;
        effect->getItems()[kProbe]->saveToPropertySet (stored, {});
        SxChalkboardImageItem reference;
        reference.loadFromPropertySet (stored, {});
        reference.pictureWithPixels(); // decoded: a board decodes it when it builds the masks
        probePicture = reference.picture;
    }

    ~LargeBoardStorage() override { clearLayerPrototypes(); }

    // A stack like the one built above, without objects, to load into.
    std::unique_ptr<LayerManager> emptyStack() { return sxtest::stackOverPhoto (photo.get()); }

    sx::PresetContents writtenAndReadAsPreset (const SxPropertySet& body, sx::PresetBody kind)
    {
        return sxtest::writtenAndReadAsPreset (folder.child ("board.preset"), body, kind);
    }

    void expectWholeBoard (ChalkboardEffect& loaded)
    {
        // The photo object, then the placed ones.
        const auto& items = loaded.getItems();
        ASSERT_EQ (items.size(), static_cast<size_t> (kLargeBoardObjects + 1));
        auto* probe = dynamic_cast<SxChalkboardImageItem*> (items[kProbe]);
        ASSERT_NE (probe, nullptr);
        ASSERT_NE (probe->pictureWithPixels(), nullptr);
        EXPECT_TRUE (sameBoardPixels (*probe->picture, *probePicture));
    }
};
} // namespace

TEST_F (LargeBoardStorage, EveryFileOfALargeBoardReopensWithAllObjectsAndPictures)
{
    SxPropertySet settings;
    effect->saveSettings (settings, {});
    const auto settingsText = settings.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    ASSERT_GT (static_cast<size_t> (settingsText.getNumBytesAsUTF8()), kOldNestedLimit)
        << "the board is too small to test what it should";
    ASSERT_EQ (effect->getItems().size(), static_cast<size_t> (kLargeBoardObjects + 1));
    // The stack as a project and a preset of the stack keep it.
    SxPropertySet stackBody;
    manager.saveToPropertySet (stackBody, {});

    struct Road
    {
        const char* name;
        std::function<void()> reopen;
    };
    const Road roads[] = {
        {"project",
         [&]
         {
             const auto file = folder.child ("board.jhp");
             juce::String error;
             ASSERT_TRUE (sx::project::writeProjectFile (file, stackBody, *photo, 72.0f, 72.0f, nullptr, error)) << error;
             auto project = sx::project::readProjectFile (file, error);
             ASSERT_TRUE (project.has_value()) << error;
             SxPropertySet stored;
             ASSERT_TRUE (readSettingsFromText (project->body, "EffectDictionary1", stored));
             ChalkboardEffect loaded;
             loaded.setCallback (&photos);
             loaded.loadSettings (stored, {});
             expectWholeBoard (loaded);
         }},
        {"preset of the effect",
         [&]
         {
             const auto contents = writtenAndReadAsPreset (settings, sx::PresetBody::board);
             ASSERT_EQ (contents.layout, sx::PresetLayout::container);
             ChalkboardEffect loaded;
             loaded.setCallback (&photos);
             loaded.loadSettings (contents.settings, {});
             expectWholeBoard (loaded);
         }},
        {"preset of the stack",
         [&]
         {
             const auto contents = writtenAndReadAsPreset (stackBody, sx::PresetBody::stack);
             auto stack = emptyStack();
             ASSERT_TRUE (stack->loadFromPropertySet (contents.settings, &photos, {}, false));
             ASSERT_EQ (stack->getLayerCount(), 2);
             auto* loaded = dynamic_cast<ChalkboardEffect*> (stack->getLayer (1));
             ASSERT_NE (loaded, nullptr);
             expectWholeBoard (*loaded);
         }},
        {"layer preset",
         [&]
         {
             effect->setSelected (true);
             SxPropertySet body;
             manager.saveLayerPreset (body);
             const auto contents = writtenAndReadAsPreset (body, sx::PresetBody::stack);
             auto stack = emptyStack();
             ASSERT_TRUE (stack->addLayersFromPreset (contents.settings, &photos));
             ASSERT_EQ (stack->getLayerCount(), 2);
             auto* loaded = dynamic_cast<ChalkboardEffect*> (stack->getLayer (1));
             ASSERT_NE (loaded, nullptr);
             expectWholeBoard (*loaded);
         }},
    };
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        road.reopen();
    }
}

// The densest board the writer makes: the smallest objects of every class (no pictures, no names
// of files, every number 0, a bubble without text), more of them than a stored list's fixed keys,
// so that only the board's size lets its keys through. Each object's entry is larger than the
// bytes the readers allow a key, and the board reopens whole as a project, as a preset file and as
// a saved preset.
TEST (DensestBoardStorage, ABoardOfTheSmallestObjectsReopensWhole)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto pack = SyntheticPack::standard();
    const auto photo = sxtest::noisePhoto (64, 48, 1);
    PhotoCallback photos;
    photos.working = photos.original = photo.get();
    ChalkboardEffect effect;
    effect.setCallback (&photos);
    const int objects = static_cast<int> (sx::storedListFixedKeys) + 60;
    for (int i = 0; i < objects; ++i)
    {
        SxChalkboardFunItem* item = i % 3 == 0 ? new SxChalkboardFunItem()
                                    : i % 3 == 1
                                        ? static_cast<SxChalkboardFunItem*> (new SxChalkboardImageItem())
                                        : new SxChalkboardBubbleItem();
        item->center = {};
        item->scale = {};
        item->orientation = 0.0;
        item->chalkColor = sxPackColor (0, 0, 0, 0);
        item->chalkColorStrength = 0.0f;
        item->savePlacementImageToPreset = false;
        if (auto* bubble = dynamic_cast<SxChalkboardBubbleItem*> (item))
            bubble->textEditorString = {};
        effect.addItem (item);
    }
    SxPropertySet settings;
    effect.saveSettings (settings, {});
    size_t smallestEntry = std::numeric_limits<size_t>::max();
    for (int i = 0; i < objects; ++i)
        smallestEntry = std::min (
            smallestEntry, static_cast<size_t> (
                               settings.getValue ("FunItemPreset_" + juce::String (i)).getNumBytesAsUTF8()));
    EXPECT_GT (smallestEntry, sx::storedListBytesPerKey);

    const auto text = settings.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    const auto keys = static_cast<size_t> (settings.getAllProperties().size());
    ASSERT_GT (keys, sx::storedListFixedKeys);
    EXPECT_LE (keys, sx::mostStoredListKeys (static_cast<size_t> (text.getNumBytesAsUTF8())));

    const auto reopened = [&] (const SxPropertySet& stored)
    {
        ChalkboardEffect loaded;
        loaded.setCallback (&photos);
        loaded.loadSettings (stored, {});
        return loaded.getItems().size();
    };
    SxPropertySet body;
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    storeSettingsAsText (body, "EffectDictionary1", settings);
    sxtest::TempFolder folder;
    juce::String error;
    ASSERT_TRUE (sx::project::writeProjectFile (folder.child ("dense.jhp"), body, *photo, 72.0f, 72.0f,
                                                nullptr, error))
        << error;
    const auto project = sx::project::readProjectFile (folder.child ("dense.jhp"), error);
    ASSERT_TRUE (project.has_value()) << error;
    SxPropertySet board;
    ASSERT_TRUE (readSettingsFromText (project->body, "EffectDictionary1", board));
    EXPECT_EQ (reopened (board), static_cast<size_t> (objects));

    const auto preset = sx::readPresetData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_EQ (preset.layout, sx::PresetLayout::propertyList) << preset.problem;
    EXPECT_EQ (reopened (preset.settings), static_cast<size_t> (objects));

    // As the program saves an effect preset: the board's settings as the container's stream.
    const auto saved = sxtest::writtenAndReadAsPreset (folder.child ("dense.pre"), settings);
    ASSERT_EQ (saved.layout, sx::PresetLayout::container) << saved.problem;
    EXPECT_TRUE (saved.problem.isEmpty()) << saved.problem;
    EXPECT_EQ (reopened (saved.settings), static_cast<size_t> (objects));
}
