// A board's placed objects as the product opens them from a project, a preset and a layer preset,
// when one of them cannot be read, one character of a stored picture was changed or the board's
// count of objects was: the rest of the board opens and one alert names what was left out or how
// the count disagrees; a whole board opens without a word, and so does a board stored before its
// pictures carried checksums. A project that left something out, or whose count disagrees, is
// written over its own file only once the person chose it in the save dialog.
#include "app/ChalkboardAppComponent.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardBubbleItem.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "frame/GenericAppComponentLayers.h"
#include "frame/RenderThread.h"
#include "effects/chalkboard/AddingObjects.h"
#include "helpers/ClipArtBoard.h"
#include "helpers/DamagedPictures.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/StoredPictureText.h"
#include "model/LayerManager.h"
#include "model/SettingsLoadNotes.h"
#include "model/SubLayerStorage.h"
#include "platform/AppPaths.h"
#include "support/AlertsNoted.h"
#include "support/ProjectReads.h"
#include "support/LogCapture.h"
#include "support/PhotoFixtures.h"
#include "support/ShownWindows.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "ui/SxAlertComponent.h"
#include "ui/SxDialogWindow.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// The product's component noting its alerts instead of showing them.
using AlertNotingComponent = sxtest::AlertsNoted<ChalkboardAppComponent>;

