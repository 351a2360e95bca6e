// A quit made while a save the person asked for waits is carried out after the save, never in place
// of it. The program, a process of its own whose renders the test holds
// (tests/helpers/HeldRenderProduct.cpp), is asked to save while its render is held, so that the save
// waits in its activity window; then it is ended as a person or the system ends it: Ctrl+Q typed,
// the window closed as a window manager closes it, SIGTERM. The render is let go only once the quit
// has reached the program. The file is then written whole, and the program ends by itself with
// status 0, nothing more asked. Each save road the person starts: Save Preset (the quit made while
// the render holds it, or at once after the name's Return, as the dialog slides away), "Save
// Project?" answered Yes (the work saved in place), Save Image (the path and Return typed ahead of
// its panel during its render, the quit after them). Save Image is on its way only from the
// person's Save: a quit made during its render or in its panel is carried out at once. A save whose
// write then fails (on a real full disk) is told, and the quit made meanwhile is let go. Input is
// real X input (xdotool over XTest).
#include "AppLaunchFixture.h"
#include "helpers/ProjectObjects.h"
#include "support/ContainerThumbnails.h"
#include "support/DisplayLock.h"
#include "support/PhotoReadBack.h"

#include <csignal>

namespace
{
using sxtest::Launch;
using sxtest::waitUntil;

enum class SaveRoad
{
    preset,       // Ctrl+Shift+S, a name typed, Return; the quit once the save waits for the render
    presetAtOnce, // the same, the quit right after Return, while the naming dialog slides away
    projectOnYes, // a project handed over onto the changed work, "Save Project?" answered with Return
    image,        // Ctrl+S, the quit during the full-resolution render (no save on its way yet)
    imagePanel    // Ctrl+S, the quit made while the panel asks where (no save on its way yet)
};

enum class Ending
{
    quitKey,     // Ctrl+Q typed
    windowClose, // WM_DELETE_WINDOW, as a window manager sends it for its close button
    terminate    // SIGTERM
};

struct Case
{
    SaveRoad road;
    Ending ending;
    const char* name;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

class QuitWhileSaving : public sxtest::ApplicationLaunch
{
protected:
    void SetUp() override
    {
        ApplicationLaunch::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!juce::File ("/usr/bin/xdotool").existsAsFile())
            GTEST_SKIP() << "needs xdotool";
        // Keys go to the window that has the display's focus: one such test per display at a time.
        pointerLock.enter();
        markStartUpTipsSeen();
    }

    // The product over the file, its renders held from the one after its first on.
    std::unique_ptr<Launch> start (const juce::File& file)
    {
        Launch::Options options;
        options.environment["SX_LET_GO_FILE"] = letGo.getFullPathName().toStdString();
        options.environment["SX_FAILED_WRITE_MARK"] = "Refused";
        options.environment["SX_WRITE_GO_FILE"] = writeGo.getFullPathName().toStdString();
        options.outputFile = said;
        return std::make_unique<Launch> (std::vector<std::string>{product.getFullPathName().toStdString(),
                                                                  file.getFullPathName().toStdString()},
                                         options);
    }

    // The product started over the file, its render held, and its window given the display's keys
    // (the program's window id in window).
    void startHeld (const juce::File& file)
    {
        program = start (file);
        ASSERT_TRUE (program->started());
        ASSERT_TRUE (waitToBeSaid ("render held")) << "the render was not held";
        window = windowOf (*program);
        ASSERT_FALSE (window.empty());
        xdo ({"windowfocus", "--sync", window});
    }

    // Ctrl+Shift+S, the name typed, Return: the save waits for the held render (unless the caller
    // goes on at once).
    void savePresetNamedHeld (bool waitForTheSave = true)
    {
        ASSERT_TRUE (
            typeUntilSaid ("ctrl+shift+s", {"modal PresetSaveDialog (opening)", "modal PresetSaveDialog"}))
            << "Save Preset's dialog did not come";
        ASSERT_TRUE (waitToBeSaid ("modal PresetSaveDialog")) << "Save Preset's dialog took no typing";
        ASSERT_TRUE (typeIntoFocusedBox ("Held"));
        xdo ({"key", "Return"});
        if (waitForTheSave)
            ASSERT_TRUE (waitToBeSaid ("modal Saving Preset...")) << "the preset's save did not wait";
    }

