#pragma once
// The comparator network that selects the median (13th smallest) of 25 values given as five sorted
// columns of five, built at compile time: Batcher's odd-even merges of the columns (each padded to
// eight wires with "+infinity"), with the comparators that only move the padding turned into
// renames and those that cannot reach the median dropped.
#include <array>
#include <cstddef>
#include <cstdint>

namespace sx::median
{
struct CompareExchange
{
    uint8_t low = 0, high = 0;              // value slots receiving the smaller and the larger value
    bool keepLow = false, keepHigh = false; // which of the two results is needed later
};

struct Median25Network
{
    std::array<CompareExchange, 160> ops{};
    int count = 0;
    int result = 0; // the slot holding the median at the end
};

namespace detail
{
struct Wires
{
    std::array<std::array<int, 2>, 512> pairs{};
    int count = 0;
};

// Batcher's odd-even merge of the sorted halves of wires lo .. lo + n - 1, comparing at distance r.
constexpr void oddEvenMerge (int lo, int n, int r, Wires& w)
{
    const int step = r * 2;
    if (step < n)
    {
        oddEvenMerge (lo, n, step, w);
        oddEvenMerge (lo + r, n, step, w);
        for (int i = lo + r; i + r < lo + n; i += step)
            w.pairs[static_cast<size_t> (w.count++)] = {i, i + r};
    }
    else
        w.pairs[static_cast<size_t> (w.count++)] = {lo, lo + r};
}
} // namespace detail

// Slots: column c (0..4), rank k (0..4) is slot 5c + k; each column sorted, smallest first.
constexpr Median25Network buildMedian25Network()
{
    detail::Wires w;
    for (int g = 0; g < 64; g += 16)
        detail::oddEvenMerge (g, 16, 1, w);
    for (int g = 0; g < 64; g += 32)
        detail::oddEvenMerge (g, 32, 1, w);
    detail::oddEvenMerge (0, 64, 1, w);

    // Wire 8c + k carries slot 5c + k for k < 5 and c < 5; every other wire carries +infinity (-1).
    std::array<int, 64> slot{};
    for (int i = 0; i < 64; ++i)
        slot[static_cast<size_t> (i)] = (i % 8 < 5 && i < 40) ? (i / 8) * 5 + i % 8 : -1;
    std::array<CompareExchange, 512> all{};
    int n = 0;
    for (int i = 0; i < w.count; ++i)
    {
        const size_t a = static_cast<size_t> (w.pairs[static_cast<size_t> (i)][0]);
        const size_t b = static_cast<size_t> (w.pairs[static_cast<size_t> (i)][1]);
        if (slot[b] < 0)
            continue; // min(x, +inf) stays put
        if (slot[a] < 0)
        {
            slot[a] = slot[b]; // +inf moves up: a rename, no work
            slot[b] = -1;
            continue;
        }
        all[static_cast<size_t> (n++)] = {static_cast<uint8_t> (slot[a]), static_cast<uint8_t> (slot[b]),
                                          false, false};
    }

    // Backwards: keep the comparators whose results reach the median's slot.
    Median25Network net;
    net.result = slot[12];
    std::array<bool, 25> needed{};
    needed[static_cast<size_t> (net.result)] = true;
    std::array<CompareExchange, 512> kept{};
    int m = 0;
    for (int i = n - 1; i >= 0; --i)
    {
        CompareExchange op = all[static_cast<size_t> (i)];
        op.keepLow = needed[op.low];
        op.keepHigh = needed[op.high];
        if (!op.keepLow && !op.keepHigh)
            continue;
        needed[op.low] = needed[op.high] = true;
        kept[static_cast<size_t> (m++)] = op;
    }
    for (int i = 0; i < m; ++i)
        net.ops[static_cast<size_t> (i)] = kept[static_cast<size_t> (m - 1 - i)];
    net.count = m;
    return net;
}

inline constexpr Median25Network kMedian25 = buildMedian25Network();
static_assert (kMedian25.count <= static_cast<int> (kMedian25.ops.size()));
} // namespace sx::median
