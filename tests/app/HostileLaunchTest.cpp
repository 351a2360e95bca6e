// The application started as an attacker or an unlucky user would start it: names that are not
// UTF-8, special files named as photos, damaged settings files. It neither crashes nor hangs, the
// right file opens, a damaged settings file is kept aside and the user is told once.
#include "AppLaunchFixture.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace sxtest;

TEST_F (ApplicationLaunch, ANameThatIsNotUtf8IsRefusedAndTheOtherFileOpens)
{
    const auto good = writePhoto ("good.png", juce::Colours::green);
    // An overlong NUL (C0 80) and a long tail: the framework's string overran its buffer on it.
    const std::string overlong =
        folder.get().getFullPathName().toStdString() + "/ov\xc0\x80" + std::string (300, 'A') + ".jpg";
    const auto log = folder.child ("stderr.txt");
    Launch running ({binary.getFullPathName().toStdString(), overlong, good.getFullPathName().toStdString()},
                    log);
    ASSERT_TRUE (running.started());
    // The name is told first; the photo opens once its alert has been closed.
    ASSERT_TRUE (waitUntil ([&] { return log.loadFileAsString().contains ("Cannot Open Photo"); }, 90000))
        << log.loadFileAsString();
    ASSERT_TRUE (
        answerAlertsUntil (running, [&] { return setting ("ImagePath") == good.getFullPathName(); }));
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    EXPECT_TRUE (log.loadFileAsString().contains ("ov\\xc0\\x80AAAA")) << log.loadFileAsString();
}

TEST_F (ApplicationLaunch, ALaterLaunchsNamesAreJudgedInTheRunningCopyAsAFirstLaunchJudgesThem)
{
    const auto first = writePhoto ("first.png", juce::Colours::green);
    const auto last = writePhoto ("last.png", juce::Colours::blue);
    const std::string overlong = folder.get().getFullPathName().toStdString() + "/ov\xc0\x80" + "name.jpg";
    // A link to itself, and a photo folder followed by enough ".." to pass the root, to a device.
    const auto loop = folder.child ("loop.png");
    ASSERT_EQ (::symlink ("loop.png", loop.getFullPathName().toRawUTF8()), 0);
    const auto photos = folder.child ("photos");
    ASSERT_TRUE (photos.createDirectory());
    std::string throughRoot = photos.getFullPathName().toStdString() + "/";
    for (int i = 0; i <= photos.getFullPathName().retainCharacters ("/").length(); ++i)
        throughRoot += "../";
    throughRoot += "dev/zero";

    const std::string app = binary.getFullPathName().toStdString();
    const auto log = folder.child ("stderr.txt");
    Launch running ({app, first.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (running.started());
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == first.getFullPathName(); }, 90000));
    for (const auto& name :
         {overlong, throughRoot, loop.getFullPathName().toStdString(), last.getFullPathName().toStdString()})
    {
        SCOPED_TRACE (name);
        Launch later ({app, name});
        EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
    }
    // The names that open nothing joined one alert at once; the last photo opens once it has closed.
    EXPECT_TRUE (
        answerAlertsUntil (running, [&] { return setting ("ImagePath") == last.getFullPathName(); }));
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);

    // The running copy told the person of each, in the words a first launch uses.
    const auto told = log.loadFileAsString();
    for (const auto& message :
         {"Cannot Open Photo: The file name \"" + folder.get().getFullPathName() +
              "/ov\\xc0\\x80name.jpg\" is not valid UTF-8 text",
          juce::String ("Cannot Open Photo: \"zero\" is not a regular file"),
          juce::String ("Cannot Open Photo: The file \"loop.png\" is a loop of symbolic links")})
        EXPECT_TRUE (told.contains (message)) << message << "\n" << told;
}

