// "Erased Board" smudges: the haze an eraser leaves. A felt eraser drags chalk dust along its path,
// so each pass leaves a broad band with fine streaks parallel to its motion; arcs come from the
// swing of the arm, straight swipes from back-and-forth rubbing. Dark is clean board.
#include "ChalkArt.h"

#include <algorithm>
#include <cmath>

namespace art
{
namespace
{
// A 1-D noise table read with wrap-around (streak profiles across a band).
struct Profile
{
    static constexpr int size = 4096;
    Profile (int cells, uint64_t seed) : table (fractalNoise (size, 1, cells, 4, 0.75f, seed)) {}
    float operator() (float t) const
    {
        const float f = std::floor (t);
        const int i = static_cast<int> (f) & (size - 1);
        const float u = t - f;
        return table.v[static_cast<size_t> (i)] * (1.0f - u) +
               table.v[static_cast<size_t> ((i + 1) & (size - 1))] * u;
    }
    Plane table;
};

struct Pass
{
    // Arc: centre, radius and angle range; swipe: from (ax, ay) to (bx, by) (radius 0).
    float ax, ay, bx, by, radius, from, to;
    float halfWidth, strength;
    uint64_t seed;
};

// Columns [first, last] of a row where lo <= k x + m <= hi, intersected with an existing range.
void limitColumns (float k, float m, float lo, float hi, float& first, float& last)
{
    if (std::abs (k) < 1e-6f)
    {
        if (m < lo || m > hi)
            last = first - 1.0f;
        return;
    }
    float a = (lo - m) / k, b = (hi - m) / k;
    if (a > b)
        std::swap (a, b);
    first = std::max (first, a);
    last = std::min (last, b);
}

// Adds one pass into the haze by the screen rule (a + b - a b).
void addPass (Plane& haze, const Pass& p)
{
    const Profile streaks (180, p.seed), along (12, p.seed + 1);
    const bool isArc = p.radius > 0.0f;
    const float dx = p.bx - p.ax, dy = p.by - p.ay;
    const float length = std::max (1.0f, std::sqrt (dx * dx + dy * dy));
    const float span = isArc ? (p.to - p.from) * p.radius : length;
    const float fade = std::min (350.0f, 0.3f * span);

    auto shade = [&] (int x, int y)
    {
        const float rx = static_cast<float> (x) - p.ax, ry = static_cast<float> (y) - p.ay;
        float across, t;
        if (isArc)
        {
            across = std::sqrt (rx * rx + ry * ry) - p.radius;
            float a = std::fmod (std::atan2 (ry, rx) - p.from, 6.2831853f);
            if (a < 0.0f)
                a += 6.2831853f;
            t = a * p.radius;
        }
        else
        {
            t = (rx * dx + ry * dy) / length;
            across = (rx * dy - ry * dx) / length;
        }
        if (std::abs (across) > p.halfWidth || t < 0.0f || t > span)
            return;
        const float ends = smoothstep (0.0f, fade, t) * smoothstep (span, span - fade, t);
        // Denser towards the leading edge of the eraser, with dust lines along the motion.
        const float side = across / p.halfWidth;
        const float edge = (1.0f - smoothstep (0.3f, 1.0f, std::abs (side))) * (0.7f + 0.3f * side);
        const float lines = std::clamp (0.45f + 0.8f * streaks (across + 997.0f), 0.0f, 1.0f);
        const float drift = std::clamp (0.7f + 0.5f * along (t * 0.02f), 0.0f, 1.0f);
        const float v = p.strength * ends * edge * lines * drift;
        float& h = haze.at (x, y);
        h = h + v - h * v;
    };
    // Visits the columns of [first, last] from column `from` on; returns the next unvisited one.
    auto visit = [&] (int y, float first, float last, int from)
    {
        const int a = std::max ({0, from, static_cast<int> (std::floor (first))});
        const int b = std::min (haze.width - 1, static_cast<int> (std::ceil (last)));
        for (int x = a; x <= b; ++x)
            shade (x, y);
        return std::max (from, b + 1);
    };

    // Each row visits only the columns the band can touch.
    parallelRows (
        haze.height,
        [&] (int y0, int y1)
        {
            for (int y = y0; y < y1; ++y)
            {
                const float ry = static_cast<float> (y) - p.ay;
                if (isArc)
                {
                    const float outer = p.radius + p.halfWidth, inner = p.radius - p.halfWidth;
                    if (std::abs (ry) > outer)
                        continue;
                    const float xo = std::sqrt (outer * outer - ry * ry);
                    const float xi = inner > std::abs (ry) ? std::sqrt (inner * inner - ry * ry) : 0.0f;
                    visit (y, p.ax + xi, p.ax + xo, visit (y, p.ax - xo, p.ax - xi, 0));
                    continue;
                }
                float first = 0.0f, last = static_cast<float> (haze.width - 1);
                limitColumns (dy / length, (-p.ax * dy - ry * dx) / length, -p.halfWidth, p.halfWidth, first,
                              last);
                limitColumns (dx / length, (-p.ax * dx + ry * dy) / length, 0.0f, span, first, last);
                if (first <= last)
                    visit (y, first, last, 0);
            }
        });
}

// Faint remains of an erased drawing: long loose curves, softened and half rubbed away.
void addGhostStrokes (Plane& haze, int strokes, uint64_t seed)
{
    Random random (seed);
    Plane ghost (haze.width, haze.height);
    for (int s = 0; s < strokes; ++s)
    {
        float x = random.range (0.05f, 0.95f) * static_cast<float> (haze.width);
        float y = random.range (0.05f, 0.95f) * static_cast<float> (haze.height);
        float angle = random.uniform() * 6.2831853f, turn = random.range (-0.01f, 0.01f);
        const float length = random.range (250.0f, 900.0f), strength = random.range (0.12f, 0.22f);
        for (float t = 0.0f; t < length; t += 3.0f)
        {
            stampMax (ghost, x, y, 11.0f, strength, false);
            turn = std::clamp (turn + random.range (-0.003f, 0.003f), -0.02f, 0.02f);
            angle += turn;
            x += std::cos (angle) * 3.0f;
            y += std::sin (angle) * 3.0f;
        }
    }
    blur (ghost, 7, false);
    const Plane rubbed = fractalNoise (haze.width, haze.height, 12, 3, 0.6f, seed + 1);
    for (size_t i = 0; i < haze.v.size(); ++i)
    {
        const float g = ghost.v[i] * smoothstep (-0.4f, 0.6f, rubbed.v[i]);
        haze.v[i] = haze.v[i] + g - haze.v[i] * g;
    }
}
} // namespace

const std::vector<SmudgeRecipe>& smudgeRecipes()
{
    static const std::vector<SmudgeRecipe> recipes = {
        {"erased-light", 41, 5, 1, 0.5f, 0.5f, 5},    {"erased-arcs", 42, 14, 0, 0.75f, 0.4f, 0},
        {"erased-swipes", 43, 0, 11, 0.75f, 0.4f, 0}, {"erased-cloudy", 44, 6, 3, 0.65f, 0.85f, 12},
        {"erased-heavy", 45, 14, 7, 0.9f, 0.5f, 8},
    };
    return recipes;
}

Plane makeSmudge (const SmudgeRecipe& r, int w, int h)
{
    Random random (r.seed);
    Plane haze (w, h);
    const float fw = static_cast<float> (w), fh = static_cast<float> (h);
    for (int i = 0; i < r.arcs; ++i)
    {
        // The arm swings around a point below or beside the board.
        Pass p{};
        p.radius = random.range (0.45f, 1.1f) * fw;
        const float mid = random.range (-2.4f, -0.7f); // mostly upward arcs
        p.ax = random.range (0.1f, 0.9f) * fw - p.radius * std::cos (mid);
        p.ay = random.range (0.2f, 0.8f) * fh - p.radius * std::sin (mid);
        const float half = random.range (0.25f, 0.6f);
        p.from = mid - half;
        p.to = mid + half;
        p.halfWidth = random.range (120.0f, 260.0f);
        p.strength = r.strength * random.range (0.5f, 1.0f);
        p.seed = r.seed * 100 + static_cast<uint64_t> (i);
        addPass (haze, p);
    }
    for (int i = 0; i < r.swipes; ++i)
    {
        // Back-and-forth rubbing: a few parallel strokes close together.
        const float angle = random.range (-0.35f, 0.35f), len = random.range (0.35f, 0.8f) * fw;
        const float cx = random.range (0.2f, 0.8f) * fw, cy = random.range (0.15f, 0.85f) * fh;
        const int strokes = 2 + random.below (3);
        for (int s = 0; s < strokes; ++s)
        {
            Pass p{};
            const float shift = (static_cast<float> (s) - 0.5f * static_cast<float> (strokes - 1)) *
                                random.range (40.0f, 80.0f);
            const float a = angle + random.range (-0.05f, 0.05f);
            p.ax = cx - std::cos (a) * len * 0.5f - std::sin (a) * shift;
            p.ay = cy - std::sin (a) * len * 0.5f + std::cos (a) * shift;
            const float l = len * random.range (0.75f, 1.1f);
            p.bx = p.ax + std::cos (a) * l;
            p.by = p.ay + std::sin (a) * l;
            p.halfWidth = random.range (90.0f, 170.0f);
            p.strength = r.strength * random.range (0.35f, 0.75f);
            p.seed = r.seed * 200 + static_cast<uint64_t> (i * 8 + s);
            addPass (haze, p);
        }
    }
    if (r.ghostStrokes > 0)
        addGhostStrokes (haze, r.ghostStrokes, r.seed + 5);

    // Cloudy dust over the whole board, and a fine tooth so the haze is not plastic-smooth.
    const Plane clouds = fractalNoise (w, h, 4, 4, 0.55f, r.seed + 7);
    const Plane tooth = fractalNoise (w, h, 600, 2, 0.6f, r.seed + 8);
    for (size_t i = 0; i < haze.v.size(); ++i)
    {
        const float c = smoothstep (-0.6f, 0.9f, clouds.v[i]);
        float v = haze.v[i] * (1.0f - r.cloudiness + r.cloudiness * c) + 0.2f * r.cloudiness * c;
        v *= 1.35f * (0.88f + 0.12f * tooth.v[i]);
        haze.v[i] = std::clamp (v, 0.0f, 1.0f);
    }
    return haze;
}
} // namespace art
