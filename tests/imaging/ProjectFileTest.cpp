/*
 * Checks that a saved project reads back with the body, photo and resolution it was given, and
 * that damaged bytes are refused with a fitting message. Helpers put the same content into three
 * layouts: a VER3 container with a thumbnail, the VER2 container cut out of it, and the oldest
 * form of int32, XML text and IMAG chunk. The tests cut or change those bytes and pass them to
 * readProjectData or, through a file in the fixture's folder, to readProjectFile. Byte positions
 * come from searching for stored keys, so they rely on stackBody() and on the photo's text
 * standing before the resolution.
 */
#include "imaging/ProjectFile.h"
#include "imaging/PresetContainer.h"
#include "imaging/SxImageBlob.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace sx::project;

namespace
{
// The colour depends on the position alone, so two calls with the same size give the same picture.
// The mask wraps each channel into a byte: at (37, 2) red is 259 & 255 = 3, green 10 and blue 39.
SxImageRef<SxImageRgbaBytes> patterned (int w, int h)
{
    SxImageRef<SxImageRgbaBytes> image (new SxImageRgbaBytes (w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel (sxPackColor ((x * 7) & 255, (y * 5) & 255, (x + y) & 255, 255), x, y);
    return image;
}

// The sizes are compared first because memcmp reads width * height pixels from both buffers, and
// the && stops before that when they differ. The casts make the product a size_t, so it cannot
// overflow an int.
bool samePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.pixels, b.pixels, sizeof (SxPackedColor) * (size_t)a.width * (size_t)a.height) == 0;
}

// A body with one layer and one colour. Layer keys count from 1 (ClassName1) and colour keys from
// 0 (ColorRed0). The layer's settings are themselves an XML document kept as a string, which is
// why the oldest layout holds them escaped. Several tests search for these exact keys and values,
// so changing them moves or loses the bytes those tests edit.
SxPropertySet stackBody()
{
    SxPropertySet body;
    body.setInt ("LayerCount", 1);
    body.setString ("ClassName1", "ChalkboardEffect");
    body.setString ("EffectDictionary1", "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>chalkSize</key><string>7</string></dict></plist>");
    body.setInt ("totalColors", 1);
    body.setInt ("ColorRed0", 200);
    return body;
}

// A photo that compresses as photos do: smooth tones with some noise.
SxImageRef<SxImageRgbaBytes> photoLike (int w, int h)
{
    SxImageRef<SxImageRgbaBytes> image (new SxImageRgbaBytes (w, h));
    // The seed comes from the size, so each run works on the same noise: 48 by 36 gives seed
    // 48036. nextInt (6) adds 0 to 5 to a channel.
    juce::Random noise (w * 1000 + h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixel (sxPackColor ((x * 3 + noise.nextInt (6)) & 255,
                                          (y * 4 + noise.nextInt (6)) & 255,
                                          (x + y + noise.nextInt (4)) & 255, 255),
                             x, y);
    return image;
}

// The oldest layout: an int32, the body as an XML property list ending in a NUL byte, then the
// photo as an "IMAG" chunk.
juce::MemoryBlock oldestLayout (const SxImageRgbaBytes& photo)
{
    // Positions in the result follow from this order: the int32 fills bytes 0 to 3, the text
    // starts at byte 4, and the photo's record starts 8 bytes after the "IMAG" tag, behind the tag
    // and its length.
    const auto xml = stackBody().createXml();
    juce::MemoryOutputStream out;
    out.writeInt (1234);
    const auto text = xml->toString();
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The text has no stored length, so this byte marks where it ends and the chunk begins.
    out.writeByte (0);
    const auto record = SxImageBlob::compress (photo.width, photo.height, photo.pixels, 4);
    out.write ("IMAG", 4);
    out.writeInt ((int)record.getSize());
    out << record;
    return out.getMemoryBlock();
}

// A container's body in the short container ("VER2"), which has no thumbnail.
juce::MemoryBlock shortContainerOf (const juce::MemoryBlock& container)
{
    // The argument must be a container with a readable header, since the result is used without a
    // check.
    const auto header = sx::PresetContainerHeader::read (container.getData(), container.getSize());
    juce::MemoryBlock shortForm;
    shortForm.append ("VER2", 4);
    // The body lies between the 12-byte VER3 header and the thumbnail. With a thumbnail at 5012
    // the copy takes 5000 bytes, and the short form is 5004 bytes long.
    shortForm.append (static_cast<const char*> (container.getData()) + 12,
                      (size_t)header->thumbnailOffset - 12);
    return shortForm;
}

// Where the value of a key starts in a key/value body, 0 when the key is not there.
size_t valueStart (const juce::MemoryBlock& file, const std::string& key)
{
    const std::string_view stored (static_cast<const char*> (file.getData()), file.getSize());
    // The search includes the key's NUL terminator, so a longer key that merely starts with the
    // same letters does not match. A 12-letter key found at 100 has its value at 113.
    const auto at = stored.find (key + '\0');
    // No value can start at 0, because at least the terminator of its key stands before it, so 0
    // is free to mean "not there".
    return at == std::string_view::npos ? size_t (0) : at + key.size() + 1;
}

struct ProjectFilesTest : ::testing::Test
{
    // Must stay above file, whose initialiser calls folder.child(): members are built in the order
    // they are declared.
    sxtest::TempFolder folder;
    juce::File file = folder.child ("Board.jhp");

    // The bytes of the project the program writes of the photo and the rendered picture.
    juce::MemoryBlock writtenProject (SxImageRgbaBytes& photo, const SxImageRgbaBytes& render)
    {
        juce::String error;
        // EXPECT is used here because ASSERT returns without a value and so does not compile in a
        // function that returns one. The two resolutions differ, so a mix-up of width and height
        // would show.
        EXPECT_TRUE (writeProjectFile (file, stackBody(), photo, 300.0f, 240.0f, &render, error)) << error;
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes));
        return bytes;
    }
};
} // namespace