// A picture whose every pixel tells where it is: red x, green y.
SxImageRgbaBytes* placesPicture (int w, int h)
{
    auto* picture = new SxImageRgbaBytes (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture->setPixel (sxPackColor (x & 0xff, y & 0xff, 90, 255), x, y);
    return picture;
}

// The class names of a board's objects, in order.
juce::String classesOf (ChalkboardEffect& board)
{
    juce::StringArray classes;
    for (auto* item : board.getItems())
        classes.add (item->getClassName());
    return classes.joinIntoString (", ");
}

// A stored object's text cut before its closing tags: an element left unclosed.
juce::String unclosed (const juce::String& text)
{
    return text.upToLastOccurrenceOf ("</dict>", false, false);
}

class DamagedBoardObjects : public ::testing::Test
{
protected:
    DamagedBoardObjects() { sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data")); }
    ~DamagedBoardObjects() override
    {
        component.reset();
        sx::paths::clearOverrideRoots();
    }

    void start()
    {
        component = std::make_unique<AlertNotingComponent>();
        component->startUp();
        component->setSize (1024, 660);
        component->buildInterface();
        component->timerCallback (GenericAppComponent::kTimerInitialiseComplete);
        const auto photo = folder.child ("photo.png");
        sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (160, 120, 250, 160, 20)));
        component->openImage (photo, false);
        waitWhileBusy();
    }

    void waitWhileBusy()
    {
        sxtest::waitUntil ([this] { return !component->isBusy(); }, sxtest::hangLimitMs, 5);
    }

    ChalkboardEffect& board()
    {
        for (int i = component->getLayerManager()->getLayerCount(); --i >= 1;)
            if (auto* effect = dynamic_cast<ChalkboardEffect*> (component->getLayerManager()->getLayer (i)))
                return *effect;
        throw std::runtime_error ("no board");
    }

    // The photo object, then clip art with its picture and brush layers, a text bubble and an image
    // object that keeps its own picture: four objects.
    void placeObjects()
    {
        auto& effect = board();
        auto* art = new SxChalkboardFunItem();
        art->picture.reset (placesPicture (40, 26));
        art->center = {40.0f, 30.0f};
        art->scale = {40.0f, 26.0f};
        art->ensureBrushImages();
        art->colorBrushImage->setPixel (sxPackColor (200, 30, 40, 255), 100, 200);
        art->chalkEraseImage->set (50, 60, 120);
        effect.addItem (art);
        auto* bubble = new SxChalkboardBubbleItem();
        bubble->textEditorString = "Hello";
        bubble->center = {80.0f, 60.0f};
        bubble->scale = {60.0f, 20.0f};
        effect.addItem (bubble);
        auto* image = new SxChalkboardImageItem();
        image->picture.reset (placesPicture (30, 20));
        image->savePlacementImageToPreset = true;
        image->center = {120.0f, 80.0f};
        image->scale = {30.0f, 20.0f};
        effect.addItem (image);
        for (auto* item : effect.getItems())
            item->refresh();
        ASSERT_EQ (classesOf (effect), wholeBoard.joinIntoString (", "));
    }

    SxPropertySet boardSettings()
    {
        SxPropertySet settings;
        board().saveSettings (settings, {});
        return settings;
    }

    // The board as a project whose board settings are settings.
    juce::File writeProject (const juce::String& name, const SxPropertySet& settings)
    {
        const auto file = folder.child (name + ".jhp");
        SxPropertySet body;
        component->getLayerManager()->saveToPropertySet (body, {});
        storeSettingsAsText (body, "EffectDictionary1", settings);
        juce::String error;
        EXPECT_TRUE (sx::project::writeProjectFile (file, body, *component->getOriginalImage(), 72.0f, 72.0f,
                                                    nullptr, error))
            << error;
        return file;
    }

    // A preset file of that name in the preset folder holding body.
    juce::File writePreset (const juce::String& fileName, const SxPropertySet& body)
    {
        const auto file = component->getPresetFolder().getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (sx::writePresetContainer (out, body, {}));
        return file;
    }

    // Closes the alert sheets shown (a project refused on loadProject's road is told in one, not
    // noted), as OK does, and waits until they have gone: a file opened meanwhile would wait.
    void closeAlertSheets()
    {
        EXPECT_TRUE (sxtest::waitUntil (
            [this]
            {
                bool shown = false;
                for (auto* child : component->getChildren())
                    if (auto* alert = dynamic_cast<SxAlertComponent*> (child))
                    {
                        shown = true;
                        if (!alert->dismissed)
                            alert->buttonClicked (nullptr); // taken once the sheet has dropped in
                    }
                return !shown;
            }));
    }

    // Opens the project and gives the alerts it raised, one a line.
    juce::String openProject (const juce::File& file)
    {
        component->alerts.clear();
        EXPECT_TRUE (sxtest::loadProjectNow (*component, file));
        waitWhileBusy();
        return component->alerts.joinIntoString ("\n");
    }

    // Applies the preset as a click in the browser does and gives the alerts it raised, one a line.
    juce::String applyPreset (const juce::File& file)
    {
        sxtest::waitUntil ([this] { return getRunningRenderThread() == nullptr && !component->isBusy(); },
                           sxtest::hangLimitMs, 5);
        component->alerts.clear();
        component->presetSelected (file.getFullPathName());
        sxtest::waitUntil (
            [this]
            {
                return !component->isTimerRunning (GenericAppComponent::kTimerPresetLoad) &&
                       !component->isReadingPreset();
            },
            sxtest::hangLimitMs, 5);
        waitWhileBusy();
        return component->alerts.joinIntoString ("\n");
    }

    // The two files a person opens a board from.
    enum class Road
    {
        project,
        preset
    };
    static constexpr Road roads[] = {Road::project, Road::preset};

    // The board settings opened as a project "Board.jhp" or applied as a preset "Board.pre"; the
    // alerts raised, one a line.
    juce::String openAs (Road road, const SxPropertySet& settings)
    {
        return road == Road::project ? openProject (writeProject ("Board", settings))
                                     : applyPreset (writePreset ("Board.pre", settings));
    }
    // How the alert of a damaged board opened that way begins.
    static juce::String toldAs (Road road)
    {
        return road == Road::project ? "Damaged Project: The project \"Board.jhp\" is damaged: "
                                     : "Damaged Preset: The preset \"Board.pre\" is damaged: ";
    }

    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    std::unique_ptr<AlertNotingComponent> component;
    const juce::StringArray wholeBoard{"ChalkboardImageItem", "ChalkboardFunItem", "ChalkboardBubbleItem",
                                       "ChalkboardImageItem"};
};

