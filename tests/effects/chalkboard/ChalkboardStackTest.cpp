// The effect inside a layer stack: edits that replace its objects wait for a running pass, a new
// working image keeps or replaces the objects, and a board's stored pictures are checked on a
// reading thread while passes run.
#include "SyntheticPack.h"
#include "helpers/DamagedPictures.h"
#include "helpers/NoisePhoto.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "model/LayerManager.h"
#include "imaging/StoredPictureText.h"
#include "imaging/SxPropertySet.h"
#include "model/SettingsLoadNotes.h"
#include "tools/SxBrush.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The photo layer: its output is the photo.
struct PhotoLayer : Layer
{
    SxImageRgbaBytes* photo = nullptr;
    SxImageRgbaBytes* applyEffect (LayerRenderContext&) override { return photo; }
};

// Holds a render pass at its start until released.
struct HoldingCallback : LayerManagerCallback
{
    juce::WaitableEvent entered, release;
    float getPreviewScale() override
    {
        entered.signal();
        release.wait (10000);
        return 1.0f;
    }
};
} // namespace

TEST (ChalkboardStack, ReplacingObjectsWaitsForARunningPass)
{
    auto pack = SyntheticPack::standard();
    SxImageRef<SxImageRgbaBytes> photo (new SxImageRgbaBytes (60, 40));
    photo->fill (sxPackColor (120, 120, 120, 255));
    LayerManager manager;
    HoldingCallback hold;
    manager.setCallback (&hold);
    auto* photoLayer = new PhotoLayer();
    photoLayer->photo = photo.get();
    auto* effect = new ChalkboardEffect();
    manager.appendLayer (photoLayer);
    manager.appendLayer (effect);
    effect->setSourceImage (photo.get(), false);

    std::thread pass ([&] { manager.renderLayers (nullptr, false, false); });
    ASSERT_TRUE (hold.entered.wait (10000));
    std::atomic<bool> loaded{false};
    std::thread edit (
        [&]
        {
            effect->loadSettings (SxPropertySet(), {});
            loaded = true;
        });
    juce::Thread::sleep (100);
    EXPECT_FALSE (loaded.load()) << "the objects were replaced while the pass could read them";
    hold.release.signal();
    pass.join();
    edit.join();
    EXPECT_TRUE (loaded.load());
    EXPECT_TRUE (effect->getItems().empty());
}

TEST (ChalkboardStack, ANewWorkingImageRefitsTheObjects)
{
    auto pack = SyntheticPack::standard();
    SxImageRef<SxImageRgbaBytes> first (new SxImageRgbaBytes (400, 300));
    first->fill (sxPackColor (10, 10, 10, 255));
    ChalkboardEffect effect;
    effect.setSourceImage (first.get(), false);
    auto* art = new SxChalkboardFunItem();
    art->center = {100.0f, 150.0f};
    art->scale = {40.0f, 20.0f};
    effect.addItem (art);

    // Twice the size, wider: sizes scale by the smaller ratio (2), positions are centred.
    SxImageRef<SxImageRgbaBytes> second (new SxImageRgbaBytes (1000, 600));
    second->fill (sxPackColor (200, 0, 0, 255));
    effect.setSourceImage (second.get(), true);
    ASSERT_EQ (effect.getItems().size(), 2u);
    EXPECT_EQ (effect.getItems()[1], art);
    EXPECT_EQ (art->scale, SxPoint (80.0f, 40.0f));
    EXPECT_EQ (art->center, SxPoint (300.0f, 300.0f));
    // The photo object shows the new photo.
    const auto* photo = dynamic_cast<const SxChalkboardImageItem*> (effect.getItems()[0]);
    ASSERT_TRUE (photo->picture);
    EXPECT_EQ (photo->picture->width, 1501);
    EXPECT_EQ (photo->picture->height, 901);
    EXPECT_EQ (photo->picture->getPixel (10, 10), sxPackColor (200, 0, 0, 255));
    EXPECT_TRUE (photo->maskDirty);
    EXPECT_TRUE (effect.isDirty());

    // Without keeping, one new photo object replaces them all.
    effect.setSourceImage (first.get(), false);
    ASSERT_EQ (effect.getItems().size(), 1u);
    EXPECT_TRUE (isImageObject (*effect.getItems()[0]));
}