// Writes one project, reads it back as a file, saves it again under another name and finally
// rebuilds its body as a short container, comparing the photo pixel by pixel both times it is
// read.
TEST_F (ProjectFilesTest, ARoundTripKeepsTheBodyThePhotoAndItsResolution)
{
    // Width and height are both odd and differ from each other, so a swapped pair or a wrong row
    // length cannot give the same pixels.
    auto photo = patterned (301, 199);
    auto render = patterned (120, 90);
    juce::String error;
    ASSERT_TRUE (writeProjectFile (file, stackBody(), *photo, 300.0f, 240.0f, render.get(), error)) << error;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto header = sx::PresetContainerHeader::read (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (header.has_value());
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "VER3");
    // The thumbnail is the last part of the file: its offset plus its length must land exactly on
    // the end. The sum is made in 64 bits so that it cannot wrap.
    EXPECT_EQ ((juce::int64)header->thumbnailOffset + header->thumbnailLength, (juce::int64)bytes.getSize());
    // The picture passed in is 120 wide, yet the stored thumbnail is 400 wide, so its size is not
    // simply that of the render.
    EXPECT_EQ (sx::readContainerThumbnail (file).getWidth(), 400);

    auto back = readProjectFile (file, error);
    ASSERT_TRUE (back.has_value()) << error;
    EXPECT_TRUE (samePixels (*photo, *back->photo));
    // dpiX and dpiY are optional, since a project in the oldest layout has none; here they must be
    // set before they are dereferenced.
    EXPECT_FLOAT_EQ (*back->dpiX, 300.0f);
    EXPECT_FLOAT_EQ (*back->dpiY, 240.0f);
    EXPECT_EQ (back->body.getValue ("EffectDictionary1"), stackBody().getValue ("EffectDictionary1"));
    EXPECT_EQ (back->body.getIntValue ("ColorRed0"), 200);
    // The photo travels inside the body under this key. After reading it is found in back->photo,
    // and the body handed back no longer carries the text.
    EXPECT_FALSE (back->body.containsKey ("ORIG_IMAGE_data"));

    // The same body twice gives the same file, and a short container ("VER2") reads the same.
    const auto second = folder.child ("Again.jhp");
    ASSERT_TRUE (writeProjectFile (second, stackBody(), *photo, 300.0f, 240.0f, render.get(), error));
    juce::MemoryBlock again;
    second.loadFileAsData (again);
    // Equal bytes show that the file's own name does not get into its content.
    EXPECT_EQ (again, bytes);

    juce::MemoryOutputStream shortForm;
    shortForm.writeInt (sx::kShortContainerMagic);
    // Skips the 12-byte VER3 header and stops at the thumbnail, so that after the new magic only
    // the body follows.
    shortForm.write (static_cast<const char*> (bytes.getData()) + 12, (size_t)header->thumbnailOffset - 12);
    auto fromShort = readProjectData (shortForm.getData(), shortForm.getDataSize(), error);
    ASSERT_TRUE (fromShort.has_value()) << error;
    EXPECT_TRUE (samePixels (*photo, *fromShort->photo));
    EXPECT_FLOAT_EQ (*fromShort->dpiX, 300.0f);
}

