// A board whose stored objects do not all read, or whose count of objects disagrees with the
// objects it stores, through every file that keeps a board (a project, a preset of the effect, a
// preset of the stack and a layer preset): the objects that read load in their order, and each
// one that does not is noted once, by its kind and its place on the board, as is a count that
// disagrees; a whole board notes nothing, and neither does any built-in preset.
#include "SyntheticPack.h"
#include "effects/chalkboard/BuiltInPresets.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "helpers/BoardStack.h"
#include "helpers/NoisePhoto.h"
#include "imaging/ProjectFile.h"
#include "model/LayerManager.h"
#include "model/LayerRegistry.h"
#include "model/SettingsLoadNotes.h"
#include "model/SubLayerStorage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The order of the members matters, as they are destroyed in reverse: the effect goes first, while
// the photos it was given as its callback, the picture behind them and the JUCE runtime are still
// there.
struct BoardObjectsLeftOut : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<SyntheticPack> pack = SyntheticPack::standard();
    sxtest::TempFolder folder;
    SxImageRef<SxImageRgbaBytes> photo = sxtest::noisePhoto (64, 48, 3);
    sxtest::BoardPhotos photos;
    ChalkboardEffect effect;

    // The photo object, clip art, a text bubble and an image object with its own picture.
    BoardObjectsLeftOut()
    {
        // A stack finds the class of a stored layer by its name among the registered prototypes,
        // so the stack and layer preset roads need this one before they load. The destructor
        // clears the registry again, which outlives a single test.
        registerLayerPrototype (new ChalkboardEffect());
        photos.working = photos.original = photo.get();
        effect.setCallback (&photos);
        effect.setSourceImage (photo.get(), false);
        // The photo object is on the board already and addItem puts each object after the last, so
        // the stored entries are 0 the photo, 1 the clip art, 2 the bubble and 3 the image. The
        // damage done below relies on these numbers.
        auto* art = new SxChalkboardFunItem();
        art->picture = sxtest::noisePhoto (12, 8, 4);
        effect.addItem (art);
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Hi";
        effect.addItem (bubble);
        auto* image = new SxChalkboardImageItem();
        image->picture = sxtest::noisePhoto (10, 6, 5);
        image->savePlacementImageToPreset = true;
        effect.addItem (image);
        for (auto* item : effect.getItems())
        {
            item->center = {20.0f, 20.0f};
            item->scale = {10.0f, 6.0f};
            item->refresh();
        }
    }
    ~BoardObjectsLeftOut() override { clearLayerPrototypes(); }

    static juce::String classesOf (const ChalkboardEffect& board)
    {
        juce::StringArray classes;
        // The cast is there only to call getItems on a const board; nothing is changed. An empty
        // board gives an empty string.
        for (auto* item : const_cast<ChalkboardEffect&> (board).getItems())
            classes.add (item->getClassName());
        return classes.joinIntoString (", ");
    }

    // The board under test is the last layer in both stack roads. Any other kind of layer there
    // gives null, which loadedInto reports as "no board" rather than failing on it.
    static ChalkboardEffect* topBoard (LayerManager& stack)
    {
        return dynamic_cast<ChalkboardEffect*> (stack.getLayer (stack.getLayerCount() - 1));
    }

    // The board's settings opened through the road's file: the board's objects and what was noted.
    using Road = std::function<std::pair<juce::String, juce::String> (const SxPropertySet& settings)>;

    std::pair<juce::String, juce::String> loadedInto (ChalkboardEffect* board, const SettingsLoadNotes& notes)
    {
        if (board == nullptr)
            return {"no board", {}};
        // Miscounts come first and objects left out after them, whatever order they were noted in,
        // so the expected texts below are written in that order.
        juce::StringArray noted (notes.miscounts);
        noted.addArray (notes.leftOut);
        return {classesOf (*board), noted.joinIntoString (" | ")};
    }

    // The stored settings loaded into a new board with notes.
    std::pair<juce::String, juce::String> loadedNoting (const SxPropertySet& stored)
    {
        // Loads straight into an effect, with no stack around it and no check of the settings
        // beforehand. The notes are handed over by address and must outlive the load.
        ChalkboardEffect loaded;
        loaded.setCallback (&photos);
        SettingsLoadNotes notes;
        LayerSettingsOptions options;
        options.notes = &notes;
        loaded.loadSettings (stored, options);
        return loadedInto (&loaded, notes);
    }

    // A stack of the one board, its keys numbered index (1 in a stack, 0 in a layer preset).
    static SxPropertySet oneBoard (const SxPropertySet& board, int index)
    {
        SxPropertySet body;
        // Only the numbering of the keys differs between the two kinds of file: index 1 gives
        // ClassName1 and EffectDictionary1, index 0 gives ClassName0 and EffectDictionary0, while
        // the count stays 1.
        body.setInt ("LayerCount", 1);
        body.setString ("ClassName" + juce::String (index), "ChalkboardEffect");
        storeSettingsAsText (body, "EffectDictionary" + juce::String (index), board);
        return body;
    }
};

