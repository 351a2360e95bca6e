// The checks outside bytes pass before they become strings, element trees or file contents:
// strict UTF-8, XML within limits (on expat), settings files, and reads of regular files only.
#include "platform/KeyedHash.h"
#include "platform/OutsideText.h"
#include "platform/PathNames.h"
#include "platform/RegularFileRead.h"
#include "platform/SettingsFiles.h"
#include "platform/TextPieces.h"
#include "platform/XmlGuard.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TEST (OutsideText, Utf8IsCheckedStrictly)
{
    const struct
    {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii.jpg", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x93\xb7", true}, // 2, 3 and 4 byte forms
        {"\xf4\x8f\xbf\xbf", true},                            // U+10FFFF
        {"ov\xc0\x80", false},                                 // overlong NUL
        {"\xe0\x80\xaf", false},                               // overlong '/'
        {"\xf0\x80\x80\xaf", false},                           // overlong, four bytes
        {"\xed\xa0\x80", false},                               // a surrogate
        {"\xf4\x90\x80\x80", false},                           // above U+10FFFF
        {"\xf8\x88\x80\x80\x80", false},                       // five-byte form
        {"cut \xe2\x82", false},                               // sequence cut by the end
        {"\x80 starts with a continuation", false},
        {"\xc3(", false},                                      // lead without continuation
        {std::string ("nul\0inside", 10), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (sx::printableBytes (c.bytes.data(), c.bytes.size()));
        EXPECT_EQ (sx::isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
        const auto text = sx::stringFromOutsideUtf8 (c.bytes.data(), c.bytes.size());
        ASSERT_EQ (text.has_value(), c.valid);
        if (c.valid)
        {
            EXPECT_EQ (text->toStdString(), c.bytes);
        }
    }
    EXPECT_EQ (sx::printableBytes ("ov\xc0\x80" "AAAA", 8, 6), "ov\\xc0\\x80AA...");
}

TEST (KeyedHash, IsSipHashUnderAKeyOfTheProcess)
{
    // The reference vectors of SipHash-2-4 (key 00 01 .. 0f, messages 00 01 .. n-1).
    unsigned char message[64];
    for (int i = 0; i < 64; ++i)
        message[i] = static_cast<unsigned char> (i);
    const uint64_t key0 = 0x0706050403020100ull, key1 = 0x0f0e0d0c0b0a0908ull;
    EXPECT_EQ (sx::sipHash24 (message, 0, key0, key1), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ (sx::sipHash24 (message, 8, key0, key1), 0x93f5f5799a932462ull);
    EXPECT_EQ (sx::sipHash24 (message, 15, key0, key1), 0xa129ca6149be45e5ull);
    EXPECT_EQ (sx::sipHash24 (message, 63, key0, key1), 0x958a324ceb064572ull);

    // Texts on which the framework's string hash agrees ('A' * 101 + U+0085 == 'B' * 101 + ' ')
    // hash apart, and the same text alike.
    const juce::String a = juce::String ("A") + juce::String::charToString (0x85), b ("B ");
    ASSERT_EQ (a.hash(), b.hash());
    EXPECT_NE (sx::keyedHash (a.toRawUTF8(), a.getNumBytesAsUTF8()), sx::keyedHash (b.toRawUTF8(), b.getNumBytesAsUTF8()));
    EXPECT_EQ (sx::keyedHash ("same", 4), sx::keyedHash ("same", 4));
}

TEST (XmlGuard, LetsThroughOnlyWellFormedXmlWithinTheLimits)
{
    sx::XmlLimits limits;
    limits.maxDepth = 8;
    limits.maxElements = 50;
    limits.maxRootChildren = 10;
    limits.rootName = "PROPERTIES";
    const auto nested = [] (int depth)
    {
        std::string s = "<PROPERTIES>";
        for (int i = 1; i < depth; ++i)
            s += "<a>";
        for (int i = 1; i < depth; ++i)
            s += "</a>";
        return s + "</PROPERTIES>";
    };
    std::string children = "<PROPERTIES>";
    for (int i = 0; i < 11; ++i)
        children += "<VALUE/>";
    children += "</PROPERTIES>";
    const struct
    {
        std::string text;
        bool accepted;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"a\" val=\"&lt;&#233;\"/></PROPERTIES>", true},
        {"\xef\xbb\xbf<PROPERTIES/>", true}, // byte order mark
        {nested (8), true},
        {nested (9), false},
        {children, false},
        {"<OTHER/>", false},
        {"<?x?><PROPERTIES><?xp\"?>t", false},          // looped the framework's parser
        {"<PROPERTIES><?pi data?></PROPERTIES>", false}, // any processing instruction
        {"<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaa\">]><PROPERTIES>&a;</PROPERTIES>", false},
        {"<PROPERTIES>\xc0\x80</PROPERTIES>", false},
        {"<PROPERTIES>&#0;</PROPERTIES>", false},
        {"<PROPERTIES>", false},
        {"PROP\x01\x00\x00\x00", false}, // the framework's binary form
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (sx::printableBytes (c.text.data(), c.text.size()));
        EXPECT_EQ (sx::checkXmlText (c.text.data(), c.text.size(), limits).wasOk(), c.accepted);
        // (A string in memory keeps its byte order mark, which the framework's parser refuses.)
        if (sx::isValidUtf8 (c.text.data(), c.text.size()) && c.text.rfind ("\xef\xbb\xbf", 0) != 0)
        {
            EXPECT_EQ (sx::parseCheckedXml (juce::String::fromUTF8 (c.text.data(), static_cast<int> (c.text.size())),
                                            limits) != nullptr,
                       c.accepted);
        }
    }
    limits.maxBytes = 10;
    EXPECT_TRUE (sx::checkXmlText ("<PROPERTIES/>", 13, limits).failed());
}

namespace
{
// A folder with a regular file of ten bytes, a FIFO and a link to /dev/zero.
struct SpecialFiles
{
    SpecialFiles()
    {
        plain.replaceWithText ("0123456789");
        pipeMade = ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0;
        zeroMade = ::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()) == 0;
    }
    sxtest::TempFolder folder;
    juce::File plain = folder.child ("plain.jpg"), pipe = folder.child ("pipe.jpg"),
               zero = folder.child ("zero.png");
    bool pipeMade = false, zeroMade = false;
};
} // namespace

