#include "ScanFill.h"

#include "ScanGrid.h"

namespace scanfill {

using namespace detail;

void EdgeSet::AddEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    if (y0 < y1)
        edges_.push_back({x0, y0, x1, y1});
    else
        edges_.push_back({x1, y1, x0, y0});
}

bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, std::vector<Span>& out) {
    auto push = [&out](double y, double x0, double x1) { out.push_back(Span{y, x0, x1}); };
    return FillEdgesTo(edges, interval, bothWays, push);
}

bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, const SpanSink& sink) {
    auto call = [&sink](double y, double x0, double x1) { sink(Span{y, x0, x1}); };
    return FillEdgesTo(edges, interval, bothWays, call);
}

}  // namespace scanfill