// Entries are numbered from 0 but the notes count places from 1, so the entry with index 1 is told
// as "object 2 of 4".
juce::String objectKey (int index)
{
    return "FunItemPreset_" + juce::String (index);
}
} // namespace

TEST_F (BoardObjectsLeftOut, EachFileTellsTheObjectsItLeftOutByKindAndPlace)
{
    SxPropertySet settings;
    effect.saveSettings (settings, {});
    // Reads from the intact settings, not from the copy being damaged, so a damage can take one
    // entry's text and store it under another key.
    const auto text = [&] (int index) { return settings.getValue (objectKey (index)); };
    // A well-formed entry whose class name no object has: it fails by its kind and not by its
    // text, and so the note cannot name a kind.
    SxPropertySet unknownKind;
    unknownKind.setString ("className", "ChalkboardSprayItem");

    const struct
    {
        // Each row damages a copy of the whole board's settings, then gives the classes that must
        // still load, in board order, and the exact notes joined by bars.
        const char* what;
        std::function<void (SxPropertySet&)> damage;
        const char* objects;
        const char* noted;
    } boards[] = {
        {"whole", [] (SxPropertySet&) {},
         "ChalkboardImageItem, ChalkboardFunItem, ChalkboardBubbleItem, ChalkboardImageItem", ""},
        {"the clip art's element left unclosed",
         [&] (SxPropertySet& s)
         { s.setString (objectKey (1), text (1).upToLastOccurrenceOf ("</dict>", false, false)); },
         "ChalkboardImageItem, ChalkboardBubbleItem, ChalkboardImageItem",
         "the Fun Stuff object (object 2 of 4 on the board) cannot be read and was left out"},
        {"the bubble cut short, its kind still written",
         [&] (SxPropertySet& s)
         { s.setString (objectKey (2), text (2).substring (0, text (2).length() / 2)); },
         "ChalkboardImageItem, ChalkboardFunItem, ChalkboardImageItem",
         "the text bubble (object 3 of 4 on the board) cannot be read and was left out"},
        {"the image's text from before its kind",
         [&] (SxPropertySet& s) { s.setString (objectKey (3), text (3).substring (0, 20)); },
         "ChalkboardImageItem, ChalkboardFunItem, ChalkboardBubbleItem",
         "object 4 of 4 on the board cannot be read and was left out"},
        {"an object of a kind this program does not make",
         [&] (SxPropertySet& s) { s.setValue (objectKey (1), unknownKind.createXml().get()); },
         "ChalkboardImageItem, ChalkboardBubbleItem, ChalkboardImageItem",
         "object 2 of 4 on the board cannot be read and was left out"},
        {"the photo object's entry gone", [&] (SxPropertySet& s) { s.removeValue (objectKey (0)); },
         "ChalkboardFunItem, ChalkboardBubbleItem, ChalkboardImageItem",
         "object 1 of 4 on the board cannot be read and was left out"},
        {"two objects unreadable",
         [&] (SxPropertySet& s)
         {
             // The elements are never closed, but the class name is complete, so the note can
             // still say that it was an image.
             s.setString (objectKey (0),
                          "<plist><dict><key>className</key><string>ChalkboardImageItem</string>");
             // Every closing dict tag is misspelt, so the text is complete in length but its tags
             // do not match. Two objects of the same kind are then told apart only by their
             // places.
             s.setString (objectKey (3), text (3).replace ("</dict>", "</dcit>"));
         },
         "ChalkboardFunItem, ChalkboardBubbleItem",
         "the image (object 1 of 4 on the board) cannot be read and was left out | the image (object 4 of 4 "
         "on "
         "the board) cannot be read and was left out"},
        // The count and the entries disagree: entries past the count stay unopened; a count past
        // the entries loses nothing, nor does a missing one.
        {"the count lowered", [] (SxPropertySet& s) { s.setInt ("placementPointsSize", 2); },
         "ChalkboardImageItem, ChalkboardFunItem",
         "its board lists 2 placed objects but holds 4, and the 2 stored past the first 2 were left out"},
        {"the count lowered to none", [] (SxPropertySet& s) { s.setInt ("placementPointsSize", 0); }, "",
         "its board lists no placed objects but holds 4, and all 4 were left out"},
        {"the count raised, an object unreadable",
         [&] (SxPropertySet& s)
         {
             // The place is told out of the 4 entries stored, not out of the 40 listed, and the 36
             // that do not exist are not noted one by one.
             s.setInt ("placementPointsSize", 40);
             s.setString (objectKey (1), text (1).upToLastOccurrenceOf ("</dict>", false, false));
         },
         "ChalkboardImageItem, ChalkboardBubbleItem, ChalkboardImageItem",
         "its board lists 40 placed objects but holds 4 | the Fun Stuff object (object 2 of 4 on the board) "
         "cannot be read and was left out"},
        {"the count missing", [] (SxPropertySet& s) { s.removeValue ("placementPointsSize"); },
         "ChalkboardImageItem, ChalkboardFunItem, ChalkboardBubbleItem, ChalkboardImageItem",
         "its board holds 4 placed objects but does not list how many"},
        {"an entry numbered past the count",
         [&] (SxPropertySet& s)
         {
             // The entries are now 0, 1, 2 and 7 with a count of 4. Places 0 to 3 are opened, so
             // entry 3 is noted as missing, and entry 7 lies past the count and stays unopened
             // even though its text is whole.
             s.setString (objectKey (7), text (1));
             s.removeValue (objectKey (3));
         },
         "ChalkboardImageItem, ChalkboardFunItem, ChalkboardBubbleItem",
         "its board lists 4 placed objects, and the 1 stored past the first 4 was left out | "
         "object 4 of 4 on the board cannot be read and was left out"},
    };

    // Each road writes the damaged board to a real file, reads it back and loads it, so the notes
    // must come out the same whichever file kept the board.
    const std::pair<const char*, Road> roads[] = {
        {"project",
         [&] (const SxPropertySet& board)
         {
             // Each damaged board is written under the same name, so a write has to replace the
             // file of the case before.
             const auto file = folder.child ("board.jhp");
             juce::String error;
             EXPECT_TRUE (sx::project::writeProjectFile (file, oneBoard (board, 1), *photo, 72.0f, 72.0f,
                                                         nullptr, error))
                 << error;
             const auto project = sx::project::readProjectFile (file, error);
             SxPropertySet stored;
             // A file that does not read gives its error in place of the object list, so the
             // comparison below fails with the reason in its message.
             if (!project.has_value() || !readSettingsFromText (project->body, "EffectDictionary1", stored))
                 return std::pair<juce::String, juce::String> ("refused: " + error, {});
             return loadedNoting (stored);
         }},
        {"preset of the effect",
         [&] (const SxPropertySet& board) {
             // A preset of the effect holds the board's settings directly, without the layer count
             // and numbered keys of a stack.
             return loadedNoting (
                 sxtest::writtenAndReadAsPreset (folder.child ("board.pre"), board).settings);
         }},
        {"preset of the stack",
         [&] (const SxPropertySet& board)
         {
             const auto contents =
                 sxtest::writtenAndReadAsPreset (folder.child ("stack.pre"), oneBoard (board, 1));
             // The stack starts out over the photo alone and the load goes through the layer
             // manager, which has to pass the notes in the options on to the board.
             auto stack = sxtest::stackOverPhoto (photo.get());
             SettingsLoadNotes notes;
             LayerSettingsOptions options;
             options.notes = &notes;
             EXPECT_TRUE (stack->loadFromPropertySet (contents.settings, &photos, options, false));
             return loadedInto (topBoard (*stack), notes);
         }},
        {"layer preset",
         [&] (const SxPropertySet& board)
         {
             // Keys are numbered from 0 here, and the layer is added to a stack that exists
             // already. It lands on top, which is where topBoard looks.
             const auto contents =
                 sxtest::writtenAndReadAsPreset (folder.child ("layers.prel"), oneBoard (board, 0));
             auto stack = sxtest::stackOverPhoto (photo.get());
             SettingsLoadNotes notes;
             EXPECT_TRUE (stack->addLayersFromPreset (contents.settings, &photos, &notes));
             return loadedInto (topBoard (*stack), notes);
         }},
    };

    // Twelve boards through four roads make 48 loads, each traced by road and damage.
    for (const auto& [road, open] : roads)
        for (const auto& board : boards)
        {
            SCOPED_TRACE (juce::String (road) + ": " + board.what);
            // A fresh copy for each load, so that one damage does not carry over into the next
            // case.
            SxPropertySet damaged (settings);
            board.damage (damaged);
            const auto [objects, noted] = open (damaged);
            EXPECT_EQ (objects, board.objects);
            EXPECT_EQ (noted, board.noted);
        }
}