// Each object in turn left unreadable, and one whose text no longer says what it was.
struct UnreadableObject
{
    int index;
    bool kindLost; // the text is cut before its class name
    const char* named;
};
const UnreadableObject unreadableObjects[] = {
    {1, false, "the Fun Stuff object (object 2 of 4 on the board)"},
    {2, false, "the text bubble (object 3 of 4 on the board)"},
    {3, false, "the image (object 4 of 4 on the board)"},
    {0, false, "the image (object 1 of 4 on the board)"},
    {1, true, "object 2 of 4 on the board"},
};

SxPropertySet withUnreadableObject (const SxPropertySet& settings, const UnreadableObject& c)
{
    SxPropertySet damaged (settings);
    const auto key = "FunItemPreset_" + juce::String (c.index);
    const auto text = settings.getValue (key);
    damaged.setString (key, c.kindLost ? text.substring (0, 30) : unclosed (text));
    return damaged;
}

juce::String withoutEntry (juce::StringArray classes, int index)
{
    classes.remove (index);
    return classes.joinIntoString (", ");
}
} // namespace

TEST_F (DamagedBoardObjects, AProjectOrAPresetOpensWithoutAnObjectThatCannotBeReadAndSaysWhich)
{
    start();
    placeObjects();
    const auto settings = boardSettings();
    for (const auto road : roads)
    {
        SCOPED_TRACE (road == Road::project ? "project" : "preset");
        EXPECT_EQ (openAs (road, settings), "") << "a whole board is not told";
        EXPECT_EQ (classesOf (board()), wholeBoard.joinIntoString (", "));
        for (const auto& c : unreadableObjects)
        {
            SCOPED_TRACE (c.named);
            EXPECT_EQ (openAs (road, withUnreadableObject (settings, c)),
                       toldAs (road) + c.named +
                           " cannot be read and was left out. The rest of the board opened.");
            EXPECT_EQ (classesOf (board()), withoutEntry (wholeBoard, c.index)) << "the rest opened";
        }
    }
}

namespace
{
// The board's count of objects changed (nothing: taken out) while its four objects stay stored.
struct ChangedCount
{
    const char* count;
    const char* told;
    const char* objects;
};
const ChangedCount changedCounts[] = {
    {"2",
     "its board lists 2 placed objects but holds 4, and the 2 stored past the first 2 were left out. "
     "The rest of the board opened.",
     "ChalkboardImageItem, ChalkboardFunItem"},
    {"40", "its board lists 40 placed objects but holds 4. Every object it holds opened.",
     "ChalkboardImageItem, ChalkboardFunItem, ChalkboardBubbleItem, ChalkboardImageItem"},
    {nullptr, "its board holds 4 placed objects but does not list how many. Every object it holds opened.",
     "ChalkboardImageItem, ChalkboardFunItem, ChalkboardBubbleItem, ChalkboardImageItem"},
};
} // namespace

// A count that disagrees with the objects stored is told as such, and only objects stored past
// the count are told as left out (they stay unopened, as the count says). Such a project is not
// saved over its own file unasked: its first save asks where.
TEST_F (DamagedBoardObjects, ACountThatDisagreesWithTheStoredObjectsIsToldInItsOwnWords)
{
    start();
    placeObjects();
    const auto settings = boardSettings();
    EXPECT_EQ (openAs (Road::project, settings), "");
    EXPECT_TRUE (component->savesProjectInPlace()) << "a whole project is saved in place";
    for (const auto& c : changedCounts)
        for (const auto road : roads)
        {
            SCOPED_TRACE (juce::String (road == Road::project ? "project, count " : "preset, count ") +
                          (c.count != nullptr ? c.count : "missing"));
            SxPropertySet changed (settings);
            if (c.count != nullptr)
                changed.setValue ("placementPointsSize", c.count);
            else
                changed.removeValue ("placementPointsSize");
            EXPECT_EQ (openAs (road, changed), toldAs (road) + c.told);
            EXPECT_EQ (classesOf (board()), juce::String (c.objects));
            if (road == Road::project)
            {
                EXPECT_FALSE (component->savesProjectInPlace()) << "saved over its own file unasked";
            }
        }
}