TEST (RegularFileRead, ReadsOnlyRegularFilesAndStopsAtTheCap)
{
    const SpecialFiles files;
    ASSERT_TRUE (files.pipeMade && files.zeroMade);
    const auto& [folder, plain, pipe, zero, pipeMade, zeroMade] = files;
    const auto linked = folder.child ("linked.jpg");
    ASSERT_EQ (::symlink (plain.getFullPathName().toRawUTF8(), linked.getFullPathName().toRawUTF8()), 0);

    const struct
    {
        juce::File file;
        juce::int64 cap;
        sx::FileReadStatus status;
    } cases[] = {
        {plain, 10, sx::FileReadStatus::ok},
        {linked, 10, sx::FileReadStatus::ok},
        {plain, 9, sx::FileReadStatus::tooLarge},
        {pipe, 1 << 20, sx::FileReadStatus::notRegular}, // would block in open() without a writer
        {zero, 1 << 20, sx::FileReadStatus::notRegular}, // size 0, endless contents
        {folder.get(), 1 << 20, sx::FileReadStatus::folder},
        {folder.child ("missing.jpg"), 1 << 20, sx::FileReadStatus::missing},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        juce::MemoryBlock data ("untouched", 9);
        EXPECT_EQ (sx::readRegularFile (c.file, c.cap, data), c.status);
        EXPECT_EQ (data.toString(), c.status == sx::FileReadStatus::ok ? "0123456789" : "untouched");
    }
}

TEST (RegularFileRead, OpensOnlyRegularFilesForEveryModeWithoutBlocking)
{
    const SpecialFiles files;
    ASSERT_TRUE (files.pipeMade && files.zeroMade);
    const auto& [folder, plain, pipe, zero, pipeMade, zeroMade] = files;

    const int writeNew = O_WRONLY | O_CREAT | O_TRUNC, update = O_RDWR;
    const struct
    {
        juce::File file;
        int flags;
        sx::FileReadStatus status;
        const char* told;
    } cases[] = {
        {plain, O_RDONLY, sx::FileReadStatus::ok, ""},
        {folder.child ("new.dat"), writeNew, sx::FileReadStatus::ok, ""},
        // Without a reader, a FIFO opened for writing blocks; opened for both, its writes block.
        {pipe, writeNew, sx::FileReadStatus::notRegular, "is not a regular file"},
        {pipe, update, sx::FileReadStatus::notRegular, "is not a regular file"},
        {zero, update, sx::FileReadStatus::notRegular, "is not a regular file"},
        {folder.get(), O_RDONLY, sx::FileReadStatus::folder, "is a folder"},
        {folder.child ("missing.dat"), O_RDONLY, sx::FileReadStatus::missing, "does not exist"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName() + " " + juce::String (c.flags));
        const sx::OpenedRegularFile opened (c.file, c.flags);
        EXPECT_EQ (opened.status(), c.status);
        EXPECT_EQ (opened.isOpen(), c.status == sx::FileReadStatus::ok);
        EXPECT_EQ (sx::describeFileReadStatus (c.status), c.told);
    }

    const sx::OpenedRegularFile opened (plain);
    ASSERT_EQ (opened.size(), 10);
    char part[4] = {};
    ASSERT_TRUE (opened.readAt (6, part, 4));
    EXPECT_EQ (std::string (part, 4), "6789");
    EXPECT_FALSE (opened.readAt (7, part, 4)) << "past the end";
    EXPECT_FALSE (opened.readAt (-1, part, 1));
    // A descriptor handed over stays open after the object is gone.
    const int fd = sx::OpenedRegularFile (plain).release();
    ASSERT_GE (fd, 0);
    EXPECT_EQ (::pread (fd, part, 1, 0), 1);
    ::close (fd);
}