    // Ctrl+S, the render let go, and the panel up, asking where.
    void saveImageUpToThePanel()
    {
        ASSERT_TRUE (typeUntilSaid ("ctrl+s", {"modal Saving..."})) << "Save Image's render did not wait";
        ASSERT_TRUE (letGo.create());
        ASSERT_TRUE (waitToBeSaid ("modal Save Image")) << "the save panel did not come";
    }

    // Whether the program has said that line so far.
    bool hasSaid (const juce::String& line) const
    {
        return juce::StringArray::fromLines (said.loadFileAsString()).contains (line);
    }
    // Whether the program has said that line since it last said the other.
    bool hasSaidSince (const juce::String& line, const juce::String& since) const
    {
        const auto lines = juce::StringArray::fromLines (said.loadFileAsString());
        for (int i = lines.size(); --i >= 0 && lines[i] != since;)
            if (lines[i] == line)
                return true;
        return false;
    }
    // The failure's message answered with Return, as a person closes it once read.
    bool closeTheFailure()
    {
        return sxtest::retryUntil (
            [&] {
                xdo ({"key", "Return"});
            },
            [&] { return hasSaidSince ("modal none", "modal errorAlert"); });
    }
    // False when it never says it, or ends first.
    bool waitToBeSaid (const juce::String& line) const
    {
        return waitUntil ([&] { return hasSaid (line); });
    }

    static int xdo (const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"/usr/bin/xdotool"};
        command.insert (command.end(), arguments.begin(), arguments.end());
        return sxtest::runCommand (command);
    }

    // The keys typed into the program's focused window, again as a person types them again, until
    // the program says one of the lines.
    bool typeUntilSaid (const std::string& keys, const juce::StringArray& lines)
    {
        return sxtest::retryUntil (
            [&] {
                xdo ({"key", keys});
            },
            [&]
            {
                for (const auto& line : lines)
                    if (hasSaid (line))
                        return true;
                return false;
            });
    }

    // The text typed over what the focused text box holds, again while the program does not say
    // the box holds it (a key typed as a dialog settles may go elsewhere).
    bool typeIntoFocusedBox (const juce::String& text)
    {
        return sxtest::retryUntil (
            [&]
            {
                xdo ({"key", "ctrl+a"});
                xdo ({"type", "--delay", "10", text.toStdString()});
            },
            [&] { return hasSaid ("text " + text); });
    }

    // Asks for the save, the program's renders held, and waits until the save waits for its render
    // in the activity window.
    void startTheSave (SaveRoad road, const juce::File& handOver)
    {
        switch (road)
        {
        case SaveRoad::preset:
            savePresetNamedHeld();
            break;
        case SaveRoad::presetAtOnce:
            savePresetNamedHeld (false);
            break;
        case SaveRoad::projectOnYes:
            // A later launch hands a project over: the work has changed (the held object was added).
            ASSERT_EQ (sxtest::runCommand ({product.getFullPathName().toStdString(),
                                            handOver.getFullPathName().toStdString()}),
                       0);
            ASSERT_TRUE (waitToBeSaid ("modal Save Project?")) << "\"Save Project?\" was not asked";
            xdo ({"key", "Return"});
            ASSERT_TRUE (waitToBeSaid ("modal Saving Project...")) << "the project's save did not wait";
            break;
        case SaveRoad::image:
            ASSERT_TRUE (typeUntilSaid ("ctrl+s", {"modal Saving..."})) << "Save Image's render did not wait";
            break;
        case SaveRoad::imagePanel:
            saveImageUpToThePanel();
            break;
        }
    }

    void end (Ending ending)
    {
        switch (ending)
        {
        case Ending::quitKey:
            xdo ({"key", "ctrl+q"});
            break;
        case Ending::windowClose:
            EXPECT_EQ (sxtest::runCommand (
                           {"/usr/bin/python3", closeWindow.getFullPathName().toStdString(), window}),
                       0);
            break;
        case Ending::terminate:
            ::kill (program->processId(), SIGTERM);
            break;
        }
    }

