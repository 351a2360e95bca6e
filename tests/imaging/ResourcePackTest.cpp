// The resource pack reader on small packs made by the pack writer (or by hand where the writer
// cannot make the case).
#include "imaging/BinaryResources.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePack.h"
#include "imaging/ResourcePackWriter.h"
#include "imaging/SxPropertySet.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Takes the characters without the closing NUL, so the item's size equals the length of the text.
juce::MemoryBlock bytesOf (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

// Encodes in memory, which gives the tests real PNG bytes to store in a pack or to damage.
juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    SxPNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// The name depends on the version alone, and juce::FileOutputStream starts at the end of a file
// that exists. Write each version once per folder, or the second pack is appended to the first.
juce::File writePack (const sxtest::TempFolder& folder, const std::vector<SxResourcePackGroup>& groups,
                      int version)
{
    const auto file = folder.child ("pack-v" + juce::String (version) + ".bin");
    juce::FileOutputStream out (file);
    EXPECT_TRUE (writeResourcePack (out, groups, version));
    return file;
}

// A pack whose index is the given key/value pairs, written by hand (the writer never repeats keys).
juce::File writeRawPack (const juce::File& file,
                         const std::vector<std::pair<juce::String, juce::String>>& pairs)
{
    juce::MemoryOutputStream index;
    // The index is the number of pairs, then each key and value as UTF-8 text ending in a NUL.
    index.writeInt (static_cast<int> (pairs.size()));
    for (const auto& [k, v] : pairs)
    {
        index.writeString (k);
        index.writeString (v);
    }
    juce::FileOutputStream out (file);
    // The first 8 bytes of a pack say where its index is. With no items in between it follows at
    // once, at 8, beginning with its own length.
    out.writeInt64 (8);
    out.writeInt64 (static_cast<juce::int64> (index.getDataSize()));
    out.write (index.getData(), index.getDataSize());
    return file;
}

// Describes a group by Count and by Name, Location and Size for each item, numbered from 0. All
// items claim the same 8 bytes at location 0, so this suits tests of names and counts rather than
// of content.
juce::String groupXml (std::initializer_list<const char*> names)
{
    SxPropertySet set;
    set.setInt ("Count", static_cast<int> (names.size()));
    int i = 0;
    for (const char* n : names)
    {
        set.setString ("Name" + juce::String (i), n);
        set.setInt ("Location" + juce::String (i), 0);
        // The number goes up here, after its last use for this item; moving this line up would
        // give the three keys different numbers.
        set.setInt ("Size" + juce::String (i++), 8);
    }
    return set.createXml()->toString();
}

class ResourcePackTest : public ::testing::Test
{
protected:
    sxtest::TempFolder folder;
    // "a.b.png" has two dots, to show which part counts as the extension, and "empty.txt" has no
    // bytes, to tell an empty item from a missing one.
    const std::vector<SxResourcePackGroup> groups{
        {"Chalkboard-Fun Stuff", {{"star.png", bytesOf ("star bytes")}, {"a.b.png", bytesOf ("two dots")}}},
        {"Presets", {{"Chalk 01.pre", bytesOf ("<plist/>")}, {"empty.txt", {}}}},
    };
};
} // namespace

