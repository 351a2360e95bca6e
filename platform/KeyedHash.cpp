#include "platform/KeyedHash.h"

#include <array>
#include <cstdlib>
#include <sodium.h>

namespace
{
using ShortHashKey = std::array<unsigned char, crypto_shorthash_KEYBYTES>;

uint64_t shortHash (const void* data, size_t size, const ShortHashKey& key) noexcept
{
    unsigned char out[crypto_shorthash_BYTES];
    crypto_shorthash (out, static_cast<const unsigned char*> (data), size, key.data());
    uint64_t value = 0;
    for (int i = crypto_shorthash_BYTES; --i >= 0;)
        value = (value << 8) | out[i];
    return value;
}

const ShortHashKey& processKey() noexcept
{
    static const ShortHashKey key = []
    {
        // Fails only where the system has no source of randomness at all; a table keyed without a
        // secret would be open to collisions, so the program does not go on.
        if (sodium_init() < 0)
            std::abort();
        ShortHashKey drawn;
        crypto_shorthash_keygen (drawn.data());
        return drawn;
    }();
    return key;
}
} // namespace

uint64_t sx::keyedHash (const void* data, size_t size) noexcept
{
    return shortHash (data, size, processKey());
}

uint64_t sx::sipHash24 (const void* data, size_t size, uint64_t key0, uint64_t key1) noexcept
{
    ShortHashKey key;
    for (size_t i = 0; i < 8; ++i)
    {
        key[i] = static_cast<unsigned char> (key0 >> (8 * i));
        key[8 + i] = static_cast<unsigned char> (key1 >> (8 * i));
    }
    return shortHash (data, size, key);
}
