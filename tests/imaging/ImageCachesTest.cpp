// The named image lists and the keyed image cache with its expiry rules (on a clock of the test's
// own: no sleeping).
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/KeyedImageCache.h"
#include "imaging/NamedImageCache.h"
#include "support/PicturesShortOfMemory.h"

#include <gtest/gtest.h>

namespace
{
// Counts destructions so the tests can see who deleted what.
struct CountedPlane : SxImageAlphaByte
{
    explicit CountedPlane (int* deaths) : SxImageAlphaByte (2, 2), deaths (deaths) {}
    ~CountedPlane() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST (NamedImageCache, FirstImageOfANameStaysAndPurgeDeletesAll)
{
    int deaths = 0;
    SxGrayImageCache cache;
    auto* first = new CountedPlane (&deaths);
    auto* second = new CountedPlane (&deaths);
    EXPECT_TRUE (cache.addImage (first, "chalk-fine"));
    EXPECT_FALSE (cache.addImage (second, "chalk-fine")); // refused: the caller keeps it
    EXPECT_EQ (cache.getImage ("chalk-fine"), first);
    EXPECT_EQ (cache.getImage ("Chalk-Fine"), nullptr);
    EXPECT_EQ (cache.getImage ("absent"), nullptr);
    delete second;
    EXPECT_EQ (deaths, 1);

    // A name holding null takes a second entry, which lookups do not reach past the first.
    cache.addImage (nullptr, "empty");
    auto* late = new CountedPlane (&deaths);
    EXPECT_TRUE (cache.addImage (late, "empty"));
    EXPECT_EQ (cache.getImage ("empty"), nullptr);
    EXPECT_EQ (cache.names.size(), 3u);

    cache.purge();
    EXPECT_EQ (deaths, 3);
    EXPECT_EQ (cache.getImage ("chalk-fine"), nullptr);
    EXPECT_TRUE (cache.names.empty() && cache.images.empty());
}

TEST (NamedImageCache, ExpiryTimerPurgesAndDestructionDeletes)
{
    int deaths = 0;
    {
        SxColorImageCache colours;
        colours.addImage (new SxImageRgbaBytes (1, 1), "a");
        SxGrayImageCache cache;
        cache.addImage (new CountedPlane (&deaths), "a");
        cache.timerCallback (7); // any id purges
        EXPECT_EQ (deaths, 1);
        cache.addImage (new CountedPlane (&deaths), "b");
    }
    EXPECT_EQ (deaths, 2);
}

class KeyedImageCacheTest : public ::testing::Test
{
protected:
    juce::uint32 now = 100000;
    SxImageCache cache{[this] { return now; }, false};