// Runs the same questions against a plain and a masked pack, so the masking must make no
// difference to the caller.
TEST_F (ResourcePackTest, FindsItemsByExactNameWithOrWithoutExtension)
{
    for (int version : {0, 1})
    {
        const SxResourcePack pack (writePack (folder, groups, version));
        EXPECT_EQ (pack.getVersion(), version);
        struct Case
        {
            const char *group, *name, *expect;
        };
        // A null expect means "not found", while "" means found with no bytes. Case counts in
        // group, name and extension. "a.b" finds "a.b.png" but "a" does not, because no more than
        // the last extension may be left off.
        const Case cases[] = {
            {"Chalkboard-Fun Stuff", "star.png", "star bytes"},
            {"Chalkboard-Fun Stuff", "star", "star bytes"},
            {"Chalkboard-Fun Stuff", "Star", nullptr},
            {"Chalkboard-Fun Stuff", "star.PNG", nullptr},
            {"Chalkboard-Fun Stuff", "a.b", "two dots"},
            {"Chalkboard-Fun Stuff", "a", nullptr},
            {"chalkboard-fun stuff", "star", nullptr},
            {"Presets", "Chalk 01", "<plist/>"},
            {"Presets", "empty", ""},
            {"Missing", "star", nullptr},
        };
        for (const auto& c : cases)
        {
            // Filled beforehand so that a miss can be seen to leave the caller's block alone,
            // while finding the empty item clears it.
            juce::MemoryBlock out = bytesOf ("untouched");
            const bool found = pack.readItem (c.group, c.name, out);
            EXPECT_EQ (found, c.expect != nullptr) << c.group << "/" << c.name;
            EXPECT_EQ (out.toString(), c.expect != nullptr ? juce::String (c.expect) : "untouched") << c.name;
        }
    }
}

TEST_F (ResourcePackTest, ListsGroupNamesAndTheVersionGroup)
{
    const SxResourcePack pack (writePack (folder, groups, 1));
    // The flag says whether names keep their extensions; the order is the one in which the items
    // were written.
    EXPECT_EQ (pack.getGroupNames ("Chalkboard-Fun Stuff", false),
               (std::vector<juce::String>{"star", "a.b"}));
    EXPECT_EQ (pack.getGroupNames ("Chalkboard-Fun Stuff", true),
               (std::vector<juce::String>{"star.png", "a.b.png"}));
    EXPECT_EQ (pack.getGroupCount ("Presets"), 2);
    EXPECT_EQ (pack.getGroupCount ("Missing"), 0);
    EXPECT_TRUE (pack.getGroupNames ("Missing", true).empty());

    // "binaryFileVersion" leads the index as a group without items, its value kept as the alias.
    ASSERT_EQ (pack.getEntries().size(), 3u);
    EXPECT_EQ (pack.getEntries()[0].groupName, "binaryFileVersion");
    EXPECT_EQ (pack.getEntries()[0].count, 0);
    EXPECT_EQ (pack.getEntries()[0].alias, "1");
    EXPECT_TRUE (pack.getGroupNames ("binaryFileVersion", true).empty());
}

// Writes the same groups in both versions and looks at the raw files, without going through the
// reader.
TEST_F (ResourcePackTest, VersionOneMasksEveryStoredByte)
{
    auto fileText = [&] (int version)
    {
        juce::MemoryBlock bytes;
        writePack (folder, groups, version).loadFileAsData (bytes);
        return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    };
    const auto plain = fileText (0), masked = fileText (1);
    EXPECT_EQ (plain.find ("star bytes"), 8u); // the first item follows the header
    EXPECT_EQ (masked.find ("star bytes"), std::string::npos);

    std::string maskedStar = "star bytes";
    for (auto& c : maskedStar)
        c = static_cast<char> (static_cast<uint8_t> (c) ^ sx::kResourcePackMask);
    // The masked text stands at 8 as in the plain pack, so masking changes the bytes but does not
    // move them.
    EXPECT_EQ (masked.find (maskedStar), 8u);
}

// Four pairs become two entries: the second "g" replaces the value of the first but not its place,
// and the pair with an empty key is dropped. A value that is no list is kept as the alias.
TEST_F (ResourcePackTest, RepeatedIndexKeyKeepsFirstPositionWithLaterValue)
{
    const SxResourcePack pack (
        writeRawPack (folder.child ("dup.bin"), {{"g", groupXml ({"old.png"})},
                                                 {"alias", "just text"},
                                                 {"g", groupXml ({"new1.png", "new2.png"})},
                                                 {"", groupXml ({"skipped"})}}));
    ASSERT_EQ (pack.getEntries().size(), 2u);
    EXPECT_EQ (pack.getEntries()[0].groupName, "g");
    EXPECT_EQ (pack.getGroupNames ("g", true), (std::vector<juce::String>{"new1.png", "new2.png"}));
    EXPECT_EQ (pack.getEntries()[1].alias, "just text");
    // Without a "binaryFileVersion" key the pack counts as version 0.
    EXPECT_EQ (pack.getVersion(), 0);
}