TEST_F (ProjectFilesTest, TheOldestLayoutLoadsWithoutAResolution)
{
    auto photo = patterned (5, 3);
    // This local is a block of memory and hides the fixture's juce::File of the same name; the
    // test writes nothing to disk.
    const auto file = oldestLayout (*photo);

    juce::String error;
    auto back = readProjectData (file.getData(), file.getSize(), error);
    ASSERT_TRUE (back.has_value()) << error;
    EXPECT_TRUE (samePixels (*photo, *back->photo));
    // The oldest layout has no resolution keys, so the reader leaves the value unset and does not
    // make one up.
    EXPECT_FALSE (back->dpiX.has_value());
    EXPECT_EQ (back->body.getIntValue ("LayerCount"), 1);
}

TEST_F (ProjectFilesTest, DamagedFilesAreRefusedWithAReason)
{
    auto photo = patterned (64, 48);
    juce::String error;
    // A null render is allowed: the save succeeds without a picture for the thumbnail.
    ASSERT_TRUE (writeProjectFile (file, stackBody(), *photo, 72.0f, 72.0f, nullptr, error));
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);

    // Cut anywhere, the file is refused or still reads whole; never a crash or a zero-sized photo.
    for (size_t cut : {size_t (0), size_t (3), size_t (4), size_t (12), size_t (40), bytes.getSize() / 2, bytes.getSize() - 1})
    {
        // Only the first cut bytes are offered. Lengths 0 and 3 end before the magic is complete,
        // 4 ends right after it, 12 right after the header, and the later ones inside or behind
        // the body.
        auto back = readProjectData (bytes.getData(), cut, error);
        if (back.has_value())
            EXPECT_GT (back->photo->width, 0);
        else
            EXPECT_TRUE (error.isNotEmpty()) << cut;
    }
    // A body without a photo is refused.
    juce::MemoryOutputStream noPhoto;
    // Writes the body straight into a container, past writeProjectFile, so no photo key is added.
    ASSERT_TRUE (sx::writePresetContainer (noPhoto, stackBody(), {}));
    EXPECT_FALSE (readProjectData (noPhoto.getData(), noPhoto.getDataSize(), error).has_value());
    EXPECT_TRUE (error.contains ("photo"));
    // A huge count in the body costs nothing.
    juce::MemoryOutputStream huge;
    huge.writeInt (sx::kContainerMagic);
    huge.writeInt (0);
    huge.writeInt (0);
    // Stands where the body's number of pairs is read, right after the 12-byte header. It claims
    // 2147483647 pairs while no byte follows, so the reader must not reserve space on the strength
    // of this number.
    huge.writeInt (0x7fffffff);
    EXPECT_FALSE (readProjectData (huge.getData(), huge.getDataSize(), error).has_value());
    EXPECT_FALSE (readProjectFile (folder.child ("missing.jhp"), error).has_value());
    // The oldest layout's text on which the framework's XML parser loops forever (found by fuzzing).
    const char looping[] = "\x01\x00\x00\x00<?x?><PROPERTIES><?xp\"?>t";
    // sizeof counts the literal's closing NUL, which serves as the terminator of the XML text
    // behind the four bytes of the int32.
    EXPECT_FALSE (readProjectData (looping, sizeof (looping), error).has_value());
}

