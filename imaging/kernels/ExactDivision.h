#pragma once
// Division of whole numbers below 2^n (n <= 31) by a fixed divisor through one multiplication.
//
// With l = ceil(log2 d) and m = floor(2^(n + l) / d) + 1, floor(s * m / 2^(n + l)) = floor(s / d)
// for every s < 2^n: m d exceeds 2^(n + l) by at most d <= 2^l, so the product overshoots s / d by
// less than 1 / d, which cannot reach the next whole number. m fits n + 1 bits, s m 2n + 1.
//
// For the box averages this is also trunc(single(s) / single(d)) whenever d < 2^17: a quotient
// that is not whole lies at least 1 / d below the next whole number, more than half a unit in the
// last place of single precision there, so the rounded division never reaches it.
#include <cstdint>

namespace sx
{
struct ExactDivider
{
    explicit ExactDivider (uint32_t d, int dividendBits = 24)
    {
        while ((1ull << shift) < d)
            ++shift;
        multiplier = static_cast<uint32_t> ((1ull << (dividendBits + shift)) / d + 1);
        shift += dividendBits;
    }

    uint32_t divide (uint32_t s) const
    {
        return static_cast<uint32_t> ((static_cast<uint64_t> (s) * multiplier) >> shift);
    }

    uint32_t multiplier = 0;
    int shift = 0; // n + l
};
} // namespace sx
