/*
 * Drives the settings store against real files in a temporary folder: values read back by a second
 * store, a flush that runs out of room, and files that can't be read as settings. A store takes
 * values through setValue and writes them at flush, so the tests compare the file's bytes after a
 * flush or open another store on the same file. Room on the disk is imitated by a file size limit
 * that holds for one flush.
 */
#include "platform/UserSettings.h"
#include "support/SettingsDamageRecorder.h"
#include "support/FileSizeLimit.h"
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

TEST (UserSettings, ADiskThatFillsUpKeepsTheOldFileAndTheNextFlushWritesIt)
{
    sxtest::TempFolder folder;
    // Each of the 300 values is 23 + 96 = 119 characters long, so the values alone take 35,700
    // bytes, far more than the old file.
    auto fill = [] (sx::PropertiesFileSettingsStore& store)
    {
        for (int i = 0; i < 300; ++i)
            store.setValue ("RecentFolder" + juce::String (i),
                            "/home/someone/Pictures/" + juce::String (i * 7919).paddedLeft ('0', 96));
    };
    const juce::String old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                             "  <VALUE name=\"LastDirectory\" val=\"/old\"/>\n</PROPERTIES>\n";
    const auto spare = folder.child ("Spare.xml");
    ASSERT_TRUE (spare.replaceWithText (old, false, false, "\n"));
    {
        // The reference starts from the same old file as the runs below, so that its bytes can be
        // compared with theirs.
        sx::PropertiesFileSettingsStore store (spare);
        fill (store);
        store.flush();
    }
    juce::MemoryBlock whole;
    ASSERT_TRUE (spare.loadFileAsData (whole));
    const auto size = static_cast<int64_t> (whole.getSize());

    const auto file = folder.child ("UserDefaults.xml");
    for (const auto level : sxtest::fillLevels (size, 20 * 1024, 300))
    {
        SCOPED_TRACE ("room for " + std::to_string (level) + " of " + std::to_string (size) + " bytes");
        ASSERT_TRUE (file.replaceWithText (old, false, false, "\n"));
        sx::PropertiesFileSettingsStore store (file);
        fill (store);
        {
            // The limit ends with this block, before the file is read and flushed again.
            sxtest::FileSizeLimit disk (level);
            ASSERT_TRUE (disk.isSet());
            store.flush();
        }
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        if (level >= size)
            EXPECT_EQ (written, whole);
        else
        {
            EXPECT_EQ (file.loadFileAsString(), old);
            // The same store is flushed without setting anything again, so it must still hold the
            // changes that could not be written.
            store.flush(); // room again
            juce::MemoryBlock again;
            ASSERT_TRUE (file.loadFileAsData (again));
            EXPECT_EQ (again, whole);
        }
        // The two are Spare.xml and UserDefaults.xml; a third would be a leftover of the failed
        // write.
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles, "*"), 2)
            << "no temporary file left";
    }
}

TEST (UserSettings, ADamagedFileIsKeptAsideAndTold)
{
    const struct
    {
        const char* what;
        // The binary case holds zero bytes, so its length of 8 is given; as a plain literal it
        // would end after five.
        std::string bytes;
    } cases[] = {
        {"cut short", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"LastDir"},
        {"a changed byte that is no UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"LastDirectory\" "
         "val=\"/home/\xe5omeone\"/>\n</PROPERTIES>\n"},
        {"the framework's binary form", std::string ("PROP\x01\x00\x00\x00", 8)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        sxtest::TempFolder folder;
        const auto file = folder.child ("UserDefaults.xml");
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // Made before the store, so that it is in place whenever the store finds the damage.
        sxtest::SettingsDamageRecorder told;
        {
            sx::PropertiesFileSettingsStore store (file);
            EXPECT_EQ (store.getValue ("LastDirectory"), "");
            store.setValue ("LastDirectory", "/home/someone/Pictures");
            store.flush();
        }
        // Kept byte for byte under the set-aside name, told once, and the store starts afresh.
        told.expectKeptAsideAndTold (file, c.bytes);
        EXPECT_EQ (sx::PropertiesFileSettingsStore (file).getValue ("LastDirectory"), "/home/someone/Pictures");
    }
}