// Cuts the same project inside each of its parts, in both containers, and expects one and the same
// message, which tells the user that the file is incomplete.
TEST_F (ProjectFilesTest, AFileCutShortIsRefusedAsEndingEarly)
{
    auto photo = patterned (64, 48);
    const auto bytes = writtenProject (*photo, *patterned (40, 30));
    const auto header = sx::PresetContainerHeader::read (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (header.has_value());
    // One of the cuts below falls 100 bytes into the thumbnail, so it has to be longer than that.
    ASSERT_GT (header->thumbnailLength, 100);
    juce::String error;
    // Where the value of a key starts.
    const std::string_view stored (static_cast<const char*> (bytes.getData()), bytes.getSize());
    auto after = [&] (const std::string& key)
    {
        const auto at = stored.find (key + '\0');
        return at == std::string_view::npos ? size_t (0) : at + key.size() + 1;
    };
    const size_t photoStart = after ("ORIG_IMAGE_data"), dpiStart = after ("doc_WidthDPI");
    ASSERT_GT (photoStart, size_t (0));
    // Keeps the cuts at photoStart + 12, in the middle and at dpiStart - 20 apart from each other
    // and inside the photo's text.
    ASSERT_GT (dpiStart, photoStart + 200);
    const auto thumbnail = static_cast<size_t> (header->thumbnailOffset);

    // The program's own project (with its thumbnail, "VER3") and its body in a short container
    // ("VER2", whose header says nothing of its length), cut inside each part.
    juce::MemoryBlock shortForm;
    shortForm.append (bytes.getData(), 4);
    // Turns the copied "VER3" into "VER2". Without the two thumbnail fields each later byte stands
    // 8 places earlier, hence the - 8 in the cuts of the short container.
    static_cast<char*> (shortForm.getData())[3] = '2';
    shortForm.append (static_cast<const char*> (bytes.getData()) + 12, thumbnail - 12);
    // cut is the number of bytes kept. Cutting at thumbnail leaves a complete body, and only the
    // header's offset and length reveal the loss. A short container has no such fields; when its
    // last byte goes, the missing terminator of the last string is the sign.
    const struct
    {
        const char* where;
        const juce::MemoryBlock& file;
        size_t cut;
    } cuts[] = {
        {"inside the header", bytes, 8},
        {"inside the stack's settings", bytes, 40},
        {"at the start of the photo record", bytes, photoStart + 12},
        {"in the middle of the photo record", bytes, (photoStart + dpiStart) / 2},
        {"at the end of the photo record", bytes, dpiStart - 20},
        {"inside the resolution's settings", bytes, dpiStart + 2},
        {"at the end of the settings", bytes, thumbnail - 1},
        {"at the thumbnail", bytes, thumbnail},
        {"inside the thumbnail", bytes, thumbnail + 100},
        {"a byte before the end", bytes, bytes.getSize() - 1},
        {"short container: inside the photo record", shortForm, (photoStart + dpiStart) / 2 - 8},
        {"short container: inside the resolution's settings", shortForm, dpiStart - 8 + 2},
        {"short container: the last terminator", shortForm, shortForm.getSize() - 1},
    };
    const auto cutFile = folder.child ("Cut Board.jhp");
    for (const auto& c : cuts)
    {
        SCOPED_TRACE (c.where);
        // A cut at or past the end would shorten nothing, and the whole file would then rightly
        // open.
        ASSERT_LT (c.cut, c.file.getSize());
        ASSERT_TRUE (cutFile.replaceWithData (c.file.getData(), c.cut));
        EXPECT_FALSE (readProjectFile (cutFile, error).has_value());
        // The message carries the file's name without its folder, so it has to match the name
        // given to cutFile.
        EXPECT_EQ (error, "The project \"Cut Board.jhp\" is damaged: it ends early.");
    }
    // Whole, both read.
    for (const juce::MemoryBlock* whole : std::initializer_list<const juce::MemoryBlock*>{&bytes, &shortForm})
    {
        // Shows that the refusals above come from the cuts, not from the way the two files were
        // put together.
        auto back = readProjectData (whole->getData(), whole->getSize(), error);
        ASSERT_TRUE (back.has_value()) << error;
        EXPECT_TRUE (samePixels (*photo, *back->photo));
        EXPECT_FLOAT_EQ (*back->dpiY, 240.0f);
    }
}

// Tries two saves that must fail, one because of the photo and one because of the path. After the
// first, the project already on disk must be the same byte for byte.
TEST_F (ProjectFilesTest, AFailedSaveKeepsTheOldProject)
{
    auto photo = patterned (32, 32);
    juce::String error;
    ASSERT_TRUE (writeProjectFile (file, stackBody(), *photo, 72.0f, 72.0f, nullptr, error));
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    // A single row 40000 pixels wide needs little memory, so it is the width that the writer turns
    // down.
    SxImageRgbaBytes tooWide (40000, 1);
    EXPECT_FALSE (writeProjectFile (file, stackBody(), tooWide, 72.0f, 72.0f, nullptr, error));
    EXPECT_TRUE (error.isNotEmpty());
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (after, before);

    // A plain file takes the name that the next path uses as a folder, so nothing can be created
    // below it.
    folder.child ("blocker").replaceWithText ("a file where a folder should be");
    EXPECT_FALSE (writeProjectFile (folder.child ("blocker/Board.jhp"), stackBody(), *photo, 72.0f, 72.0f, nullptr, error));
    EXPECT_TRUE (error.isNotEmpty());
}

// Opening a pipe for reading waits until someone writes to it, and /dev/zero never ends. The
// reader therefore has to look at the kind of file before it reads, or this test would hang.
TEST_F (ProjectFilesTest, SpecialFilesNamedAsProjectsAreRefusedAtOnce)
{
    const auto pipe = folder.child ("pipe.jhp");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.child ("zero.jhp");
    // The link's own name looks like a project, so the kind that counts is that of the target it
    // leads to.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    for (const auto& special : {pipe, zero})
    {
        juce::String error;
        EXPECT_FALSE (readProjectFile (special, error).has_value());
        EXPECT_EQ (error, "The project \"" + special.getFileName() +
                              "\" is not a regular file (it is a folder, a device, a pipe or a socket).");
    }
    // A link to itself is no missing file: the person is told what it is.
    const auto loop = folder.child ("loop.jhp");
    // A relative target is resolved from the link's own folder, so this link points to itself and
    // following it never reaches a file.
    ASSERT_EQ (::symlink ("loop.jhp", loop.getFullPathName().toRawUTF8()), 0);
    juce::String loopError;
    EXPECT_FALSE (readProjectFile (loop, loopError).has_value());
    EXPECT_EQ (loopError, "The project \"loop.jhp\" is a loop of symbolic links that leads to no file.");
    // The oldest layout's text is strict UTF-8 (an overlong NUL overran the framework's string).
    const char overlong[] = "\x01\x00\x00\x00<PROPERTIES><VALUE name=\"a\xc0\x80\" val=\"1\"/></PROPERTIES>";
    juce::String error;
    // The bytes C0 80 spell NUL in two bytes, which strict UTF-8 forbids. The text is refused as a
    // whole before any setting is taken from it.
    EXPECT_FALSE (readProjectData (overlong, sizeof (overlong), error).has_value());
    EXPECT_EQ (error, "The project file cannot be read. It may be damaged or not a project.");
}

// Changes one byte at a time in all three layouts and compares the exact message, so that each
// kind of damage is reported as what it is. Places that no check covers must still give the photo
// as written.
TEST_F (ProjectFilesTest, OneChangedByteIsRefusedOrLeavesThePhotoAsItWas)
{
    auto photo = photoLike (48, 36);
    const auto container = writtenProject (*photo, *patterned (40, 30));
    const auto shortForm = shortContainerOf (container);
    const auto oldest = oldestLayout (*photo);
    const auto header = sx::PresetContainerHeader::read (container.getData(), container.getSize());
    ASSERT_TRUE (header.has_value());
    const auto thumbnail = static_cast<size_t> (header->thumbnailOffset);
    // The photo's last character is at dpi - 15: the 13 bytes before dpi are the key
    // "doc_WidthDPI" with its NUL, and the byte before those ends the photo's text.
    const size_t photoText = valueStart (container, "ORIG_IMAGE_data"),
                 dpi = valueStart (container, "doc_WidthDPI");
    const size_t setting = valueStart (container, "ColorRed0");
    // Leaves enough text that the middle of the photo is far from both its byte count and its
    // checksum.
    ASSERT_GT (dpi, photoText + 1000);
    ASSERT_GT (setting, size_t (0));
    const size_t shortShift = 8; // the short container has no thumbnail fields
    const std::string_view oldestText (static_cast<const char*> (oldest.getData()), oldest.getSize());
    // stackBody() contains no "IMAG", so the first match is the chunk's tag. The + 1 steps over
    // the '>' to the '2' of ColorRed0's 200, which the change below turns into 300.
    const size_t chunk = oldestText.find ("IMAG"), xmlValue = oldestText.find (">200<") + 1;
    ASSERT_NE (chunk, std::string_view::npos);
    // The board's settings: their first character and the name of their list's first element.
    const size_t board = valueStart (container, "EffectDictionary1");
    const size_t boardList =
        std::string_view (static_cast<const char*> (container.getData()), container.getSize()).find ("<plist>", board) + 1;
    // The board's own markup is escaped inside the outer XML. The + 4 steps over "&lt;" to the 'p'
    // of plist; changed to 'q', it no longer matches its closing tag.
    const size_t oldestBoardList = oldestText.find ("&lt;plist&gt;") + 4;
    ASSERT_GT (board, size_t (0));
    ASSERT_LT (boardList, dpi);
    // A failed search gives npos, and the + 4 has already been added to it, so the comparison
    // needs the same sum.
    ASSERT_NE (oldestBoardList, std::string_view::npos + 4);

    enum class Outcome
    {
        refusedAsDamaged,     // the photo's record fails its check
        refusedAsEndingEarly, // the header or the body says there is more than there is
        refusedAsUnreadable,  // no project layout
        refusedAsBoardDamaged, // the board's stored settings no longer read
        samePhoto,            // nothing that is checked changed: the photo is the one written
    };
    // Three of the messages name the file as it is passed to readProjectData below; the one for
    // unreadable data names none.
    const juce::String damaged = "The project \"Changed Board.jhp\" is damaged: its photo cannot be read.";
    const juce::String endsEarly = "The project \"Changed Board.jhp\" is damaged: it ends early.";
    const juce::String unreadable = "The project file cannot be read. It may be damaged or not a project.";
    const juce::String boardDamaged = "The project \"Changed Board.jhp\" is damaged: its board cannot be read.";
    // Some flips worked out: 0x01 in byte 7 changes the top byte of the thumbnail's offset and
    // moves it by 16777216, past the end. 0x03 turns the '2' of 200 into '1', a valid colour of
    // 100. 0x20 turns the last NUL into a space, so the last string never ends. 0x01 in the third
    // byte of the chunk's length adds 65536.
    const struct
    {
        const char* where;
        const juce::MemoryBlock& file;
        size_t at;
        uint8_t flip; // xor-ed into the byte
        Outcome outcome;
        char put = 0; // when not 0, the byte's new value instead
    } changes[] = {
        {"VER3: the magic", container, 1, 0x01, Outcome::refusedAsUnreadable},
        {"VER3: the thumbnail's offset", container, 7, 0x01, Outcome::refusedAsEndingEarly},
        {"VER3: the thumbnail's length", container, 11, 0x01, Outcome::refusedAsEndingEarly},
        {"VER3: a colour setting", container, setting, 0x03, Outcome::samePhoto},
        {"VER3: the photo's byte count", container, photoText, 0x01, Outcome::refusedAsDamaged},
        {"VER3: a character near the photo's start", container, photoText + 6, 0x01,
         Outcome::refusedAsDamaged},
        {"VER3: the middle of the photo", container, (photoText + dpi) / 2, 0x01, Outcome::refusedAsDamaged},
        {"VER3: the middle of the photo, '-' (outside the alphabet)", container, (photoText + dpi) / 2, 0,
         Outcome::refusedAsDamaged, '-'},
        {"VER3: the middle of the photo, ' ' (outside the alphabet)", container, (photoText + dpi) / 2, 0,
         Outcome::refusedAsDamaged, ' '},
        {"VER3: the photo's checksum", container, dpi - 15, 0x01, Outcome::refusedAsDamaged},
        {"VER3: the board's first character", container, board, 0x01, Outcome::refusedAsBoardDamaged},
        {"VER3: an element name in the board", container, boardList, 0x01, Outcome::refusedAsBoardDamaged},
        {"VER3: the resolution", container, dpi, 0x01, Outcome::samePhoto},
        {"VER3: the thumbnail", container, thumbnail + 200, 0x01, Outcome::samePhoto},
        {"VER3: the last byte", container, container.getSize() - 1, 0x01, Outcome::samePhoto},
        {"VER2: the magic", shortForm, 0, 0x01, Outcome::refusedAsUnreadable},
        {"VER2: the middle of the photo", shortForm, (photoText + dpi) / 2 - shortShift, 0x02,
         Outcome::refusedAsDamaged},
        {"VER2: an element name in the board", shortForm, boardList - shortShift, 0x01,
         Outcome::refusedAsBoardDamaged},
        {"VER2: the photo's checksum", shortForm, dpi - 15 - shortShift, 0x04, Outcome::refusedAsDamaged},
        {"VER2: the last terminator", shortForm, shortForm.getSize() - 1, 0x20,
         Outcome::refusedAsEndingEarly},
        {"oldest: the int32 before the text", oldest, 0, 0x01, Outcome::samePhoto},
        {"oldest: the text's first element", oldest, 4, 0x40, Outcome::refusedAsUnreadable},
        {"oldest: a setting in the text", oldest, xmlValue, 0x01, Outcome::samePhoto},
        {"oldest: an element name in the board", oldest, oldestBoardList, 0x01, Outcome::refusedAsBoardDamaged},
        {"oldest: the chunk's tag", oldest, chunk, 0x01, Outcome::refusedAsDamaged},
        {"oldest: the chunk's length, one less", oldest, chunk + 4, 0x01, Outcome::refusedAsDamaged},
        {"oldest: the chunk's length, far more", oldest, chunk + 6, 0x01, Outcome::refusedAsDamaged},
        {"oldest: the zlib header", oldest, chunk + 9, 0x01, Outcome::refusedAsDamaged},
        {"oldest: the middle of the photo", oldest, (chunk + oldest.getSize()) / 2, 0x10,
         Outcome::refusedAsDamaged},
        {"oldest: the checksum's last byte", oldest, oldest.getSize() - 1, 0x01, Outcome::refusedAsDamaged},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.where);
        ASSERT_LT (c.at, c.file.getSize());
        // A fresh copy for each entry, so changes never add up.
        juce::MemoryBlock changed (c.file);
        auto& byte = static_cast<uint8_t*> (changed.getData())[c.at];
        // put wins over flip. It is there for characters outside the alphabet: the character
        // already in place is not known, so no fixed xor could be sure to produce them.
        byte = c.put != 0 ? static_cast<uint8_t> (c.put) : static_cast<uint8_t> (byte ^ c.flip);
        // Guards against an entry that leaves the byte as it was and would therefore test nothing.
        ASSERT_NE (changed, c.file);
        juce::String error;
        auto back = readProjectData (changed.getData(), changed.getSize(), error, "Changed Board.jhp");
        switch (c.outcome)
        {
        case Outcome::refusedAsDamaged:
            EXPECT_FALSE (back.has_value());
            EXPECT_EQ (error, damaged);
            break;
        case Outcome::refusedAsEndingEarly:
            EXPECT_FALSE (back.has_value());
            EXPECT_EQ (error, endsEarly);
            break;
        case Outcome::refusedAsUnreadable:
            EXPECT_FALSE (back.has_value());
            EXPECT_EQ (error, unreadable);
            break;
        case Outcome::refusedAsBoardDamaged:
            EXPECT_FALSE (back.has_value());
            EXPECT_EQ (error, boardDamaged);
            break;
        case Outcome::samePhoto:
            ASSERT_TRUE (back.has_value()) << error;
            EXPECT_TRUE (samePixels (*photo, *back->photo));
            break;
        }
    }
    // Unchanged, each layout opens with the photo exactly as it was written.
    for (const juce::MemoryBlock* whole : {&container, &shortForm, &oldest})
    {
        juce::String error;
        auto back = readProjectData (whole->getData(), whole->getSize(), error);
        ASSERT_TRUE (back.has_value()) << error;
        EXPECT_TRUE (samePixels (*photo, *back->photo));
    }
}

