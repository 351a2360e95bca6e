// Names that cannot be opened, as a launch and later launches hand them to the running copy: each
// launch's failures are told in one alert, and failures arriving while it shows join it at once,
// however many arrive; a good photo among them opens once the alert has been closed.
#include "ProductWindowFixture.h"
#include "frame/OrvixMainWindow.h"
#include "platform/SingleInstance.h"
#include "support/PhotoFixtures.h"
#include "ui/SxAlertComponent.h"

namespace
{
class OpenFailureAlert : public sxtest::ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        useOwnRuntimeFolder();
    }

    // Paths of count files that do not exist, named <stem>-0000.png and on.
    std::vector<juce::String> missingNames (const juce::String& stem, int count) const
    {
        std::vector<juce::String> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back (
                folder.child (stem + "-" + juce::String (i).paddedLeft ('0', 4) + ".png").getFullPathName());
        return paths;
    }

    // Claims this test's copy ("primary"), or hands the paths to the copy that runs.
    static std::unique_ptr<sx::SingleInstance> claim (const std::vector<juce::String>& paths,
                                                      sx::SingleInstance::Outcome& outcome)
    {
        juce::String problem;
        return sx::SingleInstance::claim ("SxOpenFailureAlertTest", paths, outcome, problem);
    }

    juce::String shownTitles() const
    {
        juce::StringArray titles;
        for (auto* alert : shownAlerts())
            titles.add (alert->getTitle() + ": " + alert->getMessage());
        return "shown: " + titles.joinIntoString (" | ");
    }

    // Clicks OK on the alert shown last and waits until no alert is left unanswered.
    bool clickOkAndWaitUntilNoAlertIsLeft()
    {
        if (shownAlerts().empty())
            return false;
        // Clicked again, as a person would, when a sheet still sliding in took no click; the sheet
        // then slides away in its own time: what counts is that none is shown unanswered.
        return sxtest::retryUntil (
            [this]
            {
                const auto alerts = shownAlerts();
                if (alerts.empty())
                    return;
                for (auto* child : alerts.back()->getChildren())
                    if (auto* button = dynamic_cast<juce::Button*> (child);
                        button != nullptr && button->getName() == "sxAlertDoneButton")
                        button->triggerClick();
            },
            [this] { return shownAlerts().empty(); });
    }

    // Waits until the sheet has dropped in and rests (for a screenshot); false when it went.
    bool waitUntilAtRest (SxAlertComponent* alert)
    {
        juce::Component::SafePointer<SxAlertComponent> sheet (alert);
        return pumpUntil ([&] { return sheet == nullptr || !sheet->animator.isAnimating (sheet); }) &&
               sheet != nullptr;
    }
};
} // namespace

TEST_F (OpenFailureAlert, ALaunchsNamesThatCannotOpenAreToldInOneAlertThatOneClickDismisses)
{
    // A name that is not UTF-8 is told of first; it joins the same alert.
    GenericApplication::setLaunchState (nullptr, missingNames ("missing", 30),
                                        {folder.get().getFullPathName() + "/ov\\xc0\\x80.jpg"});
    ASSERT_NE (startApplication(), nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return !shownAlerts().empty(); }));
    pump (300);
    const auto alerts = shownAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getTitle(), "Cannot Open Files");
    EXPECT_EQ (alerts[0]->getMessage(),
               "31 files could not be opened:\n\"ov\\xc0\\x80.jpg\", \"missing-0000.png\", "
               "\"missing-0001.png\", \"missing-0002.png\", \"missing-0003.png\" and 26 more.");
    screenshot ("open-failures-launch");
    EXPECT_TRUE (clickOkAndWaitUntilNoAlertIsLeft()) << shownTitles();

    // The next failure, after the alert has gone, is an alert of its own in its own words.
    app->openPaths ({folder.child ("later.png").getFullPathName()});
    ASSERT_EQ (shownAlerts().size(), 1u);
    EXPECT_EQ (shownAlerts()[0]->getTitle(), "Cannot Open Photo");
    EXPECT_EQ (shownAlerts()[0]->getMessage(), "The file \"later.png\" does not exist.");
}

