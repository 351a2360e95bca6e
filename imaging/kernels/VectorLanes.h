#pragma once
// The vector layer's generic lanes (see VectorOps.h): GCC vector types of N values of T, whose
// operators (+ - * / & | >> < ?:) work lane by lane at whatever register width the enclosing
// function is built for, and the few operations the operators do not cover. Every helper is always
// inlined, so no such value crosses a call.
#include <cstdint>

// gcc and clang note that vectors wider than 16 bytes are returned and passed differently without
// AVX. No such value crosses a call here (every helper is always inlined), so the note says
// nothing: it is silenced for these declarations only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sx::vec
{
template <typename T, int N> struct VectorType
{
    typedef T type __attribute__ ((vector_size (sizeof (T) * N)));
};

// N values of T in one vector value.
template <typename T, int N> using VectorOf = typename VectorType<T, N>::type;

// Each lane converted to the lane type of To (as static_cast does one value; float to int truncates).
template <typename To, typename From> [[gnu::always_inline]] inline To convert (From v)
{
    return __builtin_convertvector (v, To);
}

// The lanes of a and then those of b, and the halves of a vector.
[[gnu::always_inline]] inline VectorOf<int32_t, 8> joined (VectorOf<int32_t, 4> a, VectorOf<int32_t, 4> b)
{
    return __builtin_shufflevector (a, b, 0, 1, 2, 3, 4, 5, 6, 7);
}

[[gnu::always_inline]] inline VectorOf<int32_t, 4> firstHalf (VectorOf<int32_t, 8> v)
{
    return __builtin_shufflevector (v, v, 0, 1, 2, 3);
}

[[gnu::always_inline]] inline VectorOf<int32_t, 4> secondHalf (VectorOf<int32_t, 8> v)
{
    return __builtin_shufflevector (v, v, 4, 5, 6, 7);
}
} // namespace sx::vec

#pragma GCC diagnostic pop