// Saves bodies with an unusual stored setting and reads them back. The writer accepts all of them;
// it is the reader that decides whether the board can be used.
TEST_F (ProjectFilesTest, AStoredLayerSettingThatCannotBeReadRefusesTheProject)
{
    // Only the layers' stored settings are checked: a user's text that starts like XML is no
    // stored set, and a layer stored without settings keeps those it is made with.
    const juce::String list = stackBody().getValue ("EffectDictionary1");
    // Dropping 9 characters removes "</plist>" and the '>' before it, leaving "</dict" open. The
    // nested list is well formed, with 40 dicts inside the plist, so its depth alone is at fault.
    // It belongs to layer 2 although LayerCount is 1, so the check does not stop at that count.
    const struct
    {
        const char* what;
        const char* key;
        juce::String value;
        bool opens;
    } cases[] = {
        {"the board's list cut short", "EffectDictionary1", list.dropLastCharacters (9), false},
        {"the board's list gone after its header", "EffectDictionary1", list.upToFirstOccurrenceOf ("?>", true, false), false},
        {"a sub-layer's list is not XML", "SubLayerEffectDictionary1Sub0", "plist", false},
        {"a second layer's list nests past the depth limit", "EffectDictionary2",
         "<plist>" + juce::String::repeatedString ("<dict>", 40) + juce::String::repeatedString ("</dict>", 40) + "</plist>",
         false},
        {"a layer stored without settings", "EffectDictionary1", "", true},
        {"a value outside the stack that starts like XML", "ColorName0", "<3 not a list", true},
    };
    auto photo = patterned (16, 12);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto body = stackBody();
        // Replaces the value for keys that stackBody() already has and adds the others.
        body.setString (c.key, c.value);
        juce::String error;
        ASSERT_TRUE (writeProjectFile (file, body, *photo, 72.0f, 72.0f, nullptr, error)) << error;
        const auto back = readProjectFile (file, error);
        EXPECT_EQ (back.has_value(), c.opens) << error;
        if (!c.opens)
        {
            EXPECT_EQ (error, juce::String ("The project \"Board.jhp\" is damaged: its board cannot be read."));
        }
    }
}

