// Layer settings, layer-stack storage and layer presets: stored keys, the undo fast path, the
// layer limit, unknown classes and counts from untrusted sets.
#include "TestLayers.h"
#include "model/LayerHost.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "imaging/SxPropertySet.h"

#include <gtest/gtest.h>

using sxtest::CountingLayer;
using sxtest::PhotoTestLayer;

namespace
{
// Counts the render requests and keeps the arguments of the latest one. Nothing resets the count,
// so an expected value is the total since the fixture was built, whichever manager the requests
// came from.
struct StorageRecordingCallback : LayerManagerCallback
{
    void startPreviewRender (bool showStatus, const SxBounds* area) override
    {
        ++renderRequests;
        lastShowStatus = showStatus;
        lastHadArea = area != nullptr;
    }
    int renderRequests = 0;
    bool lastShowStatus = false;
    // Starts as true so that a check for false passes only after a request without an area has
    // come in.
    bool lastHadArea = true;
};

// The limit is read through the registered pointer at each call, so a test can change it after
// setLayerHost().
struct LimitHost : LayerHost
{
    int getMaxLayers() override { return limit; }
    bool showsUndoRenderStatus() override { return false; }
    int limit = 10;
};

// juce::StringArray compares element by element, so expectations on the result fix the order of
// the keys as well as their names.
juce::StringArray keysOf (SxPropertySet set)
{
    return set.getAllProperties().getAllKeys();
}

// The registry knows "ChalkboardEffect" (a render-counting layer) for the length of a test.
struct Storage : ::testing::Test
{
    Storage()
    {
        registerLayerPrototype (new CountingLayer ("ChalkboardEffect"));
        manager.setCallback (&callback);
        // The photo takes index 0, so the first effect gets index 1, the number its stored keys
        // end in.
        manager.appendLayer (new PhotoTestLayer (8, 8));
    }
    ~Storage() override
    {
        // Tests register a host that is local to their body and already gone here. The global
        // pointer has to be cleared before code of a later test can follow it.
        setLayerHost (nullptr);
        clearLayerPrototypes();
    }

    // The manager takes the new layer over. The returned pointer is good only until a load
    // rebuilds the stack.
    CountingLayer* addEffect (const juce::String& name, const juce::String& cls = "ChalkboardEffect")
    {
        auto* layer = new CountingLayer (cls);
        layer->setName (name);
        manager.appendLayer (layer);
        return layer;
    }

    // Both callbacks are declared before the manager, so they are destroyed after it and outlive
    // the layers that point to them.
    StorageRecordingCallback callback;
    LayerCallback layerCallback;
    LayerManager manager;
};
} // namespace

TEST (LayerSettings, BaseKeysAndDefaults)
{
    CountingLayer layer;
    layer.setName ("Board");
    layer.setVisible (false);
    SxPropertySet set;
    layer.saveSettings (set, {});
    EXPECT_EQ (keysOf (set), juce::StringArray ({"layerName", "layerOpacity", "visible", "compositeMode"}));
    EXPECT_EQ (set.getValue ("visible"), "0");
    EXPECT_EQ (set.getValue ("layerOpacity"), "1");

    CountingLayer loaded;
    // Clears the dirty flag of the new layer, so that the check below shows that loading set it.
    loaded.invalidate (false);
    // An empty set is valid input: each missing key gives its default, so a missing "visible"
    // shows the layer although a stored "0" hides it.
    loaded.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (loaded.getName(), "");
    EXPECT_EQ (loaded.getOpacity(), 1.0f);
    EXPECT_TRUE (loaded.isVisible());
    EXPECT_EQ (loaded.getCompositeMode(), 0);
    EXPECT_TRUE (loaded.isDirty());

    // The order matters because one layer is reloaded for all three texts: "0" hides it, so "2"
    // has to switch it on again and cannot pass by leaving the flag alone.
    const std::pair<const char*, bool> visibilities[] = {{"0", false}, {"2", true}, {"1", true}};
    for (auto [text, shown] : visibilities)
    {
        SxPropertySet visibility;
        visibility.setString ("visible", text);
        loaded.loadSettings (visibility, {});
        EXPECT_EQ (loaded.isVisible(), shown) << text;
    }
}

