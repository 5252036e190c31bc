// Plane geometry of the DXF conversion: affine maps, arcs and elliptic arcs.
#pragma once

#include <cmath>

namespace cadimport {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 2 * kPi;

struct Pt {
    double x = 0, y = 0;
};

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Pt Apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Pt Linear(Pt p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    double Det() const { return a * d - b * c; }
    // this after o.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine Rotate(double rad) {
        const double cs = std::cos(rad), sn = std::sin(rad);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // True when the map keeps circles circles (rotation, uniform scale, mirror, move); scale
    // receives the length factor.
    bool IsSimilar(double* scale) const {
        const double lu = std::hypot(a, b), lv = std::hypot(c, d);
        const double tol = 1e-9 * (lu + lv);
        if (std::fabs(lu - lv) > tol || std::fabs(a * c + b * d) > tol * (lu + lv)) return false;
        *scale = lu;
        return true;
    }
};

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
