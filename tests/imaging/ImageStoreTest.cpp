// The image store over small databases made here with SQLite: keys in stored order, masked
// pictures decoded, hostile table names and database names refused, and nothing ever created
// by reading.
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ImageStore.h"
#include "imaging/ResourcePack.h"
#include "platform/AppPaths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Each test gets a temporary folder of its own and has the program's config and data roots point
// into it, so the databases made by store() are the very ones that listBlobKeys, loadBlobImage and
// readBlob find by name.
class ImageStore : public ::testing::Test
{
protected:
    // Must come before any call of getBlobDatabasePath, whose answer depends on the data root in
    // force at that moment.
    void SetUp() override { sx::paths::setOverrideRoots (folder.child ("config"), folder.child ("data")); }
    void TearDown() override { sx::paths::clearOverrideRoots(); }

    // Stores rows (key, unmasked bytes) in table of the database named "store.db", masked as the
    // program stores them.
    void store (const juce::String& table,
                const std::vector<std::pair<juce::String, juce::MemoryBlock>>& rows)
    {
        // sqlite3_open creates a database that does not exist yet, so a test's first call of
        // store() makes the file and a later one adds to it.
        sqlite3* db = nullptr;
        ASSERT_EQ (sqlite3_open (getBlobDatabasePath ("store.db").getFullPathName().toRawUTF8(), &db),
                   SQLITE_OK);
        // The table's name is joined into the SQL below, as SQLite binds values only and no
        // identifiers. This check comes first, so a name that ensureBlobTable refuses never
        // reaches that text.
        ASSERT_TRUE (ensureBlobTable (db, table));
        sqlite3_stmt* insert = nullptr;
        const auto sql = "INSERT INTO " + table + " VALUES (?, ?)";
        ASSERT_EQ (sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &insert, nullptr), SQLITE_OK);
        for (const auto& [key, bytes] : rows)
        {
            juce::MemoryBlock masked (bytes);
            // XOR with one byte undoes itself: the same pass over the stored bytes gives back the
            // originals, which is what the tests expect from the readers.
            for (size_t i = 0; i < masked.getSize(); ++i)
                masked[i] = static_cast<char> (static_cast<uint8_t> (masked[i]) ^ sx::kResourcePackMask);
            // SQLITE_TRANSIENT has SQLite copy the bytes. Bindings outlast sqlite3_reset, while
            // the masked block is gone at the end of each turn of the loop.
            sqlite3_bind_text (insert, 1, key.toRawUTF8(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob (insert, 2, masked.getData(), static_cast<int> (masked.getSize()),
                               SQLITE_TRANSIENT);
            EXPECT_EQ (sqlite3_step (insert), SQLITE_DONE);
            // A statement that has been stepped takes new bindings only after a reset.
            sqlite3_reset (insert);
        }
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize (insert);
        sqlite3_close (db);
    }

    // PNG is lossless, so a decoded picture has exactly the colour given here, and encoding the
    // same colour again yields the same bytes, on which the comparison of a whole blob relies.
    static juce::MemoryBlock png (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, 6, 4, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // The names of the database's tables.
    juce::StringArray tables()
    {
        juce::StringArray names;
        sqlite3* db = nullptr;
        // Opened read-only, since a plain sqlite3_open could create the very file whose absence or
        // contents a test is checking.
        if (sqlite3_open_v2 (getBlobDatabasePath ("store.db").getFullPathName().toRawUTF8(), &db,
                             SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec (
                db, "SELECT name FROM sqlite_master WHERE type = 'table'",
                [] (void* list, int, char** values, char**)
                {
                    // The list arrives as the untyped pointer handed to sqlite3_exec. Returning 0
                    // goes on to the next row; any other value would end the query.
                    static_cast<juce::StringArray*> (list)->add (values[0]);
                    return 0;
                },
                &names, nullptr);
        // Needed after a failed open too, as SQLite usually hands out a connection even then.
        sqlite3_close (db);
        return names;
    }

    sxtest::TempFolder folder;
};
} // namespace

TEST_F (ImageStore, KeysComeInStoredOrderAndMaskedPicturesDecode)
{
    // The keys are stored out of alphabetical order on purpose: a sorted list would begin with
    // "apple" and fail the check below.
    store ("Stickers", {{"zebra", png (juce::Colours::red)},
                        {"apple", png (juce::Colours::blue)},
                        {"mango", png (juce::Colours::green)}});
    EXPECT_EQ (listBlobKeys ("Stickers", "store.db"), (std::vector<juce::String>{"zebra", "apple", "mango"}));

    // The key of the middle row, so that taking simply the first or the last row would show the
    // wrong colour.
    const auto picture = loadBlobImage ("apple", "Stickers", "store.db");
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 6);
    EXPECT_EQ (picture.getPixelAt (3, 2), juce::Colours::blue);

    juce::MemoryBlock block;
    readBlob (block, "mango", "Stickers", "store.db");
    EXPECT_EQ (block, png (juce::Colours::green)); // unmasked
}

TEST_F (ImageStore, MissingRowsAndShortValuesGiveNothing)
{
    // Entry n is exactly n bytes long, from none to the first four bytes of a PNG signature, so
    // the loop index below serves as the length as well.
    const char* shortValues[] = {"", "a", "ab", "abc", "\x89PNG"};
    std::vector<std::pair<juce::String, juce::MemoryBlock>> rows;
    for (int n = 0; n <= 4; ++n)
        rows.push_back (
            {"short" + juce::String (n), juce::MemoryBlock (shortValues[n], static_cast<size_t> (n))});
    rows.push_back ({"text", juce::MemoryBlock ("not a picture at all", 20)});
    store ("t", rows);

    for (const auto& [key, bytes] : rows)
        EXPECT_FALSE (loadBlobImage (key, "t", "store.db").isValid()) << key;

    // Filled beforehand, so that a block left alone can be told from one that was emptied.
    juce::MemoryBlock block ("kept", 4);
    readBlob (block, "absent", "t", "store.db");
    readBlob (block, "short0", "t", "store.db"); // an empty value changes nothing either
    EXPECT_EQ (block, juce::MemoryBlock ("kept", 4));
    EXPECT_FALSE (loadBlobImage ("absent", "t", "store.db").isValid());
}

TEST_F (ImageStore, KeysAreBoundNeverSpliced)
{
    // Spliced into a quoted SQL literal, the first apostrophe would end the text early and the
    // rest would be read as SQL.
    const juce::String quoteKey = "O'Brien \"quoted\" ' OR '1'='1";
    store ("t", {{quoteKey, png (juce::Colours::yellow)}, {"other", png (juce::Colours::black)}});
    EXPECT_EQ (loadBlobImage (quoteKey, "t", "store.db").getPixelAt (0, 0), juce::Colours::yellow);
    // Inside key = '...' this text would make key = '' OR '1'='1', true for every row, and a
    // picture would come back. Bound as a value it is merely a key that no row has.
    EXPECT_FALSE (loadBlobImage ("' OR '1'='1", "t", "store.db").isValid());
}

TEST_F (ImageStore, KeysThatAreNotUtf8AreLeftOut)
{
    store ("t", {{"first", png (juce::Colours::red)}, {"last", png (juce::Colours::red)}});
    // Keys written by another program as raw bytes: an overlong NUL and a cut sequence.
    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open (getBlobDatabasePath ("store.db").getFullPathName().toRawUTF8(), &db), SQLITE_OK);
    // The literal is split before "b" because a hex escape takes in every hex digit that follows,
    // and b is one.
    for (const std::string key : {std::string ("a\xC0\x80" "b"), std::string ("cut\xE2\x82")})
    {
        sqlite3_stmt* insert = nullptr;
        ASSERT_EQ (sqlite3_prepare_v2 (db, "INSERT INTO t VALUES (?, x'00')", -1, &insert, nullptr), SQLITE_OK);
        // The length is given in bytes, so SQLite takes the malformed sequences exactly as they
        // stand.
        sqlite3_bind_text (insert, 1, key.data(), static_cast<int> (key.size()), SQLITE_TRANSIENT);
        EXPECT_EQ (sqlite3_step (insert), SQLITE_DONE);
        sqlite3_finalize (insert);
    }
    sqlite3_close (db);
    EXPECT_EQ (listBlobKeys ("t", "store.db"), (std::vector<juce::String>{"first", "last"}));
}

TEST_F (ImageStore, HostileTableNamesAreRefused)
{
    store ("t", {{"k", png (juce::Colours::red)}});
    // Some of these would be valid SQL if joined into a query: "t WHERE 1=1 --" and the quoted "t"
    // both reach the real table and would list its key. An empty answer for them therefore comes
    // from refusing the name, not from a syntax error.
    for (const auto* name : {"t; DROP TABLE t", "t WHERE 1=1 --", "t(key)", "\"t\"", "1t", "", "t t",
                             "sqlite_master)", "t\xc3\xa9"})
    {
        EXPECT_TRUE (listBlobKeys (name, "store.db").empty()) << name;
        EXPECT_FALSE (loadBlobImage ("k", name, "store.db").isValid()) << name;
    }
    // The table and its row are still there, so the DROP in the first name was not carried out.
    EXPECT_EQ (tables(), juce::StringArray ("t"));
    EXPECT_EQ (listBlobKeys ("t", "store.db"), std::vector<juce::String>{"k"});

    sqlite3* db = nullptr;
    ASSERT_EQ (sqlite3_open (":memory:", &db), SQLITE_OK);
    EXPECT_FALSE (ensureBlobTable (db, "x; DROP TABLE y"));
    // Letters of either case, an underscore and a digit after the first character are accepted.
    EXPECT_TRUE (ensureBlobTable (db, "Clip_Art2"));
    EXPECT_TRUE (ensureBlobTable (db, "Clip_Art2")); // already there
    sqlite3_close (db);
}

TEST_F (ImageStore, ReadingCreatesNothing)
{
    // No database: nothing listed, no file made.
    EXPECT_TRUE (listBlobKeys ("t", "store.db").empty());
    EXPECT_FALSE (loadBlobImage ("k", "t", "store.db").isValid());
    EXPECT_FALSE (getBlobDatabasePath ("store.db").exists());

    // A database without the table: no table made, the file untouched.
    store ("other", {{"k", png (juce::Colours::red)}});
    const auto file = getBlobDatabasePath ("store.db");
    const auto before = file.loadFileAsString().hashCode64();
    EXPECT_TRUE (listBlobKeys ("t", "store.db").empty());
    EXPECT_FALSE (loadBlobImage ("k", "t", "store.db").isValid());
    EXPECT_EQ (tables(), juce::StringArray ("other"));
    EXPECT_EQ (file.loadFileAsString().hashCode64(), before);

    // A file that is no database at all.
    file.replaceWithText ("not a database");
    EXPECT_TRUE (listBlobKeys ("other", "store.db").empty());
    EXPECT_EQ (file.loadFileAsString(), "not a database");
}

TEST_F (ImageStore, DatabaseNamesStayInTheDataFolder)
{
    EXPECT_EQ (getBlobDatabasePath ("store.db").getParentDirectory(), sx::paths::dataFolder ("Slatecraft"));
    // The empty name, the two dot names, and names with a slash or a backslash all give the null
    // File instead of a path, so none can lead out of the data folder.
    for (const auto* name : {"", ".", "..", "../store.db", "a/b.db", "/etc/passwd", "a\\b.db"})
        EXPECT_EQ (getBlobDatabasePath (name), juce::File()) << name;
}

TEST_F (ImageStore, OnlyARegularDatabaseFileIsOpenedAndNeverThroughALink)
{
    // A real store elsewhere, reached by a link in the store's place: not followed.
    store ("t", {{"k", png (juce::Colours::red)}});
    const auto file = getBlobDatabasePath ("store.db");
    const auto real = folder.child ("real.db");
    // The moved file is still a complete store with table "t" and key "k", so the empty results
    // below are due to the link standing in its place.
    ASSERT_TRUE (file.moveFileTo (real));
    ASSERT_EQ (::symlink (real.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    EXPECT_TRUE (listBlobKeys ("t", "store.db").empty());
    EXPECT_FALSE (loadBlobImage ("k", "t", "store.db").isValid());

    // A FIFO (SQLite's own open blocked on it) and a device.
    const auto pipe = getBlobDatabasePath ("pipe.db");
    // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
    // here does, so a reader that opened it that way would hang the test instead of failing it.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("/dev/zero", getBlobDatabasePath ("zero.db").getFullPathName().toRawUTF8()), 0);
    for (const char* name : {"pipe.db", "zero.db"})
    {
        EXPECT_TRUE (listBlobKeys ("t", name).empty()) << name;
        EXPECT_FALSE (loadBlobImage ("k", "t", name).isValid()) << name;
    }
}
