// Layer: render caching, the dirty flag across a render, tools, pages, sub-layers and the preset
// folder.
#include "TestLayers.h"
#include "model/LayerHost.h"
#include "platform/AppPaths.h"
#include "support/FileSizeLimit.h"
#include "support/RefusedThreads.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using sxtest::CountingLayer;

namespace
{
struct TestTool : LayerTool
{
    explicit TestTool (bool sel = false, int* deletions = nullptr) : selectedFlag (sel), deleted (deletions)
    {
    }
    ~TestTool() override
    {
        if (deleted != nullptr)
            ++*deleted;
    }
    bool isSelected() const override { return selectedFlag; }
    bool selectedFlag;
    int* deleted;
};

struct RecordingHost : LayerHost
{
    LayerTool* getActiveTool() override { return active; }
    void setActiveTool (LayerTool* tool) override { active = tool; }
    void renderArea (const SxBounds* area, bool) override { areas.push_back (*area); }
    LayerTool* active = nullptr;
    std::vector<SxBounds> areas;
};

struct RecordingCallback : LayerCallback
{
    void setActiveTool (LayerTool* tool) override { activeToolRequests.push_back (tool); }
    void pushUndoState() override { ++undoPushes; }
    std::vector<LayerTool*> activeToolRequests;
    int undoPushes = 0;
};

struct HostScope
{
    explicit HostScope (LayerHost& host) { setLayerHost (&host); }
    ~HostScope() { setLayerHost (nullptr); }
};

LayerRenderContext contextWithInput (SxImageRgbaBytes& input)
{
    LayerRenderContext context;
    context.input = &input;
    return context;
}
} // namespace

TEST (Layer, RendersOnceThenServesItsCacheUntilTheInputSizeChanges)
{
    CountingLayer layer;
    SxImageRgbaBytes small (4, 3), other (4, 3), large (8, 6);
    LayerRenderContext context = contextWithInput (small);

    EXPECT_TRUE (layer.isDirty());
    SxImageRgbaBytes* first = layer.applyEffect (context);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (layer.renders, 1);
    EXPECT_FALSE (layer.isDirty());
    EXPECT_EQ (first->width, 4);

    // Same size (even another image): the cache is returned without rendering.
    context.input = &other;
    EXPECT_EQ (layer.applyEffect (context), first);
    EXPECT_EQ (layer.renders, 1);

    // Another size: rendered again although the layer is clean.
    context.input = &large;
    SxImageRgbaBytes* second = layer.applyEffect (context);
    EXPECT_EQ (layer.renders, 2);
    EXPECT_EQ (second->width, 8);
    EXPECT_EQ (second->height, 6);

    layer.markDirty();
    layer.applyEffect (context);
    EXPECT_EQ (layer.renders, 3);

    // A cache given away is rendered anew.
    delete layer.takeCache();
    layer.applyEffect (context);
    EXPECT_EQ (layer.renders, 4);
}

TEST (Layer, ChangeDuringRenderKeepsTheLayerDirty)
{
    // A settings change on the message thread while the render thread renders: the change sets
    // the dirty flag after the render began reading the settings, so the next pass must render
    // again. Clearing the flag after the render would lose it.
    CountingLayer layer;
    SxImageRgbaBytes input (2, 2);
    LayerRenderContext context = contextWithInput (input);
    layer.duringRender = [&layer] { layer.invalidate (true); };

    layer.applyEffect (context);
    EXPECT_TRUE (layer.isDirty());
    layer.duringRender = nullptr;
    layer.applyEffect (context);
    EXPECT_EQ (layer.renders, 2);
    EXPECT_FALSE (layer.isDirty());
}

TEST (Layer, InvalidateReachesSubLayers)
{
    CountingLayer parent;
    auto* a = new CountingLayer();
    auto* b = new CountingLayer();
    parent.addSubLayer (a);
    parent.addSubLayer (b);
    parent.invalidate (false);
    EXPECT_FALSE (parent.isDirty());
    EXPECT_FALSE (a->isDirty());
    EXPECT_FALSE (b->isDirty());
    parent.invalidate (true);
    EXPECT_TRUE (b->isDirty());
}

