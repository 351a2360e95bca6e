// Saves the disk refuses are told to the person: a project by its name, settings that cannot be
// kept once in a session, naming each file, however often their writers try again.
#include "FrameFixture.h"

#include "frame/GenericAppComponentLayers.h"
#include "platform/SettingsFiles.h"
#include "support/FileSizeLimit.h"
#include "ui/SxAlertComponent.h"

#include <cerrno>
#include <cstring>

using sxtest::FrameFixture;

namespace
{
class FailedSaves : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new GenericAppComponentLayers(); }
    GenericAppComponentLayers& layers() { return static_cast<GenericAppComponentLayers&> (*main); }

    std::vector<SxAlertComponent*> alerts()
    {
        std::vector<SxAlertComponent*> found;
        for (auto* child : main->getChildren())
            if (auto* alert = dynamic_cast<SxAlertComponent*> (child))
                found.push_back (alert);
        return found;
    }

    // Each alert shown, as "title: message".
    juce::StringArray alertTexts()
    {
        juce::StringArray shown;
        for (auto* alert : alerts())
            shown.add (sxtest::alertText (*alert));
        return shown;
    }

    // Changes the main settings and the colour history and saves both, on a disk with no room.
    void saveSettingsOnAFullDisk (int value)
    {
        sxtest::FileSizeLimit disk (0);
        ASSERT_TRUE (disk.isSet());
        main->getUserSettings()->setValue ("probe", value);
        EXPECT_TRUE (sx::saveSettings (*main->getUserSettings()).failed());
        SxPropertySet colours;
        colours.setInt ("totalColors", 1);
        colours.setInt ("ColorRed0", value);
        main->getColorHistory().loadFromPropertySet (colours); // saves the history's file
    }
};
} // namespace

TEST_F (FailedSaves, AProjectTheDiskCutsShortIsNamedInItsAlert)
{
    loadPhoto (40, 30, 40, 30);
    const auto project = folder.child ("trip.jhp");
    ASSERT_TRUE (project.replaceWithText ("the user's project"));
    bool saved = true;
    {
        sxtest::FileSizeLimit disk (256);
        ASSERT_TRUE (disk.isSet());
        saved = layers().saveProjectWithActivity (project);
    }
    EXPECT_FALSE (saved);
    ASSERT_TRUE (pumpUntil ([this] { return !alertTexts().isEmpty(); }));
    ASSERT_EQ (alertTexts().size(), 1);
    EXPECT_EQ (alertTexts()[0],
               "Cannot Save Project: The project could not be saved as \"trip.jhp\". Writing the "
               "file failed: " +
                   juce::String (std::strerror (EFBIG)));
    EXPECT_EQ (project.loadFileAsString(), "the user's project");
}

TEST_F (FailedSaves, SettingsThatCannotBeKeptAreToldOnceNamingEachFile)
{
    const auto settingsFile = main->getUserSettings()->getFile();
    const auto historyFile = main->getColorHistory().getSettingsFile();
    main->getUserSettings()->setValue ("probe", 1);
    ASSERT_TRUE (sx::saveSettings (*main->getUserSettings()).wasOk());
    main->getColorHistory().save();
    const auto oldSettings = settingsFile.loadFileAsString(), oldHistory = historyFile.loadFileAsString();
    ASSERT_TRUE (oldHistory.isNotEmpty());

    // Both fail before the message loop comes round: one alert names both.
    saveSettingsOnAFullDisk (2);
    ASSERT_TRUE (pumpUntil ([this] { return !alerts().empty(); }));
    const auto reason = juce::String (std::strerror (EFBIG));
    ASSERT_EQ (alertTexts().size(), 1);
    EXPECT_EQ (alertTexts()[0], "Settings Cannot Be Kept: The settings (\"" + settingsFile.getFileName() +
                                    "\") and the colour history (\"Color History.plist\") cannot be kept. "
                                    "Writing the file failed: " +
                                    reason + ". The files keep what was saved before.");
    EXPECT_EQ (settingsFile.loadFileAsString(), oldSettings);
    EXPECT_EQ (historyFile.loadFileAsString(), oldHistory);

    // Dismissed, and the saves fail again, and again after a while: nothing more is shown.
    ASSERT_TRUE (pumpUntil (
        [this]
        {
            const auto shown = alerts();
            if (!shown.empty())
                shown.front()->buttonClicked (nullptr); // taken once the sheet has dropped in
            return shown.empty();
        }));
    for (int value : {3, 4})
    {
        saveSettingsOnAFullDisk (value);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
    EXPECT_TRUE (alerts().empty());
    EXPECT_EQ (settingsFile.loadFileAsString(), oldSettings);
}

// The alert holds a few lines: one file is told alone, many are counted after the first few.
TEST (SettingsSaveNoticeText, NamesOneFileOrTheFirstFewAndCountsTheRest)
{
    std::vector<sx::SettingsSaveFailure> failures{
        {"the colour history", juce::File ("/s/Color History.plist"), "The folder \"/s\" does not exist."}};
    EXPECT_EQ (
        SettingsSaveNotice::describe (failures),
        "The colour history (\"Color History.plist\") cannot be kept. The folder \"/s\" does not exist. "
        "The file keeps what was saved before.");
    for (const char* name : {"b.plist", "c.plist", "d.plist", "e.plist"})
        failures.push_back ({"the settings", juce::File ("/s").getChildFile (name), "Other."});
    EXPECT_EQ (
        SettingsSaveNotice::describe (failures),
        "The colour history (\"Color History.plist\"), the settings (\"b.plist\"), the settings "
        "(\"c.plist\") and 2 more cannot be kept. The folder \"/s\" does not exist. The files keep what "
        "was saved before.");
}
