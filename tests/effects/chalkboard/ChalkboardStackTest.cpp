// The effect inside a layer stack: edits that replace its objects wait for a running pass, and a
// new working image keeps or replaces the objects.
#include "SyntheticPack.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "model/LayerManager.h"
#include "imaging/SxPropertySet.h"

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
