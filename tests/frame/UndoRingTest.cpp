/*
 * Drives the undo ring with short scripts of pushes, undos and redos, and compares what each step
 * restores and where the ring's index and redo limit end up. The states pushed are property sets
 * holding a single number, so a restored snapshot can be told by that number. The later tests
 * cover what surrounds the ring: the count of pushes that ends a project's fresh state, the
 * snapshot made from a layer stack in single and layered mode, and the choice of effect when a
 * snapshot is brought back.
 */
#include "frame/SxUndo.h"
#include "frame/UndoSnapshots.h"
#include "model/LayerManager.h"
#include "model/TestLayers.h"

#include <gtest/gtest.h>

namespace
{
SxPropertySet state (int n)
{
    SxPropertySet s;
    s.setInt ("n", n);
    return s;
}

// The "n" of a restored snapshot; 0 for the empty set that restores nothing.
int restored (const SxPropertySet& s)
{
    // States are numbered from 1, so 0 can only mean an empty set; -1 would show a restorable
    // snapshot that lacks its "n".
    return isRestorableSnapshot (s) ? s.getIntValue ("n", -1) : 0;
}

// Runs a script over a fresh ring ('p' pushes the next state 1, 2, ...; 'u' undoes; 'r' redoes)
// and returns what each undo and redo restored.
std::vector<int> run (SxUndo& ring, const std::string& script)
{
    // The caller keeps the ring, so its index and limit can still be checked after the script has
    // run.
    ring.reset();
    int next = 1;
    std::vector<int> result;
    for (char step : script)
    {
        // Only a push advances the number: in "ppup" the push after the undo stores 3, not 2.
        if (step == 'p')
            ring.push (state (next++));
        else
            result.push_back (restored (step == 'u' ? ring.stepBack() : ring.stepForward()));
    }
    return result;
}
} // namespace

TEST (SxUndo, UndoAndRedoAcrossTheRing)
{
    const struct
    {
        const char* name;
        std::string script;
        std::vector<int> restores;
        // Both count from 0: "ppppppu" leaves states 2 to 6 in slots 0 to 4, and the undo moves
        // the index from 4 to 3 while the limit stays at 4.
        int index, limit;
    } cases[] = {
        {"fresh document: nothing to undo or redo", "puur", {0, 0, 0}, 0, 0},
        // At the top of a full ring redo restores the newest snapshot again.
        {"five steps back and forth", "pppppuuuuurrrrr", {4, 3, 2, 1, 0, 2, 3, 4, 5, 5}, 4, 4},
        {"from index 3 two undos and two redos come back",
         "pppp"
         "uurrr",
         {3, 2, 3, 4, 0},
         3,
         3},
        {"a push after an undo cuts off redo",
         "ppup"
         "r",
         {1, 0},
         1,
         1},
        {"six pushes drop the oldest",
         "pppppp"
         "u",
         {5},
         3,
         4},
        {"redo at the newest of a full ring restores it again",
         "pppppp"
         "r",
         {6},
         4,
         4},
    };
    for (const auto& c : cases)
    {
        SxUndo ring;
        EXPECT_EQ (run (ring, c.script), c.restores) << c.name;
        EXPECT_EQ (ring.getCurrentIndex(), c.index) << c.name;
        EXPECT_EQ (ring.getRedoLimit(), c.limit) << c.name;
    }

    SxUndo ring;
    run (ring, "pppppp");
    // Six pushes dropped state 1 and moved the rest down, so slot 0 holds 2 and slot 4 holds 6.
    for (int i = 0; i < SxUndo::kSteps; ++i)
        EXPECT_EQ (ring.getSnapshot (i).getIntValue ("n"), i + 2);
    ring.reset();
    EXPECT_EQ (ring.getCurrentIndex(), -1);
    EXPECT_EQ (ring.getRedoLimit(), -1);
    EXPECT_FALSE (isRestorableSnapshot (ring.getSnapshot (4)));
}

TEST (SxUndo, AStoredSnapshotNeverChanges)
{
    SxUndo ring;
    auto s = state (1);
    ring.push (s);
    // The ring must hold its own copy: if it shared this set, the undo below would restore 99
    // instead of 1.
    s.setInt ("n", 99);
    ring.push (s);
    EXPECT_EQ (restored (ring.stepBack()), 1);
}

TEST (UndoSnapshots, UnsavedChangesBookkeeping)
{
    juce::PropertySet settings;
    // As opening a photo leaves them.
    settings.setValue ("freshProject", true);
    const struct
    {
        int count;
        bool fresh;
    } afterPush[] = {{1, true}, {2, false}, {3, false}};
    // The settings carry over from one round to the next. The first push leaves the project fresh,
    // the second ends that; since the default read is true, "freshProject" must be stored as
    // false, not merely removed.
    for (const auto& expected : afterPush)
    {
        countUndoPush (settings);
        EXPECT_EQ (settings.getIntValue ("freshProjectUndoCount"), expected.count);
        EXPECT_EQ (settings.getBoolValue ("freshProject", true), expected.fresh) << expected.count;
    }
}

namespace
{
class NamedEffect : public sxtest::CountingLayer
{
public:
    explicit NamedEffect (juce::String type) : typeName (std::move (type)) {}
    juce::String getTypeName() const override { return typeName; }
    juce::String typeName;
};
} // namespace

TEST (UndoSnapshots, SnapshotOfTheEffectOrOfTheStack)
{
    LayerManager manager;
    EXPECT_FALSE (isRestorableSnapshot (makeUndoSnapshot (manager, false)));

    manager.appendLayer (new sxtest::PhotoTestLayer (4, 4));
    EXPECT_FALSE (isRestorableSnapshot (makeUndoSnapshot (manager, false))); // no effect layer yet
    auto* effect = new NamedEffect ("ChalkboardEffect");
    effect->setName ("Board");
    manager.appendLayer (effect);

    const auto single = makeUndoSnapshot (manager, false);
    EXPECT_EQ (single.getValue ("currentEffectName"), "ChalkboardEffect");
    EXPECT_EQ (single.getValue ("layerName"), "Board");
    EXPECT_FALSE (single.containsKey ("ActiveUndoLayer"));

    auto* second = new NamedEffect ("Other");
    manager.appendLayer (second);
    manager.selectLayer (second, true);
    const auto layered = makeUndoSnapshot (manager, true);
    // Positions count from the photo at 0, so the second effect is layer 2.
    EXPECT_EQ (layered.getIntValue ("ActiveUndoLayer", -1), 2);
    EXPECT_GT (layered.getIntValue ("LayerCount"), 0);
    manager.selectLayer (effect, false);
    EXPECT_FALSE (makeUndoSnapshot (manager, true).containsKey ("ActiveUndoLayer"));
}

TEST (UndoSnapshots, TheEffectASnapshotBringsBack)
{
    NamedEffect a ("ChalkboardEffect"), b ("SketchEffect");
    const std::vector<Layer*> effects{&a, &b};
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"ChalkboardEffect", 0}, {"sketcheffect", 1}, {"Unknown", 0}, {nullptr, 0}};
    // Names match whatever their case; an unknown or missing name falls back to the first effect.
    for (const auto& c : cases)
    {
        SxPropertySet s;
        if (c.name != nullptr)
            s.setString ("currentEffectName", c.name);
        EXPECT_EQ (effectIndexForSnapshot (s, effects), c.index) << (c.name ? c.name : "(missing)");
    }
}