    // The one file of that name the program wrote under the test's folder, or none.
    juce::File writtenNamed (const juce::String& name) const
    {
        const auto found = folder.get().findChildFiles (juce::File::findFiles, true, name);
        return found.size() == 1 ? found.getFirst() : juce::File();
    }

    const juce::File product{SX_HELD_RENDER_PRODUCT};
    const juce::File closeWindow{
        juce::File (SX_TEST_DATA_DIR).getSiblingFile ("support").getChildFile ("close_window.py")};
    const juce::File letGo{folder.child ("let go")};
    const juce::File writeGo{folder.child ("write go")};
    const juce::File said{folder.child ("said.txt")};
    std::unique_ptr<Launch> program;
    std::string window;
    juce::InterProcessLock pointerLock{sxtest::displayLockName()};
};

class QuitWhileSavingRoads : public QuitWhileSaving, public ::testing::WithParamInterface<Case>
{
};
} // namespace

TEST_P (QuitWhileSavingRoads, TheSaveIsWrittenWholeAndThenTheProgramEnds)
{
    const auto [road, ending, name] = GetParam();
    const auto photo = writePhoto ("board.png", juce::Colour (60, 110, 70));
    const auto work = folder.child ("Work.jhp"), handed = folder.child ("Handed.jhp");
    ASSERT_TRUE (juce::File (SX_TEST_DATA_DIR)
                     .getChildFile ("boards/written-before-picture-checksums.jhp")
                     .copyFileTo (work));
    ASSERT_TRUE (work.copyFileTo (handed));
    const int objectsBefore = sxtest::objectsInProject (work);
    ASSERT_GE (objectsBefore, 0);

    ASSERT_NO_FATAL_FAILURE (startHeld (road == SaveRoad::projectOnYes ? work : photo));
    ASSERT_NO_FATAL_FAILURE (startTheSave (road, handed));

    end (ending);
    ASSERT_TRUE (waitToBeSaid ("quit asked")) << "the quit did not reach the program";
    EXPECT_FALSE (program->hasEnded()) << "the program ended while the save waited";
    ASSERT_TRUE (letGo.create());

    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end by itself once the save was written";

    switch (road)
    {
    case SaveRoad::preset:
    case SaveRoad::presetAtOnce:
    {
        const auto preset = writtenNamed ("Held.pre");
        ASSERT_TRUE (preset.existsAsFile()) << "the preset was not written; the program said:\n"
                                            << said.loadFileAsString();
        EXPECT_GT (sxtest::storedThumbnail (preset).getSize(), 0u) << "the preset holds no thumbnail";
        break;
    }
    case SaveRoad::projectOnYes:
        EXPECT_EQ (sxtest::objectsInProject (work), objectsBefore + 1)
            << "the work was not saved with its change; the program said:\n"
            << said.loadFileAsString();
        break;
    case SaveRoad::image:
    case SaveRoad::imagePanel:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Roads, QuitWhileSavingRoads,
    ::testing::Values (Case{SaveRoad::preset, Ending::quitKey, "SavePresetCtrlQ"},
                       Case{SaveRoad::preset, Ending::windowClose, "SavePresetWindowClosed"},
                       Case{SaveRoad::preset, Ending::terminate, "SavePresetSigterm"},
                       Case{SaveRoad::presetAtOnce, Ending::quitKey, "SavePresetCtrlQAtOnce"},
                       Case{SaveRoad::presetAtOnce, Ending::windowClose, "SavePresetWindowClosedAtOnce"},
                       Case{SaveRoad::presetAtOnce, Ending::terminate, "SavePresetSigtermAtOnce"},
                       Case{SaveRoad::projectOnYes, Ending::quitKey, "SaveProjectYesCtrlQ"},
                       Case{SaveRoad::projectOnYes, Ending::terminate, "SaveProjectYesSigterm"}),
    [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });

// Save Image asked for, but no save on its way yet: its render runs, or its panel asks where. A quit
// is carried out at once, as from any dialog; nothing is written, and nothing is left to carry it
// out later (an Escape in the panel ended the program).
class QuitBeforeSaveImagesSave : public QuitWhileSaving, public ::testing::WithParamInterface<Case>
{
};

TEST_P (QuitBeforeSaveImagesSave, TheProgramEndsAtOnce)
{
    const auto [road, ending, name] = GetParam();
    ASSERT_NO_FATAL_FAILURE (startHeld (writePhoto ("board.png", juce::Colour (60, 110, 70))));
    ASSERT_NO_FATAL_FAILURE (startTheSave (road, {}));
    end (ending);
    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end; it said:\n"
        << said.loadFileAsString();
    EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, false, "*.jpg").size(), 0);
}