// A name far longer than any path, beside a good photo, in a later launch: the launch hands over
// what it can and ends at once, the photo opens and the running copy tells of the name, in the
// words it uses for such a name on its own command line.
TEST_F (ApplicationLaunch, ALaterLaunchsNameTooLongToHandOverSinksNothingElse)
{
    const auto first = writePhoto ("first.png", juce::Colours::green);
    const auto good = writePhoto ("good.jpg", juce::Colours::blue);
    const auto tooLong = [this] (char letter, const char* ending)
    { return folder.get().getFullPathName().toStdString() + "/" + std::string (20000, letter) + ending; };
    const std::string app = binary.getFullPathName().toStdString();
    const auto log = folder.child ("stderr.txt");
    Launch running ({app, tooLong ('m', ".png"), first.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (running.started());
    // Each launch's name is told first; its photo opens once the alert has been closed.
    const auto told = [&] (const char* name)
    { return waitUntil ([&] { return log.loadFileAsString().contains (name); }, 90000); };
    ASSERT_TRUE (told ("mmmm.png\" is too long")) << log.loadFileAsString();
    ASSERT_TRUE (
        answerAlertsUntil (running, [&] { return setting ("ImagePath") == first.getFullPathName(); }));

    Launch later ({app, good.getFullPathName().toStdString(), tooLong ('n', ".jpg")});
    EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
    ASSERT_TRUE (told ("nnnn.jpg\" is too long")) << log.loadFileAsString();
    EXPECT_TRUE (
        answerAlertsUntil (running, [&] { return setting ("ImagePath") == good.getFullPathName(); }));
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    const auto logged = log.loadFileAsString();
    for (const juce::String name : {"mmmm.png", "nnnn.jpg"})
        EXPECT_TRUE (
            logged.contains ("Cannot Open Photo: The file name \"" + name.substring (0, 4)) &&
            logged.contains (name + "\" is too long for the name of a file, so it cannot be opened."))
            << name << "\n"
            << logged.substring (0, 2000);
}

TEST_F (ApplicationLaunch, SpecialFilesNeitherHangNorCrashAndPathsAreTakenAsGiven)
{
    const auto pipe = folder.child ("pipe.jpg");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.child ("zero.png");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    const auto album = folder.child ("album.jpg");
    album.createDirectory();
    // A name ending in a quote next to the file without it: the quote stays part of the name.
    writePhoto ("photo.png", juce::Colours::red);
    const auto quoted = writePhoto ("photo.png\"", juce::Colours::blue);

    const std::string app = binary.getFullPathName().toStdString();
    const auto log = folder.child ("stderr.txt");
    Launch running ({app, pipe.getFullPathName().toStdString()}, log);
    ASSERT_TRUE (running.started());
    // Start-up is complete once the first settings are written (the hand-over listens by then).
    ASSERT_TRUE (waitUntil ([&] { return setting ("lastVersionNumber").isNotEmpty(); }, 90000));

    for (const auto& file : {zero, album, folder.child ("missing.png"), quoted})
    {
        SCOPED_TRACE (file.getFileName());
        Launch later ({app, file.getFullPathName().toStdString()});
        EXPECT_EQ (later.waitFor (sxtest::hangLimitMs), 0);
    }
    // The message thread got through every one of them to the last, which opens by its own name
    // once the alert that tells the others has been closed.
    EXPECT_TRUE (
        answerAlertsUntil (running, [&] { return setting ("ImagePath") == quoted.getFullPathName(); }));
    running.interrupt();
    EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);

    const auto told = log.loadFileAsString();
    for (const auto* message : {"\"pipe.jpg\" is not a regular file", "\"zero.png\" is not a regular file",
                                "\"album.jpg\" is a folder", "\"missing.png\" does not exist"})
        EXPECT_TRUE (told.contains (message)) << message << "\n" << told;
}

namespace
{
struct DamagedSettings
{
    const char* name;
    std::function<void (juce::OutputStream&)> write;
};

void writeDeeplyNested (juce::OutputStream& out)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"a\">";
    for (int i = 0; i < 100000; ++i)
        out << "<a>";
    out << "</VALUE></PROPERTIES>\n";
}

void writeManyValues (juce::OutputStream& out)
{
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (int i = 0; i < 200000; ++i)
        out << "<VALUE name=\"k" << i << "\" val=\"v\"/>\n";
    out << "</PROPERTIES>\n";
}

// The framework's compressed binary form: its magic, then gzip data that inflates far beyond the
// file (16 MiB of zeros here; the same road inflated 3 MB into 3 GiB).
void writeCompressedBinary (juce::OutputStream& out)
{
    out.write ("CPRP", 4);
    juce::GZIPCompressorOutputStream zip (out, 9);
    const std::vector<char> zeros (1 << 20, 0);
    for (int i = 0; i < 16; ++i)
        zip.write (zeros.data(), zeros.size());
}
} // namespace