// A project's board readied on its reading thread (its objects' pictures decoded side by side on
// the kernel workers to check them) while passes draw another board on the same workers: each
// picture is found whole or damaged as it is on one thread, and the board opens telling the one
// damaged paint layer alone.
TEST (ChalkboardStack, StoredPicturesAreCheckedSideBySideWhilePassesRun)
{
    auto pack = SyntheticPack::standard();
    SxImageRef<SxImageRgbaBytes> photo (new SxImageRgbaBytes (240, 160));
    photo->fill (sxPackColor (120, 120, 120, 255));

    // The stored board: clip art with pictures and paint, the fifth one's paint layer not inflating.
    constexpr int objects = 12;
    SxPropertySet stored;
    {
        ChalkboardEffect board;
        board.setSourceImage (photo.get(), false);
        board.deleteAllItems();
        SxBrush brush (12.0f, 0.5f, 1.0f);
        for (int i = 0; i < objects; ++i)
        {
            auto* art = new SxChalkboardFunItem();
            art->picture = sxtest::noisePhoto (60, 40, static_cast<juce::uint32> (i + 1));
            art->center = {20.0f + 16.0f * static_cast<float> (i), 80.0f};
            art->scale = {30.0f, 20.0f};
            board.addItem (art);
            art->refresh();
            art->paintStroke (art->center, brush, sxPackColor (200, 40, 40, 180), false);
        }
        board.saveSettings (stored, {});
        const juce::String key ("FunItemPreset_4");
        SxPropertySet object;
        object.restoreFromXml (*stored.getXmlValue (key));
        std::shared_ptr<const juce::MemoryBlock> layer;
        ASSERT_EQ (sx::readPictureBytes (object, "colorBrushImage", layer), sx::StoredPictureState::intact);
        sx::storePictureBytes (object, "colorBrushImage", sxtest::pngWhoseDataDoesNotInflate (*layer));
        stored.setValue (key, object.createXml().get());
    }

    // Passes over another board, its masks built anew each time, until the read is done.
    LayerManager manager;
    auto* photoLayer = new PhotoLayer();
    photoLayer->photo = photo.get();
    auto* drawn = new ChalkboardEffect();
    manager.appendLayer (photoLayer);
    manager.appendLayer (drawn);
    drawn->setSourceImage (photo.get(), false);
    for (int i = 0; i < 6; ++i)
    {
        auto* art = new SxChalkboardFunItem();
        art->picture = sxtest::noisePhoto (80, 60, static_cast<juce::uint32> (100 + i));
        art->center = {40.0f * static_cast<float> (i), 60.0f};
        art->scale = {50.0f, 40.0f};
        drawn->addItem (art);
        art->refresh();
    }
    std::atomic<bool> readDone{false};
    std::thread passes (
        [&]
        {
            while (!readDone.load())
            {
                {
                    auto guard = drawn->lockAgainstRendering();
                    for (auto* item : drawn->getItems())
                        if (auto* chalk = dynamic_cast<SxChalkboardFunItem*> (item))
                        {
                            chalk->dropMasks();
                            chalk->maskDirty = true;
                        }
                    drawn->invalidate (true);
                }
                manager.renderLayers (nullptr, false, false);
            }
        });
    // As the program's layer prototype, made on this thread, readies what its reading thread read.
    const ChalkboardEffect prototype;
    SxPropertySet read (stored);
    std::thread reading (
        [&]
        {
            prototype.prepareStoredSettings (read);
            readDone = true;
        });
    reading.join();
    passes.join();

    ASSERT_EQ (read.childSets.size(), static_cast<size_t> (objects));
    for (int i = 0; i < objects; ++i)
    {
        const auto* object = read.findChildSet ("FunItemPreset_" + juce::String (i));
        ASSERT_NE (object, nullptr);
        EXPECT_TRUE (sx::pictureDecodedAhead (*object, "placementImage")) << i;
        EXPECT_EQ (sx::pictureDecodedAhead (*object, "colorBrushImage"), i != 4) << i;
    }
    ChalkboardEffect board;
    board.setSourceImage (photo.get(), false);
    SettingsLoadNotes notes;
    LayerSettingsOptions options;
    options.notes = &notes;
    board.loadSettings (read, options);
    EXPECT_EQ (notes.leftOut.joinIntoString ("\n"), "the color brushing of the Fun Stuff object (object 5 of "
                                                    "12 on the board) is damaged and was left out");
    EXPECT_EQ (board.getItems().size(), static_cast<size_t> (objects));
}
