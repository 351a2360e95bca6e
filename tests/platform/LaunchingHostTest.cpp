// Which host launched the program: the decision from the parent process's names and the command
// line, and the names read from /proc (over a small /proc entry of the test's own making, and
// over this process's real one).
#include "platform/LaunchingHost.h"
#include "platform/ProcessNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// Each row is run through detectLaunchingHost() and compared on three results. Where no host is
// found, the name is empty, the code is 0 and the command line comes back unchanged.
TEST (LaunchingHost, ParentNamesAndCommandLinesGiveTheHostAndTheCommandLineLeft)
{
    struct Case
    {
        const char* what;
        // A match in either place is enough: "Lightroom.exe" counts behind "wine64-preloader", and
        // "AffinityPhoto2" counts with an empty second name. Case and the ".exe" ending make no
        // difference.
        std::vector<juce::String> parentNames;
        juce::String commandLine;
        // Decides the Affinity rows: the parent "affinityphoto" gives code 10 with the files
        // present and no host without them. The lightroom parent is recognised without them.
        bool handOffFiles;
        juce::String name;
        // Zero alone does not mean that no host was found: the "PHOTOS" marker gives a name with
        // code 0.
        int code;
        juce::String commandLineLeft;
    };
    const std::vector<juce::String> shell{"bash", "bash"};
    // A marker must be the whole first word in its exact letters. "PHOTOS.jpg", "photoshop" and
    // the 65-character word starting with "Photoshop" are therefore left alone. Removal takes the
    // marker and the space after it once, from the start, so "PHOTOS Photos/PHOTOS.jpg" leaves
    // "Photos/PHOTOS.jpg", and quotes around a path survive.
    const Case cases[] = {
        {"an ordinary launch", shell, "", false, "", 0, ""},
        {"a photo", shell, "/home/me/a.jpg", false, "", 0, "/home/me/a.jpg"},
        // Photos whose paths hold the hosts' words are photos.
        {"a folder named PHOTOS", shell, "/media/PHOTOS/IMG_0001.JPG", false, "", 0, "/media/PHOTOS/IMG_0001.JPG"},
        {"a folder named Photoshop", shell, "\"/home/me/Photoshop exports/a.jpg\"", true, "", 0,
         "\"/home/me/Photoshop exports/a.jpg\""},
        {"a file name as the first argument", shell, "PHOTOS.jpg", false, "", 0, "PHOTOS.jpg"},
        {"a quoted file name", shell, "\"Photoshop edit.jpg\"", false, "", 0, "\"Photoshop edit.jpg\""},
        {"a marker after a photo", shell, "/tmp/a.jpg Photoshop", true, "", 0, "/tmp/a.jpg Photoshop"},
        {"a marker in other letters", shell, "photoshop", true, "", 0, "photoshop"},
        {"an over-long marker", shell, "Photoshop" + juce::String::repeatedString ("x", 56), true, "", 0,
         "Photoshop" + juce::String::repeatedString ("x", 56)},
        // Markers, taken off the start; what follows stays as it was.
        {"Photoshop alone", shell, "Photoshop", true, "Photoshop", 2, ""},
        {"Photoshop and a photo", shell, "Photoshop /tmp/a.jpg", true, "Photoshop", 2, "/tmp/a.jpg"},
        {"a marker before a path of its letters", shell, "PHOTOS Photos/PHOTOS.jpg", false, "PHOTOS", 0,
         "Photos/PHOTOS.jpg"},
        {"PaintShop's marker", shell, "PaintShopPHOTOS \"/tmp/my photo.png\"", true, "PaintShopPHOTOS", 9,
         "\"/tmp/my photo.png\""},
        // The parent process.
        {"lightroom as the parent", {"lightroom", "lightroom"}, "/tmp/a.tif", false, "lightroom", 4, "/tmp/a.tif"},
        {"lightroom under a compatibility layer", {"wine64-preloader", "Lightroom.exe"}, "", false, "lightroom", 4,
         ""},
        {"affinityphoto with the hand-off files", {"affinityphoto", "affinityphoto"}, "", true, "Affinity", 10, ""},
        {"affinityphoto2 with the hand-off files", {"AffinityPhoto2", ""}, "", true, "Affinity2", 11, ""},
        {"affinityphoto without them", {"affinityphoto", "affinityphoto"}, "", false, "", 0, ""},
        {"a name that only begins like it", {"affinityphoto-beta", ""}, "", true, "", 0, ""},
        {"a marker wins over the parent", {"lightroom", ""}, "Photoshop /tmp/a.jpg", true, "Photoshop", 2,
         "/tmp/a.jpg"},
        {"no names read", {"", ""}, "", true, "", 0, ""},
    };
    for (const auto& c : cases)
    {
        sx::LaunchFacts facts;
        facts.parentNames = c.parentNames;
        facts.commandLine = c.commandLine;
        facts.handOffFilesPresent = c.handOffFiles;
        const auto host = sx::detectLaunchingHost (facts);
        EXPECT_EQ (host.name, c.name) << c.what;
        EXPECT_EQ (host.code, c.code) << c.what;
        EXPECT_EQ (host.commandLine, c.commandLineLeft) << c.what;
    }
}

