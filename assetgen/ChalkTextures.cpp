// Seamless chalk textures. Chalk takes on the peaks of the board's grain: a grain field is compared
// with a threshold set by the local pressure, so a light touch leaves scattered specks and a firm
// one covers the grain. Streaks come from grain stretched along the stroke direction.
#include "ChalkArt.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
// Grain stretched along a direction; sheared sampling keeps the tile seamless at 45 degrees.
Plane streakGrain (int n, StreakDirection direction, uint64_t seed)
{
    Plane base = fractalNoise (n, n, 6, 2, 0.5f, seed); // slow along the streak
    const Plane fine = latticeNoise (n, n, 10, n / 3, seed + 1);
    for (size_t i = 0; i < base.v.size(); ++i)
        base.v[i] = base.v[i] * 0.35f + fine.v[i];
    if (direction == StreakDirection::horizontal)
        return base;
    Plane out (n, n);
    const int sign = direction == StreakDirection::diagonalDown ? -1 : 1;
    parallelRows (n,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          for (int x = 0; x < n; ++x)
                              out.at (x, y) = base.wrapped (x, y + sign * x);
                  });
    return out;
}

// Coverage of diagonal lines: "across" runs over the line family, "along" follows each line.
void addLineFamily (Plane& coverage, int spacing, float halfWidth, int sign, uint64_t seed)
{
    const int n = coverage.width;
    const Plane wobble = fractalNoise (n, n, 4, 2, 0.5f, seed);
    const int lines = n / spacing;
    // Per line: where it breaks off and how hard it was pressed, as a function of "along".
    std::vector<Plane> dashes;
    for (int l = 0; l < lines; ++l)
        dashes.push_back (fractalNoise (n, 1, 3, 3, 0.6f, seed * 131u + static_cast<uint64_t> (l)));

    parallelRows (n,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          for (int x = 0; x < n; ++x)
                          {
                              const float across = static_cast<float> (((x + sign * y) % n + n) % n) +
                                                   wobble.at (x, y) * spacing * 0.18f;
                              const float cell = across / static_cast<float> (spacing);
                              const int line =
                                  ((static_cast<int> (std::floor (cell)) % lines) + lines) % lines;
                              const float d =
                                  std::abs ((cell - std::floor (cell)) - 0.5f) * static_cast<float> (spacing);
                              const int along = ((x - sign * y) % n + n) % n;
                              const float dash = dashes[static_cast<size_t> (line)].at (along, 0);
                              const float pressure =
                                  smoothstep (-0.55f, 0.05f, dash) * (0.75f + 0.25f * dash);
                              const float w = halfWidth * (0.85f + 0.3f * dash);
                              const float c = pressure * (1.0f - smoothstep (w * 0.5f, w, d));
                              float& dst = coverage.at (x, y);
                              dst = std::max (dst, c);
                          }
                  });
}

void addScribbles (Plane& coverage, int strokes, uint64_t seed)
{
    Random random (seed);
    const float n = static_cast<float> (coverage.width);
    for (int s = 0; s < strokes; ++s)
    {
        float x = random.uniform() * n, y = random.uniform() * n;
        float angle = random.uniform() * 6.2831853f, turn = random.range (-0.02f, 0.02f);
        const float length = random.range (180.0f, 700.0f), radius = random.range (6.0f, 12.0f);
        const float pressure = random.range (0.55f, 1.0f);
        for (float t = 0.0f; t < length; t += 2.0f)
        {
            const float taper = smoothstep (0.0f, 40.0f, t) * smoothstep (length, length - 60.0f, t);
            stampMax (coverage, x, y, radius * (0.6f + 0.4f * taper), pressure * taper, true);
            turn = std::clamp (turn + random.range (-0.004f, 0.004f), -0.035f, 0.035f);
            angle += turn;
            x += std::cos (angle) * 2.0f;
            y += std::sin (angle) * 2.0f;
        }
    }
}

// Broad side-of-the-chalk strokes running across the tile, gently waving.
void addBands (Plane& coverage, uint64_t seed)
{
    const int n = coverage.width;
    const Plane profile = fractalNoise (n, 1, 14, 3, 0.55f, seed);
    const Plane wave = fractalNoise (n, 1, 3, 2, 0.5f, seed + 1);
    parallelRows (n,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          for (int x = 0; x < n; ++x)
                          {
                              const int yy = ((y + static_cast<int> (wave.at (x, 0) * 40.0f)) % n + n) % n;
                              const float c = 0.8f * smoothstep (-0.45f, 0.35f, profile.at (yy, 0));
                              float& dst = coverage.at (x, y);
                              dst = std::max (dst, c);
                          }
                  });
}
} // namespace

