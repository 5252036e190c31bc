/*
 * Turns a B-spline into cubic Bezier pieces by blossoming. For each nonempty knot span, the
 * piece's Bezier points are its blossom at runs of the span's end knots. AppendPiece then raises
 * or fits those points to cubics and chains them onto one point list. Valid guards both entry
 * points, so Blossom can index p points before the span and p knots past it without checks.
 */
#include "BezierSplit.h"

#include <algorithm>
#include <cmath>

namespace curvekit {
namespace {

Pt Lerp(const Pt& a, const Pt& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

bool Valid(int p, const std::vector<Pt>& pts, const std::vector<double>& knots) {
    const size_t n = pts.size();
    if (p < 1 || p > kMaxDegree || n < static_cast<size_t>(p) + 1) return false;
    if (knots.size() != n + p + 1) return false;
    // The work grows with points x degree^3: a spline past this is refused, not converted.
    if (static_cast<double>(n) * (p + 1) * (p + 1) * (p + 1) > kMaxWork) return false;
    for (size_t i = 0; i < knots.size(); ++i) {
        if (!std::isfinite(knots[i])) return false;
        if (i > 0 && knots[i] < knots[i - 1]) return false;
    }
    for (const Pt& q : pts)
        if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    // Requires at least one nonempty span in the valid range. For example, p = 2 with knots
    // 0,0,0,1,1,1 has knots[3] = 1 > knots[2] = 0.
    return knots[n] > knots[p];
}

// The blossom of the piece on span i (knot i <= u < knot i + 1) at the arguments args[0..p-1]:
// de Boor's triangle with a different argument on each level.
Pt Blossom(int p, const std::vector<Pt>& pts, const std::vector<double>& U, size_t i, const double* args) {
    // These are the p + 1 control points acting on span i. Each level overwrites from the top, so
    // d[j-1] still holds the previous level.
    std::vector<Pt> d(pts.begin() + (i - p), pts.begin() + i + 1);
    for (int r = 1; r <= p; ++r) {
        const double t = args[r - 1];
        for (int j = p; j >= r; --j) {
            const size_t k = i - p + j;
            const double den = U[k + p + 1 - r] - U[k];
            // A zero-width knot interval gives weight 0, keeping the lower point instead of
            // dividing by zero.
            const double a = den > 0 ? (t - U[k]) / den : 0.0;
            d[j] = Lerp(d[j - 1], d[j], a);
        }
    }
    return d[p];
}

// De Casteljau value and derivative of a Bezier curve of any degree at t in [0, 1].
void BezierAt(const std::vector<Pt>& b, double t, Pt& value, Pt& derivative) {
    std::vector<Pt> w = b;
    const size_t p = b.size() - 1;
    // Stops one level short of the top, so the last pair also gives the derivative as p times
    // their difference. For p = 1 no level runs and b itself is that pair.
    for (size_t r = 1; r < p; ++r)
        for (size_t j = 0; j + r <= p; ++j) w[j] = Lerp(w[j], w[j + 1], t);
    // w[0], w[1] now span the last level.
    value = Lerp(w[0], w[1], t);
    derivative = {(w[1].x - w[0].x) * p, (w[1].y - w[0].y) * p};
}

void AppendPiece(std::vector<Pt>& out, const std::vector<Pt>& b) {
    const int p = static_cast<int>(b.size()) - 1;
    auto push3 = [&out](Pt a, Pt c, Pt d) {
        out.push_back(a);
        out.push_back(c);
        out.push_back(d);
    };
    if (!out.empty()) {
        const Pt& last = out.back();
        // A gap larger than a relative 1e-12 between the previous piece's end and this piece's
        // start is bridged by a straight cubic.
        if (std::fabs(last.x - b[0].x) > 1e-12 * (1 + std::fabs(last.x)) ||
            std::fabs(last.y - b[0].y) > 1e-12 * (1 + std::fabs(last.y))) {
            push3(Lerp(last, b[0], 1.0 / 3), Lerp(last, b[0], 2.0 / 3), b[0]);
        }
    } else {
        out.push_back(b[0]);
    }
    if (p == 1) {
        push3(Lerp(b[0], b[1], 1.0 / 3), Lerp(b[0], b[1], 2.0 / 3), b[1]);
    } else if (p == 2) {
        // Degree elevation: the cubic's inner points are b0 + 2/3(b1 - b0) and b2 + 2/3(b1 - b2).
        push3(Lerp(b[0], b[1], 2.0 / 3), Lerp(b[2], b[1], 2.0 / 3), b[2]);
    } else if (p == 3) {
        push3(b[1], b[2], b[3]);
    } else {
        // Above degree 3, each piece becomes sixteen cubics. Their inner points lie a third of a
        // step along the end derivatives, scaled by h because the derivative is per unit t.
        constexpr int kParts = 16;
        Pt v0, d0;
        BezierAt(b, 0.0, v0, d0);
        for (int k = 1; k <= kParts; ++k) {
            const double h = 1.0 / kParts;
            Pt v1, d1;
            BezierAt(b, k * h, v1, d1);
            // The final end is set to the exact control point, so rounding leaves no gap with the
            // next piece.
            if (k == kParts) v1 = b.back();
            push3({v0.x + d0.x * h / 3, v0.y + d0.y * h / 3}, {v1.x - d1.x * h / 3, v1.y - d1.y * h / 3}, v1);
            v0 = v1;
            d0 = d1;
        }
    }
}

}  // namespace

std::vector<Pt> SplineToCubics(int p, const std::vector<Pt>& pts, const std::vector<double>& U) {
    std::vector<Pt> out;
    if (!Valid(p, pts, U)) return out;
    const size_t n = pts.size();
    std::vector<double> args(p);
    std::vector<Pt> bez(p + 1);
    for (size_t i = p; i < n; ++i) {
        const double a = U[i], b = U[i + 1];
        if (!(b > a)) continue;
        for (int k = 0; k <= p; ++k) {
            // Bezier point k of the span [a, b] is the blossom at p - k copies of a and k copies
            // of b. For example, p = 3, k = 1 gives the arguments a, a, b.
            for (int r = 0; r < p; ++r) args[r] = r < p - k ? a : b;
            bez[k] = Blossom(p, pts, U, i, args.data());
        }
        AppendPiece(out, bez);
    }
    return out;
}

Pt EvaluateSpline(int p, const std::vector<Pt>& pts, const std::vector<double>& U, double u) {
    if (!Valid(p, pts, U)) return {};
    const size_t n = pts.size();
    u = std::clamp(u, U[p], U[n]);
    // Finds the first span that holds u and has width. The second loop steps back over empty
    // spans, so u = knot n lands in the last nonempty span.
    size_t i = p;
    while (i + 1 < n && !(u < U[i + 1] && U[i + 1] > U[i])) ++i;
    while (i > static_cast<size_t>(p) && !(U[i + 1] > U[i])) --i;
    std::vector<double> args(p, u);
    return Blossom(p, pts, U, i, args.data());
}

}  // namespace curvekit
