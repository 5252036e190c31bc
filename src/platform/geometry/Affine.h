// Affine maps of the plane in double precision, as values: the computing side of the geometry
// (readers, path algorithms). Units are the caller's; y grows downwards on the page.
//
// An affine map x' = a x + c y + e, y' = b x + d y + f holds the six values of an SVG
// "matrix(a b c d e f)"; the drawing Matrix keeps the same six as M11 M12 M21 M22 DX DY and
// multiplies through this type, so both round the same way.
#pragma once

#include <cmath>
#include <optional>

#include "platform/geometry/PlaneGeometry.h"

namespace vl::geom {

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PointD Apply(PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // The linear part alone (for directions and lengths).
    PointD Linear(PointD p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    double Det() const { return a * d - b * c; }
    // This map applied after o: (this * o)(p) = this(o(p)).
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    static Affine Translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine Scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Turns by the angle in radians: from +x towards +y (clockwise on the y-down page).
    static Affine Rotate(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // The inverse map; nullopt when the determinant is 0 or not finite.
    std::optional<Affine> Inverse() const {
        const double det = Det();
        if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
        Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
        r.e = -(e * r.a + f * r.c);
        r.f = -(e * r.b + f * r.d);
        return r;
    }
    // True when the map keeps circles circles (turn, uniform scale, mirror, move); scale
    // receives the length factor. The two axis images may differ in length and squareness by
    // a relative 1e-9.
    bool IsSimilar(double* scale) const {
        constexpr double kRelative = 1e-9;
        const double lu = std::hypot(a, b), lv = std::hypot(c, d);
        const double tol = kRelative * (lu + lv);
        if (std::fabs(lu - lv) > tol || std::fabs(a * c + b * d) > tol * (lu + lv)) return false;
        *scale = lu;
        return true;
    }
};

}  // namespace vl::geom
