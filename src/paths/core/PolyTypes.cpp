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
        sum += (prev.x - next.x) * pts[i].y;
    }
    return sum / 2;
}

double Distance(Pt a, Pt b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool SamePoint(Pt a, Pt b, double eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

double DistanceToSegment(Pt a, Pt b, Pt p, Pt* foot, double* t) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double u = 0;
    if (len2 > 0) u = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    const Pt f{a.x + u * dx, a.y + u * dy};
    if (foot) *foot = f;
    if (t) *t = u;
    return Distance(f, p);
}

bool IntersectLines(Pt a0, Pt a1, Pt b0, Pt b1, Pt* q, double eps) {
    const double ax = a1.x - a0.x, ay = a1.y - a0.y;
    const double bx = b1.x - b0.x, by = b1.y - b0.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= eps || lb <= eps) return false;
    const double cross = ax * by - ay * bx;
    if (std::fabs(cross) <= 1e-9 * la * lb) return false;
    const double s = ((b0.x - a0.x) * by - (b0.y - a0.y) * bx) / cross;
    *q = {a0.x + s * ax, a0.y + s * ay};
    return true;
}

bool IsPointOnSegment(Pt a, Pt b, Pt q, double eps) {
    return std::fabs(Distance(a, b) - (Distance(a, q) + Distance(q, b))) <= eps;
}

bool IntersectSegments(Pt a0, Pt a1, Pt b0, Pt b1, Pt* q, double eps) {
    Pt r;
    if (!IntersectLines(a0, a1, b0, b1, &r, eps)) return false;
    if (!IsPointOnSegment(a0, a1, r, eps) || !IsPointOnSegment(b0, b1, r, eps)) return false;
    *q = r;
    return true;
}

}  // namespace vl::paths
