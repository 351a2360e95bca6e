// The file side of the Photos exchange: which paths are the extension's, the adjustment-data file
// read and written, and the format a photo is written back in.
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SyntheticPack.h"
#include "frame/PhotosExchange.h"
#include "helpers/BoardStack.h"
#include "helpers/NoisePhoto.h"
#include "imaging/PropertyPairs.h"
#include "imaging/PropertyStreamRead.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST (PhotosExchange, ContainerPathsAndQuotedPaths)
{
    const std::pair<const char*, bool> cases[] = {
        {"/home/a/Library/Containers/com.x.Photos/Data/tmp/PhotosPlugin/IMG_1.JPG", true},
        {"/tmp/containers/photosplugin/a.jpg", true}, // letter case ignored
        {"/tmp/Container/a.jpg", false},
        {"/tmp/PhotosPlugin/a.jpg", false},
        {"/tmp/Pictures/a.jpg", false}};
    for (const auto& [path, expected] : cases)
        EXPECT_EQ (sx::photos::isContainerPath (path), expected) << path;

    EXPECT_EQ (sx::photos::unquoted ("\"/a b/c.jpg\""), "/a b/c.jpg");
    EXPECT_EQ (sx::photos::unquoted ("/a/c.jpg"), "/a/c.jpg");
    EXPECT_EQ (sx::photos::unquoted ("\""), "\"");
}

TEST (PhotosExchange, AdjustmentDataRoundTripsAndForeignFilesAreRefused)
{
    sxtest::TempFolder folder;
    SxPropertySet settings;
    settings.setValue ("chalkboardColorStrength", 0.25f);
    settings.setValue ("textEditorString", "Chalk \"and\" board");
    const auto file = folder.child ("new/folder/Adjustments.photosData");
    juce::String error;
    ASSERT_TRUE (sx::photos::writeAdjustmentData (file, settings, error)) << error;
    EXPECT_TRUE (file.loadFileAsString().startsWith ("VER2"));
    const auto back = sx::photos::readAdjustmentData (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_FLOAT_EQ (back->getFloatValue ("chalkboardColorStrength", 0.0f), 0.25f);
    EXPECT_EQ (back->getValue ("textEditorString", {}), "Chalk \"and\" board");

    // Rewriting replaces the record whole.
    SxPropertySet other;
    other.setValue ("edgeStyle", 2);
    ASSERT_TRUE (sx::photos::writeAdjustmentData (file, other, error));
    EXPECT_EQ (sx::photos::readAdjustmentData (file)->getAllProperties().size(), 1);

    // An empty file is an edit never applied; a body cut short keeps what was read.
    const auto empty = folder.child ("empty.photosData");
    empty.create();
    ASSERT_TRUE (sx::photos::readAdjustmentData (empty).has_value());
    EXPECT_EQ (sx::photos::readAdjustmentData (empty)->getAllProperties().size(), 0);
    juce::MemoryBlock cut;
    file.loadFileAsData (cut);
    cut.setSize (cut.getSize() - 3);
    const auto shortened = folder.child ("cut.photosData");
    shortened.replaceWithData (cut.getData(), cut.getSize());
    EXPECT_TRUE (sx::photos::readAdjustmentData (shortened).has_value());

    // Not ours: another magic, a few stray bytes, a missing file, a file far too large.
    const auto foreign = folder.child ("foreign.photosData");
    for (const char* text : {"VER3....", "VE", "<plist/>"})
    {
        foreign.replaceWithText (text);
        EXPECT_FALSE (sx::photos::readAdjustmentData (foreign).has_value()) << text;
    }
    EXPECT_FALSE (sx::photos::readAdjustmentData (folder.child ("missing.photosData")).has_value());
    {
        juce::FileOutputStream out (foreign);
        out.setPosition (0);
        out.truncate();
        out.write ("VER2", 4);
        out.setPosition (sx::photos::kMaxAdjustmentDataBytes + 1);
        out.writeByte (0);
    }
    EXPECT_FALSE (sx::photos::readAdjustmentData (foreign).has_value());
    // Far more settings than the program writes in a record of that size: 100000 in a megabyte.
    {
        juce::StringArray keys, values;
        for (int i = 0; i < 100000; ++i)
        {
            keys.add ("k" + juce::String (i));
            values.add ("v");
        }
        sx::appendPairs (other.getAllProperties(), std::move (keys), std::move (values));
        ASSERT_TRUE (sx::photos::writeAdjustmentData (foreign, other, error)) << error;
    }
    EXPECT_FALSE (sx::photos::readAdjustmentData (foreign).has_value());

    // A FIFO blocked the read, a link to /dev/zero read without end.
    const auto pipe = folder.child ("pipe.photosData");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = folder.child ("zero.photosData");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (sx::photos::readAdjustmentData (pipe).has_value());
    EXPECT_FALSE (sx::photos::readAdjustmentData (zero).has_value());
}

// In layered mode the record holds the whole stack: one of more layers than a board's settings
// hold pairs for its size reads back whole.
TEST (PhotosExchange, ALayeredLooksRecordReadsWhole)
{
    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    const auto pack = SyntheticPack::standard();
    const auto photo = sxtest::noisePhoto (64, 48, 1);
    auto stack = sxtest::stackOverPhoto (photo.get());
    for (int i = 0; i < 400; ++i)
        stack->appendLayer (new ChalkboardEffect());
    SxPropertySet look;
    stack->saveToPropertySet (look, {});
    const auto file = folder.child ("Layered.photosData");
    juce::String error;
    ASSERT_TRUE (sx::photos::writeAdjustmentData (file, look, error)) << error;
    ASSERT_GT (static_cast<size_t> (look.getAllProperties().size()),
               sx::mostStoredListKeys (static_cast<size_t> (file.getSize())));
    auto back = sx::photos::readAdjustmentData (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->getAllProperties(), look.getAllProperties());
}

TEST (PhotosExchange, PhotosAreWrittenBackInTheFormatTheirNameSays)
{
    using F = sx::SavedPhotoFormat;
    const std::pair<const char*, std::optional<F>> cases[] = {
        {"IMG_0001.JPG", F::jpeg}, {"a.jpeg", F::jpeg}, {"a.PNG", F::png}, {"a.tif", F::tiff},
        {"a.TIFF", F::tiff},       {"a.HEIC", {}},      {"a.heif", {}},    {"noextension", {}}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (sx::photos::writeBackFormat (juce::File ("/tmp").getChildFile (name)), expected) << name;
}

TEST (PhotosExchange, TheRecordOfALargeBoardReadsBack)
{
    // The record holds the look's settings, each placed photo's picture among them: a board of
    // many photos passes 16 MiB, and what was written for the next edit must read back.
    sxtest::TempFolder folder;
    SxPropertySet settings;
    settings.setInt ("placementPointsSize", 2);
    const auto picture = juce::String::repeatedString ("Qz09", 9 << 18); // 9 MiB each
    settings.setString ("FunItemPreset_0", picture);
    settings.setString ("FunItemPreset_1", picture + "1");
    const auto file = folder.child ("Adjustments.photosData");
    juce::String error;
    ASSERT_TRUE (sx::photos::writeAdjustmentData (file, settings, error)) << error;
    ASSERT_GT (file.getSize(), juce::int64 (16) << 20);
    const auto back = sx::photos::readAdjustmentData (file);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->getValue ("FunItemPreset_1", {}), picture + "1");
    EXPECT_EQ (back->getIntValue ("placementPointsSize", 0), 2);
}
