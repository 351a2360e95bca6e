// Damaged settings files are kept aside and told as "Settings Reset": those start-up finds (the
// remembered folders and choices among them) once start-up is complete, those found later (a list
// read on a worker) at once.
#include "FrameFixture.h"
#include "platform/SettingsFiles.h"

#include <thread>

using sxtest::FrameFixture;

namespace
{
// A product whose settings files are damaged before it starts.
class DamagedSettingsProduct : public GenericAppComponent
{
public:
    juce::String getApplicationName() override { return "Damaged Board"; }
};

class SettingsDamage : public FrameFixture
{
protected:
    GenericAppComponent* createComponent() override { return new DamagedSettingsProduct(); }

    void SetUp() override
    {
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        const auto settings = sx::paths::settingsFolder ("Damaged Board");
        ASSERT_TRUE (settings.createDirectory());
        ASSERT_TRUE (settings.getChildFile ("UserDefaults.xml")
                         .replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"LastDirec"));
        ASSERT_TRUE (settings.getChildFile ("Damaged Board.plist").replaceWithText ("no settings at all"));
        FrameFixture::SetUp();
    }
};

juce::StringArray settingsDamageAlerts (GenericAppComponent& main)
{
    juce::StringArray shown;
    for (auto* child : main.getChildren())
        if (auto* alert = dynamic_cast<SxAlertComponent*> (child); alert != nullptr && !alert->dismissed)
            shown.add (sxtest::alertText (*alert));
    return shown;
}
} // namespace

TEST_F (SettingsDamage, StartUpsFindsAreToldOnceItIsCompleteAndLaterOnesAtOnce)
{
    const auto mainFile = main->getUserSettings()->getFile();
    const auto defaults = mainFile.getSiblingFile ("UserDefaults.xml");
    EXPECT_TRUE (settingsDamageAlerts (*main).isEmpty()) << "start-up tells nothing until it is complete";

    main->tellStartUpProblems();
    ASSERT_TRUE (pumpUntil ([&] { return settingsDamageAlerts (*main).size() >= 2; }));
    auto shown = settingsDamageAlerts (*main);
    ASSERT_EQ (shown.size(), 2) << shown.joinIntoString ("\n");
    shown.sort (false);
    EXPECT_TRUE (shown[0].startsWith ("Settings Reset: The settings file \"Damaged Board.plist\"")) << shown[0];
    EXPECT_TRUE (shown[1].startsWith ("Settings Reset: The settings file \"UserDefaults.xml\" could not be read ("))
        << shown[1];
    EXPECT_TRUE (shown[1].endsWith ("The damaged file was kept as \"UserDefaults.xml.damaged\".")) << shown[1];
    EXPECT_TRUE (defaults.getSiblingFile ("UserDefaults.xml.damaged").existsAsFile());

    // Found later, on another thread: told without waiting for anything else.
    const auto later = mainFile.getSiblingFile ("later.plist");
    ASSERT_TRUE (later.replaceWithText ("<PROPERTIES><VALUE"));
    std::thread ([later] { sx::guardSettingsFile (later); }).join();
    ASSERT_TRUE (pumpUntil ([&] { return settingsDamageAlerts (*main).size() == 3; }))
        << settingsDamageAlerts (*main).joinIntoString ("\n");
    EXPECT_TRUE (settingsDamageAlerts (*main).joinIntoString ("\n").contains (
        "Settings Reset: The settings file \"later.plist\" could not be read"));
}
