// The built-in presets of a first launch that could not write them all, started under a file-size
// limit (as "ulimit -f" sets it): that launch tells which presets and why, and leaves no partial
// or temporary file; the next launch, without the limit, writes the missing ones, each whole, and
// tells nothing. The alert's screenshot at 1024 x 660 goes to SX_E2E_SCREENSHOTS when it names a
// folder.
#include "AppLaunchFixture.h"
#include "effects/chalkboard/BuiltInPresets.h"

#include <cstring>

using namespace sxtest;

namespace
{
// The names of the built-in files that are missing from the folder or differ from the pack's
// bytes, and any other file there but the record (a temporary file left behind); empty when every
// built-in file is there whole and nothing else is.
juce::StringArray differencesFromThePack (const juce::File& presets,
                                          const std::vector<BuiltInPresetFile>& packed, bool missingAllowed)
{
    juce::StringArray differences;
    for (const auto& file : packed)
    {
        juce::MemoryBlock bytes;
        const auto written = presets.getChildFile (file.fileName);
        if (!written.existsAsFile())
        {
            if (!missingAllowed)
                differences.add ("missing " + file.fileName);
        }
        else if (!written.loadFileAsData (bytes) || bytes != file.bytes)
            differences.add ("not whole " + file.fileName + " (" + juce::String (bytes.getSize()) + " of " +
                             juce::String (file.bytes.getSize()) + " bytes)");
    }
    for (const auto& entry : juce::RangedDirectoryIterator (presets, false, "*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();
        if (name != ".builtin-presets" &&
            std::none_of (packed.begin(), packed.end(), [&] (const auto& f) { return f.fileName == name; }))
            differences.add ("left " + name);
    }
    return differences;
}

// Whether two pictures agree down the middle column, where an alert sheet drops in.
bool sameMiddleColumn (const juce::Image& a, const juce::Image& b)
{
    const int x = a.getWidth() / 2;
    for (int y = 0; y < a.getHeight(); ++y)
        if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
            return false;
    return true;
}
} // namespace

TEST_F (ApplicationLaunch, BuiltInPresetsAFirstLaunchCouldNotWriteAreToldAndWrittenByTheNext)
{
    const juce::File prlimit ("/usr/bin/prlimit");
    if (!prlimit.existsAsFile())
        GTEST_SKIP() << "prlimit is not installed";
    const auto packed = packedBuiltInPresetFiles();
    ASSERT_EQ (packed.size(), 54u) << "the resource pack holds no built-in presets";
    markStartUpTipsSeen();
    const std::string app = binary.getFullPathName().toStdString();
    const auto presets = folder.child ("data").getChildFile ("Slatecraft/EffectPresets/Slatecraft");
    const juce::String title = "Presets Not Written: ";

    // Under the limit the larger settings files (those that keep clip art) cannot be written.
    const auto firstLog = folder.child ("first.txt");
    {
        Launch limited ({prlimit.getFullPathName().toStdString(), "--fsize=100000", "--", app}, firstLog);
        ASSERT_TRUE (limited.started());
        const auto window = windowOf (limited);
        ASSERT_FALSE (window.empty()) << firstLog.loadFileAsString();
        EXPECT_TRUE (waitUntil ([&] { return firstLog.loadFileAsString().contains (title); }))
            << firstLog.loadFileAsString();
        const auto told = firstLog.loadFileAsString();
        EXPECT_TRUE (told.contains ("File too large")) << told;
        // The log names every file left out, with its reason.
        EXPECT_TRUE (told.contains ("/Template 01.pre: Writing the file failed: File too large")) << told;
        EXPECT_EQ (told.indexOf (title), told.lastIndexOf (title)) << "told more than once:\n" << told;

        // The alert as a person sees it in a window of 1024 x 660, once the sheet is at rest.
        runCommand ({"/usr/bin/xdotool", "windowsize", window, "1024", "660"});
        juce::Image shot, previous;
        EXPECT_TRUE (waitUntil (
            [&]
            {
                previous = shot;
                shot = screenshot (window);
                return shot.getWidth() == 1024 && shot.getHeight() == 660 && previous.isValid() &&
                       previous.getBounds() == shot.getBounds() && sameMiddleColumn (previous, shot);
            }));
        if (const auto keep = juce::SystemStats::getEnvironmentVariable ("SX_E2E_SCREENSHOTS", {});
            keep.isNotEmpty())
            folder.child ("screen.png")
                .copyFileTo (juce::File (keep).getChildFile ("presets-not-written.png"));

        limited.interrupt();
        EXPECT_EQ (limited.waitFor (hangLimitMs), 0) << firstLog.loadFileAsString();
    }
    // What it wrote is whole; nothing half-written or temporary was left.
    EXPECT_EQ (differencesFromThePack (presets, packed, true).joinIntoString ("\n"), "");
    const int writtenFirst =
        presets.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles);
    EXPECT_GT (writtenFirst, 0);
    ASSERT_LT (writtenFirst, 54) << "the limit kept no built-in file out";

