#include "platform/UserSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

TEST (UserSettings, FileStoreKeepsValuesAcrossInstances)
{
    sxtest::TempFolder folder;
    const auto file = folder.child ("UserDefaults.xml");
    {
        sx::PropertiesFileSettingsStore store (file);
        store.setValue ("LastDirectory", "/home/someone/Pictures");
        store.flush();
    }
    sx::PropertiesFileSettingsStore again (file);
    EXPECT_EQ (again.getValue ("LastDirectory"), "/home/someone/Pictures");
    EXPECT_EQ (again.getValue ("NotThere"), "");
}
