// The frame with its preset switches on, as a product that turns them on would run it: the category
// browser in project mode saving real project files (asking before it replaces one), and the
// layered mode's presets: a layer preset (".prel") saved from the selected layers and added back,
// a whole-stack preset, and damaged or oversized layer presets refused with a message.
#include "FrameFixture.h"
#include "frame/RenderThread.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/ResourcePack.h"
#include "imaging/ResourcePackWriter.h"
#include "model/LayerRegistry.h"
#include "model/SettingsLoadNotes.h"
#include "model/SubLayerStorage.h"
#include "panels/PresetManagerCategory.h"

namespace
{
class SwitchedProduct : public GenericAppComponent
{
public:
    bool usesPresetCategories() const override { return categories; }
    bool isPresetBrowserOptionOn() const override { return projects; }
    bool isLayeredMode() const override { return layered; }
    juce::StringArray getExtraPresetList() override { return extraPresets; }
    void askToReplaceProject (const juce::String& name, std::function<void (bool)> answer) override
    {
        asked.add (name);
        answer (replace);
    }
    void askToReplacePreset (const juce::String& name, std::function<void (bool)> answer) override
    {
        asked.add (name);
        answer (replace);
    }
    void showErrorAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.add (title + ": " + message);
    }

    bool categories = true, projects = true, layered = false, replace = false;
    juce::StringArray asked, alerts, extraPresets;
};

// A layer that notes the part its stored settings say it left out (under "leftOut"), as a board
// notes an object that does not read, and refuses the settings that say why (under "refuse"), as a
// board refuses one of more objects than it holds.
class NotingLayer : public sxtest::CountingLayer
{
public:
    NotingLayer() : CountingLayer ("NotingLayer") {}
    Layer* createInstance() const override { return new NotingLayer(); }
    StoredSettingsRefusal storedSettingsRefusal (const SxPropertySet& set) const override
    {
        if (!set.containsKey ("refuse"))
            return {};
        return {"Too Many Things", set.getValue ("refuse")};
    }
    void loadSettings (const SxPropertySet& set, const LayerSettingsOptions& options) override
    {
        CountingLayer::loadSettings (set, options);
        if (options.notes != nullptr && set.containsKey ("leftOut"))
            options.notes->leftOut.add (set.getValue ("leftOut"));
    }
};

class PresetSwitches : public sxtest::FrameFixture
{
protected:
    // The resource pack, read once per process: the group "Moods" holds one built-in stack of two
    // layers and a picture.
    PresetSwitches()
    {
        SxPropertySet stack;
        stack.setInt ("LayerCount", 2);
        stack.setInt ("SelectedLayer", 2);
        stack.setString ("ClassName1", "GatedLayer");
        stack.setString ("ClassName2", "GatedLayer");
        juce::MemoryOutputStream preset;
        sx::writePresetContainer (preset, stack, {});
        const auto pack = folder.child ("pack.bin");
        juce::FileOutputStream out (pack);
        writeResourcePack (out, {{"Moods", {{"Two Layers.pre", preset.getMemoryBlock()}, {"Two Layers.jpg", {}}}}}, 0);
        sx::setResourcePackFile (pack);
    }

    GenericAppComponent* createComponent() override { return new SwitchedProduct(); }
    SwitchedProduct& product() { return static_cast<SwitchedProduct&> (*main); }

    void SetUp() override
    {
        FrameFixture::SetUp();
        registerLayerPrototype (new sxtest::CountingLayer ("GatedLayer"));
        loadPhoto (40, 30, 40, 30);
    }
    void TearDown() override
    {
        FrameFixture::TearDown();
        clearLayerPrototypes();
    }

    PresetManagerCategory* buildBrowser()
    {
        main->addAndMakeVisible (main->createPresetBrowser());
        return dynamic_cast<PresetManagerCategory*> (main->getPresetBrowser());
    }

    // A name entered into the naming dialog that the frame opened last.
    void enterName (const juce::String& name)
    {
        auto* dialog = dynamic_cast<SxNamingDialog*> (main->getChildComponent (main->getNumChildComponents() - 1));
        ASSERT_NE (dialog, nullptr);
        main->presetNameEntered (name, dialog);
        dialog->close (dialog->cancelButton);
        pumpUntil ([] { return false; }, 300); // the dialog slides away and deletes itself
    }

