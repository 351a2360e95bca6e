#include "platform/BlobStore.h"
#include "platform/OutsideText.h"
#include "platform/RegularFileRead.h"

#include <memory>
#include <sqlite3.h>

namespace
{
struct CloseDatabase
{
    void operator() (sqlite3* db) const { sqlite3_close (db); }
};
using Connection = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement
{
    void operator() (sqlite3_stmt* s) const { sqlite3_finalize (s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A read-only connection to an existing database file, or null. Nothing is created: a missing
// file stays missing. Only a regular file is opened (SQLite's own open blocks on a FIFO), and not
// through a symbolic link.
Connection openForReading (const juce::File& file)
{
    if (sx::OpenedRegularFile (file).status() != sx::FileReadStatus::ok)
        return nullptr;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2 (file.getFullPathName().toRawUTF8(), &db,
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    Connection connection (db); // closed even when opening failed, as SQLite asks
    if (rc != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout (db, 2000);
    return connection;
}

juce::String quoted (const juce::String& identifier)
{
    return "\"" + identifier + "\"";
}

// Prepares a statement; a schema change under the preparation is retried a few times, never
// without end.
Statement prepare (sqlite3* db, const juce::String& sql)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2 (db, sql.toRawUTF8(), -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            return Statement (statement);
        sqlite3_finalize (statement);
        if (rc != SQLITE_SCHEMA)
            break;
    }
    return nullptr;
}
} // namespace

namespace sx::blobstore
{
bool isPlainIdentifier (const juce::String& name)
{
    if (name.isEmpty() || name.length() > 64)
        return false;
    for (int i = 0; i < name.length(); ++i)
    {
        const auto c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(letter || (digit && i > 0)))
            return false;
    }
    return true;
}

bool ensureTable (sqlite3* database, const juce::String& table)
{
    if (database == nullptr || !isPlainIdentifier (table))
        return false;
    const auto sql = "CREATE TABLE IF NOT EXISTS " + quoted (table) + "(key TEXT PRIMARY KEY, value BLOB)";
    return sqlite3_exec (database, sql.toRawUTF8(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::vector<juce::String> listKeys (const juce::File& database, const juce::String& table)
{
    std::vector<juce::String> keys;
    if (!isPlainIdentifier (table))
        return keys;
    auto db = openForReading (database);
    if (db == nullptr)
        return keys;
    // Only the key column, and the table itself rather than its key index, so that the rows come
    // in the order they are stored and the values (often large) are never read.
    auto statement = prepare (db.get(), "SELECT key FROM " + quoted (table) + " NOT INDEXED");
    if (statement == nullptr)
        return keys;
    while (sqlite3_step (statement.get()) == SQLITE_ROW)
    {
        const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement.get(), 0));
        const int bytes = sqlite3_column_bytes (statement.get(), 0);
        // A key that is not valid UTF-8 cannot be named to read it back: it is left out.
        if (text == nullptr)
            keys.push_back ({});
        else if (auto key = stringFromOutsideUtf8 (text, static_cast<size_t> (bytes)))
            keys.push_back (*key);
    }
    return keys;
}

bool readValue (juce::MemoryBlock& block, const juce::String& key, const juce::File& database,
                const juce::String& table, uint8_t mask)
{
    if (!isPlainIdentifier (table))
        return false;
    auto db = openForReading (database);
    if (db == nullptr)
        return false;
    auto statement = prepare (db.get(), "SELECT value FROM " + quoted (table) + " WHERE key = ?");
    if (statement == nullptr)
        return false;
    const char* utf8 = key.toRawUTF8();
    if (sqlite3_bind_text (statement.get(), 1, utf8, -1, SQLITE_TRANSIENT) != SQLITE_OK ||
        sqlite3_step (statement.get()) != SQLITE_ROW)
        return false;
    const int size = sqlite3_column_bytes (statement.get(), 0);
    const auto* data = static_cast<const uint8_t*> (sqlite3_column_blob (statement.get(), 0));
    if (size <= 0 || data == nullptr)
        return false;
    juce::MemoryBlock value (static_cast<size_t> (size));
    auto* out = static_cast<uint8_t*> (value.getData());
    for (int i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t> (data[i] ^ mask);
    block = std::move (value);
    return true;
}
} // namespace sx::blobstore
