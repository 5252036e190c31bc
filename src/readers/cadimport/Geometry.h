// Plane geometry of the DXF conversion: affine maps, arcs and elliptic arcs.
#pragma once

#include <cmath>

#include "platform/geometry/Affine.h"

namespace cadimport {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

// Points and affine maps are the platform's: x' = a x + c y + e, y' = b x + d y + f.
using Pt = vl::geom::PointD;
using Affine = vl::geom::Affine;

// Circular arc: from angle start (radians, counter-clockwise from +x) turning by sweep
// (positive counter-clockwise); |sweep| = 2 pi is a full circle.
struct ArcGeom {
    Pt c;
    double r = 0;
    double start = 0, sweep = 0;
};

// Elliptic arc as an ELLIPSE entity has it: points c + U cos t + s ratio perp(U) sin t for t
// from start to end (end > start after adding turns), s = +1 for extrusion z > 0, else -1.
struct EllipseGeom {
    Pt c;
    Pt major;  // U
    double ratio = 1;
    double start = 0, end = kTwoPi;
    double extrusionZ = 1;
};

// Angle reduced into [0, 2 pi).
inline double Norm2Pi(double a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    if (a >= kTwoPi) a = 0;
    return a;
}

// The arc as an elliptic arc (for maps that do not keep circles).
EllipseGeom ArcAsEllipse(const ArcGeom& arc);
// The image of an arc under a map that keeps circles (scale from IsSimilar).
ArcGeom MapArc(const ArcGeom& arc, const Affine& m, double scale);
// The image of an elliptic arc under any invertible map, again as an elliptic arc with
// perpendicular axes; false for a degenerate result.
bool MapEllipse(const EllipseGeom& e, const Affine& m, EllipseGeom* out);

}  // namespace cadimport
