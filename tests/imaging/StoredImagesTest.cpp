/*
 * Checks that RGBA and 8-bit images survive being stored and that damaged stored data is refused.
 * Images go through property sets, as one compact compressed record in base64 or as raw width,
 * height and data; through streams, as a tagged chunk or a bare compressed record; and, for RGBA
 * images, through temporary files. Helpers build records by hand, so a test can feed the readers
 * bytes that the writers would not produce. The temporary file tests share a fixture that points
 * the application's folders into a test folder before each test and undoes it afterwards.
 */
#include "platform/HostNames.h"
#include "imaging/SxImageBlob.h"
#include "imaging/SxImageAlphaByte.h"
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/SxPropertySet.h"
#include "platform/AppPaths.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// A compressed record of the given uncompressed bytes, as the stored forms hold it.
juce::MemoryBlock compressRecord (const std::vector<uint8_t>& record)
{
    juce::MemoryOutputStream out;
    {
        // The compressor writes its last bytes when it is destroyed, so it must leave this inner
        // scope before the block is taken from out; otherwise the stream would lack its end.
        juce::GZIPCompressorOutputStream z (out, 9);
        z.write (record.data(), record.size());
    }
    return out.getMemoryBlock();
}

std::vector<uint8_t> inflate (const juce::MemoryBlock& compressed)
{
    juce::MemoryInputStream in (compressed, false);
    juce::GZIPDecompressorInputStream z (in);
    juce::MemoryBlock out;
    z.readIntoMemoryBlock (out);
    // Two pointers in the braces pick the vector's range constructor, so the result is a copy that
    // does not depend on the local block.
    return {static_cast<const uint8_t*> (out.getData()),
            static_cast<const uint8_t*> (out.getData()) + out.getSize()};
}

// The key is fixed, so images are read from this set under the name "img", to which the compact
// form adds "_data".
SxPropertySet setWithRecord (const std::vector<uint8_t>& record)
{
    SxPropertySet set;
    set.setString ("img_data", compressRecord (record).toBase64Encoding());
    return set;
}

std::unique_ptr<SxImageRgbaBytes> storedPatterned (int w, int h)
{
    auto image = std::make_unique<SxImageRgbaBytes> (w, h);
    // The seed depends on the size alone: two images of one size are identical, so tests that must
    // tell two images apart give them different sizes, such as 3 x 2 (seed 95) and 40 x 30 (seed
    // 1270).
    juce::Random random (w * 31 + h);
    // The cast keeps the low 32 bits of each random number, so all four bytes of a pixel vary. An
    // image of no pixels skips the loop.
    for (size_t i = 0; i < image->pixelCount(); ++i)
        image->pixels[i] = static_cast<SxPackedColor> (random.nextInt64());
    return image;
}

// The sizes are compared first, which keeps the pixel comparison inside both buffers and tells 2 x
// 3 from 3 x 2, whose pixel counts agree. Identifiers are left out, since a loaded image may carry
// another one.
bool storedSamePixels (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height &&
           std::equal (a.pixels, a.pixels + a.pixelCount(), b.pixels);
}
} // namespace

TEST (StoredImages, CompactRecordLayout)
{
    SxImageRgbaBytes red (1, 1);
    red.pixels[0] = 0x0000FFFFu;
    SxPropertySet set;
    ASSERT_TRUE (red.saveToPropertySet (set, "img", false));
    // The compact form needs a single property, because width and height travel inside the record.
    EXPECT_EQ (set.getAllProperties().getAllKeys(), juce::StringArray ({"img_data"}));

    juce::MemoryBlock compressed;
    ASSERT_TRUE (compressed.fromBase64Encoding (set.getValue ("img_data")));
    EXPECT_EQ (static_cast<uint8_t> (compressed[0]), 0x78) << "a zlib stream";
    EXPECT_EQ (static_cast<uint8_t> (compressed[1]), 0xDA) << "level 9";
    // The record is a flag byte, width and height as 16-bit numbers with the low byte first, then
    // the pixels. Here that is 0, then 1 0, then 1 0, then 0x0000FFFF as FF FF 00 00.
    EXPECT_EQ (inflate (compressed), (std::vector<uint8_t>{0, 1, 0, 1, 0, 0xFF, 0xFF, 0, 0}));

    // The create functions return a plain pointer that the caller must delete, hence the
    // unique_ptr here and in the tests below.
    std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::createFromPropertySet (set, "img", false));
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->width, 1);
    EXPECT_EQ (back->pixels[0], 0x0000FFFFu);
    EXPECT_TRUE (back->ownsPixels);

    // Saving again replaces the value in place.
    set.setString ("after", "x");
    red.saveToPropertySet (set, "img", false);
    // Had the save removed the key and added it again, "after" would now come first.
    EXPECT_EQ (set.getAllProperties().getAllKeys()[0], "img_data");
}

