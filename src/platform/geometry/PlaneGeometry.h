// Points, segments and polygons of the plane in double precision: the one place for the rules the
// tools, the path algorithms and the readers share (distance to a segment, the angle at a vertex,
// crossings, inside tests). Units are the caller's (millimetres on the page); y grows downwards.
// Every function is pure.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "interfaces/Export.h"
#include "platform/geometry/GeomTypes.h"
#include "platform/geometry/Tolerances.h"

namespace vl::geom {

struct PointD {
    double x = 0;
    double y = 0;
};

// A drawing point in double precision (exact) and back (rounded to float).
inline PointD AsPointD(const PointF& p) {
    return {p.X, p.Y};
}
inline PointF AsPointF(PointD p) {
    return PointF(static_cast<float>(p.x), static_cast<float>(p.y));
}

VL_EXPORT double Distance(PointD a, PointD b);
// Both coordinates within tolerance.
VL_EXPORT bool SamePoint(PointD a, PointD b, double tolerance = kSamePointMm);

// Distance from p to the segment a-b. foot receives the nearest point of the segment (exactly a or
// b where an end is nearest) and t its fraction along a-b (0 at a, 1 at b). A segment whose ends
// coincide is the point a.
VL_EXPORT double DistanceToSegment(PointD a, PointD b, PointD p, PointD* foot = nullptr, double* t = nullptr);

// The angle at v between the directions to p1 and to p2, from 0 to pi. Its sine is cut (not
// rounded) to four decimals, as the drawing tools have always measured it: next to a right angle
// that costs up to 0.015 rad. nullopt when two of the three points are kSamePointMm or less apart.
VL_EXPORT std::optional<double> AngleAtVertex(PointD p1, PointD v, PointD p2);

// Intersection of the infinite lines a0-a1 and b0-b1. False when a line's two points coincide
// within eps or the lines are parallel (kParallelSine).
VL_EXPORT bool IntersectLines(PointD a0, PointD a1, PointD b0, PointD b1, PointD* q,
                              double eps = kSamePointMm);
// q lies on the segment a-b: | |ab| - (|aq| + |qb|) | <= eps.
VL_EXPORT bool IsPointOnSegment(PointD a, PointD b, PointD q, double eps = kSamePointMm);
// Intersection of two segments: the lines' intersection when it lies on both segments.
VL_EXPORT bool IntersectSegments(PointD a0, PointD a1, PointD b0, PointD b1, PointD* q,
                                 double eps = kSamePointMm);

// Even-odd crossing count, the points taken as a closed polygon.
VL_EXPORT bool IsPointInPolygon(const std::vector<PointD>& polygon, PointD p);

// The segments of a polyline: consecutive points, and for a closed one the closing segment back to
// the first point unless its ends are the same point (kSamePointMm).
VL_EXPORT std::vector<std::pair<PointD, PointD>> PolylineSegments(const std::vector<PointD>& points,
                                                                  bool closed);

}  // namespace vl::geom
