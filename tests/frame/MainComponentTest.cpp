// The main component's start-up, settings files, host codes, controls and the frame timers.
#include "FrameFixture.h"

#include "frame/FrameHelpers.h"
#include "frame/RenderThread.h"
#include "platform/SettingsFiles.h"

using sxtest::FrameFixture;

namespace
{
// Stands in for the component in these tests: the preset, photo and thumbnail hooks only count
// their calls, so a test can tell from the counters whether a timer reached its work. The timer
// callback itself still runs the real code.
class Probe : public GenericAppComponent
{
public:
    void timerCallback (int id) override
    {
        // The id is noted before the base class handles it, so a tick counts even when the handler
        // decides to skip its work or stops the timer.
        fired.push_back (id);
        GenericAppComponent::timerCallback (id);
    }
    void loadPendingPreset() override { ++presetLoads; }
    void reapplyPhotosAdjustments() override { ++reapplies; }
    bool rendersPresetThumbnails() const override { return thumbnails; }
    void startPresetThumbnailRenderer() override { ++thumbnailStarts; }
    int count (int id) const { return static_cast<int> (std::count (fired.begin(), fired.end(), id)); }

    std::vector<int> fired;
    int presetLoads = 0, reapplies = 0, thumbnailStarts = 0;
    bool thumbnails = false;
};

// The using-declaration makes the inherited flag public, so the test can read the same flag that
// the base class sets.
struct SelectableTool : SxTool
{
    SelectableTool() : SxTool ("selectableTool", {}, {}, {}) {}
    using SxTool::selected;
};
} // namespace

class MainComponent : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new Probe(); }
    // The cast is unchecked and holds only while main was made by createComponent(); a test that
    // replaces main has to go through that method again.
    Probe& probe() { return static_cast<Probe&> (*main); }
    static void pumpFor (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
};

TEST_F (MainComponent, StartUpKeepsTwoSettingsFilesAndRecordsTheVersion)
{
    auto* values = main->getUserSettings();
    ASSERT_NE (values, nullptr);
    EXPECT_EQ (values->getIntValue ("lastVersionNumber"), GenericAppComponent::kVersionNumber);
    // On a first start there is no stored version, so the value is 0 although the settings already
    // hold the current number: the old value is taken before the new one overwrites it.
    EXPECT_EQ (main->getLastVersionNumber(), 0);
    sx::saveSettings (*main->getSettings());
    main->getDefaultSettings()->getUserSettings()->setValue ("startupLayerSettings", "x");
    sx::saveSettings (*main->getDefaultSettings());

    const auto folder = sx::paths::settingsFolder ("Brightwell");
    const auto file = folder.getChildFile ("Brightwell.plist");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Brightwell_DefaultLayerSettings.plist").existsAsFile());
    // The file is read as plain XML, not through the settings class, which pins the format on
    // disk: a PROPERTIES root with VALUE children carrying name and val.
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    auto* entry = xml->getChildByAttribute ("name", "lastVersionNumber");
    ASSERT_NE (entry, nullptr);
    EXPECT_TRUE (entry->hasTagName ("VALUE"));
    EXPECT_EQ (entry->getStringAttribute ("val"), "69120");

    // The next start reads the version that ran last.
    values->setValue ("useImageLocation", false);
    sx::saveSettings (*main->getSettings());
    // The argument is evaluated first, so the second component is constructed while the first
    // still exists; the first is destroyed before startUp() runs on the new one.
    main.reset (createComponent());
    main->startUp();
    EXPECT_EQ (main->getLastVersionNumber(), 69120);
    EXPECT_FALSE (main->useImageLocation);
}

TEST_F (MainComponent, QuitRemovesTheTemporaryPhoto)
{
    SxImageRgbaBytes photo (4, 3);
    // No photo is opened here: a file of this name is enough to show that quitting removes it.
    ASSERT_TRUE (photo.saveToTempFile ("origBeforeEdit.tmp"));
    EXPECT_TRUE (main->requestQuit());
    EXPECT_TRUE (main->quitRequested);
    EXPECT_FALSE (SxImageRgbaBytes::tempFile ("origBeforeEdit.tmp").exists());
}

