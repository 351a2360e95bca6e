// The hand-off files: the image record read back field by field, every length a host file gives
// checked against the file, and the exact bytes the program writes.
#include "platform/HostDataFile.h"
#include "support/HandOffFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads a record from memory through the same HostDataFile path as a file on disk. The stream
// works directly on the copy's bytes, so the copy is declared first and outlives it; error
// receives the reason when nothing is returned.
std::optional<HostImageRecord> readRecord (const juce::MemoryBlock& bytes, juce::String& error,
                                           bool headerOnly = false)
{
    juce::MemoryBlock copy (bytes);
    HostDataFile file (fmemopen (copy.getData(), copy.getSize(), "rb"));
    return readHostImageRecord (file, headerOnly, error);
}

sxtest::HandOffImage rgbImage()
{
    sxtest::HandOffImage image; // 4 x 3, RGB, rows of 12 bytes
    // Each byte is its index times 7. The last one, 35 * 7 = 245, still fits in a byte, so no
    // value wraps and a read that is shifted or cut short shows in the final pixel.
    for (int i = 0; i < 36; ++i)
        image.pixels.push_back (static_cast<uint8_t> (i * 7));
    return image;
}
} // namespace

TEST (HostDataFile, ReadsTheRecordAndSkipsTheRecordedAction)
{
    auto image = rgbImage();
    image.category = "Artistic";
    image.action = {'j', 'u', 'n', 'k', 0, 1, 2}; // seven bytes of junk
    image.profile = {1, 2, 3};
    image.hasMask = 1;
    // Mask rows may be wider than the image: 5 bytes for 4 pixels leaves one of padding, and 3
    // rows of 5 make the 15 bytes assigned below.
    image.maskRowBytes = 5;
    image.mask.assign (15, 9);
    juce::String error;
    const auto record = readRecord (sxtest::handOffImageBytes (image), error);
    ASSERT_TRUE (record.has_value()) << error;
    EXPECT_EQ (record->category, "Artistic");
    EXPECT_EQ (record->actionLength, 7);
    EXPECT_EQ (record->header.planes(), 3);
    EXPECT_EQ (record->header.width(), 4);
    EXPECT_EQ (record->header.height(), 3);
    EXPECT_EQ (record->header.rowBytes, 12);
    EXPECT_EQ (record->profile.getSize(), 3u);
    EXPECT_EQ (record->pixels.getSize(), 36u);
    EXPECT_EQ (static_cast<uint8_t> (record->pixels[35]), 245);
    EXPECT_EQ (record->mask.getSize(), 15u);

    // A category text ends at its first NUL; the header-only read stops after the action length.
    image.category = juce::String::fromUTF8 ("Fun\0tail", 8);
    const auto header = readRecord (sxtest::handOffImageBytes (image), error, true);
    ASSERT_TRUE (header.has_value());
    EXPECT_EQ (header->category, "Fun");
}

TEST (HostDataFile, EveryLengthAndShapeIsCheckedAgainstTheFile)
{
    // Each case changes the image before it is written out, or the written bytes.
    struct Case
    {
        const char* what;
        std::function<void (sxtest::HandOffImage&)> shape;
        std::function<void (juce::MemoryBlock&)> bytes;
    };
    // Overwrites the int32 at a byte offset of the file.
    const auto poke = [] (size_t offset, int32_t value)
    { return [=] (juce::MemoryBlock& b) { b.copyFrom (&value, static_cast<int> (offset), 4); }; };
    const size_t afterCategory = 4 + 5; // "Chalk"
    // The action length sits at byte 9 and the header starts at 13. This holds only while the
    // image has a five-letter category and no action bytes; a change to either moves every offset
    // poked below.
    const size_t header = afterCategory + 4;
    const Case cases[] = {
        {"category longer than the file", {}, poke (0, 0x7fffffff)},
        {"negative category length", {}, poke (0, -5)},
        {"action longer than the file", {}, poke (afterCategory, 1 << 30)},
        {"negative action length", {}, poke (afterCategory, -1)},
        {"no width", [] (auto& i) { i.right = 0; }, {}},
        {"upside down", [] (auto& i) { i.bottom = -3; }, {}},
        {"mode 2", [] (auto& i) { i.imageMode = 2; }, {}},
        {"RGB with two planes", [] (auto& i) { i.hiPlane = 1; }, {}},
        {"16-bit RGB with six planes",
         [] (auto& i)
         {
             i.imageMode = 11;
             i.hiPlane = 5;
             // 4 pixels of 6 planes at 2 bytes each give 48, so the row length agrees with the
             // plane count being refused.
             i.rowBytes = 48;
         },
         {}},
        {"rows shorter than the width", [] (auto& i) { i.rowBytes = 11; }, {}},
        {"pixels fewer than the rows", [] (auto& i) { i.pixels.resize (35); }, {}},
        {"mask rows shorter than the width",
         [] (auto& i)
         {
             // The 9 mask bytes match 3 rows of 3, so the total is consistent and only the row, 3
             // bytes for 4 pixels, is too short.
             i.hasMask = 1;
             i.maskRowBytes = 3;
             i.mask.assign (9, 0);
         },
         {}},
        {"mask fewer than the rows",
         [] (auto& i)
         {
             // Here the rows are wide enough, but 3 rows of 4 need 12 bytes and the mask has 11.
             i.hasMask = 1;
             i.maskRowBytes = 4;
             i.mask.assign (11, 0);
         },
         {}},
        {"profile longer than the file", {}, poke (header + 14 * 4, 1 << 30)},
        {"pixel length longer than the file", {}, poke (header + 15 * 4, 0x7ffffff0)},
        {"cut inside the header", {}, [&] (juce::MemoryBlock& b) { b.setSize (header + 20); }},
        {"cut inside the pixels", {}, [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 10); }},
    };
    for (const auto& c : cases)
    {
        auto image = rgbImage();
        if (c.shape)
            c.shape (image);
        // Shape changes come before the bytes are written and so pass through the fixture's
        // writer; byte changes come after it and can make a length disagree with the data that
        // follows.
        auto bytes = sxtest::handOffImageBytes (image);
        if (c.bytes)
            c.bytes (bytes);
        juce::String error;
        EXPECT_FALSE (readRecord (bytes, error).has_value()) << c.what;
        // A refusal must also give a reason, so an empty record with no error text fails too.
        EXPECT_TRUE (error.isNotEmpty()) << c.what;
    }
}