    static juce::Image picture() { return juce::Image (juce::Image::ARGB, 4, 4, true); }
    // Advances the clock in timer periods, running the expiry pass each time.
    void runTimerFor (int ms)
    {
        for (int t = 0; t < ms; t += SxImageCache::timerPeriodMs)
        {
            now += SxImageCache::timerPeriodMs;
            cache.expireUnused();
        }
    }
};

TEST_F (KeyedImageCacheTest, FindsNewestItemAndNeverTheEmptyKey)
{
    const auto older = picture(), newer = picture();
    cache.add (older, "thumb");
    cache.add (newer, "thumb");
    cache.add (picture(), "");
    cache.add (juce::Image(), "null"); // ignored
    EXPECT_EQ (cache.getNumItems(), 3);
    EXPECT_TRUE (cache.find ("thumb") == newer);
    EXPECT_TRUE (cache.find ("").isNull());
    EXPECT_TRUE (cache.find ("Thumb").isNull());
    EXPECT_TRUE (cache.find ("null").isNull());
}

TEST_F (KeyedImageCacheTest, RemoveTakesEveryItemOfTheKey)
{
    cache.add (picture(), "k");
    cache.add (picture(), "other");
    cache.add (picture(), "k");
    cache.remove ("k");
    cache.remove ("");
    EXPECT_TRUE (cache.find ("k").isNull());
    EXPECT_FALSE (cache.find ("other").isNull());
    EXPECT_EQ (cache.getNumItems(), 1);
}

TEST_F (KeyedImageCacheTest, UnheldItemsExpireAfterFiveToSevenSecondsHeldOnesStay)
{
    auto held = picture();
    cache.add (held, "held");
    cache.add (picture(), "loose");
    EXPECT_TRUE (cache.isExpiryScheduled());

    runTimerFor (4000);
    EXPECT_FALSE (cache.find ("loose").isNull()); // 4 s: not yet
    {
        const auto lookedUp = cache.find ("loose");
    } // a lookup by key does not refresh
    runTimerFor (2000);
    EXPECT_TRUE (cache.find ("loose").isNull()); // 6 s: gone
    EXPECT_FALSE (cache.find ("held").isNull());

    // Once released, the held image lives from its last refresh for more than 5 s.
    held = juce::Image();
    runTimerFor (4000);
    EXPECT_EQ (cache.getNumItems(), 1);
    runTimerFor (2000);
    EXPECT_EQ (cache.getNumItems(), 0);
    EXPECT_FALSE (cache.isExpiryScheduled());
}

TEST_F (KeyedImageCacheTest, ClockThatGoesBackEndsItemsOnlyBeyondOneSecond)
{
    now = 500; // early after start: no spurious wrap
    cache.add (picture(), "early");
    now = 2500;
    cache.expireUnused();
    EXPECT_EQ (cache.getNumItems(), 1);

    now = 1600; // back by 900 ms: kept
    cache.expireUnused();
    EXPECT_EQ (cache.getNumItems(), 1);
    now = 0xfffff000u; // wrapped far: ended
    cache.add (picture(), "late");
    now = 100; // "early" (500) is 400 ms ahead: kept; "late" wrapped: ended
    cache.expireUnused();
    EXPECT_TRUE (cache.find ("late").isNull());
    EXPECT_FALSE (cache.find ("early").isNull());
}

TEST_F (KeyedImageCacheTest, MemoryImagesDecodeOnceAndRefreshOnUse)
{
    juce::MemoryOutputStream png;
    ASSERT_TRUE (SxPNGImageFormat().writeImageToStream (picture(), png));
    {
        const auto first = cache.fromMemory (png.getData(), (int)png.getDataSize());
        ASSERT_TRUE (first.isValid());
        EXPECT_TRUE (cache.fromMemory (png.getData(), (int)png.getDataSize()) == first);
        EXPECT_EQ (cache.getNumItems(), 1);
    }
    EXPECT_TRUE (cache.find ("").isNull());

    // Each use by address refreshes the item, so regular use keeps it alive.
    for (int i = 0; i < 4; ++i)
    {
        runTimerFor (4000);
        cache.fromMemory (png.getData(), (int)png.getDataSize());
    }
    EXPECT_EQ (cache.getNumItems(), 1);
    runTimerFor (6000); // unused: gone
    EXPECT_EQ (cache.getNumItems(), 0);
    EXPECT_TRUE (cache.fromMemory ("nope", 4).isNull());
}

// Artwork decoded while memory is short for its pixels (the icon of the alert that says memory ran
// short) is the null image, and nothing is kept: what shows it goes without, and the next call
// decodes it. The alert's icon threw std::bad_alloc out of its constructor and ended the program.
TEST_F (KeyedImageCacheTest, AnImageWithoutMemoryForItsPixelsIsNullAndDecodedByTheNextCall)
{
    juce::MemoryOutputStream png;
    ASSERT_TRUE (SxPNGImageFormat().writeImageToStream (juce::Image (juce::Image::ARGB, 64, 64, true), png));
    {
        const sxtest::PicturesShortOfMemory memoryShort (64 * 64 * 4);
        juce::Image image;
        EXPECT_NO_THROW (image = cache.fromMemory (png.getData(), (int)png.getDataSize()));
        EXPECT_TRUE (image.isNull());
        EXPECT_EQ (cache.getNumItems(), 0);
    }
    const auto image = cache.fromMemory (png.getData(), (int)png.getDataSize());
    EXPECT_EQ (image.getWidth(), 64);
    EXPECT_EQ (cache.getNumItems(), 1);
}