TEST (StoredImages, CompactFormRoundTripsBothImageTypes)
{
    // The 0 x 0 image must come back as an image without pixels, not as null. The width 257 needs
    // both of its size bytes: cut to one byte it would read as 1.
    for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {5, 3}, {257, 2}})
    {
        auto image = storedPatterned (w, h);
        SxPropertySet set;
        // Both images go into the same set, kept apart by the prefixes "p" and "a".
        ASSERT_TRUE (image->saveToPropertySet (set, "p", false));
        std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::createFromPropertySet (set, "p", false));
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (storedSamePixels (*image, *back)) << w << " x " << h;
        EXPECT_NE (back->identifier, image->identifier);

        SxImageAlphaByte plane (w, h);
        // The values wrap at 256, so pixel 37 holds 259 - 256 = 3.
        for (size_t i = 0; i < plane.pixelCount(); ++i)
            plane.pixels[i] = static_cast<uint8_t> (i * 7);
        ASSERT_TRUE (plane.saveToPropertySet (set, "a", false));
        std::unique_ptr<SxImageAlphaByte> plane2 (SxImageAlphaByte::createFromPropertySet (set, "a", false));
        ASSERT_NE (plane2, nullptr);
        EXPECT_EQ (plane2->width, w);
        EXPECT_EQ (plane2->height, h);
        EXPECT_TRUE (std::equal (plane.pixels, plane.pixels + plane.pixelCount(), plane2->pixels));
    }
}