const std::vector<ChalkTextureRecipe>& chalkTextureRecipes()
{
    using P = ChalkPattern;
    using S = StreakDirection;
    static const std::vector<ChalkTextureRecipe> recipes = {
        {"chalk-fine", 101, P::grain, 0.74f, 0.10f, 300, 0.14f, S::none, 0.0f, 0.08f},
        {"chalk-heavy", 202, P::grain, 0.86f, 0.08f, 260, 0.16f, S::diagonalDown, 0.3f, 0.12f},
        {"chalk-dusty", 303, P::grain, 0.48f, 0.2f, 300, 0.14f, S::none, 0.0f, 0.18f},
        {"chalk-side-strokes", 404, P::bands, 0.3f, 0.05f, 300, 0.14f, S::horizontal, 0.55f, 0.06f},
        {"chalk-hatch", 505, P::hatch, 0.26f, 0.05f, 300, 0.12f, S::diagonalUp, 0.45f, 0.06f},
        {"chalk-crosshatch", 606, P::crossHatch, 0.24f, 0.05f, 300, 0.12f, S::none, 0.0f, 0.06f},
        {"chalk-scribble", 707, P::scribble, 0.3f, 0.06f, 300, 0.12f, S::none, 0.0f, 0.06f},
        {"chalk-speckle", 808, P::grain, 0.62f, 0.12f, 140, 0.07f, S::none, 0.0f, 0.05f},
    };
    return recipes;
}

Plane makeChalkTexture (const ChalkTextureRecipe& r, int n)
{
    // Grain of many sizes, from clumps of tens of pixels down to single pixels, equalised so that
    // a threshold t keeps a share 1 - t of it. The coarse part survives when the effect shrinks
    // the texture for a preview; the fine part shows at full resolution.
    Plane grain = fractalNoise (n, n, r.grainCells, 3, 0.85f, r.seed);
    if (r.streaks != StreakDirection::none)
    {
        const Plane streaks = streakGrain (n, r.streaks, r.seed + 10);
        for (size_t i = 0; i < grain.v.size(); ++i)
            grain.v[i] = grain.v[i] * (1.0f - r.streakAmount) + streaks.v[i] * r.streakAmount;
    }
    equalise (grain);

    // Pressure: a base level wandering softly, clustering the pits a little, plus the pattern's
    // strokes.
    Plane coverage = fractalNoise (n, n, 3, 3, 0.5f, r.seed + 20);
    const Plane clusters = fractalNoise (n, n, 48, 3, 0.6f, r.seed + 21);
    for (size_t i = 0; i < coverage.v.size(); ++i)
        coverage.v[i] = r.coverage + r.coverageSwing * coverage.v[i] + 0.12f * clusters.v[i];
    clamp01 (coverage);
    switch (r.pattern)
    {
    case ChalkPattern::grain:
        break;
    case ChalkPattern::bands:
        addBands (coverage, r.seed + 30);
        break;
    case ChalkPattern::hatch:
        addLineFamily (coverage, 64, 11.0f, 1, r.seed + 30);
        break;
    case ChalkPattern::crossHatch:
        addLineFamily (coverage, 64, 9.0f, 1, r.seed + 30);
        addLineFamily (coverage, 64, 9.0f, -1, r.seed + 40);
        break;
    case ChalkPattern::scribble:
        addScribbles (coverage, 150, r.seed + 30);
        break;
    }
    Plane haze = coverage;
    blur (haze, 6, true);

    // Chalk is never flat white: its brightness varies finely, and from place to place.
    const Plane tone = fractalNoise (n, n, 24, 4, 0.6f, r.seed + 50);
    Plane out (n, n);
    parallelRows (n,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                          for (int x = 0; x < n; ++x)
                          {
                              const float threshold = 1.0f - std::clamp (coverage.at (x, y), 0.0f, 1.0f);
                              float v = smoothstep (threshold - r.softness, threshold + r.softness,
                                                    grain.at (x, y));
                              v *= 0.86f + 0.14f * tone.at (x, y);
                              v = std::max (v, r.dust * std::sqrt (std::clamp (haze.at (x, y), 0.0f, 1.0f)));
                              out.at (x, y) = std::clamp (v, 0.0f, 1.0f);
                          }
                  });
    return out;
}
} // namespace art
