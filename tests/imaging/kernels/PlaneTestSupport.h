#pragma once
// Helpers for the plane kernel tests: planes from literal rows, photo-like random planes, and
// running a kernel under every thread count and vector level to check that the bytes agree.
#include "imaging/SxImageAlphaByte.h"
#include "imaging/kernels/ParallelFor.h"
#include "imaging/kernels/SimdSupport.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace sxtest
{
using Plane = std::unique_ptr<SxImageAlphaByte>;

inline Plane planeFromRows (std::initializer_list<std::initializer_list<int>> rows)
{
    const int h = static_cast<int> (rows.size());
    const int w = static_cast<int> (rows.begin()->size());
    auto p = std::make_unique<SxImageAlphaByte> (w, h);
    int y = 0;
    for (const auto& row : rows)
    {
        int x = 0;
        for (int v : row)
            p->set (x++, y, static_cast<uint8_t> (v));
        ++y;
    }
    return p;
}

inline Plane uniformPlane (int w, int h, uint8_t v)
{
    auto p = std::make_unique<SxImageAlphaByte> (w, h);
    std::memset (p->pixels, v, p->pixelCount());
    return p;
}

// Smooth areas with noise and a few hard edges, like a photo; noise alone when smooth is false.
inline Plane randomPlane (int w, int h, unsigned seed, bool smooth = true)
{
    auto p = std::make_unique<SxImageAlphaByte> (w, h);
    std::mt19937 rng (seed);
    std::uniform_int_distribution<int> noise (-20, 20), any (0, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int v = any (rng);
            if (smooth)
                v = ((x / 7 + y / 5) % 3) * 90 + (x * 3 + y * 2) % 40 + noise (rng);
            p->set (x, y, static_cast<uint8_t> (v < 0 ? 0 : (v > 255 ? 255 : v)));
        }
    return p;
}

inline Plane clonePlane (const SxImageAlphaByte& p)
{
    return std::make_unique<SxImageAlphaByte> (p);
}

inline std::vector<uint8_t> bytes (const SxImageAlphaByte& p)
{
    return {p.pixels, p.pixels + p.pixelCount()};
}

inline std::vector<std::vector<int>> rowsOf (const SxImageAlphaByte& p)
{
    std::vector<std::vector<int>> rows (static_cast<size_t> (p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            rows[static_cast<size_t> (y)].push_back (p.get (x, y));
    return rows;
}

// Runs fn under one thread with the baseline vector path, then under every core with the widest
// path, and expects the same bytes from both; returns them.
inline std::vector<uint8_t> sameForAnyThreadsAndSimd (const std::function<std::vector<uint8_t>()>& fn)
{
    sx::setParallelThreadLimit (1);
    sx::setSimdLevelLimit (sx::SimdLevel::baseline);
    const auto single = fn();
    sx::setParallelThreadLimit (0);
    sx::setSimdLevelLimit (sx::SimdLevel::widest);
    const auto threaded = fn();
    EXPECT_EQ (single, threaded) << "result depends on the thread count or the vector path";
    return threaded;
}
} // namespace sxtest
