// The start-up look of layered mode, in a test product that offers "Define Current Settings as
// Defaults" and "Reset Default Settings": a new photo starts from a new stack with the stored look,
// or with the first effect when none is stored; a crop keeps the stack. The softened working
// image of a product that asks for it.
#include "FrameFixture.h"
#include "TintLayer.h"

#include "frame/GenericAppComponentLayers.h"
#include "model/LayerRegistry.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "ui/SxAlertComponent.h"

using sxtest::FrameFixture;
using sxtest::TintLayer;

namespace
{
class DefaultsProduct : public GenericAppComponentLayers
{
public:
    bool isLayeredMode() const override { return true; }
    bool hasDefaultSettingsMenu() const override { return true; }
};

class SoftenedProduct : public GenericAppComponent
{
public:
    bool isWorkingImageSoftened() const override { return true; }
};

class StartupSettings : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new DefaultsProduct(); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        prototype = new TintLayer();
        registerLayerPrototype (prototype);
        main->addEffectPrototype (prototype);
    }
    void TearDown() override
    {
        FrameFixture::TearDown();
        // The effect keeps its pages until its controls are removed (the product's lives for good).
        prototype->removeControls();
        clearLayerPrototypes();
    }

    juce::File writePhoto (const juce::String& name, int width = 60, int height = 40)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::teal);
        g.setColour (juce::Colours::white);
        g.fillRect (width / 2, 0, width - width / 2, height);
        const auto file = folder.child (name);
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }

    void open (const juce::String& name)
    {
        main->openImage (writePhoto (name), false);
        ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    }

    void command (int id)
    {
        EXPECT_TRUE (main->perform (juce::ApplicationCommandTarget::InvocationInfo (id)));
        // The "Default Settings" notice is not under test.
        main->stopTimer (GenericAppComponent::kTimerDefaultSettingsNotice);
    }

    TintLayer* effectLayer() { return dynamic_cast<TintLayer*> (manager().getLayer (1)); }

    TintLayer* prototype = nullptr;
};
} // namespace

TEST_F (StartupSettings, TheDefinedLookComesBackOnTheNextPhotoUntilItIsReset)
{
    open ("first.png");
    ASSERT_EQ (manager().getLayerCount(), 2);
    ASSERT_EQ (effectLayer(), prototype) << "without stored settings the first effect shows";

    prototype->tint = 123;
    command (GenericAppComponent::kCommandDefineDefaults);
    EXPECT_TRUE (main->getDefaultSettings()->getUserSettings()->containsKey ("startupLayerSettings"));
    prototype->tint = 7;

    // The next photo: a new stack holding the stored look (a new layer, not the prototype).
    open ("second.png");
    ASSERT_EQ (manager().getLayerCount(), 2);
    ASSERT_NE (effectLayer(), nullptr);
    EXPECT_NE (effectLayer(), prototype);
    EXPECT_EQ (effectLayer()->tint, 123);
    const auto* shown = main->getDocument()->getImage();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (sxRed (shown->getPixel (1, 1)), 123) << "the stored look is rendered";

    // A crop keeps the stack as it is.
    Layer* kept = effectLayer();
    main->setupLayersForNewImage (true);
    ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    EXPECT_EQ (effectLayer(), kept);
    EXPECT_EQ (manager().getLayerCount(), 2);

    // Reset: the next photo starts from the first effect again.
    command (GenericAppComponent::kCommandResetDefaults);
    EXPECT_FALSE (main->getDefaultSettings()->getUserSettings()->containsKey ("startupLayerSettings"));
    open ("third.png");
    ASSERT_EQ (manager().getLayerCount(), 2);
    EXPECT_EQ (effectLayer(), prototype);
    EXPECT_EQ (effectLayer()->tint, 7);
}