INSTANTIATE_TEST_SUITE_P (Roads, QuitBeforeSaveImagesSave,
                          ::testing::Values (Case{SaveRoad::image, Ending::quitKey, "RenderCtrlQ"},
                                             Case{SaveRoad::image, Ending::windowClose, "RenderWindowClosed"},
                                             Case{SaveRoad::imagePanel, Ending::quitKey, "PanelCtrlQ"},
                                             Case{SaveRoad::imagePanel, Ending::windowClose,
                                                  "PanelWindowClosed"},
                                             Case{SaveRoad::imagePanel, Ending::terminate, "PanelSigterm"}),
                          [] (const ::testing::TestParamInfo<Case>& info)
                          { return std::string (info.param.name); });

// A preset that cannot be written (a folder holds its name) is told: the quit made while it waited is
// let go, not carried out over the message. The program stays with the message, and quits when the
// person, having read it, quits again.
TEST_F (QuitWhileSaving, ASaveThatCannotBeWrittenIsToldAndTheQuitMadeMeanwhileIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE (startHeld (writePhoto ("board.png", juce::Colour (60, 110, 70))));
    const auto builtIn = writtenNamed ("Chalk 01.pre");
    ASSERT_TRUE (builtIn.existsAsFile()) << "no built-in preset shows where the presets go";
    ASSERT_TRUE (builtIn.getSiblingFile ("Held.pre").createDirectory());
    ASSERT_NO_FATAL_FAILURE (savePresetNamedHeld());

    end (Ending::quitKey);
    ASSERT_TRUE (waitToBeSaid ("quit asked")) << "the quit did not reach the program";
    ASSERT_TRUE (letGo.create());
    ASSERT_TRUE (waitToBeSaid ("modal errorAlert")) << "the failure was not told";
    EXPECT_FALSE (sxtest::waitUntilIgnoringEndedPrograms ([&] { return program->hasEnded(); }, 2000))
        << "the program ended over the failure's message";

    ASSERT_TRUE (closeTheFailure()) << "the message did not go";
    xdo ({"key", "ctrl+q"});
    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end when quit again; it said:\n"
        << said.loadFileAsString();
}

// Save Image's picture is being written when the quit comes, and the disk then refuses it (full):
// "Cannot Save Photo" is told, the quit made meanwhile is let go, and the program stays with the
// message until the person, having read it, quits again.
class QuitWhileAWriteFails : public QuitWhileSaving, public ::testing::WithParamInterface<Ending>
{
};

TEST_P (QuitWhileAWriteFails, TheFailureIsToldAndTheProgramStays)
{
    ASSERT_NO_FATAL_FAILURE (startHeld (writePhoto ("board.png", juce::Colour (60, 110, 70))));
    ASSERT_NO_FATAL_FAILURE (saveImageUpToThePanel());
    const auto image = folder.child ("Refused.png");
    ASSERT_TRUE (typeIntoFocusedBox (image.getFullPathName()));
    xdo ({"key", "Return"});
    ASSERT_TRUE (waitToBeSaid ("write held")) << "the picture was not written";

    end (GetParam());
    ASSERT_TRUE (waitToBeSaid ("quit asked")) << "the quit did not reach the program";
    ASSERT_TRUE (writeGo.create());
    ASSERT_TRUE (waitToBeSaid ("modal errorAlert")) << "the failed write was not told; the program said:\n"
                                                    << said.loadFileAsString();
    EXPECT_FALSE (sxtest::waitUntilIgnoringEndedPrograms ([&] { return program->hasEnded(); }, 2000))
        << "the program ended over the failure's message";
    EXPECT_FALSE (image.exists()) << "a picture the disk refused was left";

    ASSERT_TRUE (closeTheFailure()) << "the message did not go";
    xdo ({"key", "ctrl+q"});
    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end when quit again; it said:\n"
        << said.loadFileAsString();
}

