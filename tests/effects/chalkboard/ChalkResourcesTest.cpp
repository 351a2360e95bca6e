// The effect's artwork read from a resource pack file, through the same adapter the program uses.
#include "support/TempFolder.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/EffectRandom.h"
#include "effects/chalkboard/SxChalkboardFunItem.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePack.h"
#include "imaging/ResourcePackWriter.h"
#include "SyntheticPack.h"
#include "support/PicturesShortOfMemory.h"
#include "support/TestTimeouts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
juce::MemoryBlock pngOf (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    SxPNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
} // namespace

TEST (ChalkResources, ReadsTheGroupsOfAPackFile)
{
    sxtest::TempFolder folder;
    const juce::File file = folder.child ("test.bin");
    {
        std::vector<SxResourcePackGroup> groups (2);
        groups[0].name = chalk::texturesGroup;
        groups[0].items.push_back ({"fine.grain.png", pngOf (8, 8, juce::Colour (30, 60, 91))});
        groups[0].items.push_back ({"coarse.png", pngOf (4, 4, juce::Colours::white)});
        groups[1].name = chalk::smudgesGroup;
        groups[1].items.push_back ({"soft.png", pngOf (6, 4, juce::Colours::grey)});
        juce::FileOutputStream out (file);
        ASSERT_TRUE (writeResourcePack (out, groups, 1));
    }
    const SxResourcePack pack (file);
    PackChalkResources source (&pack);
    ScopedChalkResources installed (source);

    EXPECT_EQ (getChalkResources().getGroupNames (chalk::texturesGroup, false),
               juce::StringArray ({"fine.grain", "coarse"}));
    EXPECT_EQ (chalk::firstName (chalk::texturesGroup), "fine.grain");
    EXPECT_EQ (chalk::nameAt (chalk::texturesGroup, 0.99f), "coarse");
    EXPECT_TRUE (chalk::firstName ("Chalkboard-Nothing").isEmpty());

    std::unique_ptr<SxImageAlphaByte> grain (
        getChalkResources().loadAlphaImage (chalk::texturesGroup, "fine.grain"));
    ASSERT_NE (grain, nullptr);
    EXPECT_EQ (grain->width, 8);
    EXPECT_EQ (grain->get (3, 3), 60);
    EXPECT_EQ (getChalkResources().loadRgbaImage (chalk::smudgesGroup, "missing"), nullptr);

    // A new effect draws its smudge from the pack's group.
    ChalkboardEffect effect;
    EXPECT_EQ (effect.smudgeFileName, "soft");
}

namespace
{
// The standard synthetic pack, slow to decode, counting its decodes from any thread.
class SlowPack : public SyntheticPack
{
public:
    SxImageAlphaByte* loadAlphaImage (const juce::String& group, const juce::String& name) override
    {
        ++decodes;
        juce::Thread::sleep (40);
        const std::lock_guard<std::mutex> guard (baseLock); // the base pack counts with a plain int
        return SyntheticPack::loadAlphaImage (group, name);
    }
    SxImageRgbaBytes* loadRgbaImage (const juce::String& group, const juce::String& name) override
    {
        ++decodes;
        juce::Thread::sleep (40);
        const std::lock_guard<std::mutex> guard (baseLock);
        return SyntheticPack::loadRgbaImage (group, name);
    }
    bool decodesInParallel() const override { return parallel; }
    std::atomic<int> decodes{0};
    std::mutex baseLock;
    bool parallel = false;
};
} // namespace

TEST (ChalkResources, ArtworkDecodedAheadIsDecodedOnceAndHandedOutAsCopies)
{
    SlowPack pack;
    pack.addFlat (chalk::texturesGroup, "grain.png", 16, 8, 90);
    pack.addFlat (chalk::smudgesGroup, "haze.jpg", 8, 4, 200);

    // Threads that ask for what another is decoding wait for it instead of decoding it again.
    std::vector<std::thread> ahead;
    for (int i = 0; i < 3; ++i)
        ahead.emplace_back ([] { chalk::prepareTexture ("grain"); });
    ahead.emplace_back ([] { chalk::prepareSharedPicture (chalk::smudgesGroup, "haze"); });
    auto copy = chalk::textureCopy ("grain");
    const auto smudge = chalk::sharedPicture (chalk::smudgesGroup, "haze");
    for (auto& t : ahead)
        t.join();
    EXPECT_EQ (pack.decodes.load(), 2);

    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->width, 16);
    EXPECT_EQ (copy->height, 8);
    EXPECT_EQ (copy->get (5, 5), 90);
    ASSERT_TRUE (smudge);
    EXPECT_EQ (sxRed (smudge->pixels[0]), 200);

    // Each copy is the caller's own; the kept texture is not decoded again.
    copy->fillRect ({0, 0, 15, 7}, 0);
    const auto again = chalk::textureCopy ("grain");
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->get (5, 5), 90);
    EXPECT_EQ (pack.decodes.load(), 2);

    // What the pack does not hold is null, every time it is asked for.
    EXPECT_EQ (chalk::textureCopy ("missing"), nullptr);
    chalk::prepareTexture ("missing");
    EXPECT_EQ (pack.decodes.load(), 4);
}

