// The effect's artwork read from a resource pack file, through the same adapter the program uses.
#include "support/TempFolder.h"
#include "effects/chalkboard/ChalkResources.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePack.h"
#include "imaging/ResourcePackWriter.h"

#include <gtest/gtest.h>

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