TEST_F (MainComponent, ControlsFollowThePhotoAndTheModalPanels)
{
    // These buttons live on the test's stack while main keeps plain pointers to them, so both
    // pointers are cleared at the end, before the buttons go.
    juce::TextButton crop, getPhoto;
    main->frameControls = {&crop};
    main->getPhotoButton = &getPhoto;

    main->disableControls();
    EXPECT_FALSE (crop.isEnabled());
    EXPECT_TRUE (getPhoto.isEnabled());
    main->enableControls(); // no photo yet: nothing
    EXPECT_FALSE (crop.isEnabled());

    loadPhoto (40, 30, 40, 30);
    main->enableControls();
    EXPECT_TRUE (crop.isEnabled());

    juce::Component first, second;
    main->showModalPanel (&first, true);
    main->showModalPanel (&second, false);
    EXPECT_FALSE (crop.isEnabled());
    // Closing runs from the last panel to the first. The controls and the alert sound come back
    // with the last panel closed, not with each one.
    main->closeModalPanel (&second);
    EXPECT_FALSE (crop.isEnabled()); // another panel is still up
    EXPECT_FALSE (main->isAlertSoundEnabled);
    main->closeModalPanel (&first);
    EXPECT_TRUE (crop.isEnabled());
    EXPECT_TRUE (main->isAlertSoundEnabled);
    main->frameControls.clear();
    main->getPhotoButton = nullptr;
}

TEST_F (MainComponent, ActiveToolIsSelectedAndHandedToTheCanvas)
{
    SelectableTool a, b;
    main->setActiveTool (&a);
    EXPECT_TRUE (a.selected);
    EXPECT_EQ (main->getDocument()->currentTool, &a);
    main->setActiveTool (&b);
    EXPECT_FALSE (a.selected);
    EXPECT_TRUE (b.selected);
    // Besides checking the deselection, this takes the stack-allocated tools out of main and the
    // canvas before they are destroyed.
    main->setActiveTool (nullptr);
    EXPECT_FALSE (b.selected);
    EXPECT_EQ (main->getDocument()->currentTool, nullptr);
    EXPECT_EQ (main->getActiveTool(), nullptr);
}

TEST_F (MainComponent, FrameTimersFireOnceAndSkipPresetLoadsWhileRendering)
{
    // An id without a handler fires once and is stopped.
    main->startTimer (4242, 5);
    EXPECT_TRUE (pumpUntil ([this] { return probe().count (4242) > 0; }));
    // At a 5 ms interval a timer left running would tick about 30 times in this time, so a count
    // of 1 shows that it was stopped.
    pumpFor (150);
    EXPECT_EQ (probe().count (4242), 1);

    // A chosen preset is not loaded while a preview renders; later it is.
    loadPhoto (40, 30, 40, 30);
    // Closing the effect's gate holds the render in the middle, so the timer ticks while the
    // component is certainly busy. Opening it again lets the render finish.
    effect->open = false;
    main->rerender();
    waitUntilRenderHeld();
    main->startTimer (GenericAppComponent::kTimerPresetLoad, 5);
    pumpUntil ([this] { return probe().count (GenericAppComponent::kTimerPresetLoad) > 0; });
    EXPECT_EQ (probe().presetLoads, 0);
    effect->open = true;
    ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    main->startTimer (GenericAppComponent::kTimerPresetLoad, 5);
    pumpUntil ([this] { return probe().presetLoads > 0; });
    EXPECT_EQ (probe().presetLoads, 1);

    // In the Photos editing mode the first completed render re-applies the earlier edit, once.
    main->hostCode = 8;
    // Two completed renders are reported, but only the first may start the re-apply; the wait
    // afterwards gives a second one time to show up.
    main->renderComplete();
    main->renderComplete();
    EXPECT_TRUE (pumpUntil ([this] { return probe().reapplies > 0; }));
    pumpFor (300);
    EXPECT_EQ (probe().reapplies, 1);
    main->hostCode = 0;
}

