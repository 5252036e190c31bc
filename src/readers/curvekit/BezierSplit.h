// Splitting a B-spline into cubic Bezier pieces.
#pragma once

#include <vector>

namespace curvekit {

struct Pt {
    double x = 0, y = 0;
};

// The spline's polynomial pieces over its valid range [knot p, knot n] as cubics: the first
// point, then three points per cubic (so 1 + 3k points for k cubics). Degree 1 and 2 pieces are
// raised exactly; higher degrees are fitted by cubics matching ends and end tangents on sixteen
// parts of each piece. A jump between pieces (an interior knot of multiplicity p + 1) is
// bridged by a straight cubic. Empty when the spline is not valid: degree < 1, fewer than
// degree + 1 points, knot count other than points + degree + 1, knots decreasing or not
// finite, a point not finite, an empty range, or more work than kMaxWork.
std::vector<Pt> SplineToCubics(int degree, const std::vector<Pt>& points, const std::vector<double>& knots);

// De Boor evaluation at u in [knot p, knot n] (clamped into the range); for tests and checks.
Pt EvaluateSpline(int degree, const std::vector<Pt>& points, const std::vector<double>& knots, double u);

// The highest degree accepted, and the most work (points x (degree + 1)^3) one spline may take.
constexpr int kMaxDegree = 32;
constexpr double kMaxWork = 2e8;

}  // namespace curvekit
