// The pack the build generates, read the way the program reads it (found beside the executable):
// the groups the effect and the image lists ask for, their sizes, and properties of the artwork
// that the effect relies on (textures tile, the first smudge is the mildest).
#include "imaging/ResourcePack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// These strings are lookup keys and must match the pack letter for letter. The edges group joins
// its words with an underscore where the other three use a hyphen.
const char* const textures = "Chalkboard-Textures2";
const char* const smudges = "Chalkboard-Smudges";
const char* const edges = "Chalkboard_Edges";
const char* const funStuff = "Chalkboard-Fun Stuff";

// Takes ownership of the image it is given and hands it back through release() when it goes out of
// scope. A null image leaves p null, and the measuring methods dereference p unchecked, so each
// test asserts p before it measures.
struct GreyPlane
{
    std::unique_ptr<SxImageAlphaByte, void (*) (SxImageAlphaByte*)> p{nullptr, [] (SxImageAlphaByte* i)
                                                                      { i->release(); }};
    explicit GreyPlane (SxImageAlphaByte* image) { p.reset (image); }
    double mean() const
    {
        // Summed as double over the flat pixel array, so the result is a grey level from 0 to 255.
        // An image without pixels would divide zero by zero.
        double sum = 0;
        for (size_t i = 0; i < p->pixelCount(); ++i)
            sum += p->pixels[i];
        return sum / static_cast<double> (p->pixelCount());
    }
    // Mean absolute difference between column a and column b.
    double columnStep (int a, int b) const
    {
        // The result is in grey levels per row: columns holding 10, 20 and 13, 18 differ by 3 and
        // 2, which gives 2.5.
        double sum = 0;
        for (int y = 0; y < p->height; ++y)
            sum += std::abs (p->get (a, y) - p->get (b, y));
        return sum / p->height;
    }
    double rowStep (int a, int b) const
    {
        // The same measure turned by a quarter: two rows compared pixel by pixel across the width.
        double sum = 0;
        for (int x = 0; x < p->width; ++x)
            sum += std::abs (p->get (x, a) - p->get (x, b));
        return sum / p->width;
    }
};
} // namespace

// The threads race for a first use only if nothing in the process has read the pack before, so
// this test has to run ahead of the others here.
TEST (GeneratedPack, FirstUseFromManyThreadsSeesOneIndex)
{
    std::atomic<int> ready{0};
    std::vector<int> counts (8, -1);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < counts.size(); ++i)
        threads.emplace_back (
            [&, i]
            {
                // Each thread reports in and then spins until all eight have, so that the calls
                // below start as close together as possible.
                ready++;
                while (ready.load() < static_cast<int> (counts.size()))
                    std::this_thread::yield();
                // Each thread writes only its own slot of a vector that is not resized meanwhile,
                // so no lock is needed.
                counts[i] = getResourceGroupCount (textures);
            });
    for (auto& t : threads)
        t.join();
    for (int c : counts)
        EXPECT_EQ (c, counts.front());
    // Equal counts alone would also pass if every thread had found nothing; the floor of six rules
    // that out.
    EXPECT_GE (counts.front(), 6) << "pack looked for at " << sx::resourcePackFile().getFullPathName();
}

TEST (GeneratedPack, ThumbnailGroupsListTheFullGroupsNamesInOrder)
{
    const struct
    {
        const char *group, *thumbnails;
        int atLeast;
    } groups[] = {{textures, "Chalkboard-Thumbnail_Textures2", 6},
                  {smudges, "Chalkboard-Thumbnail_Smudges", 4},
                  {funStuff, "Chalkboard-Thumbnail_Fun Stuff", 16}};
    for (const auto& g : groups)
    {
        const auto names = getResourceGroupNames (g.group, false);
        EXPECT_GE (static_cast<int> (names.size()), g.atLeast) << g.group;
        // Compared as whole lists, so a thumbnail that is missing, extra or out of place fails.
        EXPECT_EQ (getResourceGroupNames (g.thumbnails, false), names) << g.thumbnails;
        for (const auto& n : getResourceGroupNames (g.thumbnails, false))
        {
            const auto thumb = loadResourceImage (g.thumbnails, n);
            EXPECT_GE (thumb.getWidth(), 130) << n;
            EXPECT_EQ (thumb.getWidth(), thumb.getHeight()) << n;
        }
    }
    // With true the names carry their extension. The order is the pack's own, not alphabetical,
    // since edge-round comes before edge-01b.
    EXPECT_EQ (getResourceGroupNames (edges, true),
               (std::vector<juce::String>{"edge-round.png", "edge-01b.png"}));
}