// A board holds at most 500 objects. A project or a preset of more is refused before anything of
// the open document changes, with an alert that says how many it has and how many a board holds;
// one of 500, as a person can make, opens.
TEST_F (DamagedBoardObjects, AProjectOrAPresetOfMoreObjectsThanABoardHoldsIsRefusedAndTheDocumentStays)
{
    start();
    placeObjects();
    const auto settings = boardSettings();
    const auto project = writeProject ("Board", sxtest::boardOfSmallClipArt (501, settings));
    const auto preset = writePreset ("Board.pre", sxtest::boardOfSmallClipArt (501, settings));
    const juce::String tooMany ("Too Many Objects: The %s has 501 placed objects on its board, but a board "
                                "holds at most 500. Nothing was "
                                "changed.");
    sxtest::LogCapture log;
    const struct
    {
        const char* road;
        std::function<juce::String()> open;
        const char* named;
    } refusingRoads[] = {
        {"project opened",
         [&]
         {
             EXPECT_FALSE (sxtest::loadProjectNow (*component, project));
             closeAlertSheets();
             return log.lastLineWith ("Too Many Objects");
         },
         "project \"Board.jhp\""},
        {"project handed over",
         [&]
         {
             component->alerts.clear();
             component->openProjectWithPrompt (project);
             EXPECT_TRUE (sxtest::projectReadDone (*component));
             return component->alerts.joinIntoString ("\n");
         },
         "project \"Board.jhp\""},
        {"preset", [&] { return applyPreset (preset); }, "preset \"Board.pre\""},
    };
    for (const auto& road : refusingRoads)
    {
        SCOPED_TRACE (road.road);
        const auto* photo = component->getOriginalImage();
        const int undoIndex = component->getUndoRing().getCurrentIndex();
        EXPECT_EQ (road.open(), tooMany.replace ("%s", road.named));
        waitWhileBusy();
        ASSERT_EQ (board().getItems().size(), static_cast<size_t> (wholeBoard.size())) << "the board stays";
        EXPECT_EQ (classesOf (board()), wholeBoard.joinIntoString (", "));
        EXPECT_EQ (component->getOriginalImage(), photo) << "the photo stays";
        EXPECT_EQ (component->getUndoRing().getCurrentIndex(), undoIndex);
    }

    for (const auto road : roads)
    {
        SCOPED_TRACE (road == Road::project ? "project of 500" : "preset of 500");
        EXPECT_EQ (openAs (road, sxtest::boardOfSmallClipArt (500, settings)), "");
        EXPECT_EQ (board().getItems().size(), 500u);
    }
}