TEST (RegularFileRead, NamesAreResolvedThenJudgedByWhatTheyName)
{
    const SpecialFiles files;
    ASSERT_TRUE (files.pipeMade && files.zeroMade);
    const auto& folder = files.folder;
    const auto photos = folder.child ("photos");
    ASSERT_TRUE (photos.createDirectory());
    const auto loop = folder.child ("loop.jpg"), there = folder.child ("there.jhp"),
               back = folder.child ("back.jhp");
    ASSERT_EQ (::symlink ("loop.jpg", loop.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("back.jhp", there.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("there.jhp", back.getFullPathName().toRawUTF8()), 0);
    // Enough ".." to pass the root from the photo folder, whatever its depth.
    juce::String up;
    for (int i = 0; i <= photos.getFullPathName().retainCharacters ("/").length(); ++i)
        up << "../";

    const struct
    {
        juce::String name; // absolute, or relative to the photo folder
        sx::FileReadStatus status;
        const char* told;
    } cases[] = {
        {"/dev/zero", sx::FileReadStatus::notRegular, "is not a regular file"},
        {photos.getFullPathName() + "/" + up + "dev/zero", sx::FileReadStatus::notRegular,
         "is not a regular file"},
        {up + "dev/zero", sx::FileReadStatus::notRegular, "is not a regular file"},
        {"/" + up + "dev/./zero", sx::FileReadStatus::notRegular, "is not a regular file"},
        {"../plain.jpg", sx::FileReadStatus::ok, ""},
        {photos.getFullPathName() + "/./../photos/../plain.jpg", sx::FileReadStatus::ok, ""},
        {"../zero.png", sx::FileReadStatus::notRegular, "is not a regular file"},
        {loop.getFullPathName(), sx::FileReadStatus::linkLoop, "is a loop of symbolic links"},
        {"../there.jhp", sx::FileReadStatus::linkLoop, "is a loop of symbolic links"},
        {"../loop.jpg/photo.jpg", sx::FileReadStatus::linkLoop, "is a loop of symbolic links"},
        {photos.getFullPathName() + "/" + up + "missing.jpg", sx::FileReadStatus::missing, "does not exist"},
        {"..", sx::FileReadStatus::folder, "is a folder"},
        {juce::String::repeatedString ("d", 4000) + ".jpg", sx::FileReadStatus::nameTooLong,
         "is too long for the name of a file"},
        {"../" + juce::String::repeatedString ("d/", 2100) + "photo.jpg", sx::FileReadStatus::nameTooLong,
         "is too long for the name of a file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryBlock data;
        const auto status = sx::readRegularFile (sx::fileFromPathName (c.name, photos), 1 << 20, data);
        EXPECT_EQ (status, c.status);
        EXPECT_EQ (sx::describeFileReadStatus (status), c.told);
    }
}

// ".." after a symbolic link to a folder goes up from the folder the link names, as the system
// goes; the link's own folder is not where it leads.
TEST (PathNames, DotDotAfterALinkGoesUpFromWhereTheLinkLeads)
{
    sxtest::TempFolder folder;
    const auto photos = folder.child ("photos"), deep = folder.child ("elsewhere/deep");
    ASSERT_TRUE (photos.createDirectory() && deep.createDirectory());
    ASSERT_EQ (::symlink (deep.getFullPathName().toRawUTF8(), photos.getChildFile ("link").getFullPathName().toRawUTF8()),
               0);
    ASSERT_EQ (::symlink ("link", photos.getChildFile ("link2").getFullPathName().toRawUTF8()), 0);
    const auto elsewhere = folder.child ("elsewhere").getFullPathName();
    const auto base = photos.getFullPathName();

    const struct
    {
        juce::String name; // absolute, or relative to the photo folder
        juce::String file;
    } cases[] = {
        {"link/../x.jpg", elsewhere + "/x.jpg"},
        {"link2/./../x.jpg", elsewhere + "/x.jpg"},
        {base + "/link/../../x.jpg", folder.get().getFullPathName() + "/x.jpg"},
        {"link/x.jpg", base + "/link/x.jpg"}, // a link with no ".." after it keeps its name
        {"plain/../x.jpg", base + "/x.jpg"},  // a missing folder goes by its name
        {"../photos/x.jpg", base + "/x.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::fileFromPathName (c.name, photos).getFullPathName(), c.file) << c.name;
}

// A full path name the program kept in its settings names the file it named, whatever its
// characters. Text no full path name holds (relative, "~", empty, "." or ".." names, a closing "/")
// names no file: the framework made a file of "/./././..." or "////..." in time growing with the
// square of its length: 15 s for a value of 256 KB.
TEST (PathNames, AKeptFullPathNameNamesItsFileAndNothingElseDoes)
{
    for (const auto* name : {"/", "/home/ann/Boards", "/a./b.", "/..a/.../.b", "/~", "/tab\there/\x01 \r\n",
                             "/caf\xc3\xa9 \xe2\x82\xac/\xf0\x9f\x93\xb7"})
    {
        const auto file = juce::File (juce::String (juce::CharPointer_UTF8 (name)));
        EXPECT_EQ (sx::fileFromKeptPathName (file.getFullPathName()), file) << name;
    }
    for (const auto* text :
         {"", "relative/folder", "~/Boards", "//", "/a//b", "/a/./b", "/a/../b", "/a/", "/.", "/..", "/a/.."})
        EXPECT_EQ (sx::fileFromKeptPathName (text), juce::File()) << text;
}

// Stored text split at separators: the pieces between them in order, empty ones left out, and no
// more than asked for.
TEST (TextPieces, NonEmptyPiecesInOrderUpToTheLimit)
{
    const struct
    {
        const char* text;
        const char* separators;
        int maxPieces;
        const char* expected; // the pieces joined by "|"
    } cases[] = {
        {"Graphics;Photography;", ";", -1, "Graphics|Photography"},
        {";;a;;;b;;", ";", -1, "a|b"},
        {"", ";", -1, ""},
        {";;;", ";", -1, ""},
        {"  fs\t120\n\n90  1100 720  a  b ", " \t\r\n", 5, "fs|120|90|1100|720"},
        {"1 2", " ", 5, "1|2"},
        {"a b c", " ", 0, ""},
        {"caf\xc3\xa9;\xe2\x82\xac\x01;x", ";", -1, "caf\xc3\xa9|\xe2\x82\xac\x01|x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (sx::nonEmptyPieces (juce::String::fromUTF8 (c.text), c.separators, c.maxPieces)
                       .joinIntoString ("|"),
                   juce::String::fromUTF8 (c.expected))
            << c.text;
}

TEST (SettingsFileGuard, MovesADamagedFileAsideAndKeepsAGoodOne)
{
    sxtest::TempFolder folder;
    const auto file = folder.child ("App.plist");
    const juce::String good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                              "  <VALUE name=\"k\" val=\"v\"/>\n</PROPERTIES>\n";
    file.replaceWithText (good, false, false, "\n");
    EXPECT_FALSE (sx::guardSettingsFile (file).wasDamaged());
    EXPECT_EQ (file.loadFileAsString(), good);
    EXPECT_FALSE (sx::guardSettingsFile (folder.child ("absent.plist")).wasDamaged());

    // Two damaged files in a row: each is kept, under its own name.
    for (const auto* keptName : {"App.plist.damaged", "App.plist.damaged-2"})
    {
        file.replaceWithText ("<PROPERTIES><VALUE name=\"k\" val=\"v\"/>"); // cut short
        const auto check = sx::guardSettingsFile (file);
        EXPECT_TRUE (check.wasDamaged());
        EXPECT_EQ (check.keptAs, folder.child (keptName));
        EXPECT_FALSE (file.exists());
        EXPECT_TRUE (check.describe (file).contains (juce::String ("kept as \"") + keptName + "\""));
    }
    EXPECT_EQ (folder.child ("App.plist.damaged").loadFileAsString(), "<PROPERTIES><VALUE name=\"k\" val=\"v\"/>");

    // A settings file that is a link to a device is moved aside too (the device stays).
    ASSERT_EQ (::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (sx::guardSettingsFile (file).problem, "not a regular file");
    EXPECT_FALSE (file.existsAsFile());
}