TEST_F (ApplicationLaunch, DamagedSettingsAreKeptAsideAndTheProgramStartsWithDefaults)
{
    const DamagedSettings cases[] = {
        {"endless processing instruction",
         [] (juce::OutputStream& out) { out << "<?x?><PROPERTIES><?xp\"?>t"; }},
        {"100000 nested elements", writeDeeplyNested},
        {"200000 values", writeManyValues},
        {"compressed binary form", writeCompressedBinary},
    };
    const std::string app = binary.getFullPathName().toStdString();
    // The user is told before the files named at launch open, which wait until the alert has been
    // closed: once the photo is open, the message has been given (or not).
    const auto launchAndQuit = [&] (const juce::File& photo, const juce::File& log, bool told)
    {
        Launch running ({app, photo.getFullPathName().toStdString()}, log);
        ASSERT_TRUE (running.started());
        const auto opened = [&] { return setting ("ImagePath") == photo.getFullPathName(); };
        if (told)
        {
            ASSERT_TRUE (
                waitUntil ([&] { return log.loadFileAsString().contains ("Settings Reset"); }, 90000))
                << log.loadFileAsString();
            ASSERT_TRUE (answerAlertsUntil (running, opened));
        }
        else
        {
            ASSERT_TRUE (waitUntil (opened, 90000));
        }
        running.interrupt();
        EXPECT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        folder.child ("config").deleteRecursively();
        const auto file = settingsFile();
        file.getParentDirectory().createDirectory();
        {
            juce::FileOutputStream out (file);
            c.write (out);
        }
        const auto damaged = juce::File (file.getFullPathName() + ".damaged");
        const auto damagedBytes = file.getSize();
        const auto log = folder.child ("stderr.txt");
        launchAndQuit (writePhoto ("photo.png", juce::Colours::orange), log, true);
        EXPECT_EQ (damaged.getSize(), damagedBytes);
        const auto told = log.loadFileAsString();
        EXPECT_TRUE (told.contains ("Settings Reset: The settings file \"Slatecraft.plist\"")) << told;
        EXPECT_EQ (told.indexOf ("Settings Reset"), told.lastIndexOf ("Settings Reset")) << told;
    }
    // Told once: the next start finds good settings and says nothing.
    const auto log = folder.child ("stderr-again.txt");
    launchAndQuit (writePhoto ("another photo.png", juce::Colours::navy), log, false);
    EXPECT_FALSE (log.loadFileAsString().contains ("Settings Reset")) << log.loadFileAsString();
}

TEST_F (ApplicationLaunch, AStoredWindowLargerThanTheScreensIsBroughtOntoThem)
{
    const auto file = settingsFile();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                          "  <VALUE name=\"windowSavedState\" val=\"0 0 8000 8000\"/>\n</PROPERTIES>\n");
    // With a photo open the document paints its backdrop over the whole window (which crashed at
    // this size).
    const auto photo = writePhoto ("photo.png", juce::Colours::orange);
    Launch running ({binary.getFullPathName().toStdString(), photo.getFullPathName().toStdString()});
    ASSERT_TRUE (running.started());
    ASSERT_TRUE (waitUntil ([&] { return setting ("ImagePath") == photo.getFullPathName(); }, 90000));
    running.interrupt();
    ASSERT_EQ (running.waitFor (sxtest::hangLimitMs), 0);
    const auto state = juce::StringArray::fromTokens (setting ("windowSavedState"), false);
    ASSERT_EQ (state.size(), 4) << setting ("windowSavedState");
    EXPECT_LE (state[2].getIntValue(), 1280);
    EXPECT_LE (state[3].getIntValue(), 1024);
}