TEST (StoredImages, CompactRecordsFromOutsideInput)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> record;
        bool image;          // an image comes back (else null)
        int width, height;   // of the image
        SxPackedColor first; // first pixel, when there are pixels
    };
    // With flag 1 the pixel bytes 00 00 FF FF are read high byte first, giving 0x0000FFFF; with
    // flag 0 they would give 0xFFFF0000. A size that is missing counts as 0, but missing pixels
    // are an error: 2 x 1 needs 8 bytes and has 4. Sizes are signed, so FD FF is -3. With both
    // sides -1 the product is 1, so the sign must be checked on each side, not on the pixel count.
    const Case cases[] = {
        {"byte-swapped pixel", {1, 1, 0, 1, 0, 0, 0, 0xFF, 0xFF}, true, 1, 1, 0x0000FFFFu},
        {"stops after the width", {0, 5, 0}, true, 5, 0, 0},
        {"stops after the flag", {0}, true, 0, 0, 0},
        {"pixels cut short", {0, 2, 0, 1, 0, 1, 2, 3, 4}, false, 0, 0, 0},
        {"one pixel byte short", {0, 1, 0, 1, 0, 1, 2, 3}, false, 0, 0, 0},
        {"negative width", {0, 0xFD, 0xFF, 2, 0}, false, 0, 0, 0},
        {"negative height", {0, 2, 0, 0xFE, 0xFF}, false, 0, 0, 0},
        {"both negative", {0, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, 0, 0},
        {"more pixels than the data can hold", {0, 0xFF, 0x7F, 0xFF, 0x7F}, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        auto set = setWithRecord (c.record);
        juce::String error;
        std::unique_ptr<SxImageRgbaBytes> image (
            SxImageRgbaBytes::createFromPropertySet (set, "img", false, &error));
        ASSERT_EQ (image != nullptr, c.image) << c.name;
        // A refusal must come with a reason, and there is no image to look at further.
        if (image == nullptr)
        {
            EXPECT_TRUE (error.isNotEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ (image->width, c.width) << c.name;
        EXPECT_EQ (image->height, c.height) << c.name;
        // An image without area has a null buffer, so its first pixel must not be read.
        if (c.width * c.height == 0)
            EXPECT_EQ (image->pixels, nullptr) << c.name;
        else
            EXPECT_EQ (image->pixels[0], c.first) << c.name;
    }

    // 8-bit planes the same: whole, or refused when a byte is missing.
    for (const auto& [record, whole] : {std::pair{std::vector<uint8_t>{0, 4, 0, 1, 0, 1, 2, 3, 4}, true},
                                        std::pair{std::vector<uint8_t>{0, 4, 0, 1, 0, 1, 2, 3}, false}})
    {
        // A plane has one byte per pixel, so 4 x 1 takes 5 + 4 = 9 bytes; the second record has 8.
        std::unique_ptr<SxImageAlphaByte> plane (
            SxImageAlphaByte::createFromPropertySet (setWithRecord (record), "img", false));
        ASSERT_EQ (plane != nullptr, whole) << record.size();
        if (plane != nullptr)
        {
            EXPECT_EQ (plane->pixels[3], 4);
        }
    }

    SxPropertySet set;
    // The key is absent here; the call also shows that the error argument may be left out.
    EXPECT_EQ (SxImageRgbaBytes::createFromPropertySet (set, "img", false), nullptr);
    set.setString ("img_data", "");
    EXPECT_EQ (SxImageRgbaBytes::createFromPropertySet (set, "img", false), nullptr);
    EXPECT_EQ (SxImageAlphaByte::createFromPropertySet (set, "img", false), nullptr);

    // Base64 text whose byte count is negative or far beyond its characters is no record.
    for (auto text : {"-5.AAAA", "2000000000.AAAA", "no dot at all"})
    {
        // The text is a byte count, a dot and then characters of 6 bits each. Four characters hold
        // 24 bits, which is 3 bytes, so a count of 2000000000 cannot be true and must be refused
        // before it is used as a size.
        set.setString ("img_data", text);
        juce::String error;
        std::unique_ptr<SxImageRgbaBytes> image (
            SxImageRgbaBytes::createFromPropertySet (set, "img", false, &error));
        EXPECT_EQ (image, nullptr) << text;
        EXPECT_TRUE (error.isNotEmpty()) << text;
    }
}

TEST (StoredImages, ChangedRecordsAreRefusedNotReadScrambled)
{
    // The record the program writes of a 20 x 10 photo, and its text changed the ways a damaged
    // file changes it. The reader used to stop at the last pixel byte and skip characters it did
    // not expect, so most of these read as a photo with its rows from the change down wrong.
    auto photo = storedPatterned (20, 10);
    // Dividing by 8 makes runs of eight equal pixels, from 0xFF204060 up to 0xFF204078 for the
    // last one (199 / 8 = 24).
    for (int i = 0; i < 200; ++i)
        photo->pixels[i] = 0xFF204060u + static_cast<SxPackedColor> (i / 8); // compressible rows too
    SxPropertySet written;
    ASSERT_TRUE (photo->saveToPropertySet (written, "img", false));
    const auto text = written.getValue ("img_data");
    const int dot = text.indexOfChar ('.');
    // Halfway between the dot and the end, so a change there falls in the compressed data and not
    // in the byte count.
    const int middle = (dot + text.length()) / 2;
    auto replaced = [&] (int at, juce::juce_wchar c)
    { return text.replaceSection (at, 1, juce::String::charToString (c)); };
    auto nextInAlphabet = [&] (int at)
    {
        // The place of a character in this string is its 6-bit value, and there are 64 of them.
        // Moving one place on gives another valid character, with '+' (63) wrapping to '.' (0), so
        // the text still decodes and the damage has to be noticed in the compressed data.
        const juce::String alphabet (".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+");
        return replaced (at, alphabet[(alphabet.indexOfChar (text[at]) + 1) % 64]);
    };
    juce::MemoryBlock compressed;
    // The decoded stream is kept so that some cases can alter the bytes and encode them afresh;
    // their text is then well formed and just the content is wrong.
    ASSERT_TRUE (SxImageBlob::decodeBase64 (text, compressed));
    auto recoded = [] (juce::MemoryBlock bytes) { return bytes.toBase64Encoding(); };
    auto withTrailingBytes = compressed;
    // The length is given because the two bytes are zeros, which would end a C string at once.
    withTrailingBytes.append ("\0\0", 2);
    auto moreInflated = inflate (compressed);
    // A 20 x 10 photo takes 5 + 800 = 805 bytes, and this makes 806. Compressed again, the stream
    // has a correct checksum, so the extra byte shows up just by comparing the length with the
    // size.
    moreInflated.push_back (0);

    const struct
    {
        const char* change;
        juce::String text;
    } cases[] = {
        {"another character of the alphabet in the middle", nextInAlphabet (middle)},
        {"another character of the alphabet at the start", nextInAlphabet (dot + 1)},
        {"the last character (the checksum)", nextInAlphabet (text.length() - 1)},
        {"a character outside the alphabet, '-'", replaced (middle, '-')},
        {"a character outside the alphabet, '*'", replaced (middle, '*')},
        {"a space inserted", text.replaceSection (middle, 0, " ")},
        {"a line break inserted", text.replaceSection (middle, 0, "\n")},
        {"a character removed", text.replaceSection (middle, 1, "")},
        {"a character inserted", text.replaceSection (middle, 0, "A")},
        {"the byte count one more", juce::String (compressed.getSize() + 1) + text.substring (dot)},
        {"the byte count one less", juce::String (compressed.getSize() - 1) + text.substring (dot)},
        {"a letter in the byte count", "x" + text},
        {"bytes after the compressed stream", recoded (withTrailingBytes)},
        {"a byte after the pixels, inside the stream", compressRecord (moreInflated).toBase64Encoding()},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.change);
        // A change that left the text as it was would prove nothing, so each one must differ from
        // the original.
        ASSERT_NE (c.text, text);
        SxPropertySet set;
        set.setString ("img_data", c.text);
        juce::String error;
        std::unique_ptr<SxImageRgbaBytes> image (
            SxImageRgbaBytes::createFromPropertySet (set, "img", false, &error));
        EXPECT_EQ (image, nullptr);
        EXPECT_TRUE (error.isNotEmpty());
    }
    // 8-bit images share the reader: a changed checksum is refused there too.
    SxImageAlphaByte plane (16, 4);
    SxPropertySet planeSet;
    ASSERT_TRUE (plane.saveToPropertySet (planeSet, "a", false));
    const auto planeText = planeSet.getValue ("a_data");
    // The last character becomes 'A', or 'B' if it was 'A' already, so the text is sure to change.
    planeSet.setString ("a_data",
                        planeText.dropLastCharacters (1) + (planeText.getLastCharacter() == 'A' ? "B" : "A"));
    EXPECT_EQ (
        std::unique_ptr<SxImageAlphaByte> (SxImageAlphaByte::createFromPropertySet (planeSet, "a", false)),
        nullptr);
    // The unchanged text must still load, which shows that the refusals above come from the
    // changes and not from the photo.
    std::unique_ptr<SxImageRgbaBytes> whole (SxImageRgbaBytes::createFromPropertySet (written, "img", false));
    ASSERT_NE (whole, nullptr);
    EXPECT_TRUE (storedSamePixels (*photo, *whole));
}

TEST (StoredImages, ImagesBeyondSixteenBitSizesAreRefused)
{
    // The sizes are signed 16-bit numbers, at most 32767. Stored in 16 bits, 32768 would read back
    // as -32768 and 40000 as -25536.
    SxImageRgbaBytes wide (32768, 1);
    SxImageAlphaByte high (1, 40000);
    SxPropertySet set;
    EXPECT_FALSE (wide.saveToPropertySet (set, "w", false));
    EXPECT_FALSE (wide.saveToPropertySet (set, "w", true));
    EXPECT_FALSE (high.saveToPropertySet (set, "h", false));
    // A refused save must leave nothing behind, not even a width or height of the raw form.
    EXPECT_EQ (set.getAllProperties().size(), 0);

    // The largest width that fits must still work; the last pixel, index 32766, shows that the row
    // came back to its end.
    SxImageRgbaBytes edge (32767, 1);
    edge.pixels[32766] = 0xABCDEF01u;
    ASSERT_TRUE (edge.saveToPropertySet (set, "e", false));
    std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::createFromPropertySet (set, "e", false));
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->width, 32767);
    EXPECT_EQ (back->pixels[32766], 0xABCDEF01u);
}

