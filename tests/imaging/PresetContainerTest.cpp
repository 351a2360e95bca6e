// The preset container and readers: the writer's layout, the cover thumbnail, the four layouts,
// damaged files that must neither crash nor hang, thumbnail files beside presets, and special files.
#include "imaging/SxImageRgbaBytes.h"
#include "imaging/PresetContainer.h"
#include "support/PhotoFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The tests count on exactly these two values, and the property list test searches the XML for the
// key "smudgeFileName" to damage it.
SxPropertySet sampleSettings()
{
    SxPropertySet set;
    set.setValue ("smudgeFileName", "smudge 1");
    set.setFloat ("borderWidth", 12.5f);
    return set;
}

juce::MemoryBlock container (const SxPropertySet& body, const juce::MemoryBlock& thumbnail)
{
    juce::MemoryOutputStream out;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so work only in
    // void functions.
    EXPECT_TRUE (sx::writePresetContainer (out, body, thumbnail));
    return out.getMemoryBlock();
}

// Builds the 12 header bytes, three 32-bit integers, from any values at all, so that a test can
// state offsets and lengths the real writer would not produce. The text follows as UTF-8 with no
// terminating zero.
juce::MemoryBlock withHeader (juce::int32 magic, juce::int32 offset, juce::int32 length,
                              const juce::String& rest)
{
    juce::MemoryOutputStream out;
    out.writeInt (magic);
    out.writeInt (offset);
    out.writeInt (length);
    out << rest;
    return out.getMemoryBlock();
}

// A container found by fuzzing whose embedded JPEG once crashed the framework's JPEG reader.
const char* damagedJpegContainer =
    "VkVSM1AAAAArAQAAAwAAAHNtdWRnZUZpbGVOYW1lAHNtdWRnZSAxAGJvcmRlcldpZHRoADEyLjUAY2hhbGtib2FyZENvbG9y"
    "LnJlZAA0MOAA2P8A/xBKRklGAAEBAAABAAEAAP/bAEMABQMEBAQDBQQEBAUFBQYHDAgHBwcHDwsLCQwRDxISEQ8RERMWHBcT"
    "FBoVEREYIRgaHR0fHx8TFyIkIh4kHB4fHv/bAEMBBQUFBwYHDn4IDh4UAAAAAAAAAAAAAAAA/8QAFQEBAQAAAAAAAAAAAAAA"
    "AAAABQb/xAAZEQACAwEAAAAAAAAAAAAAAAAABUKBwUP/2gAMAwEAAhEDxAAUAAEAAAAAAAAAAAAAAAAAAAAH/8QAFBABAAAA"
    "AAAAAAAAAAAAAAAAAP/EABUBAQEAAAAAAAAAAAAAAAAAAAUG/8QAGREAAgMBAAAAAAAAAAAAAAAAAAVCgcFD/9oADAMBAAIR"
    "AxEAPwAREBfEAVPOtJ1D0rT/2Q==";
} // namespace

TEST (PresetContainer, WriterLayoutAndTheFourLayoutsReadTheSameSettings)
{
    const auto settings = sampleSettings();
    juce::MemoryOutputStream body;
    settings.writeToStream (body);
    // The length of 24 is the 23 bytes of the literal plus its terminating zero. The writer is
    // given these bytes as they are, so they need not be a real JPEG.
    const juce::MemoryBlock thumbnail ("\xff\xd8 not really a jpeg \xff\xd9", 24);
    const auto file = container (settings, thumbnail);
    const auto header = sx::PresetContainerHeader::read (file.getData(), file.getSize());
    ASSERT_TRUE (header);
    // The body starts right after the 12 header bytes and the thumbnail right after the body. The
    // size check below shows that nothing follows the thumbnail.
    EXPECT_EQ (header->thumbnailOffset, 12 + static_cast<int> (body.getDataSize()));
    EXPECT_EQ (header->thumbnailLength, 24);
    EXPECT_EQ (file.getSize(), static_cast<size_t> (header->thumbnailOffset + 24));

    juce::MemoryOutputStream shortContainer;
    // The short layout is the magic number followed directly by the body, with no offset or length
    // for a thumbnail.
    shortContainer.writeInt (sx::kShortContainerMagic);
    shortContainer << body.getMemoryBlock();
    const juce::String xml = settings.createXml()->toString();
    const struct
    {
        juce::MemoryBlock bytes;
        sx::PresetLayout layout;
    } cases[] = {
        {file, sx::PresetLayout::container},
        {shortContainer.getMemoryBlock(), sx::PresetLayout::shortContainer},
        {juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8()), sx::PresetLayout::propertyList}};
    for (const auto& c : cases)
    {
        const auto read = sx::readPresetData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (read.layout, c.layout);
        EXPECT_EQ (read.settings.getValue ("smudgeFileName", {}), "smudge 1");
        EXPECT_EQ (read.settings.getValue ("borderWidth", {}), settings.getValue ("borderWidth", {}));
        // The cast is there only to call getAllProperties on a const result; nothing is changed
        // through it. The count shows that no stray pair was read from the bytes around the body.
        EXPECT_EQ (const_cast<SxPropertySet&> (read.settings).getAllProperties().size(), 2);
        EXPECT_FALSE (read.endsEarly);
    }
    EXPECT_EQ (sx::readPresetData ("words\n", 6).layout, sx::PresetLayout::textLines);
    EXPECT_EQ (sx::readPresetData ("", 0).layout, sx::PresetLayout::empty);
}

