#pragma once
// The image store: pictures kept in an SQLite 3 database in the application's data folder, one
// table per image list, each value an encoded image file with every byte exclusive-or'ed with the
// resource pack's mask byte. An image list given a database file name takes its item names from
// the keys of its table and its pictures from the values (GenericImageListInterface::setContent).
// The program only reads stores; see platform/BlobStore.h for what is accepted as outside input.
#include <juce_graphics/juce_graphics.h>

#include <vector>

struct sqlite3;

// The database file: <application data folder>/<databaseFileName>. Empty for a name that is not a
// bare file name (a separator, "." or "..").
juce::File getBlobDatabasePath (const juce::String& databaseFileName);
// Creates the table on an open, writable connection when it is missing (for tools and tests that
// fill a store). False for a table name that is not a plain identifier or when SQLite refuses.
bool ensureBlobTable (sqlite3* database, const juce::String& table);
// Every key of the table, in stored order; empty when the database or the table is missing.
std::vector<juce::String> listBlobKeys (const juce::String& table, const juce::String& databaseFileName);
// Replaces the block's contents with the unmasked value stored under key; leaves it unchanged when
// there is no such row or the value is empty.
void readBlob (juce::MemoryBlock& block, const juce::String& key, const juce::String& table,
               const juce::String& databaseFileName);
// The decoded picture stored under key, or a null image (no row, fewer than 5 bytes, no image).
juce::Image loadBlobImage (const juce::String& key, const juce::String& table,
                           const juce::String& databaseFileName);