TEST_F (MainComponent, ThumbnailTimerRetriesUntilAPhotoIsShown)
{
    main->startTimer (GenericAppComponent::kTimerPresetThumbnails, 5);
    EXPECT_TRUE (
        pumpUntil ([this] { return probe().count (GenericAppComponent::kTimerPresetThumbnails) > 0; }));
    pumpFor (100);
    EXPECT_EQ (probe().count (GenericAppComponent::kTimerPresetThumbnails), 1); // switch off: stopped

    // With the switch on, a tick that finds no photo keeps the timer going instead of stopping it,
    // so the count climbs while no renderer is started.
    probe().thumbnails = true;
    main->startTimer (GenericAppComponent::kTimerPresetThumbnails, 5);
    // Retried every 100 ms (waited for: a busy machine runs the timer late, never early).
    EXPECT_TRUE (
        pumpUntil ([this] { return probe().count (GenericAppComponent::kTimerPresetThumbnails) >= 3; }));
    EXPECT_EQ (probe().thumbnailStarts, 0);

    // The timer from above is still running and is not started again: its next tick finds the
    // photo, starts the renderer once and then stops the timer.
    loadPhoto (40, 30, 40, 30);
    main->enableControls();
    pumpUntil ([this] { return probe().thumbnailStarts > 0; });
    EXPECT_EQ (probe().thumbnailStarts, 1);
    EXPECT_FALSE (main->isTimerRunning (GenericAppComponent::kTimerPresetThumbnails));
}

TEST (FrameHelpers, ClassNamesAndTimingText)
{
    // The type names start with the length of the class name, as the Itanium C++ ABI writes them.
    // How many characters to drop follows from the length of the whole text: one of 6, two of 12,
    // three of 102, as the run of x without any digits shows.
    EXPECT_EQ (classNameFromTypeName ("5Layer"), "Layer");
    EXPECT_EQ (classNameFromTypeName ("16StaticImageLayer"), "StaticImageLayer");
    EXPECT_EQ (classNameFromTypeName ("10LayerAbcde"), "LayerAbcde"); // 12 characters: two dropped
    EXPECT_EQ (classNameFromTypeName (juce::String::repeatedString ("x", 102)),
               juce::String::repeatedString ("x", 99));
    EXPECT_EQ (classNameFromTypeName (""), "");
    EXPECT_EQ (formatElapsed (1.5, "Render Complete"), "Total: 1.500000 Render Complete");
    EXPECT_EQ (getNumCpusCached(), juce::SystemStats::getNumCpus());
}

TEST_F (MainComponent, EffectsOfTheCategoryEnterTheStackAsLayerOne)
{
    // The test keeps ownership of the prototype while main puts the same object, not a copy, into
    // the stack. Main must therefore be gone before this pointer deletes it.
    auto prototype = std::make_unique<sxtest::CountingLayer> ("Effect");
    main->addEffectPrototype (prototype.get());
    ASSERT_EQ (main->getCategories().size(), 1u);
    EXPECT_EQ (main->getCategories()[0].name, "Brightwell");
    EXPECT_EQ (main->getCategories()[0].image.getWidth(), 128);

    main->showEffect (0, false); // no photo layer yet: nothing
    EXPECT_EQ (manager().getLayerCount(), 0);

    SxImageRef<SxImageRgbaBytes> working (new SxImageRgbaBytes (40, 30));
    main->setPhotoImages (working, working);
    // The photo has to be layer 0 before an effect can be shown, since the effect goes in at index
    // 1.
    photo = new StaticImageLayer();
    photo->setImage (working.get());
    manager().appendLayer (photo);

    main->showEffect (0, true);
    EXPECT_EQ (manager().getLayer (1), prototype.get());
    EXPECT_TRUE (prototype->isSelected());
    ASSERT_NE (getRunningRenderThread(), nullptr); // the flag asked for a render
    ASSERT_TRUE (pumpUntil ([this] { return !main->isBusy(); }));
    EXPECT_EQ (prototype->renders, 1);

    main->showEffect (0, true); // already shown: no render
    EXPECT_EQ (getRunningRenderThread(), nullptr);
    EXPECT_EQ (prototype->renders, 1);
    main.reset(); // takes the prototype out of the stack before deleting the layers
}
