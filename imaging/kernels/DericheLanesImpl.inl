// The body of the recursive Gaussian lane kernel, written once over a vector type V of V::kWidth
// doubles. Included by one source file per instruction set; everything here has internal linkage so
// the builds cannot be mixed up at link time. V offers: V::Coef and V::coef (a broadcast constant),
// V::load (kWidth bytes), V::store (clamp to 0..255, truncate, kWidth bytes), V::get / V::put
// (aligned doubles), V + V, V - V and Coef * V.
//
// Order of operations, per lane (the same in every build): a sample's causal value is
//   (n0 x[i] + n1 x[i-1] + n2 x[i-2] + n3 x[i-3]) - (d4 y[i-4] + d3 y[i-3] + d2 y[i-2] + d1 y[i-1]),
// sums taken left to right over the terms whose index lies inside the line, the result for i < 4
// plus the steady-state terms (n[k] - bn[k]) x[0] for k = i + 1 .. 4, summed in that order. The
// anticausal value mirrors it with m, dAnti, bm and x[N - 1] (m[0] is 0: the sample itself takes no
// part). The output is causal + anticausal.
#include "imaging/kernels/DericheLanes.h"
#include "imaging/kernels/LocalToneMap.h"

namespace
{
// One pass down V::kWidth neighbouring columns. buf holds count * kWidth doubles: first the causal
// values, then, from the end backwards, each position's causal value is replaced by its anticausal
// one once the output is written, so the recursion reads its older values back from there.
template <class V>
inline void dericheColumns (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride,
                            int count, double* buf)
{
    constexpr int W = V::kWidth;
    const int last = count - 1;
    const int head = count < 4 ? count : 4;
    const auto x = [&] (int i) { return V::load (in + i * stride); };
    const auto b = [&] (int i) { return V::get (buf + i * W); };
    const auto c = [] (double v) { return V::coef (v); };

    // Causal direction, from the start.
    const V xFirst = x (0);
    for (int i = 0; i < head; ++i)
    {
        V acc = c (f.n[0]) * x (i);
        for (int k = 1; k <= i; ++k)
            acc = acc + c (f.n[k]) * x (i - k);
        if (i >= 1)
        {
            V accD = c (f.d[i]) * b (0);
            for (int k = i - 1; k >= 1; --k)
                accD = accD + c (f.d[k]) * b (i - k);
            acc = acc - accD;
        }
        V edge = c (f.n[i + 1] - f.bn[i + 1]) * xFirst;
        for (int k = i + 2; k <= 4; ++k)
            edge = edge + c (f.n[k] - f.bn[k]) * xFirst;
        V::put (buf + i * W, acc + edge);
    }
    if (count > 4)
    {
        const auto n0 = c (f.n[0]), n1 = c (f.n[1]), n2 = c (f.n[2]), n3 = c (f.n[3]); // n[4] is 0
        const auto d1 = c (f.d[1]), d2 = c (f.d[2]), d3 = c (f.d[3]), d4 = c (f.d[4]);
        V x1 = x (3), x2 = x (2), x3 = x (1), y1 = b (3);
        for (int i = 4; i < count; ++i)
        {
            const V x0 = x (i);
            const V y = (n0 * x0 + n1 * x1 + n2 * x2 + n3 * x3) -
                        (d4 * b (i - 4) + d3 * b (i - 3) + d2 * b (i - 2) + d1 * y1);
            V::put (buf + i * W, y);
            x3 = x2, x2 = x1, x1 = x0;
            y1 = y;
        }
    }

    // Anticausal direction, from the end.
    const V xLast = x (last);
    V xs[4] = {xLast, xLast, xLast, xLast}; // x[i + 1 + k] once known
    for (int j = 0; j < head; ++j)
    {
        const int i = last - j;
        const V xi = x (i);
        V acc = V::coef (0.0) * xi;
        if (j >= 1)
        {
            acc = c (f.m[1]) * xs[0];
            for (int k = 2; k <= j; ++k)
                acc = acc + c (f.m[k]) * xs[k - 1];
            V accD = c (f.dAnti[j]) * b (i + j);
            for (int k = j - 1; k >= 1; --k)
                accD = accD + c (f.dAnti[k]) * b (i + k);
            acc = acc - accD;
        }
        V edge = c (f.m[j + 1] - f.bm[j + 1]) * xLast;
        for (int k = j + 2; k <= 4; ++k)
            edge = edge + c (f.m[k] - f.bm[k]) * xLast;
        const V y = acc + edge;
        V::store (out + i * stride, b (i) + y);
        V::put (buf + i * W, y);
        for (int k = 3; k > 0; --k)
            xs[k] = xs[k - 1];
        xs[0] = xi;
    }
    if (count > 4)
    {
        const auto m1 = c (f.m[1]), m2 = c (f.m[2]), m3 = c (f.m[3]), m4 = c (f.m[4]);
        const auto d1 = c (f.dAnti[1]), d2 = c (f.dAnti[2]), d3 = c (f.dAnti[3]), d4 = c (f.dAnti[4]);
        V x1 = xs[0], x2 = xs[1], x3 = xs[2], x4 = xs[3], y1 = b (last - 3);
        for (int i = last - 4; i >= 0; --i)
        {
            const V x0 = x (i);
            const V y = (m1 * x1 + m2 * x2 + m3 * x3 + m4 * x4) -
                        (d4 * b (i + 4) + d3 * b (i + 3) + d2 * b (i + 2) + d1 * y1);
            V::store (out + i * stride, b (i) + y);
            V::put (buf + i * W, y);
            x4 = x3, x3 = x2, x2 = x1, x1 = x0;
            y1 = y;
        }
    }
}

// All kDericheLanes columns, V::kWidth at a time.
template <class V>
inline void runDericheLanes (const DericheFilter& f, const uint8_t* in, uint8_t* out, ptrdiff_t stride,
                             int count, double* buf)
{
    for (int s = 0; s < kDericheLanes; s += V::kWidth)
        dericheColumns<V> (f, in + s, out + s, stride, count, buf);
}
} // namespace
