/*
 * Computes one value of an easing curve from the time, start, change and duration. easeValue picks
 * the formula; most work on the time fraction t / d, and the in-out ones on a fraction that runs
 * from 0 to 2 with the halves meeting at 1. Bounce and elastic curves share helpers, with bounce
 * in derived from bounce out. Results may leave the range between start and end, as the back and
 * elastic curves do.
 */
#include "ui/EaseValue.h"

#include <cmath>

namespace
{
// Single-precision constants of the curves.
constexpr float halfPi = 1.5707964f;
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;
constexpr float backS = 1.70158f;        // overshoot of back in / out
constexpr float backS1 = 2.70158f;       // backS + 1
constexpr float backInOutS = 2.5949094f; // backS * 1.525
constexpr float backInOutS1 = 3.5949094f;

// Four parabolas of the same steepness, each shifted to its own low point, meet at the full change
// c. At p = 0.5 the second gives 7.5625 * 0.04545^2 + 0.75, about 0.7656 of c; at p = 1 the last
// gives 0.015625 + 0.984375 = 1.
float bounceOut (float t, float b, float c, float d)
{
    float p = t / d;
    if (p < 0.36363637f) // 1 / 2.75
        return c * (7.5625f * p * p) + b;
    if (p < 0.72727275f) // 2 / 2.75
    {
        p -= 0.54545456f; // 1.5 / 2.75
        return c * (7.5625f * p * p + 0.75f) + b;
    }
    if (static_cast<double> (p) < 2.5 / 2.75) // compared in double precision
    {
        p -= 0.8181818f; // 2.25 / 2.75
        return c * (7.5625f * p * p + 0.9375f) + b;
    }
    p -= 0.95454544f; // 2.625 / 2.75
    return c * (7.5625f * p * p + 0.984375f) + b;
}

// c * 2^exponent * sin((x * d - period / 4) * 2 pi / period), left to right in single precision.
float elasticWave (float c, float exponent, float x, float d, float period)
{
    // The quarter-period shift makes the sine -1 at x = 0, which lets the elastic curves reach
    // their end value or join their halves there.
    const float s = period / 4.0f;
    return c * std::pow (2.0f, exponent) * std::sin ((x * d - s) * twoPi / period);
}

float bounceIn (float t, float b, float c, float d)
{
    // Bounce out mirrored in time and value. The start b is kept out of the mirrored call and
    // added once, so t = 0 gives c - c + b.
    return c - bounceOut (d - t, 0.0f, c, d) + b;
}
} // namespace

float easeValue (int type, float t, float b, float c, float d)
{
    switch (type)
    {
    case kEaseSineIn: // sine in
        return c - c * std::cos (t / d * halfPi) + b;
    case kEaseSineOut: // sine out
        return c * std::sin (t / d * halfPi) + b;
    case kEaseSineInOut: // sine in-out
        return -c / 2.0f * (std::cos (pi * (t / d)) - 1.0f) + b;

    case kEaseQuadraticIn: // quadratic in
    {
        const float p = t / d;
        return c * p * p + b;
    }
    case kEaseQuadraticOut: // quadratic out
    {
        const float p = t / d;
        return -c * p * (p - 2.0f) + b;
    }
    case kEaseQuadraticInOut: // quadratic in-out
    {
        // q is 1 at half time, where both branches give c / 2. At q = 1.5 the second gives 0.875
        // of c.
        const float q = t / (d / 2.0f);
        if (q < 1.0f)
            return c / 2.0f * q * q + b;
        return -c / 2.0f * ((q - 1.0f) * (q - 3.0f) - 1.0f) + b;
    }

    case kEaseCircularIn: // circular in
    {
        const float p = t / d;
        // The root needs t within 0 to d; beyond d its argument turns negative. useTimeslice keeps
        // to this by finishing before it would ease at or past the end.
        return -c * (std::sqrt (1.0f - p * p) - 1.0f) + b;
    }
    case kEaseCircularOut: // circular out
    {
        const float r = t / d - 1.0f;
        return c * std::sqrt (1.0f - r * r) + b;
    }
    case kEaseCircularInOut: // circular in-out
    {
        const float q = t / (d / 2.0f);
        if (q < 1.0f)
            return -c / 2.0f * (std::sqrt (1.0f - q * q) - 1.0f) + b;
        const float r = q - 2.0f;
        return c / 2.0f * (std::sqrt (1.0f - r * r) + 1.0f) + b;
    }

    case kEaseBackIn: // back in
    {
        const float p = t / d;
        // The bracket is negative until p is about 0.63, so the value first backs away from the
        // target: at p = 0.5 it is about -0.088 of c.
        return c * p * p * (backS1 * p - backS) + b;
    }
    case kEaseBackOut: // back out
    {
        const float r = t / d - 1.0f;
        // The same shape reversed, so it passes the target and returns: about 1.088 of c at half
        // time.
        return c * (r * r * (backS1 * r + backS) + 1.0f) + b;
    }
    case kEaseBackInOut: // back in-out
    {
        const float q = t / (d / 2.0f);
        if (q < 1.0f)
            return c / 2.0f * (q * q * (backInOutS1 * q - backInOutS)) + b;
        const float r = q - 2.0f;
        return c / 2.0f * (r * r * (backInOutS1 * r + backInOutS) + 2.0f) + b;
    }

    case kEaseElasticIn: // elastic in
    {
        // At t = 0 the wave has only shrunk to a scale of c / 1024, not to 0, so the exact start
        // is returned directly.
        if (t == 0.0f)
            return b;
        const float p = t / d;
        if (p == 1.0f)
            return b + c;
        const float r = p - 1.0f;
        return -elasticWave (c, 10.0f * r, r, d, 0.3f * d) + b;
    }
    case kEaseElasticOut: // elastic out
    {
        if (t == 0.0f)
            return b;
        const float p = t / d;
        if (p == 1.0f)
            return b + c;
        const float wave = elasticWave (c, -10.0f * p, p, d, 0.3f * d);
        // The last two additions in double precision.
        return static_cast<float> (static_cast<double> (wave) + static_cast<double> (c) +
                                   static_cast<double> (b));
    }
    case kEaseElasticInOut: // elastic in-out
    {
        if (t == 0.0f)
            return b;
        const float q = t / (d / 2.0f);
        if (q == 2.0f)
            return b + c;
        const float r = q - 1.0f;
        // At r = 0 the wave is -c, so both branches meet at b + c / 2.
        if (q < 1.0f)
            return -0.5f * elasticWave (c, 10.0f * r, r, d, 0.45f * d) + b;
        return elasticWave (c, -10.0f * r, r, d, 0.45f * d) * 0.5f + c + b;
    }

    case kEaseBounceIn:
        return bounceIn (t, b, c, d);
    case kEaseBounceOut:
        return bounceOut (t, b, c, d);
    case kEaseBounceInOut: // bounce in-out
        // Each half runs a whole bounce at double speed and half height. At a quarter of the time
        // bounce in stands at about 0.234 of c, giving about 0.117.
        if (t < d / 2.0f)
            return bounceIn (t * 2.0f, 0.0f, c, d) * 0.5f + b;
        return bounceOut (t * 2.0f - d, 0.0f, c, d) * 0.5f + c * 0.5f + b;

    default:
        // The result is 0, not b, so an unknown type makes the base easedBounds an empty rectangle
        // at the origin until the final step.
        return 0.0f;
    }
}
