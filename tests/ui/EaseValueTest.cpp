// The easing curves, pinned to the bit at points on each branch.
#include "ui/EaseValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
uint32_t bitsOf (float v)
{
    uint32_t u;
    std::memcpy (&u, &v, sizeof u);
    return u;
}
} // namespace

TEST (EaseValue, PinnedValuesToTheBit)
{
    // b = 10, c = 200, d = 100.
    struct Case
    {
        int type;
        float t;
        uint32_t bits;
    };
    const Case cases[] = {
        {0, 30.0f, 0x41fe63b8},  // sine in: 31.79869
        {1, 30.0f, 0x42c998a2},  // sine out: 100.79811
        {2, 30.0f, 0x424ce2cc},  // sine in-out: 51.22148
        {3, 30.0f, 0x41e00001},  // quadratic in: 28.000002
        {4, 30.0f, 0x42e00001},  // quadratic out: 112.00001
        {5, 70.0f, 0x432e0000},  // quadratic in-out, second half: 174
        {6, 30.0f, 0x4199b281},  // circular in: 19.21216
        {7, 30.0f, 0x4318d41d},  // circular out: 152.82857
        {8, 30.0f, 0x41efffff},  // circular in-out, first half: 29.999998
        {8, 70.0f, 0x433e0000},  // second half: 190
        {9, 30.0f, 0xc0c146f0},  // back in, below the start: -6.0399094
        {10, 70.0f, 0x43620a38}, // back out, past the end: 226.03992
        {11, 30.0f, 0xc0b888c4}, // back in-out, first half: -5.766695
        {11, 70.0f, 0x4361c446}, // second half: 225.7667
        {12, 70.0f, 0x420c0000}, // elastic in: 35
        {13, 30.0f, 0x43390000}, // elastic out: 185
        {14, 30.0f, 0x416c9abe}, // elastic in-out, first half: 14.787779
        {14, 70.0f, 0x434d3654}, // second half: 205.21222
        {16, 30.0f, 0x43122001}, // bounce out, first arc: 146.12502
        {16, 60.0f, 0x43248000}, // second arc: 164.5
        {16, 85.0f, 0x43470800}, // third arc: 199.03125
        {16, 95.0f, 0x434ee800}, // last arc: 206.90625
        {15, 30.0f, 0x41bf0000}, // bounce in: 23.875
        {17, 30.0f, 0x41980000}, // bounce in-out, first half: 19
        {17, 70.0f, 0x43490000}, // second half: 201
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " t " << c.t);
        EXPECT_EQ (bitsOf (easeValue (c.type, c.t, 10.0f, 200.0f, 100.0f)), c.bits);
    }
}

TEST (EaseValue, EveryCurveRunsFromTheStartToTheEnd)
{
    for (int type = 0; type < 18; ++type)
    {
        SCOPED_TRACE (type);
        EXPECT_NEAR (easeValue (type, 0.0f, -20.0f, 300.0f, 400.0f), -20.0f, 1e-4f);
        EXPECT_NEAR (easeValue (type, 400.0f, -20.0f, 300.0f, 400.0f), 280.0f, 1e-3f);
    }
}

TEST (EaseValue, BackCurvesOvershootAndUnknownTypesGiveZero)
{
    bool dippedBelowStart = false, overshotEnd = false;
    for (float t = 1.0f; t < 300.0f; t += 1.0f)
    {
        dippedBelowStart |= easeValue (kEaseBackIn, t, 100.0f, 50.0f, 300.0f) < 100.0f;
        overshotEnd |= easeValue (kEaseBackOut, t, 100.0f, 50.0f, 300.0f) > 150.0f;
    }
    EXPECT_TRUE (dippedBelowStart);
    EXPECT_TRUE (overshotEnd);

    for (int type : {18, -1, 1000})
        EXPECT_EQ (easeValue (type, 50.0f, 10.0f, 200.0f, 100.0f), 0.0f) << type;
}