// A pack that cannot be read behaves like an empty one: no entries, no items, no images, and the
// caller's block is untouched.
TEST_F (ResourcePackTest, MissingOrDamagedPacksFindNothing)
{
    juce::MemoryBlock good;
    writePack (folder, groups, 0).loadFileAsData (good);
    const auto damaged = [&] (const juce::String& name, auto edit)
    {
        // Each edit works on its own copy, so the damages do not add up.
        juce::MemoryBlock bytes (good);
        edit (bytes);
        const auto file = folder.child (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };
    // The position of the index is stored with its low byte first. Writing 0x7f into byte 1 makes
    // it at least 32512, far past the end of this small pack; 0x80 in byte 3 sets bit 31, which is
    // the sign when the value is taken as 32 bits.
    const juce::File files[] = {
        folder.child ("absent.bin"),
        damaged ("truncated.bin", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 5); }),
        damaged ("index-past-end.bin", [] (juce::MemoryBlock& b) { b[1] = static_cast<char> (0x7f); }),
        damaged ("negative-index.bin", [] (juce::MemoryBlock& b) { b[3] = static_cast<char> (0x80); }),
        damaged ("empty.bin", [] (juce::MemoryBlock& b) { b.setSize (0); }),
    };
    for (const auto& f : files)
    {
        const SxResourcePack pack (f);
        EXPECT_TRUE (pack.getEntries().empty()) << f.getFileName();
        juce::MemoryBlock out = bytesOf ("untouched");
        EXPECT_FALSE (pack.readItem ("Chalkboard-Fun Stuff", "star", out));
        EXPECT_EQ (out.toString(), "untouched");
        EXPECT_TRUE (pack.loadImage ("Chalkboard-Fun Stuff", "star").isNull());
    }

    // An index pointing past the end of the file gives no bytes for that item.
    const auto xml = groupXml ({"far.png"}).replace ("<string>0</string>", "<string>100000</string>");
    // Location is the one value equal to 0 in this list, as Count is 1 and Size is 8, so the
    // replacement moves just the item. The group still lists it, and only reading it fails.
    const SxResourcePack pack (writeRawPack (folder.child ("far.bin"), {{"g", xml}}));
    juce::MemoryBlock out;
    EXPECT_EQ (pack.getGroupCount ("g"), 1);
    EXPECT_FALSE (pack.readItem ("g", "far", out));
}

TEST_F (ResourcePackTest, DecodesItemsIntoColourAndGreyImages)
{
    juce::Image picture (juce::Image::ARGB, 2, 1, true);
    picture.setPixelAt (0, 0, juce::Colour (30, 60, 91));
    // pixel (1, 0) stays fully transparent
    const SxResourcePack pack (
        writePack (folder, {{"Art", {{"p.png", pngOf (picture)}, {"junk.png", bytesOf ("junk!")}}}}, 1));

    // The caller owns a reference to the returned image and has to give it back with release().
    // The deleter does so at the end of the test, also when an ASSERT returns early.
    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> grey (
        pack.loadAlphaImage ("Art", "p"), [] (SxImageAlphaByte* p) { p->release(); });
    ASSERT_NE (grey, nullptr);
    EXPECT_EQ (grey->width, 2);
    // The expected 60 agrees with the mean of 30, 60 and 91, which is 181 / 3 = 60.33, cut to a
    // whole number. The transparent pixel gives 0.
    EXPECT_EQ (grey->get (0, 0), 60);
    EXPECT_EQ (grey->get (1, 0), 0);

    auto* colour = pack.loadRgbaImage ("Art", "p.png");
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (colour->getPixel (0, 0), sxPackColor (30, 60, 91, 255));
    colour->release();

    // An item that exists but is no picture and an item that does not exist give the same answer,
    // null.
    EXPECT_EQ (pack.loadRgbaImage ("Art", "junk"), nullptr);
    EXPECT_EQ (pack.loadAlphaImage ("Art", "missing"), nullptr);
}