TEST (ChalkResources, ANewPhotoObjectsTextureIsDecodedBeforeTheFirstRenderAsksForIt)
{
    // Each draw of the photo object's random texture, one after the other: the first of the group
    // is left to the start-up's decoding, any other is decoded as soon as the photo is set, and the
    // render's copy is then taken from it without decoding again. (Drawn at random, all eight
    // draws of an earlier form of this test once fell on the first.)
    const std::vector<const char*> names{"first", "second", "third"};
    for (size_t drawn = 0; drawn < names.size(); ++drawn)
    {
        SCOPED_TRACE (names[drawn]);
        const float draw = (static_cast<float> (drawn) + 0.5f) / static_cast<float> (names.size());
        ScopedEffectRandom fixed ([draw] { return draw; });
        SlowPack pack; // nothing decoded yet
        pack.parallel = true;
        for (const char* name : names)
            pack.addFlat (chalk::texturesGroup, juce::String (name) + ".png", 16, 8, 40);
        pack.addFlat (chalk::smudgesGroup, "haze.jpg", 8, 4, 200);

        ChalkboardEffect effect;
        SxImageRgbaBytes photo (40, 30);
        photo.fill (sxPackColor (120, 130, 140, 255));
        effect.setSourceImage (&photo, false);
        effect.finishArtworkAhead();
        ASSERT_EQ (effect.getItems().size(), 1u);
        const auto name = dynamic_cast<SxChalkboardFunItem&> (*effect.getItems()[0]).shadingTextureFileName;
        ASSERT_EQ (name, names[drawn]);
        EXPECT_EQ (pack.decodes.load(), drawn == 0 ? 0 : 1);
        const auto copy = chalk::textureCopy (name);
        ASSERT_NE (copy, nullptr);
        EXPECT_EQ (copy->get (3, 3), 40);
        EXPECT_EQ (pack.decodes.load(), 1);
    }
}

// A decode that runs out of memory fails on the thread that asked, and leaves the picture to be
// decoded again: a later request, from any thread, decodes it once there is room. (One that waited
// for the failed decode to end waited for good, and so did the render that asked for it.)
TEST (ChalkResources, ADecodeThatRunsOutOfMemoryLeavesThePictureToDecodeAgain)
{
    SyntheticPack pack;
    pack.addFlat (chalk::texturesGroup, "grain.png", 64, 64, 90);
    pack.addFlat (chalk::smudgesGroup, "haze.jpg", 64, 64, 200);
    {
        const sxtest::PicturesShortOfMemory memoryShort (64 * 64); // the texture's plane and more
        EXPECT_THROW (chalk::textureCopy ("grain"), std::bad_alloc);
        EXPECT_THROW (chalk::sharedPicture (chalk::smudgesGroup, "haze"), std::bad_alloc);
    }
    // Asked for on a thread of its own: a request that waits for good must not hold the test.
    struct Asked
    {
        std::promise<bool> done;
    };
    auto asked = std::make_shared<Asked>();
    auto done = asked->done.get_future();
    std::thread (
        [asked]
        {
            const auto texture = chalk::textureCopy ("grain");
            const auto smudge = chalk::sharedPicture (chalk::smudgesGroup, "haze");
            asked->done.set_value (texture != nullptr && texture->get (5, 5) == 90 && smudge &&
                                   sxRed (smudge->pixels[0]) == 200);
        })
        .detach();
    ASSERT_EQ (done.wait_for (std::chrono::milliseconds (sxtest::scaledTimeout (sxtest::hangLimitMs))),
               std::future_status::ready)
        << "the request waits for a decode that failed";
    EXPECT_TRUE (done.get()) << "the pictures decoded again are not the pack's";
}