TEST (Layer, SubLayerInsertionAndRemoval)
{
    CountingLayer parent;
    auto* a = new CountingLayer ("A");
    auto* b = new CountingLayer ("B");
    auto* c = new CountingLayer ("C");
    parent.addSubLayer (a);
    parent.addSubLayer (b);
    parent.insertSubLayer (c, 0); // directly after position 0
    ASSERT_EQ (parent.getSubLayers().size(), 3u);
    EXPECT_EQ (parent.getSubLayers()[1], c);

    CountingLayer stranger;
    parent.removeSubLayer (&stranger); // not a member: nothing happens
    EXPECT_EQ (parent.getSubLayers().size(), 3u);
    parent.removeSubLayer (c);
    delete c;
    EXPECT_EQ (parent.getSubLayers(), (std::vector<Layer*>{a, b}));
}

TEST (Layer, NamesAndDefaults)
{
    Layer layer;
    EXPECT_EQ (layer.getDisplayName(), "Layer");
    EXPECT_EQ (layer.getEffectName(), "Layer");
    layer.setName ("Mine");
    EXPECT_EQ (layer.getDisplayName(), "Mine");
    EXPECT_TRUE (layer.isVisible());
    EXPECT_EQ (layer.getOpacity(), 1.0f);
    EXPECT_EQ (layer.getCompositeMode(), 0);
    std::unique_ptr<Layer> copy (layer.createInstance());
    EXPECT_EQ (copy->getClassName(), "Layer");
}

TEST (Layer, ToolListAndCurrentTool)
{
    RecordingHost host;
    HostScope scope (host);
    RecordingCallback callback;
    int deletions = 0;

    CountingLayer layer;
    layer.setCallback (&callback);
    auto* a = new TestTool (false, &deletions);
    auto* b = new TestTool (true, &deletions);
    layer.addTool (a, false);
    EXPECT_EQ (layer.getCurrentTool(), nullptr);
    layer.addTool (b, true);
    EXPECT_EQ (layer.getCurrentTool(), a); // the first tool of the list, not b

    // Selecting a tool that is not yet active asks the main component; an active one is only
    // recorded.
    layer.selectTool (b);
    EXPECT_TRUE (callback.activeToolRequests.empty());
    layer.selectTool (a);
    EXPECT_EQ (callback.activeToolRequests, (std::vector<LayerTool*>{a}));
    EXPECT_EQ (layer.getCurrentTool(), a);

    layer.removeTool (a);
    EXPECT_EQ (layer.getCurrentTool(), b);
    delete a;
    layer.removeTool (b);
    EXPECT_EQ (layer.getCurrentTool(), nullptr);
    EXPECT_FALSE (layer.hasTools());

    // Deleting the tools clears the main component's active tool first.
    layer.addTool (b, true);
    host.active = b;
    layer.deleteTools();
    EXPECT_EQ (host.active, nullptr);
    EXPECT_EQ (deletions, 2);
    EXPECT_EQ (layer.getCurrentTool(), nullptr);

    layer.pushUndo();
    EXPECT_EQ (callback.undoPushes, 1);
}

TEST (Layer, RepaintAllCoversTheCacheOrTheWorkingImage)
{
    RecordingHost host;
    HostScope scope (host);
    CountingLayer layer;
    layer.repaintAll (false); // no cache, no callback: nothing
    EXPECT_TRUE (host.areas.empty());

    SxImageRgbaBytes input (30, 20);
    LayerRenderContext context = contextWithInput (input);
    layer.applyEffect (context);
    layer.repaintAll (true);
    ASSERT_EQ (host.areas.size(), 1u);
    EXPECT_EQ (host.areas[0], SxBounds (0, 0, 29, 19));
}

namespace
{
struct PageFactory : LayerUiFactory
{
    juce::Component* createTabPage (bool headerStyle) override
    {
        headerStyles.push_back (headerStyle);
        return new juce::Component();
    }
    void updateTabPage (juce::Component&) override { ++pageUpdates; }
    juce::Component* createLayerRow (Layer&, int* mode, bool hide) override
    {
        rowMode = mode;
        rowHidesVisibility = hide;
        return new juce::Component ("row");
    }
    std::vector<bool> headerStyles;
    int pageUpdates = 0;
    int* rowMode = reinterpret_cast<int*> (1);
    bool rowHidesVisibility = false;
};

struct ThreeTabLayer : CountingLayer
{
    int getTabCount() const override { return 3; }
    bool usesTabHeaderStyle() const override { return true; }
    bool usesCompositeModes() const override { return true; }
};

struct BoundControl : SxUpdateComponent
{
    void updateComponent() override { ++updates; }
    int updates = 0;
};

struct LayerPanels : ::testing::Test
{
    LayerPanels() { setLayerUiFactory (&factory); }
    ~LayerPanels() override { setLayerUiFactory (nullptr); }
    juce::ScopedJuceInitialiser_GUI gui;
    PageFactory factory;
};
} // namespace