INSTANTIATE_TEST_SUITE_P (Endings, QuitWhileAWriteFails,
                          ::testing::Values (Ending::quitKey, Ending::windowClose, Ending::terminate),
                          [] (const ::testing::TestParamInfo<Ending>& info)
                          {
                              switch (info.param)
                              {
                              case Ending::quitKey:
                                  return std::string ("CtrlQ");
                              case Ending::windowClose:
                                  return std::string ("WindowClosed");
                              case Ending::terminate:
                                  break;
                              }
                              return std::string ("Sigterm");
                          });

// A practised person types on while "Saving..." shows: the path and Return go to the panel once it
// opens (none of it anywhere else), and a Ctrl+Q after them is carried out in its place: after the
// Return, once the picture is written.
TEST_F (QuitWhileSaving, KeysTypedWhileSaveImageRendersGoToItsPanelAndCtrlQAmongThemWaitsForTheSave)
{
    ASSERT_NO_FATAL_FAILURE (startHeld (writePhoto ("board.png", juce::Colour (60, 110, 70))));
    ASSERT_TRUE (typeUntilSaid ("ctrl+s", {"modal Saving..."})) << "Save Image's render did not wait";
    const auto image = folder.child ("Typed ahead.png");
    xdo ({"type", "--delay", "10", image.getFullPathName().toStdString()});
    xdo ({"key", "Return"});
    xdo ({"key", "ctrl+q"});
    EXPECT_FALSE (sxtest::waitUntilIgnoringEndedPrograms ([&] { return hasSaid ("quit asked"); }, 1000))
        << "the quit was carried out before the keys typed before it";
    EXPECT_FALSE (program->hasEnded()) << "the program ended before the save";
    ASSERT_TRUE (letGo.create());

    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end by itself once the save was written";
    EXPECT_TRUE (sxtest::readPngFile (image).ok)
        << "the picture was not written where typed; the program said:\n"
        << said.loadFileAsString();
    EXPECT_FALSE (hasSaid ("modal errorAlert")) << said.loadFileAsString();
}

// The quit and the saves, as one table: a save is on its way from the person's Return or Ok through
// every question it raises, and a quit made meanwhile (Ctrl+Q, the window closed, SIGTERM; made at
// once after the name's Return, or under the question) waits, and the question says so:
//   written (Replace, Alt+R)            -> the program ends;
//   refused (a name of three spaces)     -> told, the program stays;
//   cancelled (the question's Cancel)    -> the program stays, and the quit is dropped.
// With no save on its way (the naming dialog still asking, "Save Project?" asked before a project
// is handed over, the refusal's message) a quit is carried out at once, from every dialog.
namespace
{
enum class QuitMoment
{
    atOnce,        // right after the name's Return, before the question comes
    underQuestion, // once the question is up
    noSave         // over a dialog or question with no save on its way
};

enum class Outcome
{
    written,   // Replace: the preset is written, then the program ends
    refused,   // the name is refused and told; the program stays
    cancelled, // Cancel: the program stays, the quit dropped
    endsAtOnce // no save on its way
};

struct QuitRow
{
    const char* over; // the dialog the quit meets: "Replace Preset?", "   " (a refused name), ...
    QuitMoment moment;
    Ending ending;
    Outcome outcome;
    const char* name;
};

void PrintTo (const QuitRow& row, std::ostream* out)
{
    *out << row.name;
}

class QuitAndSaveTable : public QuitWhileSaving, public ::testing::WithParamInterface<QuitRow>
{
protected:
    // Ctrl+Shift+S and the name typed, the naming dialog then still asking.
    void namePreset (const juce::String& name)
    {
        ASSERT_TRUE (
            typeUntilSaid ("ctrl+shift+s", {"modal PresetSaveDialog (opening)", "modal PresetSaveDialog"}))
            << "Save Preset's dialog did not come";
        ASSERT_TRUE (waitToBeSaid ("modal PresetSaveDialog")) << "Save Preset's dialog took no typing";
        ASSERT_TRUE (typeIntoFocusedBox (name));
    }

