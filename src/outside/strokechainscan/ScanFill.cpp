#include "ScanFill.h"

#include <algorithm>
#include <cmath>

#include "ScanGrid.h"

namespace scanfill {

using namespace detail;

namespace {

struct GridEdge {
    int64_t kFirst, kLast;
    double xTop, yTop, slope;  // dx per dy
};

}  // namespace

void EdgeSet::AddEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    if (y0 < y1)
        edges_.push_back({x0, y0, x1, y1});
    else
        edges_.push_back({x1, y1, x0, y0});
}

bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, std::vector<Span>& out) {
    return FillEdges(edges, interval, bothWays, [&out](const Span& s) { out.push_back(s); });
}

bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, const SpanSink& sink) {
    if (!UsableInterval(interval)) return false;
    std::vector<GridEdge> grid;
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
    if (grid.empty()) return true;
    std::sort(grid.begin(), grid.end(),
              [](const GridEdge& a, const GridEdge& b) { return a.kFirst < b.kFirst; });

    std::vector<const GridEdge*> active;
    std::vector<double> xs;
    size_t next = 0;
    size_t rowsWithSpans = 0;
    int64_t k = grid.front().kFirst;
    while (next < grid.size() || !active.empty()) {
        if (active.empty() && grid[next].kFirst > k) k = grid[next].kFirst;
        while (next < grid.size() && grid[next].kFirst <= k) active.push_back(&grid[next++]);
        const double y = RowY(k, interval);
        xs.clear();
        for (const GridEdge* e : active) xs.push_back(e->xTop + (y - e->yTop) * e->slope);
        std::sort(xs.begin(), xs.end());
        if (EmitRow(y, xs, bothWays && (rowsWithSpans % 2 == 1), sink)) ++rowsWithSpans;
        active.erase(
            std::remove_if(active.begin(), active.end(), [k](const GridEdge* e) { return e->kLast <= k; }),
            active.end());
        ++k;
    }
    return true;
}

}  // namespace scanfill