TEST_F (OpenFailureAlert, HandOversWhileTheAlertShowsJoinItAndAGoodPhotoAmongThemOpens)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    ASSERT_EQ (outcome, sx::SingleInstance::Outcome::primary);
    GenericApplication::setLaunchState (std::move (primary), missingNames ("first", 3));
    auto* main = startApplication();
    ASSERT_NE (main, nullptr);
    ASSERT_TRUE (pumpUntil ([this] { return !shownAlerts().empty(); }));
    EXPECT_EQ (
        shownAlerts()[0]->getMessage(),
        "3 files could not be opened:\n\"first-0000.png\", \"first-0001.png\" and \"first-0002.png\".");

    // A flood of later launches, each with many names: still the one alert, which counts them all.
    for (int launch = 0; launch < 8; ++launch)
    {
        claim (missingNames ("later" + juce::String (launch), 256), outcome);
        ASSERT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    }
    const juce::String flooded = "2051 files could not be opened:\n\"first-0000.png\"";
    ASSERT_TRUE (pumpUntil (
        [&] { return shownAlerts().size() != 1 || shownAlerts()[0]->getMessage().startsWith (flooded); }));
    ASSERT_EQ (shownAlerts().size(), 1u);

    // A launch with a good photo between two missing names: the missing ones join the alert at
    // once; the photo does not open behind it, and opens once OK has closed it.
    const auto photo = folder.child ("good.png");
    sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (320, 240, 10, 200, 30)));
    claim ({folder.child ("gone-a.png").getFullPathName(), photo.getFullPathName(),
            folder.child ("gone-b.png").getFullPathName()},
           outcome);
    ASSERT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    const juce::String all = "2053 files could not be opened:\n\"first-0000.png\", \"first-0001.png\", "
                             "\"first-0002.png\", \"later0-0000.png\", \"later0-0001.png\" and 2048 more.";
    ASSERT_TRUE (
        pumpUntil ([&] { return shownAlerts().size() != 1 || shownAlerts()[0]->getMessage() == all; }))
        << shownTitles();
    ASSERT_EQ (shownAlerts().size(), 1u) << shownTitles();
    // The launch's names were taken in order: the photo's turn came before the last name joined.
    EXPECT_EQ (main->getOriginalImage(), nullptr) << "the photo opened behind the alert";
    screenshot ("open-failures-flood");
    EXPECT_TRUE (clickOkAndWaitUntilNoAlertIsLeft()) << shownTitles();
    ASSERT_TRUE (pumpUntil ([&] { return main->getOriginalImage() != nullptr; })) << "the photo never opened";
    EXPECT_EQ (main->getOriginalImage()->width, 320);
    EXPECT_EQ (main->getUserSettings()->getValue ("ImagePath"), photo.getFullPathName());
    ASSERT_TRUE (waitForRender (*main));
    EXPECT_TRUE (shownAlerts().empty()) << shownTitles();
}

TEST_F (OpenFailureAlert, AGoodPhotoBesideANameTooLongToHandOverOpensAndTheNameIsTold)
{
    sx::SingleInstance::Outcome outcome;
    auto primary = claim ({}, outcome);
    ASSERT_EQ (outcome, sx::SingleInstance::Outcome::primary);
    GenericApplication::setLaunchState (std::move (primary), {});
    auto* main = startApplication();
    ASSERT_NE (main, nullptr);

    const auto photo = folder.child ("good.jpg");
    sxtest::writeBytes (photo, sxtest::makePng (sxtest::flatPicture (320, 240, 10, 200, 30)));
    const auto longName = juce::String::repeatedString ("n", 20000) + ".jpg";
    claim ({photo.getFullPathName(), folder.child (longName).getFullPathName()}, outcome);
    ASSERT_EQ (outcome, sx::SingleInstance::Outcome::handedOver);
    // The name is told first (the photo's turn comes in the same step), and the photo waits until
    // its alert has been closed.
    ASSERT_TRUE (pumpUntil ([&] { return !shownAlerts().empty(); }));
    EXPECT_EQ (main->getOriginalImage(), nullptr) << "the photo opened behind the alert";

    const auto alerts = shownAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0]->getTitle(), "Cannot Open Photo");
    const auto message = alerts[0]->getMessage();
    EXPECT_TRUE (message.startsWith ("The file name \"nnnn")) << message;
    EXPECT_TRUE (message.contains (juce::String::fromUTF8 ("nnn\xe2\x80\xa6nnn"))) << message;
    EXPECT_TRUE (message.contains ("n.jpg\" is too long")) << message;
    EXPECT_TRUE (SxAlertComponent::messageShowsWhole (message)) << message;
    ASSERT_TRUE (waitUntilAtRest (alerts[0]));
    screenshot ("open-failure-overlong-hand-over");
    EXPECT_TRUE (clickOkAndWaitUntilNoAlertIsLeft()) << shownTitles();
    ASSERT_TRUE (pumpUntil ([&] { return main->getOriginalImage() != nullptr; })) << "the photo never opened";
    EXPECT_EQ (main->getOriginalImage()->width, 320);
    EXPECT_EQ (main->getUserSettings()->getValue ("ImagePath"), photo.getFullPathName());
}

TEST_F (OpenFailureAlert, AVeryLongNameIsShortenedInTheMiddleSoTheReasonShows)
{
    ASSERT_NE (startApplication(), nullptr);
    app->getMainWindow()->setSize (1024, 660);
    const auto name = juce::String::repeatedString ("long", 1000) + ".png";
    app->openPaths ({folder.child (name).getFullPathName()});
    ASSERT_TRUE (pumpUntil ([this] { return !shownAlerts().empty(); }));
    const auto alerts = shownAlerts();
    ASSERT_EQ (alerts.size(), 1u);
    ASSERT_TRUE (waitUntilAtRest (alerts[0]));
    const auto message = alerts[0]->getMessage();
    EXPECT_TRUE (SxAlertComponent::messageShowsWhole (message)) << message;
    EXPECT_TRUE (message.startsWith ("The file name \"longlong")) << message;
    EXPECT_TRUE (message.contains (juce::String::fromUTF8 ("\xe2\x80\xa6"))) << message;
    // The system's reason: a name of 4,004 bytes is longer than a file's name may be.
    EXPECT_TRUE (message.endsWith ("long.png\" is too long for the name of a file, so it cannot be opened."))
        << message;
    screenshot ("open-failure-long-name");
    EXPECT_TRUE (clickOkAndWaitUntilNoAlertIsLeft()) << shownTitles();
}