    int linesSaid() const { return juce::StringArray::fromLines (said.loadFileAsString().trimEnd()).size(); }
    // The line said after the first `since` lines.
    bool waitToBeSaidSince (int since, const juce::String& line) const
    {
        return waitUntil (
            [&]
            {
                const auto lines = juce::StringArray::fromLines (said.loadFileAsString());
                return lines.indexOf (line, false, since) >= 0;
            });
    }

    // The program is still there a while after, its quit dropped or let go, and the message or
    // the work still shown; the person then quits again over them, and the program ends at once.
    void expectStaysThenQuitsAgain()
    {
        EXPECT_FALSE (sxtest::waitUntilIgnoringEndedPrograms ([&] { return program->hasEnded(); }, 2000))
            << "the program ended; it said:\n"
            << said.loadFileAsString();
        if (program->hasEnded())
            return;
        xdo ({"key", "ctrl+q"});
        EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
            << "the program did not end when quit again";
    }
};
} // namespace

TEST_P (QuitAndSaveTable, TheQuitWaitsVisiblyForTheSaveOnItsWayAndActsAtOnceWithoutOne)
{
    const auto row = GetParam();
    const juce::String over (row.over);
    const auto work = folder.child ("Work.jhp"), handed = folder.child ("Handed.jhp");
    const bool projectQuestion = over == "Save Project?";
    if (projectQuestion)
    {
        ASSERT_TRUE (juce::File (SX_TEST_DATA_DIR)
                         .getChildFile ("boards/written-before-picture-checksums.jhp")
                         .copyFileTo (work));
        ASSERT_TRUE (work.copyFileTo (handed));
    }
    ASSERT_NO_FATAL_FAILURE (
        startHeld (projectQuestion ? work : writePhoto ("board.png", juce::Colour (60, 110, 70))));
    if (!projectQuestion)
        ASSERT_TRUE (letGo.create()); // the renders go on: the preset's thumbnail does not wait

    // "Alpha" saved before, a day ago.
    const auto builtIn = writtenNamed ("Chalk 01.pre");
    ASSERT_TRUE (builtIn.existsAsFile()) << "no built-in preset shows where the presets go";
    const auto alpha = builtIn.getSiblingFile ("Alpha.pre");
    ASSERT_TRUE (builtIn.copyFileTo (alpha));
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (alpha.setLastModificationTime (anHourAgo - juce::RelativeTime::days (1)));
    const auto alphaWritten = [&] { return alpha.getLastModificationTime() > anHourAgo; };

    if (projectQuestion)
    {
        // A later launch hands a project over onto the changed work.
        ASSERT_EQ (sxtest::runCommand (
                       {product.getFullPathName().toStdString(), handed.getFullPathName().toStdString()}),
                   0);
        ASSERT_TRUE (waitToBeSaid ("modal Save Project?")) << "\"Save Project?\" was not asked";
    }
    else
    {
        ASSERT_NO_FATAL_FAILURE (namePreset (over == "Replace Preset?" ? "Alpha" : over));
        if (row.moment != QuitMoment::noSave)
            xdo ({"key", "Return"});
        if (row.moment == QuitMoment::underQuestion)
            ASSERT_TRUE (waitToBeSaid ("modal " + over)) << "\"" << over << "\" was not asked";
    }

    end (row.ending);
    ASSERT_TRUE (waitToBeSaid ("quit asked")) << "the quit did not reach the program";
    switch (row.outcome)
    {
    case Outcome::endsAtOnce:
        EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
            << "a quit with no save on its way was not carried out";
        EXPECT_FALSE (alphaWritten()) << "a preset was written";
        return;
    case Outcome::refused:
        ASSERT_TRUE (waitToBeSaid ("modal errorAlert")) << "the refused name was not told";
        // The message stays up until the person, having read it, quits over it.
        ASSERT_NO_FATAL_FAILURE (expectStaysThenQuitsAgain());
        return;
    case Outcome::written:
    case Outcome::cancelled:
        break;
    }

    // The question waits, and says that the program will close once the save is done.
    ASSERT_TRUE (waitToBeSaid ("modal Replace Preset?")) << "the program said:\n" << said.loadFileAsString();
    ASSERT_TRUE (waitToBeSaid ("quit waits shown")) << "the question did not say that the quit waits";
    EXPECT_FALSE (program->hasEnded()) << "the program ended under the question";
    if (row.outcome == Outcome::cancelled)
    {
        const int before = linesSaid();
        xdo ({"key", "Escape"});
        ASSERT_TRUE (waitToBeSaidSince (before, "modal none"))
            << "the question did not go; the program said:\n"
            << said.loadFileAsString();
        xdo ({"windowfocus", "--sync", window});
        ASSERT_NO_FATAL_FAILURE (expectStaysThenQuitsAgain());
        EXPECT_FALSE (alphaWritten()) << "the preset was replaced after Cancel";
        return;
    }
    xdo ({"key", "alt+r"});
    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end once the preset was written";
    EXPECT_TRUE (alphaWritten()) << "the preset was not replaced";
    EXPECT_GT (sxtest::storedThumbnail (alpha).getSize(), 0u) << "the preset written holds no thumbnail";
}