TEST_F (Storage, CopyFromDuplicatesSettingsAndSubLayers)
{
    registerSubLayerPrototype (new CountingLayer ("Detail"));
    CountingLayer* original = addEffect ("Original");
    auto* detail = new CountingLayer ("Detail");
    detail->setName ("Inner");
    original->addSubLayer (detail);
    // Set on the original so that the copy has a selection it could wrongly take over. The manager
    // and the callback, in contrast, are expected to be carried along.
    original->setSelected (true);
    original->setCallback (&layerCallback);

    CountingLayer copy ("ChalkboardEffect");
    copy.copyFrom (*original);
    EXPECT_EQ (copy.getName(), "Original");
    EXPECT_FALSE (copy.isSelected());
    EXPECT_EQ (copy.getManager(), &manager);
    EXPECT_EQ (copy.getCallback(), &layerCallback);
    ASSERT_EQ (copy.getSubLayers().size(), 1u);
    // The sub-layer must be an object of its own with the copy as its parent. A shared pointer
    // would leave two layers holding the same child.
    EXPECT_NE (copy.getSubLayers()[0], detail);
    EXPECT_EQ (copy.getSubLayers()[0]->getName(), "Inner");
    EXPECT_EQ (copy.getSubLayers()[0]->getParent(), &copy);
}