TEST_F (StartupSettings, DefiningTheLookOnAFullDiskSaysItCannotBeSavedAndKeepsTheStoredOne)
{
    open ("first.png");
    prototype->tint = 123;
    command (GenericAppComponent::kCommandDefineDefaults);
    auto& defaults = *main->getDefaultSettings()->getUserSettings();
    const auto file = defaults.getFile();
    const auto old = file.loadFileAsString();
    ASSERT_TRUE (old.contains ("startupLayerSettings"));

    prototype->tint = 45;
    sxtest::LogCapture log;
    {
        sxtest::FileSizeLimit disk (100);
        ASSERT_TRUE (disk.isSet());
        EXPECT_TRUE (main->perform (
            juce::ApplicationCommandTarget::InvocationInfo (GenericAppComponent::kCommandDefineDefaults)));
    }
    EXPECT_EQ (file.loadFileAsString(), old);
    EXPECT_TRUE (defaults.needsToBeSaved());
    // The person hears that the look was not saved, and not that it was.
    EXPECT_TRUE (log.mentions ("Cannot Save Default Settings: "));
    int alerts = 0;
    for (auto* child : main->getChildren())
        alerts += dynamic_cast<SxAlertComponent*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (alerts, 1);
    EXPECT_FALSE (main->isTimerRunning (GenericAppComponent::kTimerDefaultSettingsNotice));

    // With room again, the look defined next is the one on the disk.
    prototype->tint = 67;
    command (GenericAppComponent::kCommandDefineDefaults);
    juce::PropertiesFile::Options readOnly;
    readOnly.doNotSave = true;
    const sx::SettingsFile onDisk (file, readOnly);
    EXPECT_EQ (onDisk.getValue ("startupLayerSettings"), defaults.getValue ("startupLayerSettings"));
    EXPECT_NE (file.loadFileAsString(), old);
}

TEST_F (StartupSettings, StoredSettingsAreIgnoredWhereTheProductOffersNoDefaults)
{
    // A layered product without the commands, and one with them but a damaged stored value.
    struct NoDefaults : DefaultsProduct
    {
        bool hasDefaultSettingsMenu() const override { return false; }
    };
    for (const bool offered : {false, true})
    {
        SCOPED_TRACE (offered ? "damaged value" : "not offered");
        // The effect leaves the previous component's stack before that stack goes.
        manager().detachLayer (prototype);
        prototype->setManager (nullptr);
        main.reset (offered ? new DefaultsProduct() : new NoDefaults());
        main->startUp();
        main->setSize (1000, 700);
        main->getDocument()->setSize (800, 600);
        main->addEffectPrototype (prototype);
        main->getDefaultSettings()->getUserSettings()->setValue (
            "startupLayerSettings", offered ? juce::String ("<plist><dict><key>LayerCount") : juce::String ("<plist/>"));
        prototype->tint = 55;
        open ("photo.png");
        EXPECT_EQ (effectLayer(), prototype);
        EXPECT_EQ (prototype->tint, 55);
    }
}

TEST (SoftenedWorkingImage, AProductThatAsksForItGetsASoftenedWorkingImage)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
    // A hard black-to-white edge down the middle of the photo.
    juce::Image image (juce::Image::RGB, 1301, 1301, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.fillRect (651, 0, 650, 1301);
    const auto file = folder.child ("edge.png");
    {
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    for (const bool softened : {false, true})
    {
        SCOPED_TRACE (softened ? "softened" : "plain");
        std::unique_ptr<GenericAppComponent> main (softened ? new SoftenedProduct() : new GenericAppComponent());
        main->startUp();
        main->openImage (file, false);
        auto* working = main->getWorkingImage();
        ASSERT_NE (working, nullptr);
        ASSERT_EQ (working->width, 1301);
        // The photo is drawn one to one: the edge stays hard unless the product softens it.
        const int left = sxRed (working->getPixel (650, 600)), right = sxRed (working->getPixel (651, 600));
        EXPECT_EQ (left > 0, softened);
        EXPECT_EQ (right < 255, softened);
        // Far from the edge nothing changes.
        EXPECT_EQ (sxRed (working->getPixel (100, 600)), 0);
        main.reset();
    }
    sx::paths::clearOverrideRoots();
}