TEST (LaunchingHost, HostNamesGiveTheirCodesIgnoringCase)
{
    // Longer names count for some hosts, as "Lightroom Classic" gives 4 and "PHOTOSHOP ELEMENTS"
    // gives 2, but "Affinity Photo" and "Affinity3" give 0. Unlike the command-line markers, these
    // names match in any case.
    const std::pair<const char*, int> names[] = {
        {"lightroom", 4},   {"Lightroom Classic", 4}, {"Photoshop", 2},   {"PHOTOSHOP ELEMENTS", 2},
        {"paintShop", 9},   {"PaintShopPHOTOS", 9},   {"Affinity", 10},   {"AFFINITY2", 11},
        {"Affinity Photo", 0}, {"Affinity3", 0},      {"PHOTOS", 0},      {"", 0},
    };
    for (const auto& [name, code] : names)
        EXPECT_EQ (sx::hostCodeForName (name), code) << name;
}

namespace
{
// A /proc entry of the test's making: an "exe" link to the target (none when empty) and a "comm"
// file of the bytes (none when null).
juce::File fakeProcEntry (const sxtest::TempFolder& folder, const std::string& exeTarget, const char* comm,
                          size_t commSize)
{
    const auto entry = folder.child ("proc/4242");
    // The same entry is rebuilt for each row. A leftover "exe" would make symlink() fail, and a
    // leftover "comm" would give a name to the row that expects none. Links are not followed by
    // default, so their targets stay untouched.
    entry.deleteRecursively();
    entry.createDirectory();
    if (!exeTarget.empty())
    {
        // symlink() stores the target as plain text, so the program it names need not exist. The
        // check is EXPECT because gtest's ASSERT macros return without a value, which a function
        // returning a File cannot do.
        EXPECT_EQ (::symlink (exeTarget.c_str(), entry.getChildFile ("exe").getFullPathName().toRawUTF8()), 0);
    }
    if (comm != nullptr)
    {
        EXPECT_TRUE (entry.getChildFile ("comm").replaceWithData (comm, commSize));
    }
    return entry;
}
} // namespace

TEST (ProcessNames, AreReadFromTheExecutableLinkAndTheCommandName)
{
    struct Case
    {
        const char* what;
        std::string exeTarget;
        std::string comm; // "-" for no comm file
        juce::String executable, command;
    };
    // The executable is the last part of the link's target with " (deleted)" taken off, and the
    // command is the file's text without its line end. A name that fails the checks becomes empty
    // rather than being shortened or repaired: 255 bytes of "n" are kept, 256 give nothing. A
    // missing link does not stop the command from being read.
    const Case cases[] = {
        {"both", "/opt/Lightroom Classic/bin/lightroom", "Lightroom.exe\n", "lightroom", "Lightroom.exe"},
        {"an executable removed while it runs", "/usr/bin/affinityphoto (deleted)", "affinityphoto\n",
         "affinityphoto", "affinityphoto"},
        {"no executable link (another user's process)", "", "lightroom\n", "", "lightroom"},
        {"neither", "", "-", "", ""},
        {"a name that is not UTF-8", "/opt/x/\xff\xfe", std::string ("\xc0\x80host\n"), "", ""},
        {"control characters", "/opt/x/a\x1b[2Jb", "a\rb\n", "", ""},
        {"longer than any name", "/opt/x/" + std::string (256, 'n'),
         std::string (64, 'c') + "\n", "", ""},
        {"the longest names", "/opt/x/" + std::string (255, 'n'), std::string (15, 'c') + "\n",
         juce::String::repeatedString ("n", 255), juce::String::repeatedString ("c", 15)},
        {"an empty command name", "/", "\n", "", ""},
    };
    sxtest::TempFolder folder;
    for (const auto& c : cases)
    {
        // With "-" the data pointer is null, so the size of 1 passed beside it is not used.
        const auto entry = fakeProcEntry (folder, c.exeTarget, c.comm == "-" ? nullptr : c.comm.data(), c.comm.size());
        const auto names = sx::processNamesAt (entry);
        EXPECT_EQ (names.executable, c.executable) << c.what;
        EXPECT_EQ (names.command, c.command) << c.what;
    }
}

// The last check runs in a child process, where a failed EXPECT would not reach this one, so the
// child reports its comparison as exit code 0 or 1. It leaves through _Exit, which skips exit
// handlers and static destructors.
TEST (ProcessNames, OfThisProcessAndOfAChildsParentAreThisExecutablesName)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    const auto names = sx::processNames (::getpid());
    EXPECT_EQ (names.executable, self);
    // Linux keeps at most 15 bytes of a command name, so a 20-character executable name is cut to
    // its first 15 here. Characters and bytes agree for an ASCII name.
    EXPECT_EQ (names.command, self.substring (0, 15));
    // No process has the number 0 under /proc, so the name comes back empty.
    EXPECT_EQ (sx::processNames (0).executable, "");
    // A child of this process finds this process as its parent.
    EXPECT_EXIT (
        {
            const auto parent = sx::parentProcessNames();
            std::_Exit (parent.executable == self && parent.command == self.substring (0, 15) ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}