TEST_F (BoardObjectsLeftOut, NoBuiltInPresetLeavesAnythingOut)
{
    for (const auto& preset : makeBuiltInPresets())
    {
        SCOPED_TRACE (preset.name.toStdString());
        const auto [objects, noted] = loadedNoting (preset.settings);
        // A preset that loaded no objects at all could also note nothing, so the board must not be
        // empty.
        EXPECT_TRUE (objects.isNotEmpty());
        EXPECT_EQ (noted, "");
    }
}

// A board holds at most ChalkboardEffect::maxPlacedObjects objects. A stored one that holds more
// within its count is refused whole, as the effect's settings, in a stack and in a layer preset
// alike; one at the most is not, nor one whose count alone says more, nor one whose count leaves
// the rest unopened. A load that no road checked first opens no more than the most and says so.
TEST_F (BoardObjectsLeftOut, ABoardOfMoreObjectsThanABoardHoldsIsRefusedWhole)
{
    // The expected texts below spell out 500, 501 and 1000, so they have to change together with
    // this limit.
    const int most = ChalkboardEffect::maxPlacedObjects;
    SxPropertySet settings;
    effect.saveSettings (settings, {});
    const auto clipArt = settings.getValue (objectKey (1));
    // A board of entries copies of the clip art that lists count (-1: lists none).
    const auto board = [&] (int entries, int64_t count)
    {
        SxPropertySet stored (settings);
        // The fixture's four entries go first. Without this a board of 3 entries would keep the
        // old entry 3 and hold 4.
        for (size_t i = 0; i < effect.getItems().size(); ++i)
            stored.removeValue (objectKey (static_cast<int> (i)));
        for (int i = 0; i < entries; ++i)
            stored.setString (objectKey (i), clipArt);
        if (count >= 0)
            stored.setValue ("placementPointsSize", juce::String (count));
        else
            stored.removeValue ("placementPointsSize");
        return stored;
    };
    const juce::String refused (
        "Too Many Objects: has 501 placed objects on its board, but a board holds at most 500");
    const struct
    {
        const char* what;
        int entries;
        int64_t count;
        // What the check ahead of a load answers; opened and noted tell what a load does without
        // that check. The check goes by the entries within the count: 1000 entries listing 500
        // pass, as do 3 listing 1000000000, while 501 are refused whether listed as 501 or not
        // listed at all.
        bool refused;
        int opened;
        const char* noted;
    } cases[] = {
        {"at the most", most, most, false, 500, ""},
        {"one past the most", most + 1, most + 1, true, 500,
         "the 1 past the first 500 placed objects, the most a board holds, was left out"},
        {"one past the most, listing no count", most + 1, -1, true, 500,
         "its board holds 501 placed objects but does not list how many | "
         "the 1 past the first 500 placed objects, the most a board holds, was left out"},
        {"a count far past few objects", 3, 1000000000, false, 3,
         "its board lists 1000000000 placed objects but holds 3"},
        {"a count that leaves the rest unopened", 2 * most, most, false, 500,
         "its board lists 500 placed objects but holds 1000, "
         "and the 500 stored past the first 500 were left out"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto stored = board (c.entries, c.count);
        const auto told = [] (const StoredSettingsRefusal& r) { return r.title + ": " + r.problem; };
        // A board that is not refused has an empty title and an empty problem, which leaves just
        // the separator.
        const auto expected = c.refused ? refused : juce::String (": ");
        EXPECT_EQ (told (effect.storedSettingsRefusal (stored)), expected) << "the effect's settings";
        // The flag goes with the numbering of the keys: false for a stack numbered from 1, true
        // for a layer preset numbered from 0.
        EXPECT_EQ (told (LayerManager::storedLayersRefusal (oneBoard (stored, 1), false)), expected)
            << "a stack";
        EXPECT_EQ (told (LayerManager::storedLayersRefusal (oneBoard (stored, 0), true)), expected)
            << "a layer preset";

        // Loaded even when the checks above refused it, to show that the load keeps to the limit
        // by itself: of 501 entries it opens 500 and notes the 1 left out.
        const auto [objects, noted] = loadedNoting (stored);
        // The class names hold no commas, so the number of tokens is the number of objects loaded.
        EXPECT_EQ (juce::StringArray::fromTokens (objects, ",", {}).size(), c.opened);
        EXPECT_EQ (noted, juce::String (c.noted));
    }
}