namespace
{
// The framework's memory-block base-64 alphabet, each character's place its 6-bit value.
const juce::String base64Alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");

// The text with one character changed: a digit of the byte count before the dot, or (past the dot)
// the base-64 character whose value differs in its lowest bit, always one of the picture's bits.
juce::String withOneCharacterChanged (const juce::String& text, int position)
{
    const auto old = text[position];
    juce::juce_wchar changed = old == '9' ? '8' : old + 1;
    if (position > text.indexOfChar ('.'))
        changed = base64Alphabet[base64Alphabet.indexOfChar (old) ^ 1];
    return text.substring (0, position) + juce::String::charToString (changed) +
           text.substring (position + 1);
}

// A stored picture of one object with one character changed at a place of its text: the first
// digit of its byte count, or a fraction of the way through its base-64 characters.
struct ChangedPicture
{
    int index;       // the object
    const char* key; // the picture
    double at;       // < 0: the byte count's first digit; else the fraction of the characters
    const char* told;
};
const ChangedPicture changedPictures[] = {
    {1, "placementImage", 0.0, "the picture of the Fun Stuff object (object 2 of 4 on the board)"},
    {1, "placementImage", 0.37, "the picture of the Fun Stuff object (object 2 of 4 on the board)"},
    {1, "placementImage", 0.71, "the picture of the Fun Stuff object (object 2 of 4 on the board)"},
    {1, "placementImage", 1.0, "the picture of the Fun Stuff object (object 2 of 4 on the board)"},
    {1, "placementImage", -1.0, "the picture of the Fun Stuff object (object 2 of 4 on the board)"},
    {3, "placementImage", 0.5, "the picture of the image (object 4 of 4 on the board)"},
    {1, "colorBrushImage", 0.5, "the color brushing of the Fun Stuff object (object 2 of 4 on the board)"},
    {1, "chalkEraseImage", 0.5, "the erasing of the Fun Stuff object (object 2 of 4 on the board)"},
    {2, "colorBrushImage", 0.9, "the color brushing of the text bubble (object 3 of 4 on the board)"},
};

SxPropertySet withPictureChanged (const SxPropertySet& settings, const ChangedPicture& c)
{
    const auto objectKey = "FunItemPreset_" + juce::String (c.index);
    SxPropertySet object;
    object.restoreFromXml (*settings.getXmlValue (objectKey));
    const auto text = object.getValue (c.key);
    const int dot = text.indexOfChar ('.');
    const int last = text.length() - 1;
    const int position = c.at < 0.0 ? 0 : dot + 1 + juce::roundToInt (c.at * (last - dot - 1));
    object.setString (c.key, withOneCharacterChanged (text, position));
    SxPropertySet damaged (settings);
    damaged.setValue (objectKey, object.createXml().get());
    return damaged;
}

// Whether an object holds the stored picture of that name: its picture, or the stroke placeObjects
// brushed or erased (a left-out layer is made again blank for the next stroke).
bool holdsStoredPicture (SxFunItem& item, const juce::String& key)
{
    auto& chalk = dynamic_cast<SxChalkboardFunItem&> (item);
    if (key == "placementImage")
        return chalk.picture.get() != nullptr;
    if (key == "colorBrushImage")
        return chalk.colorBrushImage && sxAlpha (chalk.colorBrushImage->getPixel (100, 200)) != 0;
    return chalk.chalkEraseImage && chalk.chalkEraseImage->get (50, 60) == 120;
}
} // namespace

TEST_F (DamagedBoardObjects, OneChangedCharacterOfAStoredPictureIsToldAndThePictureLeftOut)
{
    start();
    placeObjects();
    auto& bubble = dynamic_cast<SxChalkboardFunItem&> (*board().getItems()[2]);
    bubble.ensureBrushImages();
    bubble.colorBrushImage->setPixel (sxPackColor (10, 200, 40, 255), 100, 200);
    const auto settings = boardSettings();
    const juce::String rest (" is damaged and was left out. The rest of the board opened.");

    for (const auto& c : changedPictures)
    {
        SCOPED_TRACE (juce::String (c.key) + " at " + juce::String (c.at) + " of object " +
                      juce::String (c.index));
        const auto damaged = withPictureChanged (settings, c);
        for (const auto road : roads)
        {
            SCOPED_TRACE (road == Road::project ? "project" : "preset");
            EXPECT_EQ (openAs (road, damaged), toldAs (road) + c.told + rest);
            EXPECT_EQ (classesOf (board()), wholeBoard.joinIntoString (", ")) << "every object opened";
            EXPECT_FALSE (holdsStoredPicture (*board().getItems()[static_cast<size_t> (c.index)], c.key));
            EXPECT_TRUE (holdsStoredPicture (*board().getItems()[1], c.key == juce::String ("placementImage")
                                                                         ? "colorBrushImage"
                                                                         : "placementImage"))
                << "the object's other pictures opened";
        }
    }
}

namespace
{
// The stored set of object index of the board settings, changed by edit.
SxPropertySet withObjectChanged (const SxPropertySet& settings, int index,
                                 const std::function<void (SxPropertySet&)>& edit)
{
    const auto objectKey = "FunItemPreset_" + juce::String (index);
    SxPropertySet object;
    object.restoreFromXml (*settings.getXmlValue (objectKey));
    edit (object);
    SxPropertySet changed (settings);
    changed.setValue (objectKey, object.createXml().get());
    return changed;
}

// The bytes a stored picture's text holds.
juce::MemoryBlock storedPictureOf (const SxPropertySet& object, const char* key)
{
    std::shared_ptr<const juce::MemoryBlock> bytes;
    EXPECT_EQ (sx::readPictureBytes (object, key, bytes), sx::StoredPictureState::intact) << key;
    return bytes != nullptr ? *bytes : juce::MemoryBlock();
}
} // namespace

