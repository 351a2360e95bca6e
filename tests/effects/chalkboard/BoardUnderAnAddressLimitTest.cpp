// A board of more objects than the address space left under a limit holds (`ulimit -v`): the
// board is painted and the objects that fit are drawn on it, and the render tells that some were
// left out, where the objects' masks took the room and the board itself then could not be painted
// ("The picture could not be rendered"). In a process of its own under a limit.
#include "BoardRenderFixtures.h"
#include "platform/AddressSpaceRoom.h"
#include "support/AddressLimitTests.h"
#include "support/MappedBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/resource.h>

namespace
{
// The effect, its render's failure read as the pass reads it.
struct BoardWithItsFailure : ChalkboardEffect
{
    juce::String failure() const { return renderFailure; }
};

struct BoardUnderAnAddressLimit : BoardRenders
{
    int renderUnderALimit();
};
} // namespace

int BoardUnderAnAddressLimit::renderUnderALimit()
{
    // A 1600 x 1200 board (its picture 7.7 MB) with 30 objects nearly as large, whose masks
    // (about 3.8 MB each) do not all fit in the 48 MB left beside the window's room.
    photos.working.reset (drawingPicture (1600, 1200));
    board.size = {1600.0f, 1200.0f};
    BoardWithItsFailure effect;
    setUpEffect (effect);
    effect.setSourceImage (photos.working.get(), false);
    effect.deleteAllItems();
    constexpr int kObjects = 30;
    for (int i = 0; i < kObjects; ++i)
    {
        auto* item = new SxChalkboardFunItem();
        item->picture.reset (drawingPicture (150, 110));
        item->scale = {1400.0f, 1000.0f};
        item->center = {800.0f + static_cast<float> (i), 600.0f};
        item->delegate = &board;
        item->shadingTextureFileName = "tooth";
        effect.addItem (item);
        item->refresh();
    }
    const rlim_t limit = sxtest::mappedBytesNow() + sx::kAddressSpaceKeptForTheWindow + (rlim_t (48) << 20);
    const rlimit cap{limit, limit};
    setrlimit (RLIMIT_AS, &cap);
    auto context = contextFor (*photos.working, false);
    effect.invalidate (true);
    SxImageRgbaBytes* drawn = nullptr;
    try
    {
        drawn = effect.applyEffect (context);
    }
    catch (const std::bad_alloc&)
    {
        std::fputs ("the picture could not be rendered\n", stderr);
        return 2;
    }
    int withMasks = 0;
    for (auto* item : effect.getItems())
        if (auto* chalk = dynamic_cast<SxChalkboardFunItem*> (item); chalk != nullptr && chalk->chalkMask)
            ++withMasks;
    if (drawn == nullptr || withMasks == 0 || withMasks == kObjects)
    {
        std::fprintf (stderr, "%d of %d objects drawn\n", withMasks, kObjects);
        return 3;
    }
    if (!effect.failure().startsWith ("Some objects on the board could not be drawn"))
    {
        std::fprintf (stderr, "told: %s\n", effect.failure().toRawUTF8());
        return 4;
    }
    std::fputs ("the board is drawn with the objects that fit\n", stderr);
    return 0;
}

TEST_F (BoardUnderAnAddressLimit, TheBoardIsPaintedAndTheObjectsThatFitAreDrawn)
{
    if (sxtest::sanitizerReservesAddressSpace())
        GTEST_SKIP() << sxtest::kAddressLimitSkipped;
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (std::_Exit (renderUnderALimit()), ::testing::ExitedWithCode (0),
                 "the board is drawn with the objects that fit");
}
