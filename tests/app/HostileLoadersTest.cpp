// The application started over hostile files on the roads other than photos and the main settings:
// the colour history, the preset folder (presets and the thumbnails beside them) and project and
// Photos exchange files named on the command line. It neither hangs nor crashes, tells the user
// where there is something to tell, loses nothing, and still answers a later launch.
#include "AppLaunchFixture.h"
#include "helpers/ClipArtBoard.h"
#include "imaging/PresetContainer.h"
#include "imaging/ProjectFile.h"
#include "imaging/PropertyPairs.h"
#include "imaging/SxImageRgbaBytes.h"
#include "model/SubLayerStorage.h"
#include "support/PhotoFixtures.h"

#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace sxtest;

namespace
{
bool isFifo (const juce::File& file)
{
    struct stat info
    {
    };
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

void makeFifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0) << file.getFullPathName();
}

void linkToZero (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    ASSERT_EQ (::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()), 0) << file.getFullPathName();
}

void writeText (const juce::File& file, const std::string& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (text.data(), text.size());
}

std::string nested (int depth)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"red0\">";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    return text + "</VALUE></PROPERTIES>\n";
}
} // namespace

class HostileLoaders : public ApplicationLaunch
{
protected:
    const std::string app = binary.getFullPathName().toStdString();

    juce::File dataFile (const juce::String& relative) const
    {
        return folder.child ("data").getChildFile ("Slatecraft").getChildFile (relative);
    }

    // Launches with the photo, waits until it is open, hands a second photo over from a later
    // launch (the first copy must still answer), and ends the program; its standard error goes to
    // log. With a notice told at start-up (its title), the photo opens once the notice's alert has
    // been closed.
    void launchAndHandOver (const juce::File& log, const juce::String& notice = {})
    {
        const auto photo = writePhoto ("photo.png", juce::Colours::orange);
        const auto later = writePhoto ("later.png", juce::Colours::teal);
        Launch running ({app, photo.getFullPathName().toStdString()}, log);
        ASSERT_TRUE (running.started());
        const auto opened = [&] { return setting ("ImagePath") == photo.getFullPathName(); };
        if (notice.isNotEmpty())
        {
            ASSERT_TRUE (waitUntil ([&] { return log.loadFileAsString().contains (notice); }, 90000))
                << log.loadFileAsString();
            ASSERT_TRUE (answerAlertsUntil (running, opened));
        }
        else
        {
            ASSERT_TRUE (waitUntil (opened, 90000));
        }
        Launch second ({app, later.getFullPathName().toStdString()});
        EXPECT_EQ (second.waitFor (sxtest::hangLimitMs), 0);
        EXPECT_TRUE (waitUntil ([&] { return setting ("ImagePath") == later.getFullPathName(); }));
        running.interrupt();
        EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    }
};

TEST_F (HostileLoaders, ADamagedColourHistoryIsKeptAsideAndTheUserToldOnce)
{
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    } cases[] = {
        // (The other damage the guard refuses is tested on the colour history itself.)
        {"200000 levels of nesting", [] (const juce::File& f) { writeText (f, nested (200000)); }},
        {"a FIFO", makeFifo},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.child ("data").deleteRecursively();
        folder.child ("config").deleteRecursively();
        const auto history = dataFile ("Color History.plist");
        c.make (history);
        const auto fifo = isFifo (history);
        const auto bytes = fifo ? 0 : history.getSize();
        const auto log = folder.child ("stderr.txt");
        ASSERT_NO_FATAL_FAILURE (launchAndHandOver (log, "Settings Reset"));

        // Kept as it was beside the history, which starts again empty.
        const auto kept = history.getSiblingFile ("Color History.plist.damaged");
        if (fifo)
            EXPECT_TRUE (isFifo (kept));
        else
            EXPECT_EQ (kept.getSize(), bytes);
        EXPECT_FALSE (isFifo (history));
        const auto told = log.loadFileAsString();
        const juce::String message = "Settings Reset: The settings file \"Color History.plist\"";
        EXPECT_TRUE (told.contains (message)) << told;
        EXPECT_EQ (told.indexOf (message), told.lastIndexOf (message)) << told;
    }
}

// The remembered folders and choices are checked at start-up with the other settings files (they
// used to be read first by the open panel, and their damage only logged).
TEST_F (HostileLoaders, ADamagedUserDefaultsFileIsKeptAsideAndTheUserToldOnce)
{
    const auto defaults = settingsFile ("UserDefaults.xml");
    defaults.getParentDirectory().createDirectory();
    writeText (defaults, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                         "  <VALUE name=\"LastDirectory\" val=\"/home/\xe5omeone\"/>\n</PROPERTIES>\n");
    const auto bytes = defaults.getSize();
    const auto log = folder.child ("stderr.txt");
    ASSERT_NO_FATAL_FAILURE (launchAndHandOver (log, "Settings Reset"));

    EXPECT_EQ (defaults.getSiblingFile ("UserDefaults.xml.damaged").getSize(), bytes);
    const auto told = log.loadFileAsString();
    const juce::String message = "Settings Reset: The settings file \"UserDefaults.xml\"";
    EXPECT_TRUE (told.contains (message)) << told;
    EXPECT_EQ (told.indexOf (message), told.lastIndexOf (message)) << told;
}