// Damage only decoding shows, each with its checksum right: a paint layer whose stored PNG has its
// 500 x 500 header but image data that does not inflate, a paint layer cut short, and a 1504 x 1504
// picture (the largest library picture of its shape) whose image data is noise. Told as the board
// opens, as damage found at reading is, and the project is not saved over its file unasked.
TEST_F (DamagedBoardObjects, DamageFoundOnlyByDecodingIsToldAsTheBoardOpens)
{
    start();
    placeObjects();
    const auto settings = boardSettings();
    // The clip art's picture as the library makes its largest (1024 x 1024 library art).
    SxPropertySet largest;
    {
        SxChalkboardFunItem art;
        art.picture.reset (libraryObjectPicture (*SxImageRef<SxImageRgbaBytes> (placesPicture (1024, 1024))));
        ASSERT_EQ (art.picture->width, 1504);
        ASSERT_EQ (art.picture->height, 1504);
        art.saveToPropertySet (largest, {});
    }
    const auto storing = [] (const char* key, juce::MemoryBlock bytes)
    { return [key, bytes] (SxPropertySet& object) { sx::storePictureBytes (object, key, bytes); }; };
    SxPropertySet art;
    art.restoreFromXml (*settings.getXmlValue ("FunItemPreset_1"));
    const auto layer = storedPictureOf (art, "colorBrushImage");
    const struct
    {
        const char* what;
        SxPropertySet damaged;
        const char* told;
    } cases[] = {
        {"a paint layer whose image data does not inflate",
         withObjectChanged (settings, 1,
                            storing ("colorBrushImage", sxtest::pngWhoseDataDoesNotInflate (layer))),
         "the color brushing of the Fun Stuff object (object 2 of 4 on the board)"},
        {"a paint layer cut short",
         withObjectChanged (settings, 1, storing ("colorBrushImage", sxtest::cutShort (layer))),
         "the color brushing of the Fun Stuff object (object 2 of 4 on the board)"},
        {"a 1504 x 1504 picture whose image data is noise",
         withObjectChanged (settings, 1,
                            storing ("placementImage", sxtest::jpegWithGarbageData (
                                                           storedPictureOf (largest, "placementImage")))),
         "the picture of the Fun Stuff object (object 2 of 4 on the board)"},
    };
    const juce::String rest (" is damaged and was left out. The rest of the board opened.");
    for (const auto& c : cases)
        for (const auto road : roads)
        {
            SCOPED_TRACE (juce::String (c.what) + (road == Road::project ? ", project" : ", preset"));
            EXPECT_EQ (openAs (road, c.damaged), toldAs (road) + c.told + rest);
            EXPECT_EQ (classesOf (board()), wholeBoard.joinIntoString (", ")) << "every object opened";
            if (road == Road::project)
            {
                EXPECT_FALSE (component->savesProjectInPlace()) << "saved over its own file unasked";
            }
        }
    // The same board whole, its largest picture among it, opens without a word.
    EXPECT_EQ (
        openAs (Road::project,
                withObjectChanged (settings, 1,
                                   storing ("placementImage", storedPictureOf (largest, "placementImage")))),
        "");
    EXPECT_TRUE (component->savesProjectInPlace());
}

