// The preset-thumbnail renderer, switched on in a test product: once a photo is open, timer 3005
// renders every preset of the style browser over it on a worker and the browser shows the
// thumbnails; a new photo stops the worker at once, nothing it rendered for the old photo reaches
// the browser, and the new photo's thumbnails follow.
#include "FrameFixture.h"
#include "TintLayer.h"

#include "frame/PresetThumbnailRenderer.h"
#include "model/LayerRegistry.h"
#include "panels/PresetManager.h"
#include "support/RefusedThreads.h"

using sxtest::FrameFixture;
using sxtest::TintLayer;

namespace
{
class ThumbnailProduct : public GenericAppComponent
{
public:
    bool rendersPresetThumbnails() const override { return true; }
    void fireThumbnailTimer() { timerCallback (kTimerPresetThumbnails); }
    juce::Thread* worker() const { return getWorkerThread(); }
};

class PresetThumbnails : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new ThumbnailProduct(); }
    ThumbnailProduct& product() { return static_cast<ThumbnailProduct&> (*main); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        main->buildInterface();
        main->setSize (1024, 700);
        main->addEffectPrototype (&prototype);
    }
    void TearDown() override
    {
        TintLayer::holdPreviews = false;
        FrameFixture::TearDown();
        // The effect keeps its pages until its controls are removed (the product's lives for good).
        prototype.removeControls();
    }

    juce::File writePhoto (const juce::String& name, juce::Colour colour)
    {
        juce::Image image (juce::Image::RGB, 600, 400, true);
        juce::Graphics (image).fillAll (colour);
        const auto file = folder.child (name);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    void writePreset (const juce::String& name, int tint)
    {
        SxPropertySet set;
        set.setInt ("tint", tint);
        main->getPresetFolder().createDirectory();
        ASSERT_TRUE (main->getPresetFolder().getChildFile (name + ".pre").replaceWithText (set.createXml()->toString()));
    }

    void openAndWait (const juce::File& photo)
    {
        main->openImage (photo, false);
        ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
        // The test starts the renderer itself, once the presets are there.
        main->stopTimer (GenericAppComponent::kTimerPresetThumbnails);
    }

    juce::File preset (const juce::String& name) { return main->getPresetFolder().getChildFile (name + ".pre"); }
    PresetImageList& list() { return *main->getPresetBrowser()->imageList; }
    juce::Image thumbnail (const juce::String& name) { return list().thumbnailFor (preset (name)); }
    // The colour of a rendered thumbnail (null colour when none shows).
    juce::Colour thumbnailColour (const juce::String& name)
    {
        for (auto* rendered : list().renderedPreviews)
            if (rendered->path == preset (name).getFullPathName())
                return rendered->image.getPixelAt (rendered->image.getWidth() / 2, rendered->image.getHeight() / 2);
        return {};
    }

    TintLayer prototype;
};
} // namespace

TEST_F (PresetThumbnails, EveryPresetIsRenderedOverTheOpenPhoto)
{
    openAndWait (writePhoto ("blue.png", juce::Colour (0, 0, 255)));
    writePreset ("Warm", 200);
    writePreset ("Pale", 20);
    main->getPresetBrowser()->buildComponents();
    ASSERT_EQ (list().presetFiles.size(), 2);

    product().fireThumbnailTimer();
    ASSERT_NE (product().worker(), nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return list().renderedPreviews.size() == 2; }));
    // A copy of the 1301 x 866 working image fitted into 300 x 300, with each preset's look.
    for (const auto& [name, tint] : {std::pair{"Warm", 200}, std::pair{"Pale", 20}})
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (thumbnail (name).getWidth(), 300);
        EXPECT_EQ (thumbnail (name).getHeight(), 199);
        EXPECT_EQ (thumbnailColour (name), juce::Colour (static_cast<juce::uint8> (tint), 0, 255));
    }
    // The document's effect kept its own look.
    EXPECT_EQ (prototype.tint, 0);
    ASSERT_TRUE (pumpUntil ([this]
                            {
                                auto* worker = dynamic_cast<RenderPresetImagePreviewsThread*> (product().worker());
                                return worker != nullptr && worker->hasFinished();
                            }));

    // Once rendered, a preset is not rendered again for the same photo.
    product().fireThumbnailTimer();
    EXPECT_EQ (product().worker(), nullptr);
}

// Without a thread for the renderer nothing is held for it and the renderer is tried again a while
// later: the thumbnails come once a thread can be made (they were left undrawn until the next photo
// or preset change).
TEST_F (PresetThumbnails, WithoutAThreadTheThumbnailsComeOnceOneCanBeMade)
{
    openAndWait (writePhoto ("blue.png", juce::Colour (0, 0, 255)));
    writePreset ("Warm", 200);
    main->getPresetBrowser()->buildComponents();
    {
        const sxtest::RefusedThreads refused;
        product().fireThumbnailTimer();
        EXPECT_EQ (product().worker(), nullptr) << "a worker that never started is held";
        EXPECT_TRUE (main->isTimerRunning (GenericAppComponent::kTimerPresetThumbnails)) << "not tried again";
    }
    ASSERT_TRUE (pumpUntil ([this] { return list().renderedPreviews.size() == 1; }));
    EXPECT_EQ (thumbnailColour ("Warm"), juce::Colour (200, 0, 255));
}

TEST_F (PresetThumbnails, ANewPhotoStopsTheWorkerAndItsThumbnailsFollowTheNewPhoto)
{
    openAndWait (writePhoto ("blue.png", juce::Colour (0, 0, 255)));
    for (int i = 0; i < 6; ++i)
        writePreset ("Look " + juce::String (i), 100 + i);
    main->getPresetBrowser()->buildComponents();
    ASSERT_EQ (list().presetFiles.size(), 6);

    // The worker is held inside its first thumbnail of the blue photo.
    TintLayer::holdPreviews = true;
    const int heldBefore = TintLayer::heldRenders.load();
    product().fireThumbnailTimer();
    ASSERT_NE (product().worker(), nullptr);
    ASSERT_TRUE (pumpUntil ([heldBefore] { return TintLayer::heldRenders.load() > heldBefore; }));

    // Opening the next photo stops it there (waiting for the one thumbnail it is on).
    main->openImage (writePhoto ("green.png", juce::Colour (0, 255, 0)), false);
    EXPECT_EQ (product().worker(), nullptr);
    EXPECT_TRUE (list().renderedPreviews.isEmpty());
    TintLayer::holdPreviews = false;

    // Timer 3005 then renders the green photo's thumbnails; the blue one never shows.
    ASSERT_TRUE (pumpUntil ([this] { return list().renderedPreviews.size() == 6; }));
    pumpUntil ([] { return false; }, 100);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (thumbnailColour ("Look " + juce::String (i)), juce::Colour (static_cast<juce::uint8> (100 + i), 255, 0))
            << i;
}