TEST_F (HostileLoaders, HostilePresetsAndThumbnailsNeitherBlockNorCrashStartUp)
{
    const auto presets = dataFile ("EffectPresets/Slatecraft");
    const auto jpeg = makeJpeg (gradientPicture (400, 400));
    const auto container = [&] (const juce::String& name)
    {
        SxPropertySet body;
        body.setValue ("k", "v");
        presets.createDirectory();
        juce::FileOutputStream out (presets.getChildFile (name + ".pre"));
        sx::writePresetContainer (out, body, juce::MemoryBlock (jpeg.data(), jpeg.size()));
    };
    const auto beside = [&] (const juce::String& name, const Bytes& bytes)
    {
        container (name);
        writeBytes (presets.getChildFile (name + ".jpg"), bytes);
    };
    // Thumbnails: a cut JPEG (SIGFPE in the framework's decoder), a tiny PNG claiming
    // 100000 x 100000 (a crash), a JPEG claiming 65500 x 65500 (4 GB), a FIFO (blocked).
    beside ("Cut", Bytes (jpeg.begin(), jpeg.begin() + 300));
    beside ("Huge", makePngClaimingSize (100000, 100000));
    beside ("Wide", makeJpegClaimingSize (65500, 65500));
    container ("Piped");
    makeFifo (presets.getChildFile ("Piped.jpg"));
    // Presets: a FIFO, a link to /dev/zero, an overlong NUL in a key, 50000 levels of nesting.
    makeFifo (presets.getChildFile ("Pipe.pre"));
    linkToZero (presets.getChildFile ("Zero.pre"));
    writeText (presets.getChildFile ("Overlong.pre"), "<?xml version=\"1.0\"?><plist><dict><key>a\xc0\x80"
                                                      "b</key><string>1</string></dict></plist>");
    std::string deep = "<?xml version=\"1.0\"?><plist>";
    for (int i = 0; i < 50000; ++i)
        deep += "<dict>";
    writeText (presets.getChildFile ("Deep.pre"), deep);

    const auto log = folder.child ("stderr.txt");
    ASSERT_NO_FATAL_FAILURE (launchAndHandOver (log));
    // Nothing of the user's was replaced or removed.
    EXPECT_TRUE (isFifo (presets.getChildFile ("Pipe.pre")));
    EXPECT_TRUE (isFifo (presets.getChildFile ("Piped.jpg")));
    EXPECT_TRUE (presets.getChildFile ("Zero.pre").isSymbolicLink());
    EXPECT_EQ (presets.getChildFile ("Cut.jpg").getSize(), 300);
    EXPECT_EQ (presets.getChildFile ("Deep.pre").getSize(), static_cast<juce::int64> (deep.size()));
}

