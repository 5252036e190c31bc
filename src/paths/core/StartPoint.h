// Start-point rules on a path's own points and type bytes (0 figure start, 1 line point,
// 3 Bezier point in threes; flags above bit 2 ignored), mm.
#pragma once

#include <cstdint>
#include <vector>

#include "PolyTypes.h"

namespace vl::paths {

using TypeList = std::vector<uint8_t>;

// Indices of the vertices a closed path may start at: every figure start, every line point not
// repeating the previous point (1e-6) and every third Bezier point.
std::vector<int> CandidateVertices(const Contour& pts, const TypeList& types);

struct StartChoice {
    Pt start;              // where the cut enters
    Pt exit;               // where it leaves (the current point afterwards)
    Pt previous;           // START_POINT_CUT: the point the cut arrives from at `start` again
    bool reverse = false;  // START_POINT_CUT: the closed path must run the other way
};

// Vertex nearest c (closed; later vertices win ties) or the nearer end (open).
StartChoice PickStartMinSpace(const Contour& pts, const TypeList& types, bool closed, Pt c);
// Vertex whose approach direction from c lies nearest a diagonal (later vertices win ties).
StartChoice PickStartCross(const Contour& pts, const TypeList& types, bool closed, Pt c);
// On the flattened points: the entry where the approach from q through c continues most
// straightly into the outline.
StartChoice PickStartCut(const Contour& flat, bool closed, Pt q, Pt c);

// Degrees from the nearest diagonal of an angle given in radians.
double DiagonalDeviation(double angleRad);

// Where on a closed path (more than 2 points) the point p lies: the index of the segment's
// first point and the fraction along it (the projection of p on the segment; curves by their
// parameter). Vertices within 0.1 mm, or 3 mm in x and y before an edge takes them, are taken
// with t = 0; an edge must pass within 1.5 mm. False when nothing is that near.
bool LocatePointOnPath(const Contour& pts, const TypeList& types, bool closed, Pt p, int* index, double* t);

// Point of the cubic Bezier at parameter t.
Pt BezierPoint(Pt p0, Pt p1, Pt p2, Pt p3, double t);

}  // namespace vl::paths
