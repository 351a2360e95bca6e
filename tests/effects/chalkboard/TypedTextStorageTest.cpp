// Whatever a person types into a text bubble, names a layer or a picture file with, reads back
// exactly from every file that keeps a board: a project, a preset of the effect (in its container
// and as a property list like the built-in ones), a layer preset, and the board's settings nested
// as text in another set.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "helpers/BoardStack.h"
#include "helpers/NoisePhoto.h"
#include "imaging/ProjectFile.h"
#include "imaging/SxPropertySet.h"
#include "model/LayerRegistry.h"
#include "model/SubLayerStorage.h"
#include "support/TempFolder.h"
#include "support/TypedTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The fixture holds a stack of a photo and one board with one bubble. Each typed text is put into
// that board, the board is saved into property sets, and each set travels through a file or
// through text nested in another set. What comes back is loaded into a fresh effect or a fresh
// stack and compared there. The fixture's own board is only saved from, never loaded into, so a
// text found afterwards can only have come from what was read.
struct TypedTextStorage : ::testing::Test
{
    // Members are built from here downwards and destroyed in reverse, so JUCE is up before any of
    // them, and the photo exists before the stack made over it and outlives it.
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    sxtest::TempFolder folder;
    SxImageRef<SxImageRgbaBytes> photo = sxtest::noisePhoto (64, 48, 3);
    PhotoCallback photos;
    std::unique_ptr<LayerManager> manager = sxtest::stackOverPhoto (photo.get());
    // This and the bubble are raw pointers handed on in the constructor, to the stack and to the
    // effect; the fixture never deletes them.
    ChalkboardEffect* effect = new ChalkboardEffect();
    SxChalkboardBubbleItem* bubble = new SxChalkboardBubbleItem();

    TypedTextStorage()
    {
        registerLayerPrototype (new ChalkboardEffect());
        photos.working = photos.original = photo.get();
        manager->appendLayer (effect);
        effect->setCallback (&photos);
        effect->setSourceImage (photo.get(), false);
        bubble->center = {30.0f, 20.0f};
        bubble->scale = {40.0f, 12.0f};
        effect->addItem (bubble);
    }

    // Runs before the members are destroyed, and keeps the prototype registered by one test from
    // reaching the next.
    ~TypedTextStorage() override { clearLayerPrototypes(); }

    void type (const juce::String& text)
    {
        bubble->textEditorString = text;
        bubble->placementImageFileName = text;
        effect->setName (text);
    }

    // The board as the file's reader hands it back, loaded into a new effect.
    struct Loaded
    {
        // Keeps the loaded layers alive: the effect below points into this stack, so it may be
        // used only as long as this object lives.
        std::unique_ptr<LayerManager> stack;
        ChalkboardEffect* effect = nullptr;
    };

    Loaded loadStack (const SxPropertySet& body, bool layerPreset)
    {
        Loaded loaded;
        loaded.stack = sxtest::stackOverPhoto (photo.get());
        const bool read = layerPreset ? loaded.stack->addLayersFromPreset (body, &photos)
                                      : loaded.stack->loadFromPropertySet (body, &photos, {}, false);
        // The new stack starts with its photo, so a good load gives two layers with the board at
        // index 1. A refused load, another count or another layer type leaves the effect null,
        // which expectTyped reports.
        if (read && loaded.stack->getLayerCount() == 2)
            loaded.effect = dynamic_cast<ChalkboardEffect*> (loaded.stack->getLayer (1));
        return loaded;
    }

    sx::PresetContents writtenAsContainer (const SxPropertySet& body)
    {
        return sxtest::writtenAndReadAsPreset (folder.child ("board.pre"), body);
    }

    // The ASSERT checks leave only this function, so after a failure here the test still goes on
    // to the next kind of file.
    void expectTyped (ChalkboardEffect* loaded, const juce::String& text)
    {
        ASSERT_NE (loaded, nullptr);
        EXPECT_TRUE (loaded->getName() == text) << "layer name " << loaded->getName().quoted();
        const auto& items = loaded->getItems();
        // Item 0 is the photo object made by setSourceImage, and item 1 is the bubble.
        ASSERT_EQ (items.size(), 2u) << "the bubble is gone";
        const auto* back = dynamic_cast<const SxChalkboardBubbleItem*> (items[1]);
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (back->textEditorString == text) << "bubble text " << back->textEditorString.quoted();
        EXPECT_TRUE (back->placementImageFileName == text) << "file name " << back->placementImageFileName.quoted();
    }
};
} // namespace

TEST_F (TypedTextStorage, EveryTypedTextReadsBackFromEveryFileThatKeepsABoard)
{
    for (const auto& [name, text] : sxtest::typedTexts (false))
    {
        SCOPED_TRACE (name);
        type (text);
        SxPropertySet settings, stack, layerPreset;
        effect->saveSettings (settings, {});
        manager->saveToPropertySet (stack, {});
        effect->setSelected (true);
        manager->saveLayerPreset (layerPreset);

        {
            SCOPED_TRACE ("project");
            const auto file = folder.child ("board.jhp");
            juce::String error;
            ASSERT_TRUE (sx::project::writeProjectFile (file, stack, *photo, 72.0f, 72.0f, nullptr, error)) << error;
            const auto project = sx::project::readProjectFile (file, error);
            ASSERT_TRUE (project.has_value()) << error;
            // The temporary Loaded lives until the end of this statement, so its stack outlasts
            // the comparison.
            expectTyped (loadStack (project->body, false).effect, text);
        }
        {
            SCOPED_TRACE ("preset of the effect");
            const auto contents = writtenAsContainer (settings);
            ChalkboardEffect loaded;
            loaded.setCallback (&photos);
            loaded.loadSettings (contents.settings, {});
            expectTyped (&loaded, text);
        }
        {
            SCOPED_TRACE ("preset as a property list");
            const auto file = folder.child ("list.pre");
            ASSERT_TRUE (settings.createXml()->writeTo (file));
            const auto contents = sx::readPresetFile (file);
            // Shows that the reader took the property list path; otherwise this block could pass
            // without testing that layout.
            ASSERT_EQ (contents.layout, sx::PresetLayout::propertyList) << contents.problem;
            ChalkboardEffect loaded;
            loaded.setCallback (&photos);
            loaded.loadSettings (contents.settings, {});
            expectTyped (&loaded, text);
        }
        {
            SCOPED_TRACE ("layer preset");
            expectTyped (loadStack (writtenAsContainer (layerPreset).settings, true).effect, text);
        }
        {
            SCOPED_TRACE ("nested set");
            SxPropertySet outer;
            storeSettingsAsText (outer, "board", settings);
            SxPropertySet back;
            ASSERT_TRUE (readSettingsFromText (outer, "board", back));
            ChalkboardEffect loaded;
            loaded.setCallback (&photos);
            loaded.loadSettings (back, {});
            expectTyped (&loaded, text);
        }
    }
}
