/*
 * Works out the distance and the midpoint of two points from x and y alone.
 */
#include "model/SxPoint.h"

#include <cmath>

float pointDistance (const SxPoint& p, const SxPoint& q)
{
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    return std::sqrt (dx * dx + dy * dy);
}

SxPoint midPoint (const SxPoint& p, const SxPoint& q)
{
    return {(p.x + q.x) / 2.0f, (p.y + q.y) / 2.0f};
}