TEST (PresetContainer, DamagedFilesReadWhatTheyHoldAndNothingMore)
{
    // Each case gives the number of settings that may come out, and whether the data counts as cut
    // short. The two are separate: data can be refused as damaged without ending early.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int values;
        bool endsEarly; // shorter than its header or its body says
    };
    // The count claims 2147483647 pairs, while the data holds one: "k" and "v", each with its
    // terminating zero.
    juce::MemoryOutputStream hugeCount;
    hugeCount.writeInt (sx::kShortContainerMagic);
    hugeCount.writeInt (0x7fffffff);
    hugeCount.write ("k\0v\0", 4);
    // The header still promises 100 thumbnail bytes, but only 50 are left after the cut.
    auto cutThumbnail = container (sampleSettings(), juce::MemoryBlock (100, true));
    cutThumbnail.setSize (cutThumbnail.getSize() - 50);
    // The first case has 6 of the 12 header bytes. The negative length needs a check of its own:
    // 12 - 5 = 7 lies within the 12-byte file, so a test of the sum alone would let it pass.
    const Case cases[] = {
        {"header cut short", juce::MemoryBlock ("VER3\x10\x00", 6), 0, true},
        {"thumbnail offset past the end", withHeader (sx::kContainerMagic, 1 << 30, 10, ""), 0, true},
        {"negative thumbnail length", withHeader (sx::kContainerMagic, 12, -5, ""), 0, true},
        // (Refused before its pairs are read, as listing more than any preset holds.)
        {"huge pair count", hugeCount.getMemoryBlock(), 0, false},
        // (Its settings whole, and none of them used: a file cut short is not the preset.)
        {"thumbnail cut short", cutThumbnail, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = sx::readPresetData (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (const_cast<SxPropertySet&> (read.settings).getAllProperties().size(), c.values);
        EXPECT_EQ (read.endsEarly, c.endsEarly);
        EXPECT_TRUE (read.problem.startsWith ("is damaged: it ")) << read.problem;
        // The thumbnail reader gets the same bytes and must refuse them by itself, since it can be
        // called without readPresetData.
        EXPECT_FALSE (sx::readContainerThumbnail (c.bytes.getData(), c.bytes.getSize()).isValid());
    }

    juce::MemoryOutputStream damaged;
    ASSERT_TRUE (juce::Base64::convertFromBase64 (damaged, damagedJpegContainer));
    EXPECT_FALSE (sx::readContainerThumbnail (damaged.getData(), damaged.getDataSize()).isValid());

    // Text the framework's XML reader would loop on for ever: never parsed, and told as unreadable.
    const juce::String hang = "<?xml version=\"1.0\"?><plist><dict><key>a</key><?pi?>text</dict></plist>";
    // That this call returns at all is part of the test; a parser caught in the loop would hang
    // here and no check would fail.
    const auto hung = sx::readPresetData (hang.toRawUTF8(), hang.getNumBytesAsUTF8());
    EXPECT_EQ (hung.layout, sx::PresetLayout::empty);
    EXPECT_EQ (hung.problem, "cannot be read");
}

TEST (PresetContainer, ThumbnailCoversTheSquareOverGrey)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // A tall picture shows its middle quarter: red top and bottom thirds, a blue middle.
    SxImageRgbaBytes tall (300, 1200);
    // Covering a 400 x 400 square with a picture 300 wide leaves a 300 x 300 part in view,
    // starting at row (1200 - 300) / 2 = 450. Those rows are exactly the blue ones, so red near a
    // corner would mean a wrong scale or a crop that is off centre.
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 300; ++x)
            tall.setPixel (y >= 450 && y < 750 ? sxPackColor (0, 0, 255, 255) : sxPackColor (255, 0, 0, 255),
                           x, y);
    // Made without sxUncleared, so every pixel starts as transparent zero and only the grey behind
    // the picture can show.
    SxImageRgbaBytes clear (50, 50);
    for (auto [picture, expected] :
         {std::pair{&tall, juce::Colour (0, 0, 255)}, {&clear, juce::Colour (127, 127, 127)}})
    {
        const auto jpeg = sx::makeContainerThumbnail (*picture);
        const auto image = juce::ImageFileFormat::loadFrom (jpeg.getData(), jpeg.getSize());
        ASSERT_EQ (image.getWidth(), 400);
        ASSERT_EQ (image.getHeight(), 400);
        // The centre and two opposite corners, 5 pixels in, show that the square is filled to its
        // edges.
        for (auto p : {juce::Point<int> (200, 200), {5, 5}, {395, 395}})
        {
            const auto c = image.getPixelAt (p.x, p.y);
            // JPEG is lossy, so colours are compared within 12 steps.
            EXPECT_NEAR (c.getRed(), expected.getRed(), 12) << p.toString();
            EXPECT_NEAR (c.getBlue(), expected.getBlue(), 12) << p.toString();
        }
    }
}

