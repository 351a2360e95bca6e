// The bookkeeping behind a quit that waits for the saves the person asked for: a quit asked for
// while saves are under way is kept, whatever number of times it is asked, and carried out once,
// after the last save has ended (a save ended by hand and then let go counts once); with no save
// under way it is not kept, and the caller quits at once.
#include "platform/SavesUnderWay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

TEST (SavesUnderWay, AQuitWaitsForTheLastSaveAndIsCarriedOutOnceAfterIt)
{
    const juce::ScopedJuceInitialiser_GUI messageLoop;
    int quits = 0;
    const auto quit = [&quits] { ++quits; };
    EXPECT_FALSE (sx::quitWaitsForSaves (quit)) << "a quit with no save under way was kept";

    // A project saved after its dialog: the save asked for, and the save itself inside it.
    auto asked = std::make_unique<sx::SaveUnderWay>();
    auto saving = std::make_unique<sx::SaveUnderWay>();
    EXPECT_TRUE (sx::quitWaitsForSaves (quit));
    EXPECT_TRUE (sx::quitWaitsForSaves (quit)) << "a quit asked again did not wait";
    EXPECT_TRUE (sx::quitIsWaiting());
    saving->end();
    saving.reset();
    ASSERT_TRUE (sxtest::deliverPostedMessages());
    EXPECT_EQ (quits, 0) << "the quit came before the last save had ended";
    EXPECT_EQ (sx::savesUnderWay(), 1);

    asked.reset();
    ASSERT_TRUE (sxtest::deliverPostedMessages());
    EXPECT_EQ (quits, 1) << "the quit was not carried out once after the last save";
    EXPECT_FALSE (sx::quitIsWaiting());
    EXPECT_EQ (sx::savesUnderWay(), 0);
    EXPECT_FALSE (sx::quitWaitsForSaves (quit)) << "a quit once the saves were over was kept";
}

// A save that could not be written, and said so, lets the quit kept meanwhile go: the person reads
// the message, keeps the work, and quits again.
TEST (SavesUnderWay, ASaveThatFailedLetsTheQuitKeptGo)
{
    const juce::ScopedJuceInitialiser_GUI messageLoop;
    int quits = 0;
    const auto quit = [&quits] { ++quits; };
    {
        sx::SaveUnderWay saving;
        EXPECT_TRUE (sx::quitWaitsForSaves (quit));
        saving.fail();
    }
    ASSERT_TRUE (sxtest::deliverPostedMessages());
    EXPECT_EQ (quits, 0) << "the quit was carried out over the failure";
    EXPECT_EQ (sx::savesUnderWay(), 0);
    EXPECT_FALSE (sx::quitWaitsForSaves (quit)) << "a quit asked again was kept";
}
