// The plug-in hand-off in the window of a test product with the plug-in launch switch on, started
// as a host's plug-in starts it: a host's image file (RGB, a selection of nothing) is read and
// removed, edited, and Apply gives the host back its own pixels where it selected nothing, then
// writes the completion marker.
#include "ProductWindowFixture.h"
#include "frame/GenericAppDocument.h"
#include "frame/HostHandOff.h"
#include "imaging/SxImageRgbaBytes.h"
#include "support/HandOffFixtures.h"

namespace
{
using HandOff = sxtest::ProductWindowFixture;
} // namespace

TEST_F (HandOff, ApplyGivesBackThePhotoWhereNothingWasSelectedAndWritesTheMarkerLast)
{
    // A 64 x 48 RGB picture with padded rows and a selection block of all 0 (nothing selected).
    sxtest::HandOffImage host;
    host.category = "Chalk";
    host.right = 64;
    host.bottom = 48;
    host.rowBytes = 64 * 3 + 4;
    host.pixels.assign (static_cast<size_t> (48 * host.rowBytes), 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c)
                host.pixels[static_cast<size_t> (y * host.rowBytes + x * 3 + c)] =
                    static_cast<uint8_t> ((x * 4 + y * 5 + c * 60) % 256);
    host.hasMask = 1;
    host.maskRowBytes = 64;
    host.mask.assign (64 * 48, 0);
    const auto folder = handOffFolder();
    const auto imageFile = folder.getChildFile (".OrvixImg.dat");
    const auto bytes = sxtest::handOffImageBytes (host);
    ASSERT_TRUE (imageFile.replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (folder.getChildFile (".OrvixFlag.dat").create());

    auto* main = dynamic_cast<sxtest::ApplyRecordingComponent*> (
        startAsHostsEditor (std::make_unique<sxtest::PluginLaunchApp>()));
    ASSERT_NE (main, nullptr);
    EXPECT_TRUE (main->isHost (2));

    // The image is read 325 ms after start-up and removed from the folder.
    ASSERT_TRUE (pumpUntil ([&] { return main->getOriginalImage() != nullptr; }));
    EXPECT_FALSE (imageFile.exists());
    EXPECT_EQ (main->getOriginalImage()->width, 64);
    ASSERT_TRUE (pumpUntil ([&] { return !main->isBusy() && main->getDocument()->getImage() != nullptr; }));

    main->savePhoto(); // Apply
    ASSERT_EQ (main->quits, 1);

    HostDataFile back (imageFile, "rb");
    EXPECT_EQ (back.readString(), "Slatecraft");
    const auto action = back.readString();
    EXPECT_TRUE (action.startsWith ("<?xml")) << action.substring (0, 80);
    EXPECT_TRUE (action.contains ("EffectName"));
    const auto block = back.readBytes (back.readInt32());
    EXPECT_TRUE (back.isGood());
    EXPECT_EQ (back.remaining(), 0);
    EXPECT_EQ (block, juce::MemoryBlock (host.pixels.data(), host.pixels.size())); // the photo, padding 0

    juce::MemoryBlock marker;
    folder.getChildFile (".OrvixData.dat").loadFileAsData (marker);
    const uint8_t expected[] = {0x20, 0, 0, 0};
    EXPECT_EQ (marker, juce::MemoryBlock (expected, 4));
}
