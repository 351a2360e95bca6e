// Settings files opened with settingsFileOptions on a disk that fills up: whether the save is one
// the program asks for, the delayed one after a change or the last one, the file keeps what it
// held, no temporary file is left, the values wait (the framework's own writer is out of reach),
// and the next save once there is room writes them all.
#include "platform/AppPaths.h"
#include "platform/SettingsAutoSave.h"
#include "platform/SettingsFiles.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
class SettingsSaving : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data"));
        // The size of the whole new file, from a spare file with the same values.
        auto spare = std::make_unique<sx::SettingsFile> (sx::settingsFileOptions ("Spare", "Board"));
        spare->setValue ("LastDirectory", "/old");
        change (*spare);
        ASSERT_TRUE (sx::saveSettings (*spare).wasOk());
        wholeSize = spare->getFile().getSize();
        ASSERT_TRUE (spare->getFile().deleteFile());

        reopen();
        settings->setValue ("LastDirectory", "/old");
        ASSERT_TRUE (sx::saveSettings (*settings).wasOk());
        old = file().loadFileAsString();
    }
    void TearDown() override
    {
        settings.reset();
        sx::paths::clearOverrideRoots();
    }

    // The settings as a new run reads them from the disk.
    void reopen()
    {
        settings = std::make_unique<sx::SettingsFile> (sx::settingsFileOptions ("Board", "Board"));
    }
    juce::File file() const { return sx::paths::settingsFolder ("Board").getChildFile ("Board.plist"); }

    static void change (sx::SettingsFile& values)
    {
        for (int i = 0; i < 300; ++i)
            values.setValue ("RecentFolder" + juce::String (i),
                             "/home/someone/Pictures/" + juce::String (i * 7919).paddedLeft ('0', 96));
    }

    // Room for nothing, for the first lines, for half the new file, for all of it but its last byte.
    std::vector<int64_t> fullDiskLevels() const { return {0, 100, wholeSize / 2, wholeSize - 1}; }

    void restoreOldFile() { ASSERT_TRUE (file().replaceWithData (old.toRawUTF8(), old.getNumBytesAsUTF8())); }

    void expectOldFileKeptAndValuesWaiting()
    {
        EXPECT_EQ (file().loadFileAsString(), old);
        EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1)
            << "no temporary file left";
        EXPECT_TRUE (settings->needsToBeSaved());
    }

    void expectAllWritten()
    {
        sx::SettingsFile onDisk (sx::settingsFileOptions ("Board", "Board"));
        EXPECT_EQ (onDisk.getAllProperties(), settings->getAllProperties());
        EXPECT_EQ (file().getSize(), wholeSize);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    sxtest::TempFolder folder;
    std::unique_ptr<sx::SettingsFile> settings;
    juce::String old;
    juce::int64 wholeSize = 0;
};
} // namespace

TEST_F (SettingsSaving, AnExplicitSaveOnAFullDiskKeepsTheOldFileAndTheNextSaveWritesTheValues)
{
    for (const auto level : fullDiskLevels())
    {
        SCOPED_TRACE ("room for " + std::to_string (level) + " of " + std::to_string (wholeSize) + " bytes");
        reopen();
        change (*settings);
        sxtest::LogCapture log;
        {
            sxtest::FileSizeLimit disk (level);
            ASSERT_TRUE (disk.isSet());
            const auto saved = sx::saveSettings (*settings);
            EXPECT_TRUE (saved.failed());
            EXPECT_TRUE (saved.getErrorMessage().contains ("File too large")) << saved.getErrorMessage();
        }
        EXPECT_TRUE (log.mentions ("The settings file \"Board.plist\" could not be saved: "));
        expectOldFileKeptAndValuesWaiting();

        EXPECT_TRUE (sx::saveSettings (*settings).wasOk());
        EXPECT_FALSE (settings->needsToBeSaved());
        expectAllWritten();
        restoreOldFile();
    }
}

