// Plain polygon types the path plug-ins compute on: points in double precision, contours as
// point vectors. Units are the caller's (millimetres unless a function says otherwise).
#pragma once

#include <vector>

#include "platform/geometry/PlaneGeometry.h"

namespace vl::paths {

// Points and the segment rules are the platform geometry's.
using Pt = vl::geom::PointD;
using vl::geom::Distance;
using vl::geom::DistanceToSegment;
using vl::geom::IntersectLines;
using vl::geom::IntersectSegments;
using vl::geom::IsPointOnSegment;
using vl::geom::kSamePointMm;
using vl::geom::SamePoint;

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

}  // namespace vl::paths
