#pragma once
// A hash of bytes under a key drawn at random once per process (SipHash-2-4, libsodium's short
// hash), for hash tables keyed by text from outside the program: without the key, no one can write
// text whose hashes collide. The framework's string hash (h * 101 + c) is easily made to collide,
// and a file of colliding keys makes a table of it quadratic.
#include <cstddef>
#include <cstdint>

namespace sx
{
uint64_t keyedHash (const void* data, size_t size) noexcept;

// SipHash-2-4 of the bytes under the key whose little-endian halves are key0 and key1.
uint64_t sipHash24 (const void* data, size_t size, uint64_t key0, uint64_t key1) noexcept;
} // namespace sx
