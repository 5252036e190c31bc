// Plain polygon types the path plug-ins compute on: points in double precision, contours as
// point vectors. Units are the caller's (millimetres unless a function says otherwise).
#pragma once

#include <vector>

namespace vl::paths {

struct Pt {
    double x = 0;
    double y = 0;
};

using Contour = std::vector<Pt>;

// An axis-aligned rectangle as (x, y, width, height), as shapes report their bounds.
struct RectD {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// A run of points with its own closed flag: one figure of a shape.
struct Figure {
    Contour pts;
    bool closed = false;
};

RectD BoundsOf(const Contour& pts);
// Shoelace area of the points taken as a closed polygon: positive when they run
// counterclockwise in a frame whose y axis points up; 0 for fewer than 3 points.
double SignedArea(const Contour& pts);
double Distance(Pt a, Pt b);
// Both coordinates within eps.
bool SamePoint(Pt a, Pt b, double eps = 1e-6);

// Distance from p to the segment a-b, with the nearest point of the segment and its fraction
// along a-b (0 at a, 1 at b).
double DistanceToSegment(Pt a, Pt b, Pt p, Pt* foot = nullptr, double* t = nullptr);

// Intersection of the infinite lines a0-a1 and b0-b1. False when a line's two points coincide
// within eps or the lines are parallel (the sine of their angle at most 1e-9).
bool IntersectLines(Pt a0, Pt a1, Pt b0, Pt b1, Pt* q, double eps = 1e-6);
// q lies on the segment a-b: | |ab| - (|aq| + |qb|) | <= eps.
bool IsPointOnSegment(Pt a, Pt b, Pt q, double eps = 1e-6);
// Intersection of two segments: the lines' intersection when it lies on both segments.
bool IntersectSegments(Pt a0, Pt a1, Pt b0, Pt b1, Pt* q, double eps = 1e-6);

}  // namespace vl::paths