TEST (CompiledResources, IconIsAPngAndUnknownNamesGiveNothing)
{
    // Starts at -1, a value no resource can have, so that a size which was never set would be
    // noticed.
    int size = -1;
    const char* icon = BinaryData::getNamedResource ("icon_png", size);
    ASSERT_NE (icon, nullptr);
    // The length has to be known before the 8 bytes of the PNG signature are compared.
    ASSERT_GT (size, 8);
    EXPECT_EQ (std::memcmp (icon, "\x89PNG\r\n\x1a\n", 8), 0);
    const auto image = sx::loadImageFromMemory (icon, static_cast<size_t> (size));
    EXPECT_EQ (image.getWidth(), 1024);
    EXPECT_EQ (image.getHeight(), 1024);

    // The name must match exactly, including case and the "_png" ending. A null name is allowed
    // and, like the others, sets the size to 0.
    for (const char* name : {"icon", "icon_PNG", "", static_cast<const char*> (nullptr)})
    {
        size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    // The hash the table is keyed by: h = h * 31 + signed byte.
    EXPECT_EQ (sx::binaryResourceNameHash ("ab"), 97 * 31 + 98);
    // As a signed char 0xff is -1, so h = 0 * 31 - 1. Read as unsigned it would give 255, and
    // names with such bytes would be looked up under another hash.
    EXPECT_EQ (sx::binaryResourceNameHash ("\xff"), -1);
}

TEST_F (ResourcePackTest, HostileIndexesAreReadWithinLimits)
{
    // Pairs of raw bytes (not strings: some are not UTF-8).
    const auto rawPack = [&] (const juce::String& name, const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        juce::MemoryOutputStream index;
        index.writeInt (static_cast<int> (pairs.size()));
        for (const auto& [k, v] : pairs)
        {
            // One byte more than the size, so that the NUL which ends each string is written too.
            index.write (k.c_str(), k.size() + 1);
            index.write (v.c_str(), v.size() + 1);
        }
        const auto file = folder.child (name);
        juce::FileOutputStream out (file);
        out.writeInt64 (8);
        out.writeInt64 (static_cast<juce::int64> (index.getDataSize()));
        out.write (index.getData(), index.getDataSize());
        return file;
    };
    const auto good = groupXml ({"a.png"}).toStdString();

    // A group value nested 100000 deep (the framework's parser overflowed its stack on it) is no
    // list of items; the other groups stay readable.
    std::string nested = "<plist>";
    // The elements are opened and never closed, so a parser that calls itself for each level would
    // go 100000 levels deep.
    for (int i = 0; i < 100000; ++i)
        nested += "<dict>";
    const SxResourcePack deep (rawPack ("deep.bin", {{"deep", nested}, {"g", good}}));
    EXPECT_EQ (deep.getGroupCount ("deep"), 0);
    EXPECT_EQ (deep.getGroupCount ("g"), 1);

    // Keys and values that are not UTF-8 are dropped as empty (the framework's strings read past
    // their buffers on them).
    const SxResourcePack badText (rawPack ("utf8.bin", {{"bad\xc0\x80key", good},
                                                        {"g", "<plist><dict><key>Count</key><string>1\xe2\x82</string></dict></plist>"},
                                                        {"ok", good}}));
    // The key with C0 80 becomes empty, and a pair with an empty key is left out. The value of "g"
    // ends in the first two bytes of a three-byte character; it becomes empty as well, but its key
    // is fine, so the group stays with no items.
    ASSERT_EQ (badText.getEntries().size(), 2u);
    EXPECT_EQ (badText.getEntries()[0].groupName, "g");
    EXPECT_EQ (badText.getGroupCount ("g"), 0);
    EXPECT_EQ (badText.getGroupCount ("ok"), 1);

    // 300000 groups (minutes of quadratic work before): the first 65536 are read, in index order.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i < 300000; ++i)
        many.push_back ({"g" + std::to_string (i), "x"});
    // This is the last of 300001 pairs, far behind the limit, yet it still changes entry 7. The
    // limit therefore counts different keys, not pairs read.
    many.push_back ({"g7", "again"});
    const SxResourcePack wide (rawPack ("many.bin", many));
    ASSERT_EQ (wide.getEntries().size(), 65536u);
    EXPECT_EQ (wide.getEntries()[7].groupName, "g7");
    EXPECT_EQ (wide.getEntries()[7].alias, "again"); // a repeated key keeps its place, takes the later value
    // The last entry kept, at 65536 - 1: the first keys stay and the later new ones are left out.
    EXPECT_EQ (wide.getEntries()[65535].groupName, "g65535");
}

TEST_F (ResourcePackTest, DamagedItemBytesGiveNoImageAndTheRestStillDecodes)
{
    juce::Image picture (juce::Image::ARGB, 8, 8, true);
    picture.clear (picture.getBounds(), juce::Colours::white);
    const auto png = pngOf (picture);
    std::vector<SxResourcePackGroup> damaged{{"Art", {{"good.png", png}}}};
    // The PNG cut short and with a byte changed at every eighth position.
    auto cut = png;
    cut.setSize (png.getSize() / 2);
    damaged[0].items.push_back ({"cut.png", cut});
    // Starts behind the 8-byte PNG signature. The xor with 0x5a always changes the byte, so no
    // copy is the intact picture by chance.
    for (size_t at = 8; at < png.getSize(); at += 8)
    {
        auto changed = png;
        changed[at] = static_cast<char> (changed[at] ^ 0x5a);
        damaged[0].items.push_back ({"changed-" + juce::String (static_cast<int> (at)) + ".png", changed});
    }
    const SxResourcePack pack (writePack (folder, damaged, 1));
    // Nothing is expected of the single results, because a changed byte need not stop the decoder.
    // What matters is that each item can be tried and that any image returned is released.
    for (const auto& name : pack.getGroupNames ("Art", false))
    {
        if (auto* colour = pack.loadRgbaImage ("Art", name))
            colour->release();
        if (auto* grey = pack.loadAlphaImage ("Art", name))
            grey->release();
    }
    EXPECT_EQ (pack.loadRgbaImage ("Art", "cut"), nullptr);
    // Taken after all the damaged items, to show that failed decoding leaves the pack usable.
    auto* intact = pack.loadRgbaImage ("Art", "good");
    ASSERT_NE (intact, nullptr);
    EXPECT_EQ (intact->getPixel (3, 3), sxPackColor (255, 255, 255, 255));
    intact->release();
}

// The pack is looked for beside the build tree's executable, then in an installed program's
// share folder, then where SX_RESOURCE_PACK points (an absolute path only).
TEST (ResourcePackSearch, BuildTreeThenInstalledThenEnvironment)
{
    const juce::File bin ("/opt/x/usr/bin");
    // The folder given is that of the executable. The first and third places are reached from its
    // parent, and the share folder uses the program's name in lower case while the file keeps its
    // capital.
    const auto places = sx::resourcePackCandidates (bin, "Slatecraft", "/elsewhere/P.bin");
    const std::vector<juce::String> expected{
        "/opt/x/usr/resources/Slatecraft.bin", "/opt/x/usr/bin/resources/Slatecraft.bin",
        "/opt/x/usr/share/slatecraft/Slatecraft.bin", "/elsewhere/P.bin"};
    // Stops the test when the counts differ, because the loop below uses one index for both lists.
    ASSERT_EQ (places.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (places[i].getFullPathName(), expected[i]) << i;
    // A relative path is left out altogether instead of being resolved against some folder, so the
    // three fixed places remain, just as with no path at all.
    EXPECT_EQ (sx::resourcePackCandidates (bin, "Slatecraft", "relative/P.bin").size(), 3u);
    EXPECT_EQ (sx::resourcePackCandidates (bin, "Slatecraft", {}).size(), 3u);
}