TEST_F (ProjectFilesTest, NoChangeOfAPhotoByteOpensAChangedPhoto)
{
    // Every character of the stored photo's text changed to another of its alphabet (VER3 and
    // VER2), and one bit of every byte of the oldest layout flipped: each file is refused, or
    // opens with the photo exactly as written (a change the photo's record does not cover, or
    // one that decodes to the same bytes).
    auto photo = photoLike (40, 30);
    const auto container = writtenProject (*photo, *patterned (20, 20));
    const auto shortForm = shortContainerOf (container);
    const auto oldest = oldestLayout (*photo);
    // The reader is run once for each position, so the size of this photo sets how long the test
    // takes.
    const size_t photoText = valueStart (container, "ORIG_IMAGE_data"),
                 dpiKey = valueStart (container, "doc_WidthDPI");
    ASSERT_GT (photoText, size_t (0));
    // The search starts at the photo's text, so its result counts from there; adding photoText
    // makes it a position in the file.
    const size_t photoEnd = std::string_view (static_cast<const char*> (container.getData()) + photoText,
                                              container.getSize() - photoText)
                                .find ('\0') +
                            photoText;
    ASSERT_LT (photoEnd, dpiKey);
    const std::string_view alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");

    struct Walk
    {
        const char* layout;
        const juce::MemoryBlock& file;
        size_t from, to;
        size_t photoFrom; // the photo's own bytes: from here to the end of the walk
        int refused = 0, same = 0;
    };
    const size_t chunk =
        std::string_view (static_cast<const char*> (oldest.getData()), oldest.getSize()).find ("IMAG");
    // Positions in the short container are 8 lower. The oldest layout is walked from byte 0, but
    // its results are counted from the chunk on, since many changes in the text before it rightly
    // leave the photo alone.
    Walk walks[] = {{"VER3", container, photoText, photoEnd, photoText},
                    {"VER2", shortForm, photoText - 8, photoEnd - 8, photoText - 8},
                    {"oldest", oldest, 0, oldest.getSize(), chunk}};
    for (auto& walk : walks)
    {
        juce::MemoryBlock changed (walk.file);
        auto* bytes = static_cast<char*> (changed.getData());
        for (size_t at = walk.from; at < walk.to; ++at)
        {
            const char was = bytes[at];
            // The layouts are told apart by the address of their data. In the binary one, byte 10
            // has bit 10 % 8 = 2 flipped, so the flipped bit varies along the file.
            if (walk.file.getData() == oldest.getData())
                bytes[at] = static_cast<char> (was ^ (1 << (at % 8)));
            else if (const auto in = alphabet.find (was); in != std::string_view::npos)
                bytes[at] = alphabet[(in + 1 + at % 63) % 64];
            else
                bytes[at] = static_cast<char> (was == '9' ? '0' : was + 1); // a digit of the byte count
            juce::String error;
            const auto back = readProjectData (changed.getData(), changed.getSize(), error);
            // Puts the byte back before the next step, so that each file read differs from the
            // original in one place.
            bytes[at] = was;
            if (at >= walk.photoFrom)
                ++(back.has_value() ? walk.same : walk.refused);
            // The rule of this test: a refusal is fine and so is the same photo, but a photo that
            // opens with other pixels is a failure, reported with its position so the walk can go
            // on.
            if (back.has_value() && !samePixels (*photo, *back->photo))
                ADD_FAILURE() << walk.layout << ": a change at byte " << at << " opens with a changed photo";
        }
        // Nearly every change of the photo's own bytes is caught.
        EXPECT_GT (walk.refused, 20 * walk.same) << walk.layout;
    }
}
