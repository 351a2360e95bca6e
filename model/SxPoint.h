#pragma once
// SxPoint: the point record of the placement geometry and the canvas tools. x and y are pixels of
// the image being worked on (y grows downwards); weight is 1 unless a producer sets it (pointer
// samples carry their pressure there); the three further floats are kept 0 by every producer here.
// Also used for two-float sizes (x = width, y = height).

struct SxPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float weight = 1.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    float extra3 = 0.0f;

    SxPoint() = default;
    SxPoint (float px, float py) : x (px), y (py) {}
    SxPoint (float px, float py, float w, float e1, float e2, float e3)
        : x (px), y (py), weight (w), extra1 (e1), extra2 (e2), extra3 (e3)
    {
    }

    bool operator== (const SxPoint&) const = default;
};

// sqrt((q.x - p.x)^2 + (q.y - p.y)^2) in single precision.
float pointDistance (const SxPoint& p, const SxPoint& q);

// ((p.x + q.x) / 2, (p.y + q.y) / 2) with weight 1 and zeros.
SxPoint midPoint (const SxPoint& p, const SxPoint& q);