    const auto secondLog = folder.child ("second.txt");
    {
        Launch unlimited ({app}, secondLog);
        ASSERT_TRUE (unlimited.started());
        ASSERT_FALSE (windowOf (unlimited).empty()) << secondLog.loadFileAsString();
        unlimited.interrupt();
        EXPECT_EQ (unlimited.waitFor (hangLimitMs), 0) << secondLog.loadFileAsString();
    }
    EXPECT_EQ (differencesFromThePack (presets, packed, false).joinIntoString ("\n"), "");
    EXPECT_FALSE (secondLog.loadFileAsString().contains (title)) << secondLog.loadFileAsString();
}

// On a disk that fills up part way through the built-in presets, the launch tells of those it
// could not write, and every preset it leaves is whole: no thumbnail without its settings file,
// nor the other way round.
TEST_F (ApplicationLaunch, BuiltInPresetsOnAFullDiskLeaveNoHalfPreset)
{
    const auto packed = packedBuiltInPresetFiles();
    ASSERT_EQ (packed.size(), 54u) << "the resource pack holds no built-in presets";
    markStartUpTipsSeen();
    const auto disk = folder.child ("data").getChildFile ("Slatecraft/EffectPresets");
    ASSERT_TRUE (disk.createDirectory());
    // Room for about half of the presets, each file taking whole pages.
    size_t pages = 0;
    for (const auto& file : packed)
        pages += (file.bytes.getSize() + 4095) / 4096;
    juce::String output;
    if (runCommand ({"/usr/bin/mount", "-t", "tmpfs", "-o", "size=" + std::to_string (pages / 2 * 4096),
                     "tmpfs", disk.getFullPathName().toStdString()},
                    &output) != 0)
        GTEST_SKIP() << "needs a small file system of its own (mount -t tmpfs, as root): " << output;
    struct Unmount
    {
        juce::File disk;
        ~Unmount() { runCommand ({"/usr/bin/umount", "-l", disk.getFullPathName().toStdString()}); }
    } unmount{disk};
    const auto presets = disk.getChildFile ("Slatecraft");
    const juce::String title = "Presets Not Written: ";

    const auto log = folder.child ("log.txt");
    {
        Launch launch ({binary.getFullPathName().toStdString()}, log);
        ASSERT_TRUE (launch.started());
        ASSERT_FALSE (windowOf (launch).empty()) << log.loadFileAsString();
        EXPECT_TRUE (waitUntil ([&] { return log.loadFileAsString().contains (title); }))
            << log.loadFileAsString();
        EXPECT_TRUE (log.loadFileAsString().contains (std::strerror (ENOSPC))) << log.loadFileAsString();
        launch.interrupt();
        EXPECT_EQ (launch.waitFor (hangLimitMs), 0) << log.loadFileAsString();
    }
    EXPECT_EQ (differencesFromThePack (presets, packed, true).joinIntoString ("\n"), "");
    juce::StringArray halves;
    int whole = 0;
    for (const auto& file : packed)
    {
        if (!file.fileName.endsWith (".jpg"))
            continue;
        const auto settings = file.fileName.upToLastOccurrenceOf (".", false, false) + ".pre";
        const bool thumbnail = presets.getChildFile (file.fileName).existsAsFile();
        if (thumbnail != presets.getChildFile (settings).existsAsFile())
            halves.add (thumbnail ? file.fileName : settings);
        whole += thumbnail ? 1 : 0;
    }
    EXPECT_EQ (halves.joinIntoString (" "), "") << "files without their other half";
    EXPECT_GT (whole, 0);
    EXPECT_LT (whole, 27) << "the disk kept no preset out";
}
