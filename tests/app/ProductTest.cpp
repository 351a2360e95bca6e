// The product's configuration of the frame: its settings files, its preview box and the photo
// opened into the working image.
#include "app/ChalkboardAppComponent.h"
#include "frame/FrameArtwork.h"
#include "frame/GenericAppDocument.h"
#include "frame/StaticImageLayer.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/LayerManager.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/KitArtwork.h"
#include "ui/SxWizardController.h"
#include "platform/SettingsFiles.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Each test gets a fresh temporary folder that stands in for the settings and data roots, and one
// component at a time, built by start() and kept in the fixture. The tests then drive that
// component directly, without a window or real input, and read the results back from its images,
// its layers and its settings.
class Product : public ::testing::Test
{
protected:
    // The roots must be redirected before a component exists, so that the paths it looks up from
    // its start-up on lie in the temporary folder.
    Product() { sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data")); }
    ~Product() override
    {
        // The component goes first, while the redirected roots still hold, so nothing it does
        // while closing can reach the real folders.
        component.reset();
        sx::paths::clearOverrideRoots();
    }

    // Takes ownership of the component. A second call in the same test destroys the one before, so
    // pointers taken from that one must not be used afterwards.
    void start (GenericAppComponent* made)
    {
        component.reset (made);
        component->startUp();
        component->setSize (1000, 700);
        component->getDocument()->setSize (800, 600);
    }

    // The size is part of the name, which lets a test rebuild the path and compare it with the
    // stored setting.
    juce::File writePhoto (int w, int h)
    {
        juce::Image image (juce::Image::RGB, w, h, true);
        juce::Graphics (image).fillAll (juce::Colours::teal);
        const auto file = folder.child ("photo-" + juce::String (w) + "x" + juce::String (h) + ".png");
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    // Tells only that the component is no longer busy, not that anything was drawn; a test that
    // needs a picture checks for it separately.
    bool waitForRender()
    {
        return sxtest::waitUntil ([this] { return !component->isBusy(); }, sxtest::hangLimitMs, 5);
    }

    // Declared first, so JUCE is running before the other members are made and shuts down after
    // them.
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    std::unique_ptr<GenericAppComponent> component;
};
} // namespace

TEST_F (Product, SettingsFilesAreNamedAfterTheProduct)
{
    start (new ChalkboardAppComponent());
    sx::saveSettings (*component->getSettings());
    component->getDefaultSettings()->getUserSettings()->setValue ("startupLayerSettings", "");
    sx::saveSettings (*component->getDefaultSettings());
    // The names are written out here instead of taken from the product's constant, so a renamed
    // product fails this test.
    const auto settings = folder.child ("config").getChildFile ("Slatecraft");
    EXPECT_TRUE (settings.getChildFile ("Slatecraft.plist").existsAsFile());
    EXPECT_TRUE (settings.getChildFile ("Slatecraft_DefaultLayerSettings.plist").existsAsFile());
}

// The longer side fills the box and the shorter follows, rounded down: 640 x 480 in a box of 1201
// gives 1201 * 480 / 640 = 900.75, so 900. Photos smaller than the box are enlarged, and the plain
// frame's box is 1301.
TEST_F (Product, PhotoIsFittedIntoThePreviewBox)
{
    const struct
    {
        bool product;
        int w, h, expectedW, expectedH;
    } cases[] = {
        {true, 1600, 1600, 1201, 1201},
        {false, 1600, 1600, 1301, 1301},
        {true, 640, 480, 1201, 900},
        {true, 300, 400, 900, 1201},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        start (c.product ? new ChalkboardAppComponent() : new GenericAppComponent());
        component->openImage (writePhoto (c.w, c.h), false);
        ASSERT_NE (component->getWorkingImage(), nullptr);
        EXPECT_EQ (component->getWorkingImage()->width, c.expectedW);
        EXPECT_EQ (component->getWorkingImage()->height, c.expectedH);
        EXPECT_EQ (component->getOriginalImage()->width, c.w);
        auto* photo = dynamic_cast<StaticImageLayer*> (component->getLayerManager()->getLayer (0));
        ASSERT_NE (photo, nullptr);
        // The bottom layer must hold the very same image object as the component, not an equal
        // copy.
        EXPECT_EQ (photo->getImage(), component->getWorkingImage());
        EXPECT_TRUE (waitForRender());
        EXPECT_NE (component->getDocument()->getImage(), nullptr);
        EXPECT_EQ (component->getUserSettings()->getValue ("ImagePath"),
                   folder.child ("photo-" + juce::String (c.w) + "x" + juce::String (c.h) + ".png")
                       .getFullPathName());
    }
}

TEST_F (Product, APhotoThatCannotBeReadKeepsTheDocument)
{
    start (new ChalkboardAppComponent());
    const auto good = writePhoto (64, 48);
    component->openImage (good, false);
    ASSERT_TRUE (waitForRender());
    // Kept as an address: if either failed opening below replaced the working image, the
    // comparison would show it.
    SxImageRgbaBytes* working = component->getWorkingImage();

    const auto broken = folder.child ("broken.jpg");
    broken.replaceWithText ("not a picture");
    component->openImage (broken, false);
    component->openImage (folder.child ("missing.png"), false);
    EXPECT_EQ (component->getWorkingImage(), working);
    EXPECT_EQ (component->getUserSettings()->getValue ("ImagePath"), good.getFullPathName());
}

namespace
{
// The product without its effect (no built-in presets to write), for its interface alone.
class BareProduct : public ChalkboardAppComponent
{
public:
    void createEffectLayers() override {}
};

// Counts direct children only, whether or not they are still modal.
int tipsOverlays (juce::Component& parent)
{
    int n = 0;
    for (auto* child : parent.getChildren())
        n += dynamic_cast<SxWizardController*> (child) != nullptr ? 1 : 0;
    return n;
}
} // namespace

TEST_F (Product, StartUpTipsShowOnceAndProductTipsForceThem)
{
    start (new BareProduct());
    auto& product = static_cast<BareProduct&> (*component);
    product.buildInterface();
    const auto picture = sxKitArtwork (sx::frameart::startupTips);
    EXPECT_EQ (picture.getWidth(), 1200);
    EXPECT_EQ (picture.getHeight(), 1336);

    const auto key = SxWizardController::settingKey (ChalkboardAppComponent::kTipsName);
    product.showStartupTips (false);
    EXPECT_EQ (tipsOverlays (product), 1);
    // The fallback is true, so this passes only if showing the tips has stored false under the
    // key.
    EXPECT_FALSE (product.getUserSettings()->getBoolValue (key, true));
    // Seen once: the first photo's call shows nothing more.
    product.showStartupTips (false);
    EXPECT_EQ (tipsOverlays (product), 1);
    // "Product Tips" (the info button and the Help menu) shows them again.
    ASSERT_TRUE (product.hasProductTips());
    // A bare component with the button's name is enough to take the place of the real button in
    // this call.
    juce::Component info ("infoButton");
    product.controlChanged (&info);
    // The first overlay was never dismissed, so the forced one makes two.
    EXPECT_EQ (tipsOverlays (product), 2);
    for (auto* child : product.getChildren())
        if (auto* tips = dynamic_cast<SxWizardController*> (child))
            tips->exitModalState (0);
}
