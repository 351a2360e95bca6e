/*
 * Makes and filters planes of floats: tileable noise summed over octaves, values spread evenly by
 * rank, blurs, soft dots and resizing. Noise comes out centred on zero, so it has to pass through
 * equalise or scaleAndOffset before it can serve as a 0 to 1 coverage. The heavy loops hand ranges
 * of rows to threads through one chunk runner, and a per-thread flag makes nested calls run
 * inline. Random numbers are drawn before the rows are shared out and each chunk writes only its
 * own rows, so the pictures do not depend on the number of cores.
 */
#include "ArtPlane.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace art
{
namespace
{
// True while this thread is working through chunks. runChunks reads it so that a job calling
// parallelRows does not start a further set of threads on each core.
thread_local bool insideParallelRows = false;

// The remainder keeps the sign of i in C++, so negatives need the correction: -1 with n = 8 gives
// -1, then 7. n must be above zero.
int wrapIndex (int i, int n)
{
    i %= n;
    return i < 0 ? i + n : i;
}

// Catmull-Rom weights for the four taps around a fractional position t in [0, 1).
void cubicWeights (float t, float w[4])
{
    // The weights add up to 1. At t = 0 they are 0, 1, 0, 0, so the curve passes through the
    // lattice values; at t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625, and the negative outer
    // ones let results overshoot the lattice range slightly.
    const float t2 = t * t, t3 = t2 * t;
    w[0] = 0.5f * (-t3 + 2.0f * t2 - t);
    w[1] = 0.5f * (3.0f * t3 - 5.0f * t2 + 2.0f);
    w[2] = 0.5f * (-3.0f * t3 + 4.0f * t2 + t);
    w[3] = 0.5f * (t3 - t2);
}

// The four lattice cells that one pixel blends along one axis. They are worked out once per axis
// because every row shares the column taps and every column the row taps.
struct Taps
{
    int index[4];
    float weight[4];
};

// Taps along one axis of n pixels over a lattice of cells values, shifted by offset cells.
std::vector<Taps> latticeTaps (int n, int cells, float offset)
{
    std::vector<Taps> taps (static_cast<size_t> (n));
    for (int x = 0; x < n; ++x)
    {
        // The n pixels span exactly the whole lattice, so pixel n would repeat pixel 0 and the
        // noise tiles. With n = 8, cells = 2 and no offset, pixel 3 gives u = 0.75 and the cells
        // -1, 0, 1, 2, wrapped to 1, 0, 1, 0.
        const float u = static_cast<float> (x) * static_cast<float> (cells) / static_cast<float> (n) + offset;
        const int i = static_cast<int> (std::floor (u));
        auto& t = taps[static_cast<size_t> (x)];
        cubicWeights (u - static_cast<float> (i), t.weight);
        for (int k = 0; k < 4; ++k)
            t.index[k] = wrapIndex (i - 1 + k, cells);
    }
    return taps;
}

// Averages 2 * radius + 1 neighbours along each row with a running sum, so the cost hardly depends
// on the radius.
void boxBlurRows (Plane& p, int radius, bool wrap)
{
    parallelRows (p.height,
                  [&] (int y0, int y1)
                  {
                      // Each row padded with its wrapped or clamped neighbours, so the running sum reads
                      // plainly.
                      std::vector<float> padded (static_cast<size_t> (p.width + 2 * radius + 1));
                      const float scale = 1.0f / static_cast<float> (2 * radius + 1);
                      for (int y = y0; y < y1; ++y)
                      {
                          // The row can be overwritten in place because the padded copy keeps its
                          // old values.
                          float* row = &p.at (0, y);
                          for (int i = 0; i < static_cast<int> (padded.size()); ++i)
                          {
                              const int x = i - radius;
                              padded[static_cast<size_t> (i)] =
                                  row[wrap ? wrapIndex (x, p.width) : std::clamp (x, 0, p.width - 1)];
                          }
                          // A double keeps the rounding errors of the many additions and
                          // subtractions from building up along the row.
                          double sum = 0.0;
                          for (int k = 0; k < 2 * radius + 1; ++k)
                              sum += padded[static_cast<size_t> (k)];
                          for (int x = 0; x < p.width; ++x)
                          {
                              row[x] = static_cast<float> (sum) * scale;
                              // Slides the window by one. With radius 1 and width 4, the sum for x
                              // = 0 covers entries 0 to 2, then entry 3 comes in and entry 0
                              // leaves. The step after the last pixel reads entry 6, which is why
                              // the padding has one entry extra.
                              sum += padded[static_cast<size_t> (x + 2 * radius + 1)] -
                                     padded[static_cast<size_t> (x)];
                          }
                      }
                  });
}

// Swaps rows and columns in tiles of 32 x 32, so that reads down the columns of p stay within a
// few cache lines at a time.
Plane transposed (const Plane& p)
{
    Plane t (p.height, p.width);
    constexpr int tile = 32;
    // The range counts bands of 32 rows, not rows, rounded up: a height of 70 gives 3 bands, the
    // last one cut short by the std::min below.
    parallelRows ((t.height + tile - 1) / tile,
                  [&] (int b0, int b1)
                  {
                      for (int by = b0 * tile; by < std::min (t.height, b1 * tile); by += tile)
                          for (int bx = 0; bx < t.width; bx += tile)
                              for (int y = by; y < std::min (t.height, by + tile); ++y)
                                  for (int x = bx; x < std::min (t.width, bx + tile); ++x)
                                      t.at (x, y) = p.at (y, x);
                  });
    return t;
}

// Calls fn (begin, end) over chunks of [0, count) on every core, or inline when nested.
void runChunks (int count, int chunk, const std::function<void (int, int)>& fn)
{
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of 1.
    const int threads =
        insideParallelRows ? 1 : static_cast<int> (std::max (1u, std::thread::hardware_concurrency()));
    // The inline path leaves the flag alone, so a small outer call does not stop the calls inside
    // it from using threads.
    if (threads == 1 || count <= chunk)
    {
        fn (0, count);
        return;
    }
    // Each fetch_add gives a chunk to exactly one thread. A count of 100 in chunks of 32 yields
    // 0-32, 32-64, 64-96 and 96-100; later draws are past the count and end the loop.
    std::atomic<int> next{0};
    auto work = [&]
    {
        // The calling thread runs this too, so its flag has to be put back, or its later calls
        // would all stay inline.
        const bool outer = insideParallelRows;
        insideParallelRows = true;
        for (int r; (r = next.fetch_add (chunk)) < count;)
            fn (r, std::min (count, r + chunk));
        insideParallelRows = outer;
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the caller is itself one of the workers.
    for (int i = 1; i < threads; ++i)
        pool.emplace_back (work);
    work();
    // The threads use fn and next by reference, so they must end before this returns. fn must not
    // throw: an exception leaving a pool thread ends the process.
    for (auto& t : pool)
        t.join();
}
} // namespace

// fn gets half-open row ranges in no fixed order, possibly at the same time, and should write only
// to its own rows.
void parallelRows (int rows, const std::function<void (int, int)>& fn)
{
    runChunks (rows, 32, fn);
}

// A chunk of one lets a free thread take the next job at once. Jobs are started in index order,
// which is why long ones belong at the front.
void parallelJobs (int count, const std::function<void (int)>& fn)
{
    runChunks (count, 1,
               [&] (int begin, int end)
               {
                   for (int i = begin; i < end; ++i)
                       fn (i);
               });
}

float Plane::wrapped (int x, int y) const
{
    return at (wrapIndex (x, width), wrapIndex (y, height));
}

float Plane::bilinearWrapped (float x, float y) const
{
    // Floor, unlike a cast, also rounds down below zero: x = -0.25 gives cell -1 with tx = 0.75.
    const float fx = std::floor (x), fy = std::floor (y);
    const int x0 = static_cast<int> (fx), y0 = static_cast<int> (fy);
    const float tx = x - fx, ty = y - fy;
    const float top = wrapped (x0, y0) * (1.0f - tx) + wrapped (x0 + 1, y0) * tx;
    const float bottom = wrapped (x0, y0 + 1) * (1.0f - tx) + wrapped (x0 + 1, y0 + 1) * tx;
    return top * (1.0f - ty) + bottom * ty;
}

float Plane::mean() const
{
    double sum = 0.0;
    for (float f : v)
        sum += f;
    return v.empty() ? 0.0f : static_cast<float> (sum / static_cast<double> (v.size()));
}

// Draws a small lattice of random values and interpolates it up to w x h, one axis after the
// other. The order of the draws (lattice, x shift, y shift) decides what a seed looks like, so
// changing it changes the pictures.
Plane latticeNoise (int w, int h, int cellsX, int cellsY, uint64_t seed)
{
    Random random (seed);
    std::vector<float> lattice (static_cast<size_t> (cellsX) * static_cast<size_t> (cellsY));
    for (auto& l : lattice)
        l = random.range (-1.0f, 1.0f);
    // Without the random shift, the lattices of all octaves in fractalNoise would have a point at
    // pixel 0 and line up there.
    const auto tapsX = latticeTaps (w, cellsX, random.uniform() * static_cast<float> (cellsX));
    const auto tapsY = latticeTaps (h, cellsY, random.uniform() * static_cast<float> (cellsY));

    // Along x for every lattice row, then along y.
    Plane rows (w, cellsY);
    // This pass makes only cellsY rows, far fewer than h for coarse noise, and the second pass
    // blends four of them for each output row.
    for (int j = 0; j < cellsY; ++j)
    {
        const float* l = &lattice[static_cast<size_t> (j) * static_cast<size_t> (cellsX)];
        for (int x = 0; x < w; ++x)
        {
            const auto& t = tapsX[static_cast<size_t> (x)];
            rows.at (x, j) = l[t.index[0]] * t.weight[0] + l[t.index[1]] * t.weight[1] +
                             l[t.index[2]] * t.weight[2] + l[t.index[3]] * t.weight[3];
        }
    }
    Plane out (w, h);
    parallelRows (h,
                  [&] (int y0, int y1)
                  {
                      for (int y = y0; y < y1; ++y)
                      {
                          const auto& t = tapsY[static_cast<size_t> (y)];
                          const float *r0 = &rows.at (0, t.index[0]), *r1 = &rows.at (0, t.index[1]);
                          const float *r2 = &rows.at (0, t.index[2]), *r3 = &rows.at (0, t.index[3]);
                          float* o = &out.at (0, y);
                          for (int x = 0; x < w; ++x)
                              o[x] = r0[x] * t.weight[0] + r1[x] * t.weight[1] + r2[x] * t.weight[2] +
                                     r3[x] * t.weight[3];
                      }
                  });
    return out;
}

// Adds octaves, each with twice the cells and persistence times the amplitude of the one before.
// octaves must be at least 1, or the total divided by below stays zero.
Plane fractalNoise (int w, int h, int cells, int octaves, float persistence, uint64_t seed)
{
    Plane sum (w, h);
    float amplitude = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o, cells *= 2, amplitude *= persistence)
    {
        // Square cells, and never more than two thirds of a cell per pixel.
        const int cx = std::max (2, std::min (cells, w * 2 / 3));
        // Scales the count by the aspect ratio: 8 cells across 2048 x 1536 become 6 down.
        const int cy = std::max (2, std::min (cells * h / std::max (1, w), h * 2 / 3));
        // The multiplier keeps the octaves of neighbouring seeds from sharing a lattice.
        const auto octave = latticeNoise (w, h, cx, cy, seed * 7919u + static_cast<uint64_t> (o));
        parallelRows (h,
                      [&] (int y0, int y1)
                      {
                          for (size_t i = static_cast<size_t> (y0) * static_cast<size_t> (w);
                               i < static_cast<size_t> (y1) * static_cast<size_t> (w); ++i)
                              sum.v[i] += octave.v[i] * amplitude;
                      });
        total += amplitude;
    }
    // Dividing by only 0.6 of the total amplitude stretches the sum, since octaves seldom peak
    // together; single values can therefore pass 1 or -1. Three octaves at persistence 0.5 total
    // 1.75 and are divided by 1.05.
    for (auto& f : sum.v)
        f /= total * 0.6f;
    return sum;
}

// Replaces each value by the share of pixels below it, so the results lie in 0 to 1, spread about
// evenly, and a threshold of 0.3 has about 30 percent of the plane beneath it.
void equalise (Plane& p)
{
    if (p.v.empty())
        return;
    const auto [lo, hi] = std::minmax_element (p.v.begin(), p.v.end());
    // The lower limit on the span avoids a division by zero; a plane of one single value becomes
    // all 0.
    const float minV = *lo, span = std::max (1e-6f, *hi - *lo);
    constexpr int bins = 4096;
    std::vector<double> cdf (bins + 1, 0.0);
    auto binOf = [&] (float f)
    {
        // Ending just under 4096 puts the maximum into the last bin, so the i + 1 lookup below
        // stays inside cdf.
        return std::clamp ((f - minV) / span * static_cast<float> (bins), 0.0f,
                           static_cast<float> (bins) - 0.001f);
    };
    // Counted one entry up, so that after the running sum cdf[i] holds the number of values in the
    // bins before i.
    for (float f : p.v)
        cdf[static_cast<size_t> (binOf (f)) + 1] += 1.0;
    for (int i = 1; i <= bins; ++i)
        cdf[static_cast<size_t> (i)] += cdf[static_cast<size_t> (i - 1)];
    const double n = static_cast<double> (p.v.size());
    for (auto& f : p.v)
    {
        const float b = binOf (f);
        const auto i = static_cast<size_t> (b);
        // Interpolating within the bin keeps values that share a bin apart instead of merging them
        // into one step.
        const double t = b - static_cast<float> (i);
        f = static_cast<float> ((cdf[i] + (cdf[i + 1] - cdf[i]) * t) / n);
    }
}

// Three box passes in each direction come close to a Gaussian and reach 3 * radius pixels. A
// radius below 1 leaves the plane as it is.
void blur (Plane& p, int radius, bool wrap)
{
    if (radius < 1)
        return;
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows (p, radius, wrap);
    // The columns are blurred as rows of the transposed plane, then turned back.
    Plane t = transposed (p);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurRows (t, radius, wrap);
    p = transposed (t);
}

// Puts a soft dot on the plane. Taking the maximum means overlapping dots do not add up and their
// order does not matter.
void stampMax (Plane& p, float cx, float cy, float radius, float strength, bool wrap)
{
    const int x0 = static_cast<int> (std::floor (cx - radius)),
              x1 = static_cast<int> (std::ceil (cx + radius));
    const int y0 = static_cast<int> (std::floor (cy - radius)),
              y1 = static_cast<int> (std::ceil (cy + radius));
    const float r2 = radius * radius;
    for (int y = y0; y <= y1; ++y)
    {
        if (!wrap && (y < 0 || y >= p.height))
            continue;
        const float dy = static_cast<float> (y) - cy;
        for (int x = x0; x <= x1; ++x)
        {
            if (!wrap && (x < 0 || x >= p.width))
                continue;
            const float dx = static_cast<float> (x) - cx;
            const float d2 = dx * dx + dy * dy;
            // Also keeps a radius of 0 from reaching the division below.
            if (d2 >= r2)
                continue;
            // Full strength out to 0.45 of the radius, then a smooth fall to nothing at the rim.
            const float value = strength * (1.0f - smoothstep (0.45f, 1.0f, std::sqrt (d2) / radius));
            // With wrap, the part beyond one edge appears at the opposite one: x = -3 in a width
            // of 100 lands on 97.
            float& dst = wrap ? p.at (wrapIndex (x, p.width), wrapIndex (y, p.height)) : p.at (x, y);
            dst = std::max (dst, value);
        }
    }
}

void scaleAndOffset (Plane& p, float scale, float offset)
{
    for (auto& f : p.v)
        f = f * scale + offset;
    clamp01 (p);
}

void clamp01 (Plane& p)
{
    for (auto& f : p.v)
        f = std::clamp (f, 0.0f, 1.0f);
}

// Interpolates when neither axis shrinks, otherwise averages the source box under each pixel, so
// fine grain is not skipped. w and h must be above zero.
Plane resized (const Plane& p, int w, int h)
{
    Plane out (w, h);
    const float sx = static_cast<float> (p.width) / static_cast<float> (w);
    const float sy = static_cast<float> (p.height) / static_cast<float> (h);
    parallelRows (
        h,
        [&] (int y0, int y1)
        {
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < w; ++x)
                {
                    if (sx <= 1.0f && sy <= 1.0f)
                    {
                        // Pixel centres are matched, and the clamp keeps bilinearWrapped from
                        // mixing in the opposite edge. From 4 to 8 pixels, x = 0 gives -0.25,
                        // clamped to 0, and x = 1 gives 0.25.
                        const float u = std::clamp ((static_cast<float> (x) + 0.5f) * sx - 0.5f, 0.0f,
                                                    static_cast<float> (p.width - 1));
                        const float v = std::clamp ((static_cast<float> (y) + 0.5f) * sy - 0.5f, 0.0f,
                                                    static_cast<float> (p.height - 1));
                        out.at (x, y) = p.bilinearWrapped (u, v);
                        continue;
                    }
                    // The box is at least one pixel wide, for an axis that grows while the other
                    // shrinks. From 2048 to 409 pixels, x = 0 covers 0 to 4 and x = 1 covers 5 to
                    // 9.
                    const int ax = static_cast<int> (static_cast<float> (x) * sx),
                              bx = std::max (ax + 1, static_cast<int> (static_cast<float> (x + 1) * sx));
                    const int ay = static_cast<int> (static_cast<float> (y) * sy),
                              by = std::max (ay + 1, static_cast<int> (static_cast<float> (y + 1) * sy));
                    double sum = 0.0;
                    for (int yy = ay; yy < std::min (by, p.height); ++yy)
                        for (int xx = ax; xx < std::min (bx, p.width); ++xx)
                            sum += p.at (xx, yy);
                    // Divides by the pixels really summed, as the box may be cut off at the right
                    // or bottom edge.
                    out.at (x, y) =
                        static_cast<float> (sum / static_cast<double> ((std::min (by, p.height) - ay) *
                                                                       (std::min (bx, p.width) - ax)));
                }
        });
    return out;
}
} // namespace art
