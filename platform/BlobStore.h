#pragma once
// Read-only access to a key/value store of byte blobs kept in an SQLite 3 database: one table per
// store, (key TEXT PRIMARY KEY, value BLOB). Every call opens its own connection and closes it
// before returning; nothing here writes to a database except ensureBlobTable, which is for tools
// and tests that fill a store.
//
// Outside input: table names reach the SQL text, so only plain identifiers (an ASCII letter or
// underscore, then letters, digits and underscores, at most 64 characters) are accepted, and they
// are quoted besides; keys are always bound as parameters. A database that does not exist, cannot
// be opened or has no such table gives an empty result and is never created.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace sx::blobstore
{
bool isPlainIdentifier (const juce::String& name);

// Creates the table on an open, writable connection when it is missing. False for a name that is
// not a plain identifier or when SQLite refuses.
bool ensureTable (sqlite3* database, const juce::String& table);

// Every key of the table, in the order of a full scan of the table (the order rows were stored).
std::vector<juce::String> listKeys (const juce::File& database, const juce::String& table);

// The value stored under key, every byte exclusive-or'ed with mask. False (block untouched) when
// the key has no row, the value is empty, or the database or table cannot be read.
bool readValue (juce::MemoryBlock& block, const juce::String& key, const juce::File& database,
                const juce::String& table, uint8_t mask);
} // namespace sx::blobstore