TEST_F (LayerPanels, TabPagesAreNamedPlacedAndOnlyTheFirstShown)
{
    CountingLayer plain;
    plain.buildAdjustPanel();
    auto pages = plain.getTabPages();
    ASSERT_EQ (pages.size(), 1u); // a tab count of 0 still gives one page
    EXPECT_EQ (pages[0]->getName(), "0");
    EXPECT_TRUE (pages[0]->isVisible());
    plain.removeControls();
    EXPECT_TRUE (plain.getTabPages().empty());

    ThreeTabLayer tabbed;
    tabbed.buildTabPages();
    pages = tabbed.getTabPages();
    ASSERT_EQ (pages.size(), 3u);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        EXPECT_EQ (pages[i]->getName(), juce::String (static_cast<int> (i)));
        EXPECT_EQ (pages[i]->getBounds(), juce::Rectangle<int> (0, 0, 256, 1000));
        EXPECT_EQ (pages[i]->isVisible(), i == 0);
    }
    EXPECT_EQ (factory.headerStyles.back(), true);
    tabbed.updateControls();
    EXPECT_EQ (factory.pageUpdates, 3);
    tabbed.removeControls();
}

TEST_F (LayerPanels, LayerRowBindsTheCompositeModeWhenTheLayerUsesIt)
{
    CountingLayer plain;
    std::unique_ptr<juce::Component> row (plain.createControls());
    EXPECT_EQ (factory.rowMode, nullptr);

    ThreeTabLayer blended;
    row.reset (blended.createControls());
    ASSERT_NE (factory.rowMode, nullptr);
    *factory.rowMode = 4;
    EXPECT_EQ (blended.getCompositeMode(), 4);
}

TEST (LayerPresetFolder, WritesIntoThePresetFolderAndCountsPresets)
{
    sxtest::TempFolder temp;
    struct Roots
    {
        explicit Roots (const sxtest::TempFolder& t)
        {
            sx::paths::setOverrideRoots (t.child ("config"), t.child ("data"));
        }
        ~Roots() { sx::paths::clearOverrideRoots(); }
    } roots (temp);
    CountingLayer layer;
    const char bytes[] = "preset";

    EXPECT_FALSE (layer.hasPresets());
    ASSERT_TRUE (writePresetFile (layer, "one.pre", bytes, 6, {}));
    EXPECT_FALSE (layer.hasPresets()); // one file is not yet a set of presets
    ASSERT_TRUE (getLayerPresetFolder (layer).getChildFile (".hidden").create());
    EXPECT_FALSE (layer.hasPresets()); // hidden files do not count
    ASSERT_TRUE (writePresetFile (layer, "two.pre", bytes, 6, {}));
    EXPECT_TRUE (layer.hasPresets());

    // Rewriting replaces the file rather than appending to it.
    ASSERT_TRUE (writePresetFile (layer, "two.pre", bytes, 3, {}));
    const juce::File folder = getLayerPresetFolder (layer);
    EXPECT_EQ (folder.getChildFile ("two.pre").getSize(), 3);
    EXPECT_TRUE (folder.getFullPathName().endsWith ("EffectPresets/Layer"));

    ASSERT_TRUE (writePresetFile (layer, "x.pre", bytes, 6, "Shared"));
    EXPECT_TRUE (folder.getSiblingFile ("Shared").getChildFile ("x.pre").existsAsFile());

    for (const char* bad : {"../evil.pre", "a/b.pre", "", ".."})
        EXPECT_FALSE (writePresetFile (layer, bad, bytes, 6, {})) << bad;
    EXPECT_FALSE (writePresetFile (layer, "ok.pre", bytes, 6, "../up"));
    EXPECT_FALSE (writePresetFile (layer, "neg.pre", bytes, -1, {}));
}

namespace
{
// A layer whose preset folder lies in a folder of the test's own (the data roots are put back after).
struct PresetFolderUnderTest
{
    PresetFolderUnderTest() { sx::paths::setOverrideRoots (temp.child ("config"), temp.child ("data")); }
    ~PresetFolderUnderTest() { sx::paths::clearOverrideRoots(); }
    sxtest::TempFolder temp;
    CountingLayer layer;
};
} // namespace

