// Row-grid helpers shared by the polygon and the picture scan.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// and not a sort of them.
template <typename Sink>
void FillGrid(const std::vector<GridEdge>& grid, double interval, bool bothWays, Sink& sink) {
    thread_local std::vector<ActiveEdge> active;
    active.clear();
    size_t next = 0;
    size_t rowsWithSpans = 0;
    int64_t k = grid.front().kFirst;
    while (next < grid.size() || !active.empty()) {
        if (active.empty() && grid[next].kFirst > k) k = grid[next].kFirst;
        for (; next < grid.size() && grid[next].kFirst <= k; ++next) {
            const GridEdge& e = grid[next];
            active.push_back({0.0, e.xTop, e.yTop, e.slope, e.kLast});
        }
        const double y = RowY(k, interval);
        const size_t n = active.size();
        ActiveEdge* a = active.data();
        // Each edge's x at this row, and an insertion sort on the way: the order of the row
        // before holds but for a few crossings and the edges that start here.
        for (size_t i = 0; i < n; ++i) {
            a[i].x = a[i].xTop + (y - a[i].yTop) * a[i].slope;
            if (i == 0 || !(a[i].x < a[i - 1].x)) continue;
            const ActiveEdge v = a[i];
            size_t j = i;
            do {
                a[j] = a[j - 1];
                --j;
            } while (j > 0 && v.x < a[j - 1].x);
            a[j] = v;
        }
        if (EmitRow(
                y, a, n, bothWays && (rowsWithSpans % 2 == 1), [](const ActiveEdge& e) { return e.x; }, sink))
            ++rowsWithSpans;
        // Edges ending at this row leave; the others keep their order.
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i)
            if (a[i].kLast > k) a[kept++] = a[i];
        active.resize(kept);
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
