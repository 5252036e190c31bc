/*
 * Keeps only edges that span some height, each stored with its smaller-y end first.
 */
#include "ScanEdges.h"

namespace scanfill {

void EdgeSet::AddEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    if (y0 < y1)
        edges_.push_back({x0, y0, x1, y1});
    else
        edges_.push_back({x1, y1, x0, y0});
}

}  // namespace scanfill
