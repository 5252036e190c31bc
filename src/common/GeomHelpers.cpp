/*
 * Triangle and segment geometry on plain coordinates: the angle at a vertex, and the distance from
 * a point to a segment together with the closest point on it.
 */
#include "GeomHelpers.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kEps = 1e-6;
}

int GetAngleAtVertex(double* angle, float ax, float ay, float bx, float by, float cx, float cy) {
    *angle = 0.0;
    const double ab = std::hypot(double(ax) - bx, double(ay) - by);
    const double bc = std::hypot(double(cx) - bx, double(cy) - by);
    const double ac = std::hypot(double(cx) - ax, double(cy) - ay);
    // Any side of 1e-6 or less means a degenerate triangle: the result is 0 and the angle stays 0.
    if (ab <= kEps || bc <= kEps || ac <= kEps) return 0;
    if (std::fabs(ac - (ab + bc)) <= kEps) {
        *angle = M_PI;
        return 1;
    }
    // Heron's formula; rounding can push the product slightly below zero for flat triangles.
    const double s = (ab + bc + ac) / 2.0;
    const double area = std::sqrt(std::max(0.0, s * (s - ab) * (s - bc) * (s - ac)));
    // The area equals half of ab times bc times the sine of the angle at B. For A(1,0), B(0,0),
    // C(0,1), the area is 0.5, so the sine is 1 and the angle is pi/2.
    double sine = 2.0 * area / (ab * bc);
    sine = std::trunc(sine * 10000.0) / 10000.0;
    double a = std::asin(std::clamp(sine, 0.0, 1.0));
    // By the law of cosines, ac squared exceeding ab squared plus bc squared means the angle is
    // obtuse, so the supplement of asin's result is used.
    if (ac * ac > ab * ab + bc * bc) a = M_PI - a;
    *angle = a;
    return 1;
}

double DistanceToSegment(double ax, double ay, double bx, double by, double px, double py, double* footX,
                         double* footY) {
    const double ab = std::hypot(bx - ax, by - ay);
    const double ap = std::hypot(px - ax, py - ay);
    const double bp = std::hypot(px - bx, py - by);
    if (ab <= kEps) {
        *footX = ax, *footY = ay;
        return ap;
    }
    // h is the distance from P to the infinite line: the cross product's magnitude divided by the
    // base length.
    const double h = std::fabs((ax - px) * (by - py) - (ay - py) * (bx - px)) / ab;
    const double o = std::sqrt(std::max(0.0, ap * ap - h * h));
    const double ob = std::sqrt(std::max(0.0, bp * bp - h * h));
    // If the foot lies farther than ab from either end, it is outside the segment and the nearer
    // endpoint wins. For A(0,0), B(4,0), P(6,3): o = 6 > 4, so the result is B at sqrt(13).
    if (o > ab || ob > ab) {
        if (bp < ap) {
            *footX = bx, *footY = by;
            return bp;
        }
        *footX = ax, *footY = ay;
        return ap;
    }
    *footX = ax + (bx - ax) * o / ab;
    *footY = ay + (by - ay) * o / ab;
    return h;
}
