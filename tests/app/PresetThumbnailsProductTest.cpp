// The preset-thumbnail renderer in a test product that switches it on, with the chalkboard effect
// and its built-in presets: once a photo is open the style browser shows each preset rendered over
// that photo (in place of the thumbnail stored with it), and the next photo stops the worker and
// starts over with that photo.
#include "ProductWindowFixture.h"
#include "frame/PresetThumbnailRenderer.h"
#include "panels/PresetManager.h"
#include "support/CameraPhoto.h"
#include "ui/SxWizardController.h"

namespace
{
class ThumbnailProduct : public sxtest::ApplyRecordingComponent
{
public:
    bool rendersPresetThumbnails() const override { return true; }
    RenderPresetImagePreviewsThread* worker() const
    {
        return dynamic_cast<RenderPresetImagePreviewsThread*> (getWorkerThread());
    }
};

class ThumbnailApp : public ChalkboardApp
{
public:
    GenericAppComponent* createMainComponent() override { return new ThumbnailProduct(); }
};

using PresetThumbnailsProduct = sxtest::ProductWindowFixture;

SxWizardController* tipsShown (juce::Component& main)
{
    for (auto* child : main.getChildren())
        if (auto* tips = dynamic_cast<SxWizardController*> (child); tips != nullptr && tips->isCurrentlyModal (false))
            return tips;
    return nullptr;
}
} // namespace

TEST_F (PresetThumbnailsProduct, TheBuiltInPresetsAreRenderedOverTheOpenPhoto)
{
    app = std::make_unique<ThumbnailApp>();
    app->initialise ({});
    auto* main = dynamic_cast<ThumbnailProduct*> (app->getMainComponent());
    ASSERT_NE (main, nullptr);
    auto* browser = main->getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_NE (browser->imageList, nullptr);
    ASSERT_TRUE (pumpUntil ([browser] { return browser->imageList->presetFiles.size() > 0; }));
    const int presets = browser->imageList->presetFiles.size();
    const auto stored = browser->imageList->thumbnailFor (browser->imageList->presetFiles[0]);

    main->openImage (sxtest::writeCameraPhoto (folder.child ("garden.jpg"), 400, 300, "2018:05:04 03:02:01"), false);
    // The start-up tips the first photo brings keep the controls (and the renderer) waiting.
    pumpUntil ([main] { return tipsShown (*main) != nullptr; });
    if (auto* tips = tipsShown (*main))
        tips->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([main] { return main->worker() != nullptr; })) << "timer 3005 starts it";
    // The worker goes through the presets in the browser's order; the first few show the rule (every
    // preset of a stack is rendered in the frame's own test), and the sanitizer runs stay short.
    const int firstFew = std::min (presets, 3);
    ASSERT_TRUE (pumpUntil ([browser, firstFew] { return browser->imageList->renderedPreviews.size() >= firstFew; }));
    for (auto* rendered : browser->imageList->renderedPreviews)
    {
        SCOPED_TRACE (rendered->path);
        // The 1201 x 900 working image fitted into 300 x 300.
        EXPECT_EQ (rendered->image.getWidth(), 300);
        EXPECT_EQ (rendered->image.getHeight(), 225);
    }
    const auto shown = browser->imageList->thumbnailFor (browser->imageList->presetFiles[0]);
    EXPECT_EQ (shown.getWidth(), 300);
    EXPECT_NE (shown.getBounds(), stored.getBounds()) << "the rendered thumbnail, not the stored one";

    // The next photo stops the worker; its thumbnails come anew.
    main->openImage (sxtest::writeCameraPhoto (folder.child ("street.jpg"), 300, 400, "2019:06:05 04:03:02"), false);
    EXPECT_EQ (main->worker(), nullptr);
    EXPECT_TRUE (browser->imageList->renderedPreviews.isEmpty());
    ASSERT_TRUE (pumpUntil ([browser] { return browser->imageList->renderedPreviews.size() > 0; }));
    EXPECT_EQ (browser->imageList->renderedPreviews[0]->image.getWidth(), 225);
    EXPECT_EQ (browser->imageList->renderedPreviews[0]->image.getHeight(), 300);
}
