#pragma once
// easeValue: the value of easing curve `type` at time t, starting at b and changing by c over the
// duration d (Penner's easing equations, single precision except where noted in the code).
//
//   0 sine in        1 sine out        2 sine in-out
//   3 quadratic in   4 quadratic out   5 quadratic in-out
//   6 circular in    7 circular out    8 circular in-out
//   9 back in       10 back out       11 back in-out
//  12 elastic in    13 elastic out    14 elastic in-out
//  15 bounce in     16 bounce out     17 bounce in-out
//
// Every curve gives b at t = 0 and b + c at t = d. Any other type, negative included, gives 0.
// No state; any thread. d = 0 is not guarded (the callers' durations are at least 1 ms).
enum EaseType : int
{
    kEaseSineIn = 0,
    kEaseSineOut = 1,
    kEaseSineInOut = 2,
    kEaseQuadraticIn = 3,
    kEaseQuadraticOut = 4,
    kEaseQuadraticInOut = 5,
    kEaseCircularIn = 6,
    kEaseCircularOut = 7,
    kEaseCircularInOut = 8,
    kEaseBackIn = 9,
    kEaseBackOut = 10,
    kEaseBackInOut = 11,
    kEaseElasticIn = 12,
    kEaseElasticOut = 13,
    kEaseElasticInOut = 14,
    kEaseBounceIn = 15,
    kEaseBounceOut = 16,
    kEaseBounceInOut = 17,
};

float easeValue (int type, float t, float b, float c, float d);