TEST_F (Storage, StackKeys)
{
    CountingLayer* effect = addEffect ("Board");
    manager.selectLayer (effect, true);

    SxPropertySet set;
    manager.saveToPropertySet (set, {});
    EXPECT_EQ (keysOf (set), juce::StringArray ({"LayerCount", "SelectedLayer", "ClassName1",
                                                 "EffectDictionary1", "SubLayerCount1"}));
    // The stack is [photo, Board], yet the count is 1: the photo is not stored, and entries are
    // numbered from 1 by stack index.
    EXPECT_EQ (set.getValue ("LayerCount"), "1");
    EXPECT_EQ (set.getValue ("SelectedLayer"), "1");
    EXPECT_EQ (set.getValue ("ClassName1"), "ChalkboardEffect");
    EXPECT_EQ (set.getValue ("SubLayerCount1"), "0");
    EXPECT_TRUE (
        set.getValue ("EffectDictionary1").startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist>"));

    // An undo snapshot keeps the settings as a child set instead of text.
    SxPropertySet snapshot;
    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    manager.saveToPropertySet (snapshot, undo);
    EXPECT_FALSE (snapshot.containsKey ("EffectDictionary1"));
    EXPECT_EQ (snapshot.getChildSet ("EffectDictionary1").getValue ("layerName"), "Board");
}

TEST_F (Storage, StoredStackReplacesTheLayersAbovePhoto)
{
    addEffect ("First");
    CountingLayer* second = addEffect ("Second");
    manager.selectLayer (second, true);
    SxPropertySet set;
    manager.saveToPropertySet (set, {});

    LayerManager other;
    other.setCallback (&callback);
    auto* photo = new PhotoTestLayer (8, 8);
    other.appendLayer (photo);
    // This layer has to go: with the photo and two stored entries the stack must end at 3 layers,
    // where appending would give 4.
    other.appendLayer (new CountingLayer ("ChalkboardEffect"));
    ASSERT_TRUE (other.loadFromPropertySet (set, &layerCallback, {}, true));

    ASSERT_EQ (other.getLayerCount(), 3);
    EXPECT_EQ (other.getLayer (0), photo);
    EXPECT_EQ (other.getLayer (1)->getName(), "First");
    EXPECT_EQ (other.getLayer (2)->getName(), "Second");
    EXPECT_EQ (other.getLayer (2)->getCallback(), &layerCallback);
    EXPECT_EQ (other.getLayer (2)->getManager(), &other);
    EXPECT_EQ (other.getSelectedIndex(), 2);
    EXPECT_TRUE (other.getLayer (1)->isDirty());
    // The fixture's own manager shares this callback but has asked for nothing so far, so the one
    // request comes from the load, not one per layer.
    EXPECT_EQ (callback.renderRequests, 1);
}

TEST_F (Storage, UndoFastPathReloadsOnlyTheActiveLayer)
{
    CountingLayer* a = addEffect ("A");
    CountingLayer* b = addEffect ("B");
    manager.selectLayer (b, true);
    LimitHost host;
    setLayerHost (&host);

    LayerSettingsOptions undo;
    undo.undoSnapshot = true;
    SxPropertySet snapshot;
    manager.saveToPropertySet (snapshot, undo);
    // The test adds this key itself. Index 2 is B, which is also the selected layer; the fast path
    // needs it to name a layer of the stack.
    snapshot.setInt ("ActiveUndoLayer", 2);

    // Both layers are changed so that the names tell which were reloaded: B returns to its stored
    // name while A keeps the new one. The unchanged pointers show that nothing was rebuilt.
    a->setName ("A changed");
    b->setName ("B changed");
    ASSERT_TRUE (manager.loadFromPropertySet (snapshot, &layerCallback, undo, false));
    EXPECT_EQ (manager.getLayer (1), a);
    EXPECT_EQ (manager.getLayer (2), b);
    EXPECT_EQ (a->getName(), "A changed"); // not reloaded
    EXPECT_EQ (b->getName(), "B");
    EXPECT_EQ (callback.renderRequests, 1);
    EXPECT_FALSE (callback.lastShowStatus); // as the host asks
    EXPECT_FALSE (callback.lastHadArea);

    // Another selected index, another class at some index, or no active layer: rebuilt.
    struct Mismatch
    {
        const char* what;
        std::function<void (SxPropertySet&)> change;
    };
    // Each case breaks one condition of the fast path. The stack has indices 0 to 2, so an active
    // index of 3 names no layer. "OtherEffect" is not registered, so that rebuild skips entry 1
    // and B moves down to index 1.
    const Mismatch mismatches[] = {
        {"selection", [] (SxPropertySet& s) { s.setInt ("SelectedLayer", 1); }},
        {"class", [] (SxPropertySet& s) { s.setString ("ClassName1", "OtherEffect"); }},
        {"active index", [] (SxPropertySet& s) { s.setInt ("ActiveUndoLayer", 3); }},
        {"no active layer", [] (SxPropertySet& s) { s.removeValue ("ActiveUndoLayer"); }},
    };
    SxPropertySet stored;
    manager.saveToPropertySet (stored, {});
    for (const auto& m : mismatches)
    {
        // Rebuilds the full stack with index 2 selected, so that no case sees what the one before
        // left. The pointers a and b must not be used from here on.
        ASSERT_TRUE (manager.loadFromPropertySet (stored, &layerCallback, {}, false));
        // This name survives only if layer 1 is left alone, as the fast path would do with active
        // layer 2.
        manager.getLayer (1)->setName ("touched");
        SxPropertySet changed (snapshot);
        m.change (changed);
        ASSERT_TRUE (manager.loadFromPropertySet (changed, &layerCallback, undo, false)) << m.what;
        EXPECT_NE (manager.getLayer (1)->getName(), "touched") << m.what;
    }
}

TEST_F (Storage, UnknownClassNamesAreSkipped)
{
    SxPropertySet set;
    set.setInt ("LayerCount", 1);
    set.setString ("ClassName1", "NoSuchLayer");
    set.setString ("EffectDictionary1", "<plist><dict/></plist>");
    addEffect ("Existing");
    ASSERT_TRUE (manager.loadFromPropertySet (set, &layerCallback, {}, false));
    // Only the photo is left: the load succeeds and removes "Existing" even though its one entry
    // yields no layer.
    EXPECT_EQ (manager.getLayerCount(), 1);
}

TEST_F (Storage, CountsFromUntrustedSets)
{
    addEffect ("Existing");
    struct Case
    {
        const char* layerCount;
        const char* subLayerCount; // of entry 1; null for none
        bool accepted;
        int layersAfter;
    };
    // The cases share one stack, each starting from what the previous one left. "abc" has to stay
    // last, as it leaves only the photo and the refused cases expect 2 layers.
    const Case cases[] = {
        {"-1", nullptr, false, 2},                     // refused: the stack is untouched
        {"-9223372036854775808", nullptr, false, 2},   // refused, no overflow on parsing
        {"99999999999999999999999", nullptr, true, 2}, // saturates; bounded by the entries
        {"1", "-3", false, 2},                         // a negative sub-layer count refuses too
        {"1", "2147483647", true, 2},                  // bounded by the entries present
        {"abc", nullptr, true, 1},                     // no digits reads 0: no layers
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setString ("LayerCount", c.layerCount);
        set.setString ("ClassName1", "ChalkboardEffect");
        if (c.subLayerCount != nullptr)
            set.setString ("SubLayerCount1", c.subLayerCount);
        // Kept only to compare addresses after a refusal, when the very same object must still be
        // there. An accepted load replaces the layer, so the pointer must not be followed then.
        const Layer* before = manager.getLayer (1);
        EXPECT_EQ (manager.loadFromPropertySet (set, &layerCallback, {}, false), c.accepted) << c.layerCount;
        EXPECT_EQ (manager.getLayerCount(), c.layersAfter) << c.layerCount;
        if (!c.accepted)
        {
            EXPECT_EQ (manager.getLayer (1), before);
        }
    }
}

TEST_F (Storage, EmptyStackTakesTheFirstLoadedLayerAtIndexZero)
{
    LayerManager empty;
    SxPropertySet set;
    set.setInt ("LayerCount", 1);
    set.setString ("ClassName1", "ChalkboardEffect");
    ASSERT_TRUE (empty.loadFromPropertySet (set, nullptr, {}, false));
    ASSERT_EQ (empty.getLayerCount(), 1);
    // Entry 1 lands at index 0 because there is no photo below it; the number in the key does not
    // fix the position.
    EXPECT_EQ (empty.getLayer (0)->getClassName(), "ChalkboardEffect");

    SxPropertySet saved;
    LayerManager none;
    none.saveToPropertySet (saved, {});
    // An empty stack stores 0. Taking the photo off a count of zero would give -1, which a load
    // refuses.
    EXPECT_EQ (saved.getValue ("LayerCount"), "0");
}

TEST_F (Storage, LayerPresetsAddAboveTheTopWithinTheLimit)
{
    LimitHost host;
    setLayerHost (&host);
    CountingLayer* a = addEffect ("A");
    addEffect ("skipped");
    CountingLayer* c = addEffect ("C");
    manager.selectLayer (a, true);
    // Passing false adds C to the selection instead of replacing A, so the preset gets both and
    // leaves out the layer between them.
    manager.selectLayer (c, false);

    SxPropertySet preset;
    manager.saveLayerPreset (preset);
    // Preset entries are numbered from 0 in their own sequence, not by stack index: A at index 1
    // becomes entry 0 and C at index 3 becomes entry 1. No selection is stored.
    EXPECT_EQ (keysOf (preset),
               juce::StringArray ({"LayerCount", "ClassName0", "EffectDictionary0", "SubLayerCount0",
                                   "ClassName1", "EffectDictionary1", "SubLayerCount1"}));
    EXPECT_EQ (preset.getValue ("LayerCount"), "2");

    ASSERT_TRUE (manager.addLayersFromPreset (preset, &layerCallback));
    // The photo and three effects make 4 layers, and the two from the preset go on top at indices
    // 4 and 5. The last one added becomes the selection, and both together cause a single render
    // request.
    ASSERT_EQ (manager.getLayerCount(), 6);
    EXPECT_EQ (manager.getLayer (4)->getName(), "A");
    EXPECT_EQ (manager.getLayer (5)->getName(), "C");
    EXPECT_EQ (manager.getSelectedLayer(), manager.getLayer (5));
    EXPECT_EQ (callback.renderRequests, 1);

    // A missing dictionary adds a layer with the settings it was created with.
    SxPropertySet bare;
    bare.setInt ("LayerCount", 1);
    bare.setString ("ClassName0", "ChalkboardEffect");
    ASSERT_TRUE (manager.addLayersFromPreset (bare, &layerCallback));
    EXPECT_EQ (manager.getLayer (6)->getName(), "");
}

TEST_F (Storage, TenLayerLimit)
{
    LimitHost host;
    setLayerHost (&host);
    // Nine effects and the photo make 10 layers, but the limit leaves the photo out, so there is
    // room for exactly one more.
    for (int i = 0; i < 9; ++i)
        addEffect (juce::String (i));

    struct Case
    {
        const char* count;
        bool accepted;
    };
    // The accepted case comes last because it uses up the free place; the earlier ones must be
    // judged against 9 effects.
    const Case cases[] = {
        {"2", false},                   // 9 + 2 > 10
        {"9223372036854775807", false}, // no overflow past the limit
        {"-1", false},                  // negative: refused
        {"1", true},                    // 9 + 1 = 10
    };
    for (const auto& c : cases)
    {
        SxPropertySet preset;
        preset.setString ("LayerCount", c.count);
        preset.setString ("ClassName0", "ChalkboardEffect");
        EXPECT_EQ (manager.addLayersFromPreset (preset, &layerCallback), c.accepted) << c.count;
    }
    // The photo, 9 effects and the one accepted layer. The refused presets also held a usable
    // entry 0, so this shows that a refusal adds nothing, not even part of the preset.
    EXPECT_EQ (manager.getLayerCount(), 11);

    // Without a limit a huge count still visits no more entries than the preset holds.
    host.limit = -1;
    SxPropertySet huge;
    huge.setString ("LayerCount", "2147483647");
    huge.setString ("ClassName0", "ChalkboardEffect");
    EXPECT_TRUE (manager.addLayersFromPreset (huge, &layerCallback));
    // One more than before: only entry 0 exists, whatever the count claims.
    EXPECT_EQ (manager.getLayerCount(), 12);
}