INSTANTIATE_TEST_SUITE_P (
    Rows, QuitAndSaveTable,
    ::testing::Values (
        QuitRow{"Replace Preset?", QuitMoment::atOnce, Ending::quitKey, Outcome::written,
                "ReplaceCtrlQAtOnceWritten"},
        QuitRow{"Replace Preset?", QuitMoment::atOnce, Ending::quitKey, Outcome::cancelled,
                "ReplaceCtrlQAtOnceCancelled"},
        QuitRow{"Replace Preset?", QuitMoment::underQuestion, Ending::quitKey, Outcome::written,
                "ReplaceCtrlQUnderQuestionWritten"},
        QuitRow{"Replace Preset?", QuitMoment::underQuestion, Ending::terminate, Outcome::written,
                "ReplaceSigtermUnderQuestionWritten"},
        QuitRow{"Replace Preset?", QuitMoment::underQuestion, Ending::windowClose, Outcome::cancelled,
                "ReplaceWindowClosedUnderQuestionCancelled"},
        QuitRow{"   ", QuitMoment::atOnce, Ending::quitKey, Outcome::refused, "RefusedNameCtrlQAtOnce"},
        QuitRow{"Alpha", QuitMoment::noSave, Ending::quitKey, Outcome::endsAtOnce, "NamingDialogCtrlQ"},
        QuitRow{"Save Project?", QuitMoment::noSave, Ending::quitKey, Outcome::endsAtOnce,
                "SaveProjectQuestionCtrlQ"},
        QuitRow{"Save Project?", QuitMoment::noSave, Ending::terminate, Outcome::endsAtOnce,
                "SaveProjectQuestionSigterm"},
        QuitRow{"Save Project?", QuitMoment::noSave, Ending::windowClose, Outcome::endsAtOnce,
                "SaveProjectQuestionWindowClosed"}),
    [] (const ::testing::TestParamInfo<QuitRow>& info) { return std::string (info.param.name); });
