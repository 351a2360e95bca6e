#include "platform/KeyedHash.h"

#include <array>
#include <cstring>
#include <random>

namespace
{
std::array<uint64_t, 2> processKey()
{
    std::random_device source;
    std::array<uint64_t, 2> key{};
    for (auto& word : key)
        word = (static_cast<uint64_t> (source()) << 32) ^ source();
    return key;
}

uint64_t rotate (uint64_t x, int bits)
{
    return (x << bits) | (x >> (64 - bits));
}

struct SipState
{
    uint64_t v0, v1, v2, v3;

    void round()
    {
        v0 += v1;
        v1 = rotate (v1, 13) ^ v0;
        v0 = rotate (v0, 32);
        v2 += v3;
        v3 = rotate (v3, 16) ^ v2;
        v0 += v3;
        v3 = rotate (v3, 21) ^ v0;
        v2 += v1;
        v1 = rotate (v1, 17) ^ v2;
        v2 = rotate (v2, 32);
    }

    void absorb (uint64_t m)
    {
        v3 ^= m;
        round();
        round();
        v0 ^= m;
    }
};

uint64_t littleEndianWord (const unsigned char* p)
{
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | p[i];
    return word;
}
} // namespace

uint64_t sx::keyedHash (const void* data, size_t size) noexcept
{
    static const auto key = processKey();
    return sipHash24 (data, size, key[0], key[1]);
}

uint64_t sx::sipHash24 (const void* data, size_t size, uint64_t key0, uint64_t key1) noexcept
{
    SipState s{key0 ^ 0x736f6d6570736575ull, key1 ^ 0x646f72616e646f6dull, key0 ^ 0x6c7967656e657261ull,
               key1 ^ 0x7465646279746573ull};
    const auto* bytes = static_cast<const unsigned char*> (data);
    const size_t whole = size & ~size_t{7};
    for (size_t i = 0; i < whole; i += 8)
        s.absorb (littleEndianWord (bytes + i));
    unsigned char last[8] = {};
    if (size > whole)
        std::memcpy (last, bytes + whole, size - whole);
    s.absorb (littleEndianWord (last) | (static_cast<uint64_t> (size & 0xff) << 56));
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}