TEST_F (SettingsSaving, TheDelayedSaveOnAFullDiskKeepsTheOldFileAndTheLastSaveWritesTheValues)
{
    for (const auto level : fullDiskLevels())
    {
        SCOPED_TRACE ("room for " + std::to_string (level) + " of " + std::to_string (wholeSize) + " bytes");
        reopen();
        auto autoSave = std::make_unique<sx::SettingsAutoSave> (*settings, 10);
        change (*settings);
        sxtest::LogCapture log;
        {
            sxtest::FileSizeLimit disk (level);
            ASSERT_TRUE (disk.isSet());
            settings->dispatchPendingMessages(); // the change reaches the auto-save
            ASSERT_TRUE (autoSave->isSaveScheduled());
            ASSERT_TRUE (sxtest::waitUntil ([&] { return !autoSave->isSaveScheduled(); }, 5000));
        }
        EXPECT_TRUE (log.mentions ("The settings file \"Board.plist\" could not be saved: "));
        expectOldFileKeptAndValuesWaiting();

        autoSave.reset(); // the last save, with room again
        EXPECT_FALSE (settings->needsToBeSaved());
        expectAllWritten();
        restoreOldFile();
    }
}

TEST_F (SettingsSaving, TheLastSaveOnAFullDiskKeepsTheOldFileAndTheFrameworkWritesNothingAfterIt)
{
    for (const auto level : fullDiskLevels())
    {
        SCOPED_TRACE ("room for " + std::to_string (level) + " of " + std::to_string (wholeSize) + " bytes");
        reopen();
        auto autoSave = std::make_unique<sx::SettingsAutoSave> (*settings);
        change (*settings);
        {
            sxtest::FileSizeLimit disk (level);
            ASSERT_TRUE (disk.isSet());
            autoSave.reset();
        }
        expectOldFileKeptAndValuesWaiting();
        settings.reset(); // the framework's own save when the file goes
        EXPECT_EQ (file().loadFileAsString(), old);
    }
}

TEST_F (SettingsSaving, TheDelayedSaveWaitsForTheLastOfTheChanges)
{
    sx::SettingsAutoSave autoSave (*settings, 200);
    settings->setValue ("LastDirectory", "/first");
    settings->dispatchPendingMessages();
    ASSERT_TRUE (autoSave.isSaveScheduled());
    EXPECT_EQ (file().loadFileAsString(), old) << "nothing written at once";
    settings->setValue ("LastDirectory", "/second");
    ASSERT_TRUE (sxtest::waitUntil ([&] { return !autoSave.isSaveScheduled(); }, 5000));
    const sx::SettingsFile onDisk (sx::settingsFileOptions ("Board", "Board"));
    EXPECT_EQ (onDisk.getValue ("LastDirectory"), "/second");
    EXPECT_FALSE (settings->needsToBeSaved());
}

TEST_F (SettingsSaving, AFileTheReaderWouldRefuseIsNeverWrittenAndOneAtItsLimitReadsBack)
{
    // A value that brings the file to just under the size the reader takes is written and read
    // back whole; one byte-count past it is refused at the save (the reader would move the whole
    // file aside as damaged at the next start), with the old file kept and the values waiting.
    const struct
    {
        const char* what;
        size_t valueBytes;
        bool fits;
    } cases[] = {
        {"at the limit", static_cast<size_t> (sx::kMaxSettingsFileBytes) - 4096, true},
        {"past the limit", static_cast<size_t> (sx::kMaxSettingsFileBytes) + 1, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restoreOldFile();
        reopen();
        const auto big = juce::String::repeatedString ("a", static_cast<int> (c.valueBytes));
        settings->setValue ("startupLayerSettings", big);
        sxtest::LogCapture log;
        const auto saved = sx::saveSettings (*settings);
        EXPECT_EQ (saved.wasOk(), c.fits) << saved.getErrorMessage();
        EXPECT_FALSE (sx::guardSettingsFile (file()).wasDamaged());
        if (c.fits)
        {
            reopen();
            EXPECT_EQ (settings->getValue ("startupLayerSettings"), big);
            EXPECT_EQ (settings->getValue ("LastDirectory"), "/old");
            continue;
        }
        EXPECT_EQ (saved.getErrorMessage(), "The settings cannot be saved, as the file would not read back (larger than " +
                                                juce::File::descriptionOfSizeInBytes (sx::kMaxSettingsFileBytes) + ").");
        EXPECT_TRUE (log.mentions ("The settings file \"Board.plist\" could not be saved: "));
        expectOldFileKeptAndValuesWaiting();
    }
}
