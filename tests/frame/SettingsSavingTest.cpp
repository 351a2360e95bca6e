// The main settings file on a disk that fills up: whichever save meets the full disk (one the
// program asks for, the delayed one after a change, the one at quit), the file keeps what it held,
// the values stay waiting, and the next save once there is room writes them.
#include "FrameFixture.h"

#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"

using sxtest::FrameFixture;

namespace
{
class SettingsOnAFullDisk : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        // A file on the disk to keep: what the program saved at the opening of a first photo.
        main->noteDocumentOpened (folder.child ("first.png"));
        old = file().loadFileAsString();
        ASSERT_TRUE (old.contains ("first.png"));
    }

    sx::SettingsFile& values() { return *main->getUserSettings(); }
    juce::File file() { return sx::paths::settingsFolder ("Brightwell").getChildFile ("Brightwell.plist"); }

    // The value the settings file on the disk holds under the key.
    juce::String savedValue (const juce::String& key)
    {
        juce::PropertiesFile::Options options;
        return sx::SettingsFile (file(), options).getValue (key);
    }

    juce::String old;
};

// Room for nothing, and room for the first few lines of the new file: the framework's own writer
// took the second for a whole file.
constexpr int64_t kFullDiskLevels[] = {0, 100};
} // namespace

TEST_F (SettingsOnAFullDisk, AnExplicitSaveKeepsTheOldFileAndTheNextSaveWritesTheValues)
{
    const auto second = folder.child ("second.png");
    for (const auto level : kFullDiskLevels)
    {
        SCOPED_TRACE ("room for " + std::to_string (level) + " bytes");
        sxtest::LogCapture log;
        {
            sxtest::FileSizeLimit disk (level);
            ASSERT_TRUE (disk.isSet());
            main->noteDocumentOpened (second); // saves the settings at once
        }
        EXPECT_EQ (file().loadFileAsString(), old);
        EXPECT_TRUE (values().needsToBeSaved());
        EXPECT_EQ (values().getValue ("ImagePath"), second.getFullPathName());
        EXPECT_TRUE (log.mentions ("\"Brightwell.plist\" could not be saved"));
    }

    main->noteDocumentOpened (second);
    EXPECT_EQ (savedValue ("ImagePath"), second.getFullPathName());
    EXPECT_FALSE (values().needsToBeSaved());
}

TEST_F (SettingsOnAFullDisk, TheDelayedSaveKeepsTheOldFileAndTheSaveAtQuitWritesTheValues)
{
    const auto chosen = folder.child ("chosen").getFullPathName();
    {
        sxtest::LogCapture log;
        sxtest::FileSizeLimit disk (100);
        ASSERT_TRUE (disk.isSet());
        values().setValue ("LastDirectoryForSave", chosen); // a change no save follows at once
        // The delayed save has been tried: it said so, or (the fault) wrote over the file.
        EXPECT_TRUE (pumpUntil (
            [&] {
                return log.mentions ("\"Brightwell.plist\" could not be saved") ||
                       file().loadFileAsString() != old;
            }));
    }
    EXPECT_EQ (file().loadFileAsString(), old);
    EXPECT_TRUE (values().needsToBeSaved());

    main.reset(); // quit
    EXPECT_EQ (savedValue ("LastDirectoryForSave"), chosen);
}

TEST_F (SettingsOnAFullDisk, QuittingKeepsTheOldFile)
{
    values().setValue ("LastDirectoryForSave", folder.child ("chosen").getFullPathName());
    {
        sxtest::FileSizeLimit disk (100);
        ASSERT_TRUE (disk.isSet());
        main.reset();
    }
    EXPECT_EQ (file().loadFileAsString(), old);
}