TEST (GeneratedPack, TexturesAreLargeSeamlessTilesOfChalk)
{
    for (const auto& name : getResourceGroupNames (textures, false))
    {
        const GreyPlane t (loadResourceAlphaImage (textures, name));
        ASSERT_NE (t.p, nullptr) << name;
        EXPECT_GE (t.p->width, 1024) << name;
        EXPECT_EQ (t.p->width, t.p->height) << name;
        // Bright chalk with dark gaps, not a flat field.
        EXPECT_GT (t.mean(), 60.0) << name;
        EXPECT_LT (t.mean(), 215.0) << name;
        // Wrapping from the last column or row to the first is no larger a step than between
        // neighbours inside (unrelated columns differ about three times as much).
        const int w = t.p->width, h = t.p->height;
        // The yardstick averages one pair of columns and one pair of rows at the middle. With an
        // inside step of 10 the seam may reach 16, while unrelated columns would differ by about
        // 30. The added 2.0 leaves room when the inside step is close to zero.
        const double inside = 0.5 * (t.columnStep (w / 2 - 1, w / 2) + t.rowStep (h / 2 - 1, h / 2));
        EXPECT_LT (t.columnStep (w - 1, 0), 1.4 * inside + 2.0) << name;
        EXPECT_LT (t.rowStep (h - 1, 0), 1.4 * inside + 2.0) << name;
    }
}

TEST (GeneratedPack, SmudgesAreDarkHazeWithTheMildestFirst)
{
    const auto names = getResourceGroupNames (smudges, false);
    // With no names the loop would check nothing and min_element would return begin, so the test
    // would pass on an empty group.
    ASSERT_FALSE (names.empty());
    std::vector<double> means;
    for (const auto& name : names)
    {
        const GreyPlane s (loadResourceAlphaImage (smudges, name));
        ASSERT_NE (s.p, nullptr) << name;
        EXPECT_GE (s.p->width, 1024) << name;
        EXPECT_LT (s.p->height, s.p->width) << name;
        means.push_back (s.mean());
        EXPECT_LT (means.back(), 128.0) << name; // mostly clean board
    }
    // min_element returns the first of equal values, so a later smudge as mild as the first is
    // still accepted.
    EXPECT_EQ (std::min_element (means.begin(), means.end()), means.begin());
}

TEST (GeneratedPack, EdgeMasksKeepTheMiddleAndCutTheBorder)
{
    for (const char* name : {"edge-round", "edge-01b"})
    {
        const GreyPlane m (loadResourceAlphaImage (edges, name));
        ASSERT_NE (m.p, nullptr) << name;
        const int w = m.p->width, h = m.p->height;
        EXPECT_GE (w, 512) << name;
        // Full white at the centre keeps the board, and zero at a corner and halfway down the
        // right side cuts it, so a mask that darkens its corners alone fails.
        EXPECT_EQ (m.p->get (w / 2, h / 2), 255) << name;
        EXPECT_EQ (m.p->get (0, 0), 0) << name;
        EXPECT_EQ (m.p->get (w - 1, h / 2), 0) << name;
    }
}

TEST (GeneratedPack, ClipArtIsLightOnTransparency)
{
    for (const auto& name : getResourceGroupNames (funStuff, false))
    {
        const auto image = loadResourceImage (funStuff, name);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_TRUE (image.hasAlphaChannel()) << name;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << name;
        // The same picture is loaded a second time as a single grey plane, because the mean is
        // taken over that and not over the colour image.
        const GreyPlane grey (loadResourceAlphaImage (funStuff, name));
        // Enough drawn area to outline, but no more than a fraction of the picture.
        EXPECT_GT (grey.mean(), 8.0) << name;
        EXPECT_LT (grey.mean(), 128.0) << name;
    }
}

TEST (GeneratedPack, RawItemReadsAgreeAndLeaveOutputsAloneOnAMiss)
{
    std::unique_ptr<char[]> data;
    int size = -1;
    ASSERT_TRUE (readResourceData (edges, "edge-round", data, size));
    ASSERT_GT (size, 8);
    EXPECT_EQ (std::memcmp (data.get(), "\x89PNG", 4), 0);
    juce::MemoryBlock block;
    // The name is found with its extension as well as without, and both reads must give the same
    // bytes.
    ASSERT_TRUE (loadResourceBlock (edges, "edge-round.png", block));
    EXPECT_EQ (block, juce::MemoryBlock (data.get(), static_cast<size_t> (size)));

    // The address is kept because equal contents would not show whether a miss had replaced the
    // buffer.
    char* const before = data.get();
    // The extension is matched by case, so this spelling is a miss although the item exists.
    EXPECT_FALSE (readResourceData (edges, "edge-round.PNG", data, size));
    EXPECT_EQ (data.get(), before);
    EXPECT_FALSE (loadResourceBlock (edges, "missing", block));
    EXPECT_EQ (block.getSize(), static_cast<size_t> (size));
    EXPECT_EQ (loadResourceRgbaImage (edges, "missing"), nullptr);
}