// A project and a preset written before stored pictures carried checksums (by that program, kept
// in tests/data/boards): a board of the photo object, clip art with its picture, colour brushing
// and erasing, and an image object with its picture.
TEST_F (DamagedBoardObjects, ABoardStoredBeforePicturesCarriedChecksumsOpensWhole)
{
    start();
    const auto fixtures = juce::File (SX_TEST_DATA_DIR).getChildFile ("boards");
    const auto expectWholeBoard = [this]
    {
        ASSERT_EQ (classesOf (board()), "ChalkboardImageItem, ChalkboardFunItem, ChalkboardImageItem");
        auto& art = dynamic_cast<SxChalkboardFunItem&> (*board().getItems()[1]);
        ASSERT_TRUE (art.pictureWithPixels() && art.colorBrushImage && art.chalkEraseImage);
        ASSERT_EQ (art.picture->width, 40);
        ASSERT_EQ (art.picture->height, 26);
        for (const auto& [x, y] : {std::pair (3, 4), std::pair (30, 20), std::pair (39, 25)})
        {
            EXPECT_NEAR (sxRed (art.picture->getPixel (x, y)), x, 8);
            EXPECT_NEAR (sxGreen (art.picture->getPixel (x, y)), y, 8);
        }
        for (int i = 0; i < 50; i += 7)
        {
            EXPECT_EQ (sxAlpha (art.colorBrushImage->getPixel (100 + i, 200)), 180);
            EXPECT_EQ (art.chalkEraseImage->get (50 + i, 60), 100 + i);
        }
        EXPECT_EQ (sxAlpha (art.colorBrushImage->getPixel (99, 200)), 0);
        auto& image = dynamic_cast<SxChalkboardImageItem&> (*board().getItems()[2]);
        ASSERT_TRUE (image.picture);
        EXPECT_EQ (image.picture->width, 24);
        EXPECT_EQ (image.picture->height, 18);
    };

    EXPECT_EQ (openProject (fixtures.getChildFile ("written-before-picture-checksums.jhp")), "");
    EXPECT_EQ (component->getOriginalImage()->width, 48);
    expectWholeBoard();

    const auto preset = component->getPresetFolder().getChildFile ("Older.pre");
    preset.getParentDirectory().createDirectory();
    ASSERT_TRUE (fixtures.getChildFile ("written-before-picture-checksums.pre").copyFileTo (preset));
    EXPECT_EQ (applyPreset (preset), "");
    expectWholeBoard();
}