TEST (HostDataFile, WritesStringsBlocksAndTheMarkerExactly)
{
    sxtest::TempFolder folder;
    const auto path = folder.child ("out.dat");
    {
        // The inner scope ends the writer's life before the path is loaded and compared.
        HostDataFile file (path, "w+b");
        ASSERT_TRUE (file.isOpen());
        EXPECT_TRUE (file.writeString ("Slatecraft"));
        const uint8_t pixels[] = {1, 2, 3};
        EXPECT_TRUE (file.writeBlock (pixels, 3));
        // An empty block may come with a null pointer and still writes its length, four zero
        // bytes.
        EXPECT_TRUE (file.writeBlock (nullptr, 0));
        EXPECT_TRUE (file.writeInt32 (32));
        EXPECT_TRUE (file.flush());
    }
    juce::MemoryBlock bytes;
    path.loadFileAsData (bytes);
    // The string's length counts its closing NUL: ten letters give 11. The block follows as 3 and
    // its bytes, then the empty block's zero length, then the bare 32 as 0x20, low byte first: 30
    // bytes in all.
    const uint8_t expected[] = {11, 0, 0, 0, 'S', 'l', 'a', 't', 'e', 'c', 'r', 'a',  'f', 't', 0,
                                3,  0, 0, 0, 1,   2,   3,   0,   0,   0,   0,   0x20, 0,   0,   0};
    EXPECT_EQ (bytes, juce::MemoryBlock (expected, sizeof (expected)));

    // Reading the strings back, and a missing file.
    HostDataFile back (path, "rb");
    EXPECT_EQ (back.readString(), "Slatecraft");
    EXPECT_EQ (back.readBytes (back.readInt32()).getSize(), 3u);
    EXPECT_FALSE (HostDataFile (folder.child ("missing.dat"), "rb").isOpen());

    // A host's text that is not valid UTF-8 (an overlong NUL, a cut sequence) reads as empty, and
    // what follows it is still read.
    for (const std::string text : {std::string ("a\xC0\x80" "b"), std::string ("cut\xE2\x82")})
    {
        juce::MemoryOutputStream out;
        out.writeInt (static_cast<int> (text.size()));
        out.write (text.data(), text.size());
        // This number follows the bad text directly, so reading 7 afterwards proves that exactly
        // the announced bytes were consumed, 4 for the first text and 5 for the second.
        out.writeInt (7);
        auto bytes = out.getMemoryBlock();
        HostDataFile hostile (fmemopen (bytes.getData(), bytes.getSize(), "rb"));
        EXPECT_EQ (hostile.readString(), juce::String());
        EXPECT_EQ (hostile.readInt32(), 7);
    }
}

TEST (HostDataFile, AFifoOrADeviceByAHandOffNameIsRefusedAtOnceInEveryMode)
{
    sxtest::TempFolder folder;
    const auto pipe = folder.child (".OrvixImg.dat");
    // Nobody holds the other end of this FIFO, so an ordinary blocking open for reading would wait
    // forever and hang the test.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.child (".OrvixData.dat");
    // The device, in contrast, opens at once and never reaches an end, so avoiding a blocking open
    // is not enough to refuse it.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    for (const auto& file : {pipe, zero})
        for (const char* mode : {"rb", "r+b", "w+b"})
        {
            SCOPED_TRACE (file.getFileName() + " " + mode);
            HostDataFile opened (file, mode);
            EXPECT_FALSE (opened.isOpen());
            juce::String error;
            // Reading from a file that did not open must be harmless and report the failed open,
            // not a fault in the record.
            EXPECT_FALSE (readHostImageRecord (opened, true, error).has_value());
            EXPECT_EQ (error, "The host's image file cannot be opened.");
        }
}
