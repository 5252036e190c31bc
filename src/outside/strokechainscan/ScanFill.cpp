/*
 * Both FillEdges forms wrap their output in a small lambda and pass it to FillEdgesTo, which
 * places the edges on the row grid and walks the rows.
 */
#include "ScanFill.h"

#include "ScanGrid.h"

namespace scanfill {

using namespace detail;

bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, std::vector<Span>& out) {
    auto push = [&out](double y, double x0, double x1) { out.push_back(Span{y, x0, x1}); };
    return FillEdgesTo(edges, interval, bothWays, push);
}

bool FillEdges(const EdgeSet& edges, double interval, bool bothWays, const SpanSink& sink) {
    auto call = [&sink](double y, double x0, double x1) { sink(Span{y, x0, x1}); };
    return FillEdgesTo(edges, interval, bothWays, call);
}

}  // namespace scanfill
