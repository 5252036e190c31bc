// Row-grid helpers shared by the polygon and the picture scan.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ScanEdges.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace scanfill::detail {

// Row indices beyond this are refused: a coordinate so far off the grid has no usable row.
constexpr double kMaxRowIndex = 1e15;

inline bool UsableInterval(double interval) {
    return std::isfinite(interval) && interval > 0.0;
}
inline bool RowIndexInRange(double y, double interval) {
    return std::fabs(y / interval) < kMaxRowIndex;
}

// The first row at or below y (smallest k with RowY(k) >= y).
inline int64_t FirstRowAtOrAfter(double y, double interval) {
    int64_t k = static_cast<int64_t>(std::ceil(y / interval));
    while (RowY(k - 1, interval) >= y) --k;
    while (RowY(k, interval) < y) ++k;
    return k;
}

// The last row strictly above y (largest k with RowY(k) < y).
inline int64_t LastRowBefore(double y, double interval) {
    int64_t k = static_cast<int64_t>(std::ceil(y / interval)) - 1;
    while (RowY(k + 1, interval) < y) ++k;
    while (RowY(k, interval) >= y) --k;
    return k;
}

// Hands one row's spans (pairs of xs in ascending order) to sink(y, from, to) in the row's travel
// direction; returns whether the row gave a span. X is the type of the xs (a double, or a record
// whose x the get function reads).
template <typename X, typename Get, typename Sink>
inline bool EmitRow(double y, const X* xs, size_t count, bool reverse, Get get, Sink& sink) {
    bool any = false;
    const size_t pairs = count / 2;
    for (size_t n = 0; n < pairs; ++n) {
        const size_t i = reverse ? pairs - 1 - n : n;
        const double a = get(xs[2 * i]), b = get(xs[2 * i + 1]);
        if (b - a <= kMinSpanMm) continue;
        if (reverse)
            sink(y, b, a);
        else
            sink(y, a, b);
        any = true;
    }
    return any;
}

// A sink that takes a row's crossings at once, Row(y, xs, count, reverse, get), doing what
// EmitRow does with them, rather than span by span: a writer keeps its state at hand for a row.
template <typename Sink, typename X, typename Get>
concept RowSink = requires(Sink& sink, double y, const X* xs, size_t count, bool reverse, Get get) {
    { sink.Row(y, xs, count, reverse, get) } -> std::same_as<bool>;
};

struct GridEdge {
    int64_t kFirst, kLast;
    double xTop, yTop, slope;  // dx per dy
};

// The edges crossing the current row, ordered by x: one array per field, so that a row's
// crossings are worked out a vector at a time and handed on as they lie. Kept by the thread from
// fill to fill. An edge's last row is held as a double (row indices stay below kMaxRowIndex, so
// exactly) to be compared alongside the crossings.
struct ActiveEdges {
    std::vector<double> x, xTop, yTop, slope, kLast;

    // Room for n edges.
    void Room(size_t n) {
        if (x.size() >= n) return;
        for (std::vector<double>* v : {&x, &xTop, &yTop, &slope, &kLast}) v->resize(n);
    }
};

// What Crossings saw.
struct CrossingsSeen {
    bool ended;     // an edge ended before the row
    bool disorder;  // an x is less than the one before
};

// The crossings of edges i to n - 1 one at a time, adding to what the edges before them showed.
inline CrossingsSeen CrossingsFrom(size_t i, size_t n, double y, double k, const double* xTop,
                                   const double* yTop, const double* slope, const double* kLast, double* xs,
                                   CrossingsSeen seen) {
    double before = i > 0 ? xs[i - 1] : -std::numeric_limits<double>::infinity();
    for (; i < n; ++i) {
        xs[i] = xTop[i] + (y - yTop[i]) * slope[i];
        seen.ended = seen.ended || kLast[i] < k;
        seen.disorder = seen.disorder || xs[i] < before;
        before = xs[i];
    }
    return seen;
}

