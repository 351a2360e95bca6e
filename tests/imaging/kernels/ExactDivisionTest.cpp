#include "imaging/kernels/ExactDivision.h"

#include <gtest/gtest.h>

// The multiply-and-shift quotient must equal the integer quotient, and the single-precision
// truncated quotient the box averages are defined by, for every divisor a box window can have and
// dividends just around each multiple (where rounding would show first).
TEST (ExactDivision, MatchesIntegerAndSinglePrecisionQuotients)
{
    for (uint32_t d = 1; d < (1u << 17); ++d)
    {
        const sx::ExactDivider div (d);
        const uint32_t limit = (1u << 24) - 1;
        for (uint32_t k : {1u, 2u, 3u, 7u, 100u, 255u, limit / d})
            for (uint32_t s : {k * d - 1, k * d, k * d + d - 1, limit})
            {
                if (s > limit || (k > limit / d))
                    continue;
                ASSERT_EQ (div.divide (s), s / d) << s << " / " << d;
                if (s / d < 256)
                {
                    const auto single =
                        static_cast<uint32_t> (static_cast<float> (s) / static_cast<float> (d));
                    ASSERT_EQ (div.divide (s), single) << s << " / " << d;
                }
            }
    }
}
