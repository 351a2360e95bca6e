// libFuzzer entry over the image store's rows: the input is a list of rows (a one-byte key length
// and the key's bytes, a two-byte little-endian value length and the value's bytes, repeated),
// stored masked in a scratch database as the program's stores hold them; then every key is listed
// and every value read back and decoded as the program reads a stored picture.
#include "FuzzInput.h"
#include "imaging/codecs/ImageFileFormats.h"
#include "imaging/ResourcePack.h"
#include "platform/BlobStore.h"

#include <sqlite3.h>

namespace
{
const juce::String kTable ("images");

void storeRows (const juce::File& file, const uint8_t* data, size_t size)
{
    sxfuzz::require (file.deleteFile(), "removing the last input's database");
    sqlite3* db = nullptr;
    sxfuzz::require (sqlite3_open (file.getFullPathName().toRawUTF8(), &db) == SQLITE_OK,
                     "opening the database " + file.getFullPathName());
    sqlite3_exec (db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sxfuzz::require (sx::blobstore::ensureTable (db, kTable), "making the table");
    sqlite3_stmt* insert = nullptr;
    sxfuzz::require (sqlite3_prepare_v2 (db, "INSERT OR REPLACE INTO images VALUES (?, ?)", -1, &insert,
                                         nullptr) == SQLITE_OK,
                     "preparing the rows' insertion");
    size_t at = 0;
    std::vector<uint8_t> masked;
    while (at < size)
    {
        const size_t keyLength = data[at++];
        if (size - at < keyLength + 2)
            break;
        const auto* key = reinterpret_cast<const char*> (data + at);
        at += keyLength;
        const size_t valueLength = static_cast<size_t> (data[at]) | static_cast<size_t> (data[at + 1]) << 8;
        at += 2;
        const size_t kept = std::min (valueLength, size - at);
        masked.assign (data + at, data + at + kept);
        at += kept;
        for (auto& b : masked)
            b ^= sx::kResourcePackMask;
        // Keys go in as the bytes given, valid UTF-8 or not, as another program may have stored them.
        sqlite3_bind_text (insert, 1, key, static_cast<int> (keyLength), SQLITE_TRANSIENT);
        sqlite3_bind_blob (insert, 2, masked.data(), static_cast<int> (masked.size()), SQLITE_TRANSIENT);
        sxfuzz::require (sqlite3_step (insert) == SQLITE_DONE, "storing a row");
        sqlite3_reset (insert);
    }
    sqlite3_finalize (insert);
    sqlite3_close (db);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::File file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("sx-fuzz-image-store.db");
    storeRows (file, data, size);
    uint32_t sum = 0;
    for (const auto& key : sx::blobstore::listKeys (file, kTable))
    {
        juce::MemoryBlock value;
        if (!sx::blobstore::readValue (value, key, file, kTable, sx::kResourcePackMask))
            continue;
        const auto image = sx::loadImageFromMemory (value.getData(), value.getSize());
        if (image.isValid())
            sum += static_cast<uint32_t> (
                image.getPixelAt (image.getWidth() - 1, image.getHeight() - 1).getARGB());
    }
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
