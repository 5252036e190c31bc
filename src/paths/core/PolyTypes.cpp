/*
 * Bounds and signed area of a point list; an empty list gives a zero rectangle.
 */
#include "PolyTypes.h"

#include <algorithm>
#include <cmath>

namespace vl::paths {

RectD BoundsOf(const Contour& pts) {
    if (pts.empty()) return {};
    double x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const Pt& p : pts) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

double SignedArea(const Contour& pts) {
    const size_t n = pts.size();
    if (n < 3) return 0;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const Pt& prev = pts[(i + n - 1) % n];
        const Pt& next = pts[(i + 1) % n];
        // Summing (previous x − next x) × y gives twice the area: the unit square
        // (0,0),(1,0),(1,1),(0,1) sums 2, area 1.
        sum += (prev.x - next.x) * pts[i].y;
    }
    return sum / 2;
}

}  // namespace vl::paths
