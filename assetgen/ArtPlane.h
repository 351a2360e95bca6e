#pragma once
// Float planes and the procedural building blocks of the artwork: a seeded random generator,
// lattice noise that tiles, blurs, soft brush stamps and tone remapping. Everything is
// deterministic: the same seeds give the same bytes on every run and with any thread count.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace art
{
// SplitMix64: small, fast and good enough for artwork.
class Random
{
public:
    explicit Random (uint64_t seed) : state (seed) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    float uniform() { return static_cast<float> (next() >> 40) * (1.0f / 16777216.0f); } // [0, 1)
    float range (float lo, float hi) { return lo + (hi - lo) * uniform(); }
    int below (int n) { return static_cast<int> (uniform() * static_cast<float> (n)); }

private:
    uint64_t state;
};

// Runs fn (rowBegin, rowEnd) over [0, rows) on the machine's cores (on the calling thread alone
// when called from inside parallelRows or parallelJobs).
void parallelRows (int rows, const std::function<void (int, int)>& fn);

// Runs fn (i) for every i in [0, count) on the machine's cores, biggest jobs first if the caller
// orders them so.
void parallelJobs (int count, const std::function<void (int)>& fn);

struct Plane
{
    Plane() = default;
    Plane (int w, int h, float value = 0.0f)
        : width (w), height (h), v (static_cast<size_t> (w) * static_cast<size_t> (h), value)
    {
    }

    float& at (int x, int y)
    {
        return v[static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)];
    }
    float at (int x, int y) const
    {
        return v[static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)];
    }
    // Wraps coordinates around both edges (for tiling artwork).
    float wrapped (int x, int y) const;
    float bilinearWrapped (float x, float y) const;
    float mean() const;

    int width = 0, height = 0;
    std::vector<float> v;
};

// Lattice noise in [-1, 1] of cellsX x cellsY random values, smoothly interpolated (Catmull-Rom)
// over a w x h plane; it tiles across the plane's edges. Few cells give broad features.
Plane latticeNoise (int w, int h, int cellsX, int cellsY, uint64_t seed);

// Fractal sum of octaves of lattice noise, starting at the given cells and doubling; the result is
// scaled to about [-1, 1].
Plane fractalNoise (int w, int h, int cells, int octaves, float persistence, uint64_t seed);

// Each value replaced by its rank in [0, 1] (histogram equalisation over 4096 bins), so a
// threshold t keeps a fraction 1 - t of the plane.
void equalise (Plane& p);

// Three box blurs of radius r (about a Gaussian); wrap tiles the edges, otherwise they clamp.
void blur (Plane& p, int radius, bool wrap);

// A soft round dab of the given radius and strength, max-combined into p (coverage stamping).
void stampMax (Plane& p, float cx, float cy, float radius, float strength, bool wrap);

// Smooth 0..1 step of x between e0 and e1.
inline float smoothstep (float e0, float e1, float x)
{
    const float t = std::clamp ((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// p = p * scale + offset, and clamping into [0, 1].
void scaleAndOffset (Plane& p, float scale, float offset);
void clamp01 (Plane& p);

// A plane resampled to w x h (area average when shrinking, bilinear when enlarging).
Plane resized (const Plane& p, int w, int h);
} // namespace art