TEST (PresetContainer, ThumbnailFilesGoThroughTheBoundedDecodersAndOnlyRegularFilesAreRead)
{
    sxtest::TempFolder folder;
    const auto picture = sxtest::gradientPicture (400, 400);
    const auto jpeg = sxtest::makeJpeg (picture), png = sxtest::makePng (sxtest::gradientPicture (40, 30));
    // Writes the bytes under the given name and returns the file, so that the table below can
    // create its files in place.
    const auto put = [&] (const char* name, const void* data, size_t size)
    {
        folder.child (name).replaceWithData (data, size);
        return folder.child (name);
    };
    // At 4 bytes a pixel the claimed size would need 40 GB, and the JPEG below about 17 GB. Both
    // must be refused from what they claim, not after trying to allocate it.
    const auto bigPng = sxtest::makePngClaimingSize (100000, 100000);
    const auto bigJpeg = sxtest::makeJpegClaimingSize (65500, 65500);
    const auto pipe = folder.child ("pipe.jpg");
    // Opening a pipe for reading blocks until something writes to it, and nothing here does. A
    // reader that does not check the kind of file first would hang the test.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.child ("zero.jpg");
    // The link has an ordinary name but leads to a device that never ends, so the check must look
    // at the target of the link and not at the link itself.
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);

    const struct
    {
        juce::File file;
        int width; // 0: no thumbnail
    } cases[] = {
        {put ("good.jpg", jpeg.data(), jpeg.size()), 400},
        {put ("png named jpg.jpg", png.data(), png.size()), 40},
        // The first 300 bytes of a thumbnail (the framework's decoder died of SIGFPE on them).
        {put ("cut.jpg", jpeg.data(), 300), 0},
        {put ("huge.png.jpg", bigPng.data(), bigPng.size()), 0}, // crashed the framework's
        {put ("huge.jpg", bigJpeg.data(), bigJpeg.size()), 0},   // took 4 GB there
        {pipe, 0},
        {zero, 0},
        {folder.child ("missing.jpg"), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto image = sx::readThumbnailFile (c.file);
        // An invalid image counts as width 0, which lets one number stand for both outcomes. The
        // PNG named .jpg must come out 40 wide, so the content decides and not the name.
        EXPECT_EQ (image.isValid() ? image.getWidth() : 0, c.width);
    }

    // The thumbnail inside a container file is read from a regular file only, too.
    const auto preset = container (sampleSettings(), juce::MemoryBlock (jpeg.data(), jpeg.size()));
    // This overload takes a file, and so has to make the same check for a regular file before it
    // reads the header.
    EXPECT_EQ (sx::readContainerThumbnail (put ("look.pre", preset.getData(), preset.getSize())).getWidth(),
               400);
    EXPECT_FALSE (sx::readContainerThumbnail (pipe).isValid());
    EXPECT_FALSE (sx::readContainerThumbnail (zero).isValid());
}

