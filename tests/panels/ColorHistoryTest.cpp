/*
 * Tests the colour history, a list of packed colours that a project can replace and that is also
 * kept in a settings file. Loading a project updates both the list in memory and the file, and a
 * second history object then plays the next start of the program by reading that file. The two can
 * differ: the list takes the project's length, while the file keeps older slots beyond it. Further
 * tests feed in odd counts, oversized channels and damaged files.
 */
#include "panels/ColorHistoryAddon.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
struct ColorHistoryTest : ::testing::Test
{
    // The path overrides reach beyond this object, so TearDown() removes them before this folder
    // goes and later tests don't inherit them.
    sxtest::TempFolder root;
    void SetUp() override { sx::paths::setOverrideRoots (root.child ("config"), root.child ("data")); }
    void TearDown() override { sx::paths::clearOverrideRoots(); }

    // Only red varies from slot to slot, so a colour's red tells which project and slot it came
    // from: projectWith (30, 10) gives slot 5 red 15.
    static SxPropertySet projectWith (int count, int firstRed)
    {
        SxPropertySet set;
        set.setInt ("totalColors", count);
        for (int i = 0; i < count; ++i)
        {
            set.setInt ("ColorRed" + juce::String (i), firstRed + i);
            set.setInt ("ColorGreen" + juce::String (i), 2);
            set.setInt ("ColorBlue" + juce::String (i), 3);
            set.setInt ("ColorAlpha" + juce::String (i), 255);
        }
        return set;
    }
};
} // namespace