TEST (LayerPresetFolder, BuiltInPresetsNeverReplaceAUsersFile)
{
    PresetFolderUnderTest under;
    auto& layer = under.layer;
    const auto folder = getLayerPresetFolder (layer);
    // The user's single file named like a built-in: the folder counts as having no presets, so the
    // built-ins are written, and that once overwrote it.
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Chalk 01.pre").replaceWithText ("mine"));
    EXPECT_FALSE (layer.hasPresets());

    const char builtIn[] = "built-in v1";
    const char newer[] = "built-in v2";
    EXPECT_FALSE (writeBuiltInPresetFile (layer, "Chalk 01.pre", builtIn, 11));
    EXPECT_EQ (folder.getChildFile ("Chalk 01.pre").loadFileAsString(), "mine");
    ASSERT_TRUE (writeBuiltInPresetFile (layer, "Chalk 02.pre", builtIn, 11));
    EXPECT_EQ (folder.getChildFile ("Chalk 02.pre").loadFileAsString(), "built-in v1");

    // The program's own, unchanged file takes a newer version; once the user changed it, it stays.
    ASSERT_TRUE (writeBuiltInPresetFile (layer, "Chalk 02.pre", newer, 11));
    EXPECT_EQ (folder.getChildFile ("Chalk 02.pre").loadFileAsString(), "built-in v2");
    ASSERT_TRUE (folder.getChildFile ("Chalk 02.pre").replaceWithText ("edited"));
    EXPECT_FALSE (writeBuiltInPresetFile (layer, "Chalk 02.pre", builtIn, 11));
    EXPECT_EQ (folder.getChildFile ("Chalk 02.pre").loadFileAsString(), "edited");
    // No temporary files are left beside the presets.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 3); // two presets, the record
}