TEST (PresetContainer, HostileOrDamagedPropertyListsAreRefusedAndSpecialFilesAreNotRead)
{
    sxtest::TempFolder folder;
    // Held as a std::string so that single bytes can be changed, including into text that is not
    // valid UTF-8.
    const auto list = sampleSettings().createXml()->toString().toStdString();
    // One bit changed: the top bit of a letter of a key, so that the text is no longer UTF-8.
    auto flipped = list;
    // Offset 3 is the "d" of "smudge": 0x64 becomes 0xE4, which opens a three-byte UTF-8 sequence,
    // but the plain letter "g" follows.
    flipped[flipped.find ("smudgeFileName") + 3] ^= static_cast<char> (0x80);
    // One bit changed in a tag, which no longer closes the element it opened.
    auto mismatched = list;
    // Offset 3 in "</key>" is the "e": 0x65 becomes 0x64, so the tag reads "</kdy>".
    mismatched[mismatched.find ("</key>") + 3] ^= 0x01;
    // An overlong NUL (C0 80) in a key: the framework's string overran its buffer on it.
    auto overlong = list;
    // 14 is the length of "smudgeFileName". The literal is split after \x80 because the "F" that
    // follows is a hex digit and would be taken into the escape.
    overlong.replace (overlong.find ("smudgeFileName"), 14,
                      "smudge\xc0\x80"
                      "FileName");
    // Opens 50000 elements and closes none of them. A parser that calls itself for each level
    // could run out of stack on this.
    std::string deep = "<?xml version=\"1.0\"?><plist><dict><key>a</key>";
    for (int i = 0; i < 50000; ++i)
        deep += "<dict>";
    deep += "</plist>";
    const struct
    {
        const char* what;
        std::string bytes;
        sx::PresetLayout layout;
    } cases[] = {
        {"property list", list, sx::PresetLayout::propertyList},
        {"with a byte order mark", "\xef\xbb\xbf" + list, sx::PresetLayout::propertyList},
        {"overlong UTF-8 in a key", overlong, sx::PresetLayout::empty},
        {"50000 levels of nesting", deep, sx::PresetLayout::empty},
        {"a top bit set in a key", flipped, sx::PresetLayout::empty},
        {"a tag changed", mismatched, sx::PresetLayout::empty},
        {"text that is no property list", "Chalk\nsmudge 1\n", sx::PresetLayout::textLines},
        {"Latin-1 text", "Tafel gr\xfcn\n", sx::PresetLayout::empty},
    };
    // Text is taken as lines only if it is valid UTF-8: the Latin-1 case has a lone 0xFC byte and
    // is refused, while plain "Chalk" is accepted.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = sx::readPresetData (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (read.layout, c.layout);
        // A refused list must yield no settings at all, even where the damage comes after a key
        // that could have been read.
        EXPECT_EQ (read.settings.getValue ("smudgeFileName", {}),
                   c.layout == sx::PresetLayout::propertyList ? "smudge 1" : "");
        EXPECT_EQ (read.problem, c.layout == sx::PresetLayout::empty ? "cannot be read" : "");
        const auto file = folder.child ("preset.pre");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // The same bytes read from a file must give the same message as from memory. Each case
        // writes over the one file.
        EXPECT_EQ (sx::readPresetFile (file).problem, read.problem);
    }

    const auto good = folder.child ("good.pre");
    good.replaceWithText (list);
    const auto pipe = folder.child ("pipe.pre");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.child ("zero.pre");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    // An ordinary file goes first, to show that the refusals below come from the kind of file and
    // not from the reader failing on everything.
    EXPECT_EQ (sx::readPresetFile (good).problem, "");
    EXPECT_EQ (sx::readPresetFile (good).layout, sx::PresetLayout::propertyList);
    // Each kind of refusal has its own message. The link to the device is reported like the pipe,
    // so it is judged by its target.
    for (const auto& [file, problem] : {std::pair{pipe, "is not a regular file"},
                                        {zero, "is not a regular file"},
                                        {folder.get(), "is a folder"},
                                        {folder.child ("gone.pre"), "does not exist"}})
    {
        SCOPED_TRACE (file.getFileName());
        const auto read = sx::readPresetFile (file);
        EXPECT_EQ (read.layout, sx::PresetLayout::empty);
        EXPECT_EQ (read.problem, problem);
    }
}