// A project whose board left an object out keeps that object in its file, to be mended by hand:
// Save Project, and Yes to "Save Project?" before another project opens, ask where the project
// goes, its own name and folder offered, and the file is written only once "Replace File?" is
// answered with Replace. Saved under another name, the next save asks again; once written over its
// own file, later saves go in place.
TEST_F (DamagedBoardObjects, AProjectThatLeftAnObjectOutIsWrittenOverOnlyWhenThePersonSaysSo)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";
    start();
    placeObjects();
    const auto whole = boardSettings();
    const auto other = writeProject ("Other", whole);
    auto* values = component->getUserSettings();
    const auto change = [&] (float tint)
    {
        board().chalkboardColorStrength = tint;
        component->pushUndoState();
        ASSERT_FALSE (values->getBoolValue ("freshProject", true));
    };
    const auto dialog = [] { return sxtest::shownWindow<juce::DialogWindow> ("Save Project"); };
    const auto nameBox = [&]
    {
        auto* browser =
            dialog() != nullptr
                ? sxtest::partOf<juce::FileBrowserComponent> (*dialog(), [] (auto&) { return true; })
                : nullptr;
        return browser != nullptr ? sx::fileNameBox (*browser) : nullptr;
    };
    // Waits for the save dialog, which must offer the project's own name in its folder, and
    // confirms the name typed.
    const auto confirmInDialog =
        [&] (const juce::File& project, const sxtest::Bytes& stored, const juce::String& typed)
    {
        ASSERT_TRUE (sxtest::waitUntil (
            [&] { return nameBox() != nullptr || sxtest::readBytes (project) != stored; }));
        ASSERT_NE (nameBox(), nullptr) << "written without asking where";
        EXPECT_EQ (nameBox()->getText(), project.getFileName());
        auto* browser = sxtest::partOf<juce::FileBrowserComponent> (*dialog(), [] (auto&) { return true; });
        EXPECT_EQ (browser->getRoot(), project.getParentDirectory());
        nameBox()->setText (typed, true);
        nameBox()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    };
    const auto waitForSave = [&]
    {
        ASSERT_TRUE (sxtest::waitUntil (
            [&]
            {
                return dialog() == nullptr &&
                       !component->isTimerRunning (GenericAppComponentLayers::kTimerProjectSave) &&
                       values->getBoolValue ("freshProject", false);
            }));
    };

    const struct
    {
        const char* name;
        std::function<void()> save;
        bool opensOther;
    } roads[] = {
        {"Save Project", [&] { component->saveProjectAs (false); }, false},
        {"Yes to \"Save Project?\"",
         [&]
         {
             component->openProjectWithPrompt (other);
             ASSERT_TRUE (sxtest::waitUntil ([] { return sxtest::answerWith ("Save Project?", "Yes"); }));
         },
         true},
    };
    float tint = 0.2f;
    for (const auto& road : roads)
    {
        SCOPED_TRACE (road.name);
        const auto project = writeProject ("Board", withUnreadableObject (whole, unreadableObjects[1]));
        ASSERT_TRUE (openProject (project).startsWith ("Damaged Project")) << "a damaged project";
        ASSERT_NO_FATAL_FAILURE (change (tint += 0.1f));
        const auto stored = sxtest::readBytes (project);

        if (!road.opensOther)
        {
            // Saved under another name: the damaged file stays, and the next save asks again.
            road.save();
            ASSERT_NO_FATAL_FAILURE (confirmInDialog (project, stored, "Mended"));
            ASSERT_NO_FATAL_FAILURE (waitForSave());
            EXPECT_TRUE (folder.child ("Mended.jhp").existsAsFile());
            EXPECT_TRUE (sxtest::readBytes (project) == stored);
            ASSERT_NO_FATAL_FAILURE (change (tint += 0.1f));
        }
        road.save();
        ASSERT_NO_FATAL_FAILURE (confirmInDialog (project, stored, project.getFileName()));
        ASSERT_TRUE (sxtest::waitUntil (
            [] { return sxtest::shownWindow<juce::AlertWindow> ("Replace File?") != nullptr; }));
        EXPECT_TRUE (sxtest::readBytes (project) == stored) << "written before Replace File? was answered";
        ASSERT_TRUE (sxtest::answerWith ("Replace File?", "Replace"));
        ASSERT_NO_FATAL_FAILURE (waitForSave());
        EXPECT_FALSE (sxtest::readBytes (project) == stored) << "not written after Replace";
        if (road.opensOther)
        {
            EXPECT_TRUE (
                sxtest::waitUntil ([&] { return values->getValue ("ImagePath") == other.getFullPathName(); }))
                << "the other project did not open after the save";
        }
        else
        {
            // Written where the person chose: the next save goes in place at once.
            ASSERT_NO_FATAL_FAILURE (change (tint += 0.1f));
            const auto replaced = sxtest::readBytes (project);
            road.save();
            EXPECT_EQ (dialog(), nullptr);
            EXPECT_FALSE (sxtest::readBytes (project) == replaced) << "not saved in place";
        }

        // What was written is the board as the person had it: whole, without the object.
        EXPECT_EQ (openProject (project), "");
        EXPECT_EQ (classesOf (board()), withoutEntry (wholeBoard, unreadableObjects[1].index));
        EXPECT_FLOAT_EQ (board().chalkboardColorStrength, tint);
    }
}

// The longest message the notes give (the longest clauses, more of them than are named) shows whole
// in the alert sheet.
TEST (DamagedBoardMessage, TheLongestMessageShowsWholeInTheAlert)
{
    SettingsLoadNotes notes;
    for (int i = 0; i < 9; ++i)
        notes.leftOut.add ("the color brushing of the Fun Stuff object (object " + juce::String (10 + i) +
                           " of 19 on the board) is damaged and was left out");
    const auto message = notes.describe ("The layer preset \"Evening Board 2.prel\"");
    EXPECT_TRUE (SxAlertComponent::messageShowsWhole (message)) << message;

    // The longest count before them: as high as a count reads, beside as many objects as a file
    // may hold.
    notes.miscounts.add ("its board lists 4611686018427387904 placed objects but holds 2147483647");
    const auto miscounted = notes.describe ("The layer preset \"Evening Board 2.prel\"");
    EXPECT_TRUE (SxAlertComponent::messageShowsWhole (miscounted)) << miscounted;
}