    // Chooses a preset file and waits until the frame has handled it (timer 300 in layered mode).
    void choose (const juce::File& file)
    {
        ASSERT_TRUE (pumpUntil ([&] { return idle(); }));
        main->presetSelected (file.getFullPathName());
        pumpUntil ([] { return false; }, 300);
        ASSERT_TRUE (pumpUntil ([&] { return idle(); }));
    }
    bool idle() const { return !main->isBusy() && getRunningRenderThread() == nullptr; }

    // A preset file of one layer of that class with those settings, its keys numbered index (1 in
    // a stack, 0 in a layer preset).
    juce::File writeOneLayerPreset (const char* fileName, const char* index, const char* className,
                                    const SxPropertySet& settings)
    {
        SxPropertySet body;
        body.setInt ("LayerCount", 1);
        body.setString ("ClassName" + juce::String (index), className);
        storeSettingsAsText (body, "EffectDictionary" + juce::String (index), settings);
        const auto file = getPresetRootFolder().getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (sx::writePresetContainer (out, body, {}));
        return file;
    }
};
} // namespace

TEST_F (PresetSwitches, TheSwitchesPickTheBrowser)
{
    struct Case
    {
        bool categories, projects, categoryBrowser, projectMode;
    };
    for (const auto& c : {Case{false, false, false, false}, Case{false, true, false, false},
                          Case{true, false, true, false}, Case{true, true, true, true}})
    {
        SCOPED_TRACE (juce::String ((int) c.categories) + juce::String ((int) c.projects));
        product().categories = c.categories;
        product().projects = c.projects;
        auto* browser = main->createPresetBrowser();
        main->addAndMakeVisible (browser); // deleted with the main component
        auto* categories = dynamic_cast<PresetManagerCategory*> (browser);
        EXPECT_EQ (categories != nullptr, c.categoryBrowser);
        if (categories != nullptr)
        {
            EXPECT_EQ (categories->projectMode, c.projectMode);
        }
    }
}