TEST (ColorHistoryChannels, OnlyTheLowEightBitsOfEachStoredChannelCount)
{
    struct Case { int r, g, b, a; SxPackedColor expected; };
    const Case cases[] = {
        { 300, 0, 0, 0, sxPackColor (44, 0, 0, 0) },
        { -1, -1, -1, -1, sxPackColor (255, 255, 255, 255) },
        { 1, 2, 3, 4, 0x03020104u },
        { 256, 512, 0, 255, sxPackColor (0, 0, 0, 255) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::joinColorChannels (c.r, c.g, c.b, c.a), c.expected) << c.r << " " << c.a;
}

TEST_F (ColorHistoryTest, FirstStartReadsTwentySevenEmptySlotsAndWritesNothing)
{
    ColorHistoryAddon history ("Slatecraft");
    history.load();
    EXPECT_EQ (history.getColors(), std::vector<SxPackedColor> (27, 0u));
    // Loading without a file must not create one, yet a project saved afterwards still records the
    // 27 empty slots.
    EXPECT_FALSE (history.getSettingsFile().exists());

    SxPropertySet project;
    history.saveToPropertySet (project);
    EXPECT_EQ (project.getIntValue ("totalColors"), 27);
}

TEST_F (ColorHistoryTest, AProjectReplacesTheListAndTheFileKeepsTheSlotsBeyondIt)
{
    ColorHistoryAddon history ("Slatecraft");
    history.loadFromPropertySet (projectWith (30, 10)); // 30 slots into the file
    ASSERT_EQ (history.getColors().size(), 30u);
    history.loadFromPropertySet (projectWith (5, 100));
    ASSERT_EQ (history.getColors().size(), 5u);

    // Reads what the first object wrote while loading the projects, as nothing here asks for a
    // save to the file.
    ColorHistoryAddon nextStart ("Slatecraft");
    nextStart.load();
    const auto& colours = nextStart.getColors();
    // A start reads 27 slots, although 30 were written. Slots 0 to 4 come from the second project;
    // slot 5 is red 10 + 5 = 15 and slot 26 is red 10 + 26 = 36, both from the first.
    ASSERT_EQ (colours.size(), 27u);
    EXPECT_EQ (colours[0], sxPackColor (100, 2, 3, 255));
    EXPECT_EQ (colours[4], sxPackColor (104, 2, 3, 255));
    EXPECT_EQ (colours[5], sxPackColor (15, 2, 3, 255)); // from the 30-colour project
    EXPECT_EQ (colours[26], sxPackColor (36, 2, 3, 255));

    SxPropertySet saved;
    history.saveToPropertySet (saved);
    EXPECT_EQ (saved.getIntValue ("totalColors"), 5);
    EXPECT_EQ (saved.getIntValue ("ColorRed4"), 104);
    // Saving to a project follows the list of five in memory, not the longer file.
    EXPECT_FALSE (saved.containsKey ("ColorRed5"));
}

TEST_F (ColorHistoryTest, MissingZeroNegativeAndHugeCounts)
{
    ColorHistoryAddon history ("Slatecraft");
    SxPropertySet noCount; // no "totalColors": 27 assumed, missing keys 0
    noCount.setInt ("ColorRed0", 300);
    history.loadFromPropertySet (noCount);
    ASSERT_EQ (history.getColors().size(), 27u);
    EXPECT_EQ (history.getColors()[0], sxPackColor (44, 0, 0, 0));

    // Zero and negative counts both empty the list in memory but write no slot, so the file still
    // holds the red 300 stored above, read back as 44.
    for (int count : { 0, -5 })
    {
        SxPropertySet set;
        set.setInt ("totalColors", count);
        history.loadFromPropertySet (set);
        EXPECT_TRUE (history.getColors().empty()) << count;
    }
    ColorHistoryAddon nextStart ("Slatecraft");
    nextStart.load();
    EXPECT_EQ (nextStart.getColors()[0], sxPackColor (44, 0, 0, 0)); // the old slots stay

    SxPropertySet huge;
    // The count comes from the project's text, so it is capped at maxProjectColors before it can
    // size the list.
    huge.setInt ("totalColors", 2000000000);
    history.loadFromPropertySet (huge);
    EXPECT_EQ (history.getColors().size(), static_cast<size_t> (ColorHistoryAddon::maxProjectColors));
}

TEST_F (ColorHistoryTest, ADamagedFileIsKeptAsideAndTheHistoryStartsEmpty)
{
    // One text opens 200000 elements inside a single value, the other sets 200000 values side by
    // side, so depth and number are tried separately.
    std::string deep = "<PROPERTIES><VALUE name=\"red0\">", many = "<PROPERTIES>";
    for (int i = 0; i < 200000; ++i)
    {
        deep += "<a>";
        many += "<VALUE name=\"red" + std::to_string (i) + "\" val=\"9\"/>";
    }
    deep += "</VALUE></PROPERTIES>";
    many += "</PROPERTIES>";
    const struct
    {
        const char* what;
        std::string text; // empty: a FIFO
    } cases[] = {
        {"looping text", "<?x?><PROPERTIES><?xp\"?>t"}, // spun the framework's parser for ever
        {"200000 levels of nesting", deep},             // overflowed its stack
        {"200000 values", many},                        // took minutes
        {"a FIFO", ""},                                 // blocked in open
    };
    ColorHistoryAddon history ("Slatecraft");
    const auto file = history.getSettingsFile();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clearing the folder also removes the copy set aside in the round before, so each case
        // has to produce its own.
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        if (c.text.empty())
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        else
            file.replaceWithData (c.text.data(), c.text.size());
        const auto check = history.load();
        EXPECT_TRUE (check.wasDamaged());
        EXPECT_EQ (check.keptAs, file.getSiblingFile ("Color History.plist.damaged"));
        // The same object is used for every case, so this also shows that a damaged file leaves no
        // earlier colours behind.
        EXPECT_EQ (history.getColors(), std::vector<SxPackedColor> (27, 0u));
    }
    // A good history reads as it is.
    file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"red0\" "
                          "val=\"7\"/></PROPERTIES>\n");
    // The last case's FIFO was moved aside, so its path was free for a regular file.
    EXPECT_FALSE (history.load().wasDamaged());
    // The file names its slots red0 and so on, unlike the ColorRed0 of projects; the channels it
    // leaves out read as 0.
    EXPECT_EQ (history.getColors()[0], sx::joinColorChannels (7, 0, 0, 0));
}
