#include "Geometry.h"

namespace cadimport {

EllipseGeom ArcAsEllipse(const ArcGeom& arc) {
    EllipseGeom e;
    e.c = arc.c;
    e.major = {arc.r, 0};
    e.ratio = 1;
    if (arc.sweep >= 0) {
        e.start = arc.start;
        e.end = arc.start + arc.sweep;
        e.extrusionZ = 1;
    } else {
        // Clockwise: the mirrored parameter runs forward from -start.
        e.start = -arc.start;
        e.end = -arc.start - arc.sweep;
        e.extrusionZ = -1;
    }
    return e;
}

ArcGeom MapArc(const ArcGeom& arc, const Affine& m, double scale) {
    ArcGeom out;
    out.c = m.Apply(arc.c);
    out.r = arc.r * scale;
    Pt d = m.Linear({std::cos(arc.start), std::sin(arc.start)});
    out.start = std::atan2(d.y, d.x);
    out.sweep = m.Det() < 0 ? -arc.sweep : arc.sweep;
    return out;
}

bool MapEllipse(const EllipseGeom& e, const Affine& m, EllipseGeom* out) {
    const double ul = std::hypot(e.major.x, e.major.y);
    const double s = e.extrusionZ > 0 ? 1.0 : -1.0;
    Pt u = m.Linear(e.major);
    Pt v = m.Linear({-e.major.y * e.ratio * s, e.major.x * e.ratio * s});
    if (ul == 0) return false;
    // Principal axes of c + u cos t + v sin t: t0 with tan 2 t0 = 2 u.v / (|u|^2 - |v|^2).
    const double uu = u.x * u.x + u.y * u.y, vv = v.x * v.x + v.y * v.y, uv = u.x * v.x + u.y * v.y;
    const double t0 = 0.5 * std::atan2(2 * uv, uu - vv);
    const double c0 = std::cos(t0), s0 = std::sin(t0);
    Pt U{u.x * c0 + v.x * s0, u.y * c0 + v.y * s0};
    Pt V{-u.x * s0 + v.x * c0, -u.y * s0 + v.y * c0};
    const double lU = std::hypot(U.x, U.y), lV = std::hypot(V.x, V.y);
    if (!(lU > 0) || !std::isfinite(lU) || !std::isfinite(lV)) return false;
    out->c = m.Apply(e.c);
    out->major = U;
    out->ratio = lV / lU;
    // P(t) = c + U cos(t - t0) + V sin(t - t0).
    out->start = e.start - t0;
    out->end = e.end - t0;
    out->extrusionZ = (U.x * V.y - U.y * V.x) >= 0 ? 1 : -1;
    return true;
}

}  // namespace cadimport
