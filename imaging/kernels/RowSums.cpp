// Baseline (SSE2) and AVX2 versions of the row sums; both give the same results.
#include "imaging/kernels/RowSums.h"

#include "imaging/kernels/SimdSupport.h"
#include "imaging/kernels/TargetAvx2.h"

#include <immintrin.h>

namespace sx
{
namespace
{
void updateColumnsSse2 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    const __m128i z = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        __m128i lo = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (col + i));
        __m128i hi = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (col + i + 8));
        if (in != nullptr)
        {
            const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + i));
            lo = _mm_add_epi16 (lo, _mm_unpacklo_epi8 (v, z));
            hi = _mm_add_epi16 (hi, _mm_unpackhi_epi8 (v, z));
        }
        if (out != nullptr)
        {
            const __m128i v = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (out + i));
            lo = _mm_sub_epi16 (lo, _mm_unpacklo_epi8 (v, z));
            hi = _mm_sub_epi16 (hi, _mm_unpackhi_epi8 (v, z));
        }
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (col + i), lo);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (col + i + 8), hi);
    }
    for (; i < n; ++i)
        col[i] = static_cast<uint16_t> (col[i] + (in != nullptr ? in[i] : 0) - (out != nullptr ? out[i] : 0));
}

// Running sums of four 32-bit lanes plus the carry in from the left; the carry grows by the lanes'
// total, taken before the carry is added so that the chain from block to block is one addition.
inline __m128i prefix4 (__m128i v, __m128i& carry)
{
    v = _mm_add_epi32 (v, _mm_slli_si128 (v, 4));
    v = _mm_add_epi32 (v, _mm_slli_si128 (v, 8));
    const __m128i total = _mm_shuffle_epi32 (v, 0xFF);
    v = _mm_add_epi32 (v, carry);
    carry = _mm_add_epi32 (carry, total);
    return v;
}

void prefixSumsSse2 (const uint16_t* col, uint32_t* p, int n)
{
    const __m128i z = _mm_setzero_si128();
    __m128i carry = z;
    p[0] = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128i c = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (col + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (p + i + 1), prefix4 (_mm_unpacklo_epi16 (c, z), carry));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (p + i + 5), prefix4 (_mm_unpackhi_epi16 (c, z), carry));
    }
    for (; i < n; ++i)
        p[i + 1] = p[i] + col[i];
}

void divideSpanSse2 (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n, const ExactDivider& div)
{
    const __m128i m = _mm_set1_epi32 (static_cast<int> (div.multiplier));
    const __m128i shift = _mm_cvtsi32_si128 (div.shift);
    auto quotient = [&] (int i)
    {
        const __m128i s = _mm_sub_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (hi + i)),
                                         _mm_loadu_si128 (reinterpret_cast<const __m128i*> (lo + i)));
        const __m128i even = _mm_srl_epi64 (_mm_mul_epu32 (s, m), shift);
        const __m128i odd = _mm_srl_epi64 (_mm_mul_epu32 (_mm_srli_epi64 (s, 32), m), shift);
        return _mm_or_si128 (even, _mm_slli_epi64 (odd, 32));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const __m128i words = _mm_packs_epi32 (quotient (i), quotient (i + 4));
        _mm_storel_epi64 (reinterpret_cast<__m128i*> (d + i), _mm_packus_epi16 (words, words));
    }
    for (; i < n; ++i)
        d[i] = static_cast<uint8_t> (div.divide (hi[i] - lo[i]));
}

SX_AVX2_BEGIN
void updateColumnsAvx2 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        __m256i c = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (col + i));
        if (in != nullptr)
            c = _mm256_add_epi16 (
                c, _mm256_cvtepu8_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + i))));
        if (out != nullptr)
            c = _mm256_sub_epi16 (
                c, _mm256_cvtepu8_epi16 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (out + i))));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (col + i), c);
    }
    updateColumnsSse2 (col + i, in != nullptr ? in + i : nullptr, out != nullptr ? out + i : nullptr, n - i);
}

void prefixSumsAvx2 (const uint16_t* col, uint32_t* p, int n)
{
    __m256i carry = _mm256_setzero_si256();
    const __m256i last = _mm256_set1_epi32 (7);
    auto prefix8 = [&] (__m256i v) SX_AVX2_FUNCTION
    {
        v = _mm256_add_epi32 (v, _mm256_slli_si256 (v, 4));
        v = _mm256_add_epi32 (v, _mm256_slli_si256 (v, 8));
        // The low half's total carries into the high half.
        const __m256i half = _mm256_shuffle_epi32 (v, 0xFF);
        v = _mm256_add_epi32 (v, _mm256_permute2x128_si256 (half, half, 0x08));
        const __m256i total = _mm256_permutevar8x32_epi32 (v, last);
        v = _mm256_add_epi32 (v, carry);
        carry = _mm256_add_epi32 (carry, total);
        return v;
    };
    p[0] = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256i c = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (col + i));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p + i + 1),
                             prefix8 (_mm256_cvtepu16_epi32 (_mm256_castsi256_si128 (c))));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (p + i + 9),
                             prefix8 (_mm256_cvtepu16_epi32 (_mm256_extracti128_si256 (c, 1))));
    }
    for (; i < n; ++i)
        p[i + 1] = p[i] + col[i];
}

void divideSpanAvx2 (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n, const ExactDivider& div)
{
    const __m256i m = _mm256_set1_epi32 (static_cast<int> (div.multiplier));
    const __m128i shift = _mm_cvtsi32_si128 (div.shift);
    auto quotient = [&] (int i) SX_AVX2_FUNCTION
    {
        const __m256i s = _mm256_sub_epi32 (_mm256_loadu_si256 (reinterpret_cast<const __m256i*> (hi + i)),
                                            _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (lo + i)));
        const __m256i even = _mm256_srl_epi64 (_mm256_mul_epu32 (s, m), shift);
        const __m256i odd = _mm256_srl_epi64 (_mm256_mul_epu32 (_mm256_srli_epi64 (s, 32), m), shift);
        return _mm256_or_si256 (even, _mm256_slli_epi64 (odd, 32));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        const __m256i q0 = quotient (i), q1 = quotient (i + 8);
        // Halves reordered so the in-lane packs give pixels 0..15 in order.
        const __m256i words = _mm256_packs_epi32 (_mm256_permute2x128_si256 (q0, q1, 0x20),
                                                  _mm256_permute2x128_si256 (q0, q1, 0x31));
        const __m256i bytes = _mm256_permute4x64_epi64 (_mm256_packus_epi16 (words, words), 0x08);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (d + i), _mm256_castsi256_si128 (bytes));
    }
    divideSpanSse2 (hi + i, lo + i, d + i, n - i, div);
}
SX_AVX2_END

} // namespace

void addRowSums16 (uint16_t* col, const uint8_t* in, const uint8_t* out, int n)
{
    (useAvx2() ? updateColumnsAvx2 : updateColumnsSse2) (col, in, out, n);
}

void prefixSums16 (const uint16_t* col, uint32_t* p, int n)
{
    (useAvx2() ? prefixSumsAvx2 : prefixSumsSse2) (col, p, n);
}

void divideDifferences (const uint32_t* hi, const uint32_t* lo, uint8_t* d, int n,
                        const ExactDivider& divisor)
{
    (useAvx2() ? divideSpanAvx2 : divideSpanSse2) (hi, lo, d, n, divisor);
}
} // namespace sx
