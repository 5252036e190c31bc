// Row-grid helpers shared by the polygon and the picture scan.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "ScanFill.h"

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

// An edge crossing the current row, at x, with what the rows need of it at hand (not behind a
// pointer: every row reads every active edge).
struct ActiveEdge {
    double x;
    double xTop, yTop, slope;
    int64_t kLast;
};

// The rows of the edges in grid form, ascending (see FillEdges). The active edges stay ordered by
// x from one row to the next: only edges whose order changed move, so a row costs its crossings
// and not a sort of them. One walk per row works out the crossings, drops the edges that ended at
// the row before and restores the order.
template <typename Sink>
void FillGrid(const std::vector<GridEdge>& grid, double interval, bool bothWays, Sink& sink) {
    thread_local std::vector<ActiveEdge> active;
    if (active.size() < grid.size()) active.resize(grid.size());  // never more than every edge
    ActiveEdge* a = active.data();
    size_t n = 0;  // active edges, ordered by x at the row before
    size_t next = 0;
    size_t rowsWithSpans = 0;
    int64_t k = grid.front().kFirst;
    while (next < grid.size() || n > 0) {
        if (n == 0 && grid[next].kFirst > k) k = grid[next].kFirst;
        // Edges starting here join at the end and find their place in the walk below.
        size_t m = n;
        for (; next < grid.size() && grid[next].kFirst <= k; ++next) {
            const GridEdge& e = grid[next];
            a[m++] = {0.0, e.xTop, e.yTop, e.slope, e.kLast};
        }
        const double y = RowY(k, interval);
        // kept: the edges of this row so far, in order; last: the x of the last of them.
        size_t kept = 0;
        double last = -std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < n; ++i) {
            if (a[i].kLast < k) continue;  // ended at the row before
            const double x = a[i].xTop + (y - a[i].yTop) * a[i].slope;
            if (kept == i && !(x < last)) {  // in place and in order
                a[kept++].x = x;
                last = x;
                continue;
            }
            ActiveEdge v = a[i];
            v.x = x;
            size_t j = kept++;
            for (; j > 0 && x < a[j - 1].x; --j) a[j] = a[j - 1];
            a[j] = v;
            if (j + 1 == kept) last = x;
        }
        // The edges starting here go after the last edge at or left of them, found by halving
        // (they may belong far from the end); the edges after them move up in one go.
        for (size_t i = n; i < m; ++i) {
            ActiveEdge v = a[i];
            v.x = v.xTop + (y - v.yTop) * v.slope;
            const ActiveEdge* at =
                std::upper_bound(a, a + kept, v.x, [](double x, const ActiveEdge& e) { return x < e.x; });
            const size_t j = static_cast<size_t>(at - a);
            std::memmove(static_cast<void*>(a + j + 1), a + j, (kept - j) * sizeof(ActiveEdge));
            a[j] = v;
            ++kept;
        }
        n = kept;
        const bool reverse = bothWays && (rowsWithSpans % 2 == 1);
        const auto get = [](const ActiveEdge& e) { return e.x; };
        bool any;
        if constexpr (RowSink<Sink, ActiveEdge, decltype(get)>)
            any = sink.Row(y, a, n, reverse, get);
        else
            any = EmitRow(y, a, n, reverse, get, sink);
        if (any) ++rowsWithSpans;
        ++k;
    }
}

// The edges placed on the row grid and ordered by their first row, into grid (emptied first);
// rows of edges that cross no row, lie too far off the grid or are not finite are left out.
inline void GridEdges(const EdgeSet& edges, double interval, std::vector<GridEdge>& grid) {
    grid.clear();
    grid.reserve(edges.Size());
    for (const EdgeSet::Edge& e : edges.Edges()) {
        if (!std::isfinite(e.xTop) || !std::isfinite(e.yTop) || !std::isfinite(e.xBot) ||
            !std::isfinite(e.yBot))
            continue;
        if (!RowIndexInRange(e.yTop, interval) || !RowIndexInRange(e.yBot, interval)) continue;
        const int64_t k0 = FirstRowAtOrAfter(e.yTop, interval);
        const int64_t k1 = LastRowBefore(e.yBot, interval);
        if (k1 < k0) continue;
        grid.push_back({k0, k1, e.xTop, e.yTop, (e.xBot - e.xTop) / (e.yBot - e.yTop)});
    }
    std::sort(grid.begin(), grid.end(),
              [](const GridEdge& a, const GridEdge& b) { return a.kFirst < b.kFirst; });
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