TEST (StoredImages, RawFormRoundTripAndShortData)
{
    auto image = storedPatterned (3, 2);
    SxPropertySet set;
    ASSERT_TRUE (image->saveToPropertySet (set, "r", true));
    // The raw form keeps the sizes in properties of their own, as text, ahead of the data.
    EXPECT_EQ (set.getAllProperties().getAllKeys(), juce::StringArray ({"r_width", "r_height", "r_data"}));
    EXPECT_EQ (set.getValue ("r_width"), "3");
    std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::createFromPropertySet (set, "r", true));
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (storedSamePixels (*image, *back));

    for (auto [w, h] : {std::pair{"4", "2"}, {"-1", "2"}, {"1e30", "1"}, {"nan", "1"}})
    {
        // The data stays that of the 3 x 2 image, 24 bytes, while the sizes change: 4 x 2 would
        // need 32. The other widths are negative, too large for an int or no number at all.
        set.setString ("r_width", w);
        set.setString ("r_height", h);
        EXPECT_EQ (SxImageRgbaBytes::createFromPropertySet (set, "r", true), nullptr) << w << " x " << h;
    }
}

TEST (StoredImages, ProjectChunksAndBareRecords)
{
    auto image = storedPatterned (3, 2);
    std::vector<uint8_t> record{0, 3, 0, 2, 0};
    // Six pixels add 24 bytes to the 5 of the header. They are copied as they lie in memory, which
    // fits flag 0 on a machine that stores the low byte first.
    record.insert (record.end(), reinterpret_cast<uint8_t*> (image->pixels),
                   reinterpret_cast<uint8_t*> (image->pixels + 6));
    const auto compressed = compressRecord (record);

    // The length is passed apart from the payload so that the cases below can state a wrong one.
    // The integer at the end stands for the next chunk and shows where reading stopped.
    auto chunk = [] (const juce::MemoryBlock& payload, int length)
    {
        juce::MemoryOutputStream out;
        out.write ("IMAG", 4);
        out.writeInt (length);
        out << payload;
        out.writeInt (0x5A5A5A5A); // whatever follows the chunk
        return out.getMemoryBlock();
    };

    {
        const auto bytes = chunk (compressed, static_cast<int> (compressed.getSize()));
        juce::MemoryInputStream in (bytes, false);
        std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::readFromStream (in));
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (storedSamePixels (*image, *back));
        EXPECT_EQ (in.readInt(), 0x5A5A5A5A) << "the stream is left just after the chunk";
    }
    {
        // The same call must also accept the record without tag and length, so the reader has to
        // tell the two forms apart by their content.
        juce::MemoryInputStream in (compressed, false);
        std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::readFromStream (in));
        ASSERT_NE (back, nullptr);
        EXPECT_TRUE (storedSamePixels (*image, *back));
    }

    // A height of 0 is treated differently by the two forms: a chunk holding 3 x 0 is refused,
    // while the bare record gives an image of that size without pixels.
    const auto zeroHeight = compressRecord ({0, 3, 0, 0, 0});
    {
        const auto bytes = chunk (zeroHeight, static_cast<int> (zeroHeight.getSize()));
        juce::MemoryInputStream in (bytes, false);
        EXPECT_EQ (SxImageRgbaBytes::readFromStream (in), nullptr);
    }
    {
        juce::MemoryInputStream in (zeroHeight, false);
        std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::readFromStream (in));
        ASSERT_NE (back, nullptr);
        EXPECT_EQ (back->width, 3);
        EXPECT_EQ (back->height, 0);
        EXPECT_EQ (back->pixels, nullptr);
    }

    // Lengths from the file: a chunk ends where its length says, and its compressed stream ends
    // there too: negative, past the end of the data, or short of or past the end of the stream is
    // refused.
    const auto size = static_cast<int> (compressed.getSize());
    // The length one too large still lies within the data, as it takes in the first byte of the
    // integer after the chunk. It must be refused because the compressed stream ends before it.
    for (const auto& [bytes, what] : {std::pair{chunk (compressed, -1), "negative"},
                                      {chunk (compressed, 0x7fffffff), "past the end"},
                                      {chunk (compressed, size - 1), "one byte short of the stream"},
                                      {chunk (compressed, size + 1), "one byte past the stream"}})
    {
        juce::MemoryInputStream in (bytes, false);
        juce::String error;
        std::unique_ptr<SxImageRgbaBytes> back (SxImageRgbaBytes::readFromStream (in, &error));
        EXPECT_EQ (back, nullptr) << what;
        EXPECT_TRUE (error.isNotEmpty()) << what;
    }
    // A bare record with its checksum changed.
    {
        auto changed = compressed;
        // A zlib stream ends with a checksum of the inflated bytes. Flipping a bit in its last
        // byte leaves the pixels intact, so the record is refused on the checksum alone.
        static_cast<char*> (changed.getData())[changed.getSize() - 1] ^= 0x10;
        juce::MemoryInputStream in (changed, false);
        EXPECT_EQ (SxImageRgbaBytes::readFromStream (in), nullptr);
    }

    // A huge declared size in a tiny chunk is refused without allocating it.
    const auto huge = compressRecord ({0, 0xFF, 0x7F, 0xFF, 0x7F, 1, 2, 3, 4});
    // A picture of 32767 x 32767 would need 4,294,705,156 bytes of pixels, and the record has
    // four.
    const auto bytes = chunk (huge, static_cast<int> (huge.getSize()));
    juce::MemoryInputStream in (bytes, false);
    EXPECT_EQ (SxImageRgbaBytes::readFromStream (in), nullptr);
}