// The same on a real full disk: a file system of 64 KB of its own, nearly filled, where the picture
// does not fit. The failure comes from whichever write meets the full disk first (the encoder's own,
// the writer's, the temporary file's). The quit is made right after Save, while the picture is
// encoded and written, or once the failure shows, before the person has closed it: either way the
// program stays with "Cannot Save Photo", leaves nothing of the picture on the disk, and quits when
// the person, having closed the message, quits again.
namespace
{
enum class QuitAt
{
    rightAfterSave,
    overTheFailure
};

struct FullDiskCase
{
    Ending ending;
    QuitAt at;
    const char* name;
};

void PrintTo (const FullDiskCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuitWhileSavingOnAFullDisk : public QuitWhileSaving, public ::testing::WithParamInterface<FullDiskCase>
{
protected:
    void SetUp() override
    {
        QuitWhileSaving::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (disk.createDirectory());
        juce::String output;
        if (sxtest::runCommand ({"/usr/bin/mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs",
                                 disk.getFullPathName().toStdString()},
                                &output) != 0)
            GTEST_SKIP() << "needs a small file system of its own (mount -t tmpfs, as root): " << output;
        mounted = true;
        // Some room left, less than any picture needs.
        juce::MemoryBlock filler (56 * 1024, true);
        ASSERT_TRUE (disk.getChildFile ("filler").replaceWithData (filler.getData(), filler.getSize()));
    }

    void TearDown() override
    {
        if (program != nullptr)
            program.reset();
        if (mounted)
            sxtest::runCommand ({"/usr/bin/umount", "-l", disk.getFullPathName().toStdString()});
        QuitWhileSaving::TearDown();
    }

    const juce::File disk{folder.child ("small disk")};
    bool mounted = false;
};
} // namespace

TEST_P (QuitWhileSavingOnAFullDisk, TheFailureIsToldAndTheProgramStays)
{
    const auto [ending, at, name] = GetParam();
    ASSERT_TRUE (letGo.create()); // no render held
    program = start (writePhoto ("board.png", juce::Colour (60, 110, 70)));
    ASSERT_TRUE (program->started());
    window = windowOf (*program);
    ASSERT_FALSE (window.empty());
    xdo ({"windowfocus", "--sync", window});
    ASSERT_TRUE (
        typeUntilSaid ("ctrl+s", {"modal Saving...", "modal Save Image (opening)", "modal Save Image"}))
        << "Save Image did not start";
    ASSERT_TRUE (waitToBeSaid ("modal Save Image")) << "the save panel did not come";
    const auto image = disk.getChildFile ("Saved.png");
    ASSERT_TRUE (typeIntoFocusedBox (image.getFullPathName()));
    xdo ({"key", "Return"});
    if (at == QuitAt::overTheFailure)
        ASSERT_TRUE (waitToBeSaid ("modal errorAlert")) << "the failed write was not told";

    end (ending);
    // A key typed the moment the panel goes may reach its window as it goes: typed again then.
    if (ending == Ending::quitKey)
        ASSERT_TRUE (typeUntilSaid ("ctrl+q", {"quit asked"})) << "the quit did not reach the program";
    ASSERT_TRUE (waitToBeSaid ("quit asked")) << "the quit did not reach the program";
    ASSERT_TRUE (waitToBeSaid ("modal errorAlert")) << "the failed write was not told; the program said:\n"
                                                    << said.loadFileAsString();
    EXPECT_FALSE (sxtest::waitUntilIgnoringEndedPrograms ([&] { return program->hasEnded(); }, 2000))
        << "the program ended over the failure's message";
    EXPECT_EQ (disk.findChildFiles (juce::File::findFiles, false, "*").size(), 1)
        << "something of the picture the disk refused was left";

    ASSERT_TRUE (closeTheFailure()) << "the message did not go";
    xdo ({"key", "ctrl+q"});
    EXPECT_EQ (program->waitFor (sxtest::scaledTimeout (sxtest::hangLimitMs)), 0)
        << "the program did not end when quit again; it said:\n"
        << said.loadFileAsString();
}

INSTANTIATE_TEST_SUITE_P (
    Endings, QuitWhileSavingOnAFullDisk,
    ::testing::Values (
        FullDiskCase{Ending::quitKey, QuitAt::rightAfterSave, "CtrlQRightAfterSave"},
        FullDiskCase{Ending::windowClose, QuitAt::rightAfterSave, "WindowClosedRightAfterSave"},
        FullDiskCase{Ending::terminate, QuitAt::rightAfterSave, "SigtermRightAfterSave"},
        FullDiskCase{Ending::quitKey, QuitAt::overTheFailure, "CtrlQOverTheFailure"},
        FullDiskCase{Ending::windowClose, QuitAt::overTheFailure, "WindowClosedOverTheFailure"},
        FullDiskCase{Ending::terminate, QuitAt::overTheFailure, "SigtermOverTheFailure"}),
    [] (const ::testing::TestParamInfo<FullDiskCase>& info) { return std::string (info.param.name); });