// xs[i] = xTop[i] + (y - yTop[i]) * slope[i] for the n edges, with whether one of them ended
// before row k (kLast[i] < k) and whether the xs are out of order.
inline CrossingsSeen Crossings(size_t n, double y, double k, const double* xTop, const double* yTop,
                               const double* slope, const double* kLast, double* xs) {
    size_t i = 0;
    CrossingsSeen seen{false, false};
#if defined(__SSE2__)
    const __m128d vy = _mm_set1_pd(y), vk = _mm_set1_pd(k);
    __m128d gone = _mm_setzero_pd(), back = _mm_setzero_pd();
    __m128d last = _mm_set1_pd(-std::numeric_limits<double>::infinity());
    for (; i + 2 <= n; i += 2) {
        const __m128d dy = _mm_sub_pd(vy, _mm_loadu_pd(yTop + i));
        const __m128d x = _mm_add_pd(_mm_loadu_pd(xTop + i), _mm_mul_pd(dy, _mm_loadu_pd(slope + i)));
        _mm_storeu_pd(xs + i, x);
        back = _mm_or_pd(back,
                         _mm_cmplt_pd(x, _mm_shuffle_pd(last, x, 1)));  // x[i], x[i+1] against x[i-1], x[i]
        gone = _mm_or_pd(gone, _mm_cmplt_pd(_mm_loadu_pd(kLast + i), vk));
        last = x;
    }
    seen.ended = _mm_movemask_pd(gone) != 0;
    seen.disorder = _mm_movemask_pd(back) != 0;
#endif
    return CrossingsFrom(i, n, y, k, xTop, yTop, slope, kLast, xs, seen);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VL_SCAN_WIDE_CROSSINGS 1
// Crossings four edges a step, on processors with AVX2 (FillGrid asks once): the same
// arithmetic in the same order, product and sum each rounded (no fused multiply-add), so the
// same xs and the same findings.
__attribute__((target("avx2"))) inline CrossingsSeen CrossingsWide(size_t n, double y, double k,
                                                                   const double* xTop, const double* yTop,
                                                                   const double* slope, const double* kLast,
                                                                   double* xs) {
    size_t i = 0;
    CrossingsSeen seen{false, false};
    const __m256d vy = _mm256_set1_pd(y), vk = _mm256_set1_pd(k);
    __m256d gone = _mm256_setzero_pd(), back = _mm256_setzero_pd();
    __m256d last = _mm256_set1_pd(-std::numeric_limits<double>::infinity());
    for (; i + 4 <= n; i += 4) {
        const __m256d dy = _mm256_sub_pd(vy, _mm256_loadu_pd(yTop + i));
        const __m256d x =
            _mm256_add_pd(_mm256_loadu_pd(xTop + i), _mm256_mul_pd(dy, _mm256_loadu_pd(slope + i)));
        _mm256_storeu_pd(xs + i, x);
        // Each x against the one before it: x[i-1] (the last of the step before), x[i], x[i+1], x[i+2].
        const __m256d prev =
            _mm256_blend_pd(_mm256_permute4x64_pd(x, 0x90), _mm256_permute4x64_pd(last, 0xFF), 0x1);
        back = _mm256_or_pd(back, _mm256_cmp_pd(x, prev, _CMP_LT_OQ));
        gone = _mm256_or_pd(gone, _mm256_cmp_pd(_mm256_loadu_pd(kLast + i), vk, _CMP_LT_OQ));
        last = x;
    }
    seen.ended = _mm256_movemask_pd(gone) != 0;
    seen.disorder = _mm256_movemask_pd(back) != 0;
    return CrossingsFrom(i, n, y, k, xTop, yTop, slope, kLast, xs, seen);
}
#endif

// The rows of the edges in grid form, ascending (see FillEdges). The active edges stay ordered by
// x from one row to the next: only edges whose order changed move, so a row costs its crossings
// and not a sort of them.
template <typename Sink>
void FillGrid(const std::vector<GridEdge>& grid, double interval, bool bothWays, Sink& sink) {
    thread_local ActiveEdges active;
    active.Room(grid.size());  // never more than every edge
    double* const X = active.x.data();
    double* const XT = active.xTop.data();
    double* const YT = active.yTop.data();
    double* const SL = active.slope.data();
    double* const KL = active.kLast.data();
    // Moves edge `from` to place `to` (one array after the other).
    const auto move = [&](size_t to, size_t from) {
        X[to] = X[from], XT[to] = XT[from], YT[to] = YT[from], SL[to] = SL[from], KL[to] = KL[from];
    };
#if defined(VL_SCAN_WIDE_CROSSINGS)
    static const bool wide = __builtin_cpu_supports("avx2");
#endif
    size_t n = 0;  // active edges, ordered by x
    size_t next = 0;
    size_t rowsWithSpans = 0;
    int64_t k = grid.front().kFirst;
    while (next < grid.size() || n > 0) {
        if (n == 0 && grid[next].kFirst > k) k = grid[next].kFirst;
        const double y = RowY(k, interval);
        const double row = static_cast<double>(k);
        // The crossings of the edges of the row before; those that ended there leave.
#if defined(VL_SCAN_WIDE_CROSSINGS)
        const CrossingsSeen seen =
            wide ? CrossingsWide(n, y, row, XT, YT, SL, KL, X) : Crossings(n, y, row, XT, YT, SL, KL, X);
#else
        const CrossingsSeen seen = Crossings(n, y, row, XT, YT, SL, KL, X);
#endif
        if (seen.ended) {
            size_t kept = 0;
            while (kept < n && !(KL[kept] < row)) ++kept;
            for (size_t i = kept + 1; i < n; ++i)
                if (!(KL[i] < row)) move(kept++, i);
            n = kept;
        }
        // Where edges crossed, the order is restored: each moves back past the edges now right of it.
        // Without a crossing the xs were in order, and taking out the ended edges keeps them so.
        for (size_t i = 1; seen.disorder && i < n; ++i) {
            if (!(X[i] < X[i - 1])) continue;
            const double x = X[i], xt = XT[i], yt = YT[i], sl = SL[i], kl = KL[i];
            size_t j = i;
            do {
                move(j, j - 1);
                --j;
            } while (j > 0 && x < X[j - 1]);
            X[j] = x, XT[j] = xt, YT[j] = yt, SL[j] = sl, KL[j] = kl;
        }
        // The edges starting here go after the last edge at or left of them, found by halving
        // (they may belong far from the end); the edges after them move up in one go.
        for (; next < grid.size() && grid[next].kFirst <= k; ++next) {
            const GridEdge& e = grid[next];
            const double x = e.xTop + (y - e.yTop) * e.slope;
            const size_t j = static_cast<size_t>(std::upper_bound(X, X + n, x) - X);
            for (double* v : {X, XT, YT, SL, KL}) std::memmove(v + j + 1, v + j, (n - j) * sizeof(double));
            X[j] = x, XT[j] = e.xTop, YT[j] = e.yTop, SL[j] = e.slope, KL[j] = static_cast<double>(e.kLast);
            ++n;
        }
        const bool reverse = bothWays && (rowsWithSpans % 2 == 1);
        const auto get = [](double x) { return x; };
        bool any;
        if constexpr (RowSink<Sink, double, decltype(get)>)
            any = sink.Row(y, X, n, reverse, get);
        else
            any = EmitRow(y, X, n, reverse, get, sink);
        if (any) ++rowsWithSpans;
        ++k;
    }
}

// The edges placed on the row grid and ordered by their first row, into grid (emptied first);
// rows of edges that cross no row, lie too far off the grid or are not finite are left out.
inline void GridEdges(const EdgeSet& edges, double interval, std::vector<GridEdge>& grid) {
    // Placed in the order given first, then counted into the grid by first row.
    thread_local std::vector<GridEdge> placed;
    thread_local std::vector<uint32_t> starts;
    placed.clear();
    placed.reserve(edges.Size());
    grid.clear();
    int64_t kMin = std::numeric_limits<int64_t>::max(), kMax = std::numeric_limits<int64_t>::min();
    for (const EdgeSet::Edge& e : edges.Edges()) {
        if (!std::isfinite(e.xTop) || !std::isfinite(e.yTop) || !std::isfinite(e.xBot) ||
            !std::isfinite(e.yBot))
            continue;
        if (!RowIndexInRange(e.yTop, interval) || !RowIndexInRange(e.yBot, interval)) continue;
        const int64_t k0 = FirstRowAtOrAfter(e.yTop, interval);
        const int64_t k1 = LastRowBefore(e.yBot, interval);
        if (k1 < k0) continue;
        placed.push_back({k0, k1, e.xTop, e.yTop, (e.xBot - e.xTop) / (e.yBot - e.yTop)});
        kMin = std::min(kMin, k0);
        kMax = std::max(kMax, k0);
    }
    if (placed.empty()) return;
    // Edges whose first rows lie within a few times their number of rows (an outline filled at
    // any usual interval) are counted into place, in the order given; others are sorted.
    const uint64_t rows = static_cast<uint64_t>(kMax) - static_cast<uint64_t>(kMin) + 1;
    if (rows > 4 * static_cast<uint64_t>(placed.size()) + 4096) {
        grid.swap(placed);
        std::sort(grid.begin(), grid.end(),
                  [](const GridEdge& a, const GridEdge& b) { return a.kFirst < b.kFirst; });
        return;
    }
    starts.assign(rows + 1, 0);
    for (const GridEdge& e : placed) ++starts[static_cast<size_t>(e.kFirst - kMin) + 1];
    for (size_t r = 1; r <= rows; ++r) starts[r] += starts[r - 1];
    grid.resize(placed.size());
    for (const GridEdge& e : placed) grid[starts[static_cast<size_t>(e.kFirst - kMin)]++] = e;
}

}  // namespace scanfill::detail

namespace scanfill {

template <typename Sink>
bool FillEdgesTo(const EdgeSet& edges, double interval, bool bothWays, Sink& sink) {
    if (!detail::UsableInterval(interval)) return false;
    // Kept by the thread from fill to fill: an outline of thousands of edges would otherwise
    // take fresh pages from the system every time.
    thread_local std::vector<detail::GridEdge> grid;
    detail::GridEdges(edges, interval, grid);
    if (!grid.empty()) detail::FillGrid(grid, interval, bothWays, sink);
    return true;
}

}  // namespace scanfill