// Each test gets its own folder, and the overrides make the image code find its data folder inside
// it, so the user's real files are not touched.
class TempPhotoFile : public ::testing::Test
{
protected:
    void SetUp() override { sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data")); }
    // The override is not tied to this object, so it is cleared here, or later tests would go on
    // using the folder of this one.
    void TearDown() override { sx::paths::clearOverrideRoots(); }

    juce::File file (const juce::String& name) const
    {
        // Builds the path from the host's folder name, where the tests expect the image code to
        // put its temporary files.
        return sx::paths::dataFolder (sx::hostNames().applicationFolderName).getChildFile (name);
    }

    // Writes a temp file by hand: header then byteCount bytes of pixels.
    void writeRaw (const juce::String& name, int w, int h, size_t byteCount) const
    {
        // Sizes and byte count are independent, so a file can claim a size that its pixels do not
        // match. The header is two 32-bit integers, 8 bytes.
        juce::MemoryOutputStream out;
        out.writeInt (w);
        out.writeInt (h);
        for (size_t i = 0; i < byteCount; ++i)
            out.writeByte (static_cast<char> (i));
        file (name).replaceWithData (out.getData(), out.getDataSize());
    }

    // As a member it exists before SetUp uses it and is destroyed after TearDown has cleared the
    // overrides.
    sxtest::TempFolder folder;
};

TEST_F (TempPhotoFile, RoundTripKeepsOrDeletesTheFile)
{
    auto photo = storedPatterned (40000, 2); // wider than the project record allows
    ASSERT_TRUE (photo->saveToTempFile ("origBeforeEdit.tmp"));
    // The 8 header bytes and 80000 pixels of 4 bytes make 320008 bytes.
    EXPECT_EQ (file ("origBeforeEdit.tmp").getSize(), 8 + 40000 * 2 * 4);
    EXPECT_TRUE (file ("origBeforeEdit.tmp").isAChildOf (folder.get()));

    SxImageRgbaBytes back;
    // Set beforehand so that the check below can see the load reset it.
    back.swapFile = true;
    ASSERT_TRUE (back.loadFromTempFile ("origBeforeEdit.tmp", false));
    EXPECT_TRUE (storedSamePixels (*photo, back));
    EXPECT_TRUE (back.ownsPixels);
    EXPECT_FALSE (back.swapFile);
    EXPECT_EQ (back.identifier, "");
    EXPECT_TRUE (file ("origBeforeEdit.tmp").existsAsFile());

    // Saving a smaller image replaces the file completely; loading with delete removes it.
    auto small = storedPatterned (2, 1);
    ASSERT_TRUE (small->saveToTempFile ("origBeforeEdit.tmp"));
    // The object still holds the 40000 x 2 photo, so this also shows that a load replaces the size
    // and buffer of an image in use.
    ASSERT_TRUE (back.loadFromTempFile ("origBeforeEdit.tmp", true));
    EXPECT_TRUE (storedSamePixels (*small, back));
    EXPECT_FALSE (file ("origBeforeEdit.tmp").exists());

    ASSERT_TRUE (small->saveToTempFile ("other.tmp"));
    SxImageRgbaBytes::deleteTempFile ("other.tmp");
    EXPECT_FALSE (file ("other.tmp").exists());
    SxImageRgbaBytes::deleteTempFile ("other.tmp"); // absent: nothing happens
}

// A disk that takes only part of the file: the save fails, the file keeps the photo written
// before (it does not hold this one), and nothing else is left in the folder.
TEST_F (TempPhotoFile, AWriteTheDiskCutsShortFailsAndLeavesTheEarlierFileWhole)
{
    // The two photos differ in size, so the comparison below cannot take one for the other.
    auto earlier = storedPatterned (3, 2);
    ASSERT_TRUE (earlier->saveToTempFile ("origBeforeEdit.tmp"));
    const auto photo = storedPatterned (40, 30);
    // The whole file takes 8 + 4800 = 4808 bytes, and a level of just that much must be enough.
    const int64_t size = 8 + 40 * 30 * 4;
    for (const auto level : sxtest::fillLevels (size, 64, 8))
    {
        bool saved = false;
        {
            // The limit ends with this block, before the file is read back and the earlier photo
            // is written again.
            sxtest::FileSizeLimit limit (level);
            ASSERT_TRUE (limit.isSet());
            saved = photo->saveToTempFile ("origBeforeEdit.tmp");
        }
        SxImageRgbaBytes back;
        // The file is kept, because the checks below count it and the next level needs it as the
        // earlier one.
        ASSERT_TRUE (back.loadFromTempFile ("origBeforeEdit.tmp", false)) << level;
        EXPECT_EQ (saved, level >= size) << level;
        EXPECT_TRUE (storedSamePixels (saved ? *photo : *earlier, back)) << level;
        // This count takes in folders but skips hidden entries; names starting with a dot are
        // searched for separately below.
        EXPECT_EQ (file ("origBeforeEdit.tmp").getParentDirectory().getNumberOfChildFiles (
                       juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
                   1)
            << level;
        EXPECT_EQ (file ("origBeforeEdit.tmp").getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*").size(), 0)
            << "a temporary file was left at " << level;
        if (saved)
        {
            // A save that worked has replaced the earlier photo, so it is put back for the next
            // level to start from.
            ASSERT_TRUE (earlier->saveToTempFile ("origBeforeEdit.tmp"));
        }
    }
}

TEST_F (TempPhotoFile, BadFilesFailAndKeepTheCurrentImage)
{
    struct Case
    {
        const char* name;
        int w, h;
        size_t bytes;
    };
    // The 4 x 4 file has 63 of its 64 bytes, and the 2 x 2 file has 19 where 16 belong. For -4 x
    // -4 the product is 16 pixels, so its 64 bytes match and just the signs give it away. The huge
    // size means 10,000,000,000 pixels, more than 32 bits can count.
    const Case cases[] = {
        {"truncated pixels", 4, 4, 4 * 4 * 4 - 1},
        {"extra bytes", 2, 2, 2 * 2 * 4 + 3},
        {"zero width", 0, 5, 0},
        {"zero height", 5, 0, 0},
        {"negative sizes", -4, -4, 64},
        {"huge sizes", 100000, 100000, 16},
    };
    for (const auto& c : cases)
    {
        writeRaw ("bad.tmp", c.w, c.h, c.bytes);
        auto image = storedPatterned (3, 3);
        // The clone belongs to the test and is deleted at the end of the round. The checks in
        // between are EXPECTs, which carry on after a failure; an ASSERT would return early and
        // leak it.
        const auto before = image->clone();
        // The address is kept as well as the content: a failed load must leave the very same
        // buffer in place.
        const auto* buffer = image->pixels;
        const auto id = image->identifier;
        // Deletion is asked for, yet the file must survive, since it goes just after a load that
        // worked.
        EXPECT_FALSE (image->loadFromTempFile ("bad.tmp", true)) << c.name;
        EXPECT_EQ (image->pixels, buffer) << c.name;
        EXPECT_TRUE (storedSamePixels (*image, *before)) << c.name;
        EXPECT_EQ (image->identifier, id) << c.name;
        EXPECT_TRUE (file ("bad.tmp").exists()) << "a failed read deletes nothing: " << c.name;
        delete before;
    }

    // A file shorter than its header, a missing file and names that are not plain file names.
    file ("short.tmp").replaceWithData ("\x01\x00", 2);
    SxImageRgbaBytes image;
    EXPECT_FALSE (image.loadFromTempFile ("short.tmp", false));
    EXPECT_FALSE (image.loadFromTempFile ("missing.tmp", false));
    // A failed load into an empty image leaves it empty.
    EXPECT_EQ (image.pixels, nullptr);
    EXPECT_EQ (image.width, 0);
    auto photo = storedPatterned (1, 1);
    for (auto name : {"", "..", "../escape.tmp", "a/b.tmp"})
    {
        // Names with a parent step or a folder in them could lead out of the data folder, so
        // saving and loading both refuse them, and loading does so even when asked to delete.
        EXPECT_FALSE (photo->saveToTempFile (name)) << name;
        EXPECT_FALSE (image.loadFromTempFile (name, true)) << name;
    }
    EXPECT_FALSE (folder.child ("data").getChildFile ("escape.tmp").exists());
}

TEST (StoredImages, Base64DecodingTakesOnlyTheWritersText)
{
    // Texts of every length (and of a picture's) are written as the framework writes them and
    // decode as it decodes them, also with the one character more that an older framework wrote
    // when the bits fill the last character exactly.
    juce::Random random (7);
    // The lengths cover each remainder of a division by 3, which decides how many bits of the last
    // character are used.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 32, 33, 63, 64, 65, 300001})
    {
        juce::MemoryBlock bytes (static_cast<size_t> (n));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        auto text = SxImageBlob::encodeBase64 (bytes.getData(), bytes.getSize());
        ASSERT_EQ (text, bytes.toBase64Encoding()) << n;
        juce::MemoryBlock actual;
        ASSERT_TRUE (SxImageBlob::decodeBase64 (text, actual)) << text;
        EXPECT_EQ (actual, bytes) << text;
        // Three bytes are 24 bits and fill four characters exactly. The extra '.' then has the
        // value 0 and adds nothing, so it is accepted here.
        if (n % 3 == 0)
        {
            ASSERT_TRUE (SxImageBlob::decodeBase64 (text + ".", actual)) << text;
            EXPECT_EQ (actual, bytes) << text;
        }
    }

    // Anything else is damaged text: a character outside the alphabet (skipped, or read as 0, by
    // the framework), a byte count that is not the characters' or not a number.
    const juce::String text = juce::MemoryBlock ("abcdefgh", 8).toBase64Encoding();
    const int dot = text.indexOfChar ('.');
    // The eight bytes are 64 bits and take 11 characters. A count of 7 would need 10 and one of 9
    // would need 12, so neither fits the text. '/' and '=' belong to common Base64 but not to this
    // alphabet. Signs, spaces and exponents in the count are refused even where a lenient number
    // reader would still find 8, and the last count is too large for a 64-bit integer.
    for (const auto& damaged :
         {text.replaceSection (dot + 3, 1, "-"), text.replaceSection (dot + 3, 1, "/"),
          text.replaceSection (dot + 3, 1, "="), text.replaceSection (dot + 3, 0, " "),
          text.replaceSection (dot + 3, 0, "\n"), text + "\r\n",
          text.replaceSection (dot + 3, 1, juce::CharPointer_UTF8 ("\xc3\xa9")),
          text.replaceSection (dot + 3, 1, ""), text + "A", "7" + text.substring (dot),
          "9" + text.substring (dot), " 8" + text.substring (dot), "+8" + text.substring (dot),
          "-8" + text.substring (dot), "8e0" + text.substring (dot), text.substring (dot), juce::String ("8"),
          juce::String(), "99999999999999999999999" + text.substring (dot)})
    {
        juce::MemoryBlock out;
        EXPECT_FALSE (SxImageBlob::decodeBase64 (damaged, out)) << damaged;
    }
}