TEST (LayerPresetFolder, SpecialFilesInThePresetFolderAreLeftAloneWithoutBlocking)
{
    PresetFolderUnderTest under;
    auto& layer = under.layer;
    const auto folder = getLayerPresetFolder (layer);
    // Built-ins of ours, then a FIFO and a link to /dev/zero in their places and in the record's:
    // reading them for their fingerprints blocked start-up or read without end.
    ASSERT_TRUE (writeBuiltInPresetFile (layer, "Pipe.pre", "ours", 4));
    ASSERT_TRUE (writeBuiltInPresetFile (layer, "Zero.pre", "ours", 4));
    const auto pipe = folder.getChildFile ("Pipe.pre");
    const auto zero = folder.getChildFile ("Zero.pre");
    ASSERT_TRUE (pipe.deleteFile() && zero.deleteFile());
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (writeBuiltInPresetFiles (
                   layer, {{"Pipe.pre", "new", 3}, {"Zero.pre", "new", 3}, {"Plain.pre", "new", 3}})
                   .written,
               (std::vector<bool>{false, false, true}));
    struct stat info
    {
    };
    ASSERT_EQ (::lstat (pipe.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_TRUE (zero.isSymbolicLink());

    // The record itself as a FIFO: read as empty, so no file counts as ours.
    const auto record = folder.getChildFile (".builtin-presets");
    ASSERT_TRUE (record.deleteFile());
    ASSERT_EQ (::mkfifo (record.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (writeBuiltInPresetFiles (layer, {{"Plain.pre", "newer", 5}}).written,
               (std::vector<bool>{false}));
}

TEST (LayerPresetFolder, BuiltInPresetsWrittenTogetherEndAsWrittenOneByOne)
{
    // The same files into two data folders: side by side in one, one after the other in the
    // other. Among them a user's file, one of ours the user edited, a name given twice and a name
    // that is refused.
    const char v1[] = "built-in v1", v2[] = "built-in v2", v3[] = "built-in v3";
    const std::vector<PresetFileBytes> files{{"a.pre", v2, 11},     {"mine.pre", v2, 11}, {"b.jpg", v1, 11},
                                             {"../up.pre", v1, 11}, {"edited.pre", v2, 11}, {"b.jpg", v3, 11},
                                             {"c.pre", v3, 11}};
    auto prepare = [] (const CountingLayer& layer)
    {
        const auto folder = getLayerPresetFolder (layer);
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (folder.getChildFile ("mine.pre").replaceWithText ("mine"));
        EXPECT_TRUE (writeBuiltInPresetFile (layer, "a.pre", "old", 3));
        EXPECT_TRUE (writeBuiltInPresetFile (layer, "edited.pre", "old", 3));
        EXPECT_TRUE (folder.getChildFile ("edited.pre").replaceWithText ("changed"));
        return folder;
    };
    auto contents = [] (const juce::File& folder)
    {
        juce::StringArray all;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
            all.add (entry.getFile().getFileName() + "=" + entry.getFile().loadFileAsString());
        all.sort (false);
        return all.joinIntoString ("|");
    };

    sxtest::TempFolder one, many;
    CountingLayer layer;
    std::vector<bool> single, together;
    juce::String oneByOne, sideBySide;
    {
        sx::paths::setOverrideRoots (one.child ("config"), one.child ("data"));
        const auto folder = prepare (layer);
        for (const auto& f : files)
            single.push_back (writeBuiltInPresetFile (layer, f.fileName, f.data, f.size));
        oneByOne = contents (folder);
    }
    {
        sx::paths::setOverrideRoots (many.child ("config"), many.child ("data"));
        const auto folder = prepare (layer);
        together = writeBuiltInPresetFiles (layer, files).written;
        sideBySide = contents (folder);
    }
    // Side by side with the writers' threads refused, every one or all but two (the per-user thread
    // limit reached): the files left to them are written by the threads there are.
    for (const int allowed : {0, 2})
    {
        SCOPED_TRACE (std::to_string (allowed) + " threads allowed");
        sxtest::TempFolder refusedFolder;
        sx::paths::setOverrideRoots (refusedFolder.child ("config"), refusedFolder.child ("data"));
        const auto folder = prepare (layer);
        std::vector<bool> written;
        {
            const sxtest::RefusedThreads refused (allowed);
            written = writeBuiltInPresetFiles (layer, files).written;
        }
        EXPECT_EQ (written, together);
        EXPECT_EQ (contents (folder), oneByOne);
    }
    sx::paths::clearOverrideRoots();

    EXPECT_EQ (together, (std::vector<bool>{true, false, false, false, false, true, true}));
    EXPECT_EQ (single, (std::vector<bool>{true, false, true, false, false, true, true}));
    EXPECT_EQ (sideBySide, oneByOne);
    EXPECT_TRUE (sideBySide.contains ("b.jpg=built-in v3")) << sideBySide;
    EXPECT_TRUE (sideBySide.contains ("mine.pre=mine")) << sideBySide;
    EXPECT_TRUE (writeBuiltInPresetFiles (layer, {}).written.empty());
}

namespace
{
// A file's inode: a file that was written again (through a temporary file and a rename) has
// another.
ino_t inodeOf (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}

// The folder's files as "name=contents", sorted, hidden ones (the record, temporary files) too.
juce::String folderContents (const juce::File& folder)
{
    juce::StringArray all;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        all.add (entry.getFile().getFileName() + "=" +
                 (entry.getFile().getFileName() == ".builtin-presets" ? "record"
                                                                      : entry.getFile().loadFileAsString()));
    all.sort (false);
    return all.joinIntoString ("|");
}
} // namespace

// A first write under a file-size limit leaves the larger files out, and with each the other file
// of its preset, so that no preset is left half there; it names each with the system's reason and
// leaves no partial or temporary file. A later write of only the missing files
// completes the presets the person left as they were written, and touches neither the whole files
// (not even rewritten) nor a preset the person removed or made their own, in any letter case; with
// the record lost, the files still whole are known as ours and listed again.
TEST (LayerPresetFolder, ALaterWriteAddsOnlyWhatAFailedWriteLeftOut)
{
    const std::string big (4000, 'b');
    const std::vector<PresetFileBytes> files{
        {"Whole.jpg", "wj", 2},         {"Whole.pre", "wp", 2},
        {"Cut.jpg", "cj", 2},           {"Cut.pre", big.data(), 4000},
        {"Gone.jpg", big.data(), 4000}, {"Gone.pre", big.data(), 4000},
        {"Deleted.jpg", "dj", 2},       {"Deleted.pre", "dp", 2},
        {"Replaced.jpg", "rj", 2},      {"Replaced.pre", big.data(), 4000},
        {"Mine.jpg", big.data(), 4000}, {"Mine.pre", big.data(), 4000}};
    for (const bool recordLost : {false, true})
    {
        SCOPED_TRACE (recordLost ? "record lost" : "record kept");
        PresetFolderUnderTest under;
        const auto folder = getLayerPresetFolder (under.layer);
        BuiltInPresetFilesWritten first;
        {
            sxtest::FileSizeLimit limit (1000);
            ASSERT_TRUE (limit.isSet());
            first = writeBuiltInPresetFiles (under.layer, files);
        }
        juce::StringArray failed;
        for (const auto& failure : first.failures)
        {
            failed.add (failure.file.getFileName());
            EXPECT_EQ (failure.file.getParentDirectory(), folder);
            EXPECT_TRUE (failure.reason.endsWith (std::strerror (EFBIG))) << failure.reason;
        }
        EXPECT_EQ (failed.joinIntoString (" "),
                   "Cut.jpg Cut.pre Gone.jpg Gone.pre Replaced.jpg Replaced.pre Mine.jpg Mine.pre");
        EXPECT_EQ (folderContents (folder),
                   ".builtin-presets=record|Deleted.jpg=dj|Deleted.pre=dp|Whole.jpg=wj|Whole.pre=wp");

        // What the person did meanwhile: deleted a preset; saved one of their own under a
        // built-in's name; saved one under another's name in other letters.
        ASSERT_TRUE (folder.getChildFile ("Deleted.jpg").deleteFile() &&
                     folder.getChildFile ("Deleted.pre").deleteFile());
        ASSERT_TRUE (folder.getChildFile ("Replaced.pre").replaceWithText ("the person's"));
        ASSERT_TRUE (folder.getChildFile ("mine.pre").replaceWithText ("the person's"));
        if (recordLost)
        {
            ASSERT_TRUE (folder.getChildFile (".builtin-presets").deleteFile());
        }
        const auto wholeInode = inodeOf (folder.getChildFile ("Whole.pre"));

        const auto later = writeBuiltInPresetFiles (under.layer, files, BuiltInPresetWrite::missingOnly);
        EXPECT_TRUE (later.failures.empty());
        const std::vector<bool> missingWritten{false,      false,      true,  true,  true,  true,
                                               recordLost, recordLost, false, false, false, false};
        EXPECT_EQ (later.written, missingWritten);
        EXPECT_EQ (inodeOf (folder.getChildFile ("Whole.pre")), wholeInode);
        const juce::String deleted = recordLost ? "Deleted.jpg=dj|Deleted.pre=dp|" : "";
        const juce::String bigText (big);
        EXPECT_EQ (folderContents (folder), ".builtin-presets=record|Cut.jpg=cj|Cut.pre=" + bigText + "|" +
                                                deleted + "Gone.jpg=" + bigText + "|Gone.pre=" + bigText +
                                                "|Replaced.pre=the person's|Whole.jpg=wj|Whole.pre=wp|"
                                                "mine.pre=the person's");

        // Nothing is left to write: the record lists every file written, the whole ones again.
        EXPECT_EQ (builtInPresetFilesNeverWritten (under.layer, {"Whole.jpg", "Whole.pre", "Cut.pre",
                                                                 "Gone.jpg", "Replaced.jpg", "Mine.pre"})
                       .joinIntoString (" "),
                   "Replaced.jpg Mine.pre");
        EXPECT_EQ (writeBuiltInPresetFiles (under.layer, files, BuiltInPresetWrite::missingOnly).written,
                   std::vector<bool> (files.size(), false));
    }
}

TEST (LayerPresetFolder, AFolderThatCannotBeMadeFailsEveryFileWithTheReason)
{
    PresetFolderUnderTest under;
    const auto folder = getLayerPresetFolder (under.layer);
    // A file where the folder of the effect's presets would go.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory());
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));
    const auto result = writeBuiltInPresetFiles (under.layer, {{"a.jpg", "a", 1}, {"a.pre", "a", 1}});
    EXPECT_EQ (result.written, (std::vector<bool>{false, false}));
    ASSERT_EQ (result.failures.size(), 2u);
    EXPECT_EQ (result.failures[1].file, folder.getChildFile ("a.pre"));
    EXPECT_TRUE (result.failures[1].reason.startsWith ("The folder " + folder.getFullPathName().quoted() +
                                                       " could not be made: "))
        << result.failures[1].reason;
    EXPECT_EQ (folder.loadFileAsString(), "not a folder");
}