TEST_F (HostileLoaders, SpecialProjectAndExchangeFilesOnTheCommandLineAreRefusedAndLaterFilesOpen)
{
    const auto pipe = folder.child ("pipe.jhp");
    makeFifo (pipe);
    const auto zero = folder.child ("zero.jhp");
    linkToZero (zero);
    // The Photos exchange hands over its adjustment data beside the photo, from its container.
    const auto container = folder.child ("Container/PhotosPlugin");
    const auto pipeData = container.getChildFile ("pipe.photosData");
    makeFifo (pipeData);
    const auto zeroData = container.getChildFile ("zero.photosData");
    linkToZero (zeroData);
    const auto photo = writePhoto ("photo.png", juce::Colours::orange);
    const auto exchanged = container.getChildFile ("exchanged.png");
    ASSERT_TRUE (photo.copyFileTo (exchanged));

    const auto log = folder.child ("stderr.txt");
    Launch running ({app, pipe.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (running.started());
    ASSERT_TRUE (waitUntil ([&] { return setting ("lastVersionNumber").isNotEmpty(); }, 90000));
    for (const auto& arguments :
         std::vector<std::vector<juce::File>>{{zero}, {pipeData, exchanged}, {zeroData, exchanged}, {photo}})
    {
        std::vector<std::string> command{app};
        for (const auto& file : arguments)
            command.push_back (file.getFullPathName().toStdString());
        SCOPED_TRACE (command[1]);
        Launch later (command);
        EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
    }
    // The message thread got through every one of them to the last photo, which opens once the
    // alerts that tell the others have been closed.
    EXPECT_TRUE (
        answerAlertsUntil (running, [&] { return setting ("ImagePath") == photo.getFullPathName(); }));
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);

    const auto told = log.loadFileAsString();
    for (const auto& name : {"pipe.jhp", "zero.jhp"})
        EXPECT_TRUE (told.contains ("Cannot Open Project: The project \"" + juce::String (name) +
                                    "\" is not a regular file"))
            << name << "\n"
            << told;
    EXPECT_TRUE (isFifo (pipeData) && zeroData.isSymbolicLink());
}

TEST_F (HostileLoaders,
        AProjectCutShortChangedCrowdedOrWithAnUnreadableOrOverfullBoardIsRefusedAndTheOpenPhotoStays)
{
    // A project as the program writes it, cut in the middle of its photo record, and the same
    // project whole with one character of its photo's text changed to another of the alphabet.
    SxImageRgbaBytes board (160, 120);
    for (int y = 0; y < board.height; ++y)
        for (int x = 0; x < board.width; ++x)
            board.setPixel (sxPackColor ((x * 37) & 255, (y * 11) & 255, (x ^ y) & 255, 255), x, y);
    const auto whole = folder.child ("whole.jhp");
    juce::String error;
    ASSERT_TRUE (sx::project::writeProjectFile (whole, {}, board, 300.0f, 300.0f, &board, error)) << error;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (whole.loadFileAsData (bytes));
    const auto cut = folder.child ("Cut Board.jhp");
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), bytes.getSize() / 2));
    const std::string_view stored (static_cast<const char*> (bytes.getData()), bytes.getSize());
    const auto photoText = stored.find (std::string_view ("ORIG_IMAGE_data\0", 16)) + 16;
    ASSERT_LT (photoText, stored.size());
    auto& middle = static_cast<char*> (bytes.getData())[(photoText + stored.find ('\0', photoText)) / 2];
    middle = middle == 'Q' ? 'R' : 'Q';
    const auto changed = folder.child ("Changed Board.jhp");
    ASSERT_TRUE (changed.replaceWithData (bytes.getData(), bytes.getSize()));
    // A whole project whose board's stored settings end early: the board cannot be read, and a
    // fresh one in its place would lose it without a word.
    SxPropertySet stack;
    stack.setInt ("LayerCount", 1);
    stack.setInt ("SelectedLayer", 1);
    stack.setString ("ClassName1", "ChalkboardEffect");
    stack.setString (
        "EffectDictionary1",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>placementPointsSize</key>");
    const auto brokenBoard = folder.child ("Broken Board.jhp");
    ASSERT_TRUE (sx::project::writeProjectFile (brokenBoard, stack, board, 300.0f, 300.0f, &board, error))
        << error;
    const auto brokenBoardSize = brokenBoard.getSize();
    // A whole project of 100000 settings of its own, more than any project holds.
    SxPropertySet crowdedBody;
    juce::StringArray keys, values;
    for (int i = 0; i < 100000; ++i)
    {
        keys.add ("k" + juce::String (i));
        values.add ("v");
    }
    sx::appendPairs (crowdedBody.getAllProperties(), std::move (keys), std::move (values));
    const auto crowded = folder.child ("Crowded Board.jhp");
    ASSERT_TRUE (sx::project::writeProjectFile (crowded, crowdedBody, board, 300.0f, 300.0f, &board, error))
        << error;
    const auto crowdedSize = crowded.getSize();
    // A whole project whose board has 20000 objects, far more than a board holds.
    storeSettingsAsText (stack, "EffectDictionary1", sxtest::boardOfSmallClipArt (20000));
    const auto manyObjects = folder.child ("Many Objects.jhp");
    ASSERT_TRUE (sx::project::writeProjectFile (manyObjects, stack, board, 300.0f, 300.0f, &board, error))
        << error;
    const auto manyObjectsSize = manyObjects.getSize();

    const auto photo = writePhoto ("photo.png", juce::Colours::orange);
    const auto log = folder.child ("stderr.txt");
    Launch running ({app, photo.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (running.started());
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == photo.getFullPathName(); }, 90000));
    for (const auto& [file, told] :
         {std::pair{cut, "Cannot Open Project: The project \"Cut Board.jhp\" is damaged: it ends early."},
          std::pair{changed, "Cannot Open Project: The project \"Changed Board.jhp\" is damaged: its photo "
                             "cannot be read."},
          std::pair{brokenBoard,
                    "Cannot Open Project: The project \"Broken Board.jhp\" is damaged: its board "
                    "cannot be read."},
          std::pair{crowded,
                    "Cannot Open Project: The project \"Crowded Board.jhp\" is damaged: it lists more "
                    "settings than any project holds."},
          std::pair{manyObjects,
                    "Too Many Objects: The project \"Many Objects.jhp\" has 20000 placed objects on its "
                    "board, but a board holds at most 500. Nothing was changed."}})
    {
        Launch later ({app, file.getFullPathName().toStdString()});
        EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
        const juce::String message = told; // a lambda may not capture a structured binding (clang)
        EXPECT_TRUE (waitUntil ([&] { return log.loadFileAsString().contains (message); }))
            << log.loadFileAsString();
    }
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    // The photo that was open is still the document, and the damaged files are as they were.
    EXPECT_EQ (setting ("ImagePath"), photo.getFullPathName());
    EXPECT_EQ (cut.getSize(), static_cast<juce::int64> (bytes.getSize() / 2));
    EXPECT_EQ (changed.getSize(), static_cast<juce::int64> (bytes.getSize()));
    EXPECT_EQ (brokenBoard.getSize(), brokenBoardSize);
    EXPECT_EQ (crowded.getSize(), crowdedSize);
    EXPECT_EQ (manyObjects.getSize(), manyObjectsSize);
}