TEST_F (PresetSwitches, ProjectsAreWrittenWholeAndReplacedOnlyAfterAsking)
{
    getPresetRootFolder().getChildFile ("Chalk").createDirectory();
    auto* browser = buildBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_EQ (browser->effectStrip->texts.joinIntoString ("|"), "Projects|Chalk");
    const auto projects = getPresetRootFolder().getChildFile ("Projects");
    const auto trip = projects.getChildFile ("Trip.jhp");

    browser->saveProject ("Trip");
    ASSERT_TRUE (pumpUntil ([&] { return trip.existsAsFile() && !browser->isTimerRunning (1000); }));
    juce::String error;
    auto read = sx::project::readProjectFile (trip, error);
    ASSERT_TRUE (read.has_value()) << error;
    EXPECT_EQ (read->photo->width, 40);
    EXPECT_TRUE (product().asked.isEmpty());

    // Another photo under the same name: asked first; Cancel keeps the old project.
    SxImageRef<SxImageRgbaBytes> working (new SxImageRgbaBytes (50, 20));
    main->setPhotoImages (SxImageRef<SxImageRgbaBytes> (new SxImageRgbaBytes (50, 20)), working);
    photo->setImage (working.get());
    browser->saveProject ("Trip");
    pumpUntil ([&] { return !browser->isTimerRunning (1000) && product().asked.size() == 1; });
    EXPECT_EQ (product().asked.joinIntoString ("|"), "Trip");
    read = sx::project::readProjectFile (trip, error);
    ASSERT_TRUE (read.has_value()) << error;
    EXPECT_EQ (read->photo->width, 40);

    // OK replaces it in one step: the new project is whole and nothing else is left in the folder.
    product().replace = true;
    browser->saveProject ("Trip");
    ASSERT_TRUE (pumpUntil ([&] { return !browser->isTimerRunning (1000) && product().asked.size() == 2; }));
    pumpUntil ([] { return false; }, 200);
    read = sx::project::readProjectFile (trip, error);
    ASSERT_TRUE (read.has_value()) << error;
    EXPECT_EQ (read->photo->width, 50);
    EXPECT_EQ (projects.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (projects.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
    EXPECT_TRUE (product().alerts.isEmpty()) << product().alerts.joinIntoString ("\n");

    // Presets saved by the frame go into the category the browser shows.
    browser->selectCategoryByName ("Chalk");
    EXPECT_EQ (main->getPresetFolder(), getPresetRootFolder().getChildFile ("Chalk"));
    ASSERT_TRUE (main->savePreset ("Look", false));
    EXPECT_TRUE (getPresetRootFolder().getChildFile ("Chalk/Look.pre").existsAsFile());
}

TEST_F (PresetSwitches, LayerPresetsAreSavedAsPrelAndAddedBack)
{
    product().categories = false;
    product().layered = true;
    manager().selectLayer (effect, true);
    effect->loadSettings ([] { SxPropertySet s; s.setFloat ("layerOpacity", 0.25f); return s; }(), {});

    effect->entered = false;
    main->showSaveLayerPresetDialog();
    enterName ("Glow");
    const auto glow = getPresetRootFolder().getChildFile ("Glow.prel");
    ASSERT_TRUE (glow.existsAsFile()) << product().alerts.joinIntoString ("\n");
    // The layered save ran on the "Saving Preset..." window's worker (the thumbnail's pass with it).
    EXPECT_TRUE (effect->entered.load());
    const auto contents = sx::readPresetFile (glow);
    EXPECT_EQ (contents.layout, sx::PresetLayout::container);
    EXPECT_EQ (contents.settings.getValue ("LayerCount"), "1");
    EXPECT_EQ (contents.settings.getValue ("ClassName0"), "GatedLayer");
    EXPECT_TRUE (sx::readContainerThumbnail (glow).isValid());

    // Applied, it adds its layer on top, with its settings, as one undo step.
    choose (glow);
    ASSERT_EQ (manager().getLayerCount(), 3);
    EXPECT_EQ (manager().getLayer (2)->getClassName(), "GatedLayer");
    EXPECT_EQ (manager().getSelectedLayer(), manager().getLayer (2));
    SxPropertySet added;
    manager().getLayer (2)->saveSettings (added, {});
    EXPECT_FLOAT_EQ (added.getFloatValue ("layerOpacity", 0.0f), 0.25f);
    EXPECT_TRUE (product().alerts.isEmpty()) << product().alerts.joinIntoString ("\n");

    // Saving it again under that name asks first; a whole-stack preset of the same name replaces it.
    main->showSavePresetDialog();
    enterName ("Glow");
    EXPECT_EQ (product().asked.joinIntoString ("|"), "Glow");
    EXPECT_TRUE (glow.existsAsFile()) << "Cancel keeps it";
    product().replace = true;
    main->showSavePresetDialog();
    enterName ("Glow");
    const auto stack = getPresetRootFolder().getChildFile ("Glow.pre");
    ASSERT_TRUE (stack.existsAsFile());
    EXPECT_FALSE (glow.existsAsFile());
    EXPECT_EQ (sx::readPresetFile (stack).settings.getValue ("LayerCount"), "2");
    // That one replaces the layers above the photo.
    manager().appendLayer (new sxtest::CountingLayer ("GatedLayer"));
    choose (stack);
    EXPECT_EQ (manager().getLayerCount(), 3);
}

TEST_F (PresetSwitches, DamagedOrOversizedLayerPresetsAreRefusedWithAMessage)
{
    product().categories = false;
    product().layered = true;
    // With no layer selected there is nothing to keep: refused, nothing written.
    manager().deselectOthers (nullptr, true);
    ASSERT_EQ (manager().getSelectedLayers().size(), 0u);
    EXPECT_FALSE (main->savePreset ("Empty", true));
    EXPECT_EQ (product().alerts.joinIntoString ("\n"),
               "Preset Not Saved: Select the layers to keep in the layer preset first.");
    EXPECT_FALSE (getPresetRootFolder().getChildFile ("Empty.prel").exists());

    manager().selectLayer (effect, true);
    main->savePreset ("Good", true);
    const auto good = getPresetRootFolder().getChildFile ("Good.prel");
    ASSERT_TRUE (good.existsAsFile());
    juce::MemoryBlock bytes;
    good.loadFileAsData (bytes);

    SxPropertySet many;
    many.setInt ("LayerCount", 10);
    for (int k = 0; k < 10; ++k)
    {
        many.setString ("ClassName" + juce::String (k), "GatedLayer");
        many.setString ("EffectDictionary" + juce::String (k), "");
    }
    juce::MemoryOutputStream manyBytes;
    ASSERT_TRUE (sx::writePresetContainer (manyBytes, many, {}));

    const auto layerPresets = getLayerPresetRootFolder();
    layerPresets.createDirectory();
    struct Case
    {
        juce::File file;
        juce::MemoryBlock content;
        const char* alert;
    };
    const Case cases[] = {
        {getPresetRootFolder().getChildFile ("Cut.prel"), juce::MemoryBlock (bytes.getData(), 40),
         "Cannot Apply Preset: The layer preset \"Cut\" is damaged: it ends early. Nothing was changed."},
        {getPresetRootFolder().getChildFile ("Noise.prel"), juce::MemoryBlock ("VER3\x01\x02\x03garbage", 14),
         "Cannot Apply Preset: The layer preset \"Noise\" is damaged: it ends early. Nothing was changed."},
        {layerPresets.getChildFile ("Text.pre"), juce::MemoryBlock ("just words", 10),
         "Cannot Apply Preset: The layer preset \"Text\" cannot be used. The file is damaged or is not a layer preset."},
        {getPresetRootFolder().getChildFile ("Many.prel"), manyBytes.getMemoryBlock(),
         "Too Many Layers: Cannot add this as it will exceed the maximum number of layers."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        ASSERT_TRUE (c.file.replaceWithData (c.content.getData(), c.content.getSize()));
        product().alerts.clear();
        choose (c.file);
        EXPECT_EQ (product().alerts.joinIntoString ("\n"), c.alert);
        EXPECT_EQ (manager().getLayerCount(), 2) << "the stack is unchanged";
    }
}

// A whole-stack preset and a layer preset tell once what their layers left out of their stored
// settings, naming the file, after the rest of them was applied; a whole one tells nothing; one
// whose layer refuses its stored settings is refused before the stack changes, in that layer's
// words.
TEST_F (PresetSwitches, LayeredPresetsTellWhatTheirLayersLeftOutOrRefused)
{
    product().layered = true;
    registerLayerPrototype (new NotingLayer());
    const juce::String leftOut ("the image (object 2 of 3 on the board) cannot be read and was left out");
    const juce::String refusal ("has 9 things, but a layer holds at most 8");
    const struct
    {
        const char* file;
        const char* index; // of the layer's keys
        const char* named;
    } roads[] = {
        {"Stack.pre", "1", "The preset \"Stack.pre\""},
        {"Added.prel", "0", "The layer preset \"Added.prel\""},
    };
    enum class Stored
    {
        whole,
        damaged,
        refused
    };
    for (const auto& road : roads)
        for (const auto stored : {Stored::whole, Stored::damaged, Stored::refused})
        {
            SCOPED_TRACE (juce::String (road.file) + " " + juce::String (static_cast<int> (stored)));
            SxPropertySet settings;
            if (stored == Stored::damaged)
                settings.setString ("leftOut", leftOut);
            if (stored == Stored::refused)
                settings.setString ("refuse", refusal);
            const auto file = writeOneLayerPreset (road.file, road.index, "NotingLayer", settings);
            product().alerts.clear();
            const int layersBefore = manager().getLayerCount();
            Layer* topBefore = manager().getLayer (layersBefore - 1);
            choose (file);
            const juce::String told = product().alerts.joinIntoString ("\n");
            if (stored == Stored::refused)
            {
                EXPECT_EQ (told, "Too Many Things: " + juce::String (road.named) + " " + refusal +
                                     ". Nothing was changed.");
                EXPECT_EQ (manager().getLayerCount(), layersBefore);
                EXPECT_EQ (manager().getLayer (layersBefore - 1), topBefore) << "the stack is unchanged";
                continue;
            }
            EXPECT_EQ (manager().getLayer (manager().getLayerCount() - 1)->getClassName(), "NotingLayer");
            EXPECT_EQ (manager().getLayerCount(), road.index == juce::String ("0") ? layersBefore + 1 : 2);
            EXPECT_EQ (told, stored == Stored::damaged
                                 ? "Damaged Preset: " + juce::String (road.named) +
                                       " is damaged: " + leftOut + ". The rest of the board opened."
                                 : juce::String());
        }
}

TEST_F (PresetSwitches, LayeredRandomLookIsABuiltInStackShownInItsCategory)
{
    product().projects = false;
    product().layered = true;
    for (auto* name : {"Moods", "Zeta"})
        getPresetRootFolder().getChildFile (name).createDirectory();
    auto* browser = buildBrowser();
    ASSERT_NE (browser, nullptr);
    browser->selectCategoryByName ("Zeta");

    // Without groups to draw from (the frame's own list) the random look does nothing.
    main->randomizeAll();
    EXPECT_EQ (manager().getLayerCount(), 2);

    product().extraPresets = {"Moods"};
    main->randomizeAll();
    ASSERT_EQ (manager().getLayerCount(), 3);
    EXPECT_EQ (manager().getSelectedLayer(), manager().getLayer (2));
    EXPECT_EQ (browser->effectStrip->selectedTab, browser->effectStrip->tabs[0]);
    EXPECT_EQ (browser->getPresetFolder(), getPresetRootFolder().getChildFile ("Moods"));
}
