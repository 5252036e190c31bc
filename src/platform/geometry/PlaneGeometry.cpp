/*
 * Implements the double-precision plane helpers: distances, the angle at a vertex, line and
 * segment intersection, even-odd point-in-polygon and splitting a polyline into segments.
 * IntersectSegments builds on IntersectLines and IsPointOnSegment. PolylineSegments uses SamePoint
 * to drop a closing segment of no length. Tolerances come from kSamePointMm and kParallelSine.
 */
#include "platform/geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vl::geom {

namespace {

double Length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// The square root of a value that rounding may have pushed a hair below zero.
double SafeSqrt(double v) {
    return std::sqrt(std::max(0.0, v));
}

}  // namespace

double Distance(PointD a, PointD b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// This is a square of half-width tolerance around a, not a circle: at the default, (0,0) and
// (1e-6,1e-6) are the same point, though they lie 1.4e-6 apart.
bool SamePoint(PointD a, PointD b, double tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

double DistanceToSegment(PointD a, PointD b, PointD p, PointD* foot, double* t) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double u = 0;
    // Projects p onto the line as a fraction of a-b and clamps it to the segment; a zero-length
    // segment keeps u = 0. Example: a=(0,0), b=(10,0), p=(15,3) gives 150/100, clamped to 1, so
    // the foot is b and the distance is hypot(5,3).
    if (len2 > 0) u = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    // An end is taken as it stands: a + 1 * (b - a) need not round back to b.
    const PointD f = u <= 0 ? a : u >= 1 ? b : PointD{a.x + u * dx, a.y + u * dy};
    if (foot) *foot = f;
    if (t) *t = u;
    return Distance(f, p);
}

std::optional<double> AngleAtVertex(PointD p1, PointD v, PointD p2) {
    const double o = Length(v.x - p1.x, v.y - p1.y);
    const double u = Length(v.x - p2.x, v.y - p2.y);
    const double w = Length(p2.x - p1.x, p2.y - p1.y);
    // When any two of the three points (nearly) coincide, there is no angle to measure.
    if (o <= kSamePointMm || u <= kSamePointMm || w <= kSamePointMm) return std::nullopt;
    // p1 and p2 on opposite sides of v along one line: a straight angle.
    if (std::fabs(w - (o + u)) <= kSamePointMm) return std::numbers::pi;
    // Heron's area gives the sine; the obtuse side is told by the law of cosines.
    const double s = (o + u + w) / 2;
    const double area = SafeSqrt(s * (s - o) * (s - u) * (s - w));
    // Example: a right angle with o = u = 1 and w = sqrt(2) has area 0.5, so k = 10000 and asin(1)
    // = pi/2.
    const double k = std::trunc(10000.0 * 2.0 * area / (o * u));
    double a = std::asin(std::clamp(k / 10000.0, -1.0, 1.0));
    // asin yields only 0..pi/2, so an opposite side longer than the Pythagorean one marks the
    // obtuse case.
    if (w * w > u * u + o * o) a = std::numbers::pi - a;
    return a;
}

bool IntersectLines(PointD a0, PointD a1, PointD b0, PointD b1, PointD* q, double eps) {
    const double ax = a1.x - a0.x, ay = a1.y - a0.y;
    const double bx = b1.x - b0.x, by = b1.y - b0.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= eps || lb <= eps) return false;
    // cross equals la * lb times the sine of the angle between the directions, which is why the
    // parallel test scales by both lengths.
    const double cross = ax * by - ay * bx;
    if (std::fabs(cross) <= kParallelSine * la * lb) return false;
    // s is where the crossing lies along a0-a1 as a fraction of its length (0 at a0, 1 at a1). It
    // is not clamped, so the point may lie off both segments.
    const double s = ((b0.x - a0.x) * by - (b0.y - a0.y) * bx) / cross;
    *q = {a0.x + s * ax, a0.y + s * ay};
    return true;
}

bool IsPointOnSegment(PointD a, PointD b, PointD q, double eps) {
    // By the triangle inequality, |aq| + |qb| exceeds |ab| unless q lies on the segment. Example:
    // a=(0,0), b=(2,0), q=(1,0) gives 2 - (1 + 1) = 0.
    return std::fabs(Distance(a, b) - (Distance(a, q) + Distance(q, b))) <= eps;
}

bool IntersectSegments(PointD a0, PointD a1, PointD b0, PointD b1, PointD* q, double eps) {
    PointD r;
    if (!IntersectLines(a0, a1, b0, b1, &r, eps)) return false;
    // The lines' crossing must lie on both segments, each within eps of the length test.
    if (!IsPointOnSegment(a0, a1, r, eps) || !IsPointOnSegment(b0, b1, r, eps)) return false;
    *q = r;
    return true;
}

bool IsPointInPolygon(const std::vector<PointD>& polygon, PointD p) {
    const size_t n = polygon.size();
    bool inside = false;
    // j trails i by one, starting with the closing edge from the last point to the first; an empty
    // polygon skips the loop and reports outside.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const PointD& a = polygon[i];
        const PointD& b = polygon[j];
        // The first test admits only edges that straddle p's horizontal line, so b.y - a.y is
        // never zero in the division. The second test counts the edge when it crosses that line
        // right of p.
        if ((p.y < a.y) != (p.y < b.y) && p.x < a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

std::vector<std::pair<PointD, PointD>> PolylineSegments(const std::vector<PointD>& points, bool closed) {
    std::vector<std::pair<PointD, PointD>> s;
    for (size_t i = 0; i + 1 < points.size(); ++i) s.push_back({points[i], points[i + 1]});
    // A closed figure whose last point already repeats the first gets no zero-length closing
    // segment.
    if (closed && points.size() > 1 && !SamePoint(points.back(), points.front()))
        s.push_back({points.back(), points.front()});
    return s;
}

}  // namespace vl::geom
