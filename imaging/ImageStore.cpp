/*
 * Looks up pictures in a database file in the application's data folder. Each reading call first
 * turns the bare file name into a path through getBlobDatabasePath and gives up on an empty one.
 * Reading and unmasking are left to sx::blobstore, and loadBlobImage decodes what readBlob
 * delivers.
 */
#include "imaging/ImageStore.h"

#include "platform/HostNames.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePack.h"
#include "platform/AppPaths.h"
#include "platform/BlobStore.h"

juce::File getBlobDatabasePath (const juce::String& databaseFileName)
{
    // A separator or a dot name could lead out of the data folder, so such names yield an empty
    // file.
    if (databaseFileName.isEmpty() || databaseFileName == "." || databaseFileName == ".." ||
        databaseFileName.containsAnyOf ("/\\") || databaseFileName.containsChar (0))
        return {};
    return sx::paths::dataFolder (sx::hostNames().applicationFolderName).getChildFile (databaseFileName);
}

bool ensureBlobTable (sqlite3* database, const juce::String& table)
{
    return sx::blobstore::ensureTable (database, table);
}

std::vector<juce::String> listBlobKeys (const juce::String& table, const juce::String& databaseFileName)
{
    const auto file = getBlobDatabasePath (databaseFileName);
    if (file == juce::File())
        return {};
    return sx::blobstore::listKeys (file, table);
}

void readBlob (juce::MemoryBlock& block, const juce::String& key, const juce::String& table,
               const juce::String& databaseFileName)
{
    const auto file = getBlobDatabasePath (databaseFileName);
    if (file != juce::File())
        sx::blobstore::readValue (block, key, file, table, sx::kResourcePackMask);
}

juce::Image loadBlobImage (const juce::String& key, const juce::String& table,
                           const juce::String& databaseFileName)
{
    juce::MemoryBlock block;
    readBlob (block, key, table, databaseFileName);
    // The block starts empty and readBlob reports no failure, so a refused name or missing row
    // shows up here as a size of 0.
    if (block.getSize() < 5)
        return {};
    return sx::loadImageFromMemory (block.getData(), block.getSize());
}
