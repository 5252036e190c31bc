/*
 * Picks where a cut enters a path under three rules, and finds where a clicked point lies on a
 * closed path. The minimum-space and cross rules choose among CandidateVertices of a closed path
 * or between the ends of an open one. The cut rule works on flattened points and also reports the
 * running direction and the point the cut arrives from. Every picker returns c itself for an empty
 * path.
 */
#include "StartPoint.h"

#include <cmath>
#include <optional>

#include "platform/geometry/PlaneGeometry.h"

namespace vl::paths {
namespace {

constexpr double kProbeBox = 3.0;      // mm, vertex box of the click
constexpr double kProbeHalfPen = 1.5;  // mm, half the 3 mm probe pen

// The low three bits carry the point kind; higher flag bits are dropped.
int Kind(uint8_t type) {
    return type & 0x07;
}

// The angle at b, measured on the points as drawing floats; 0 and false when two points coincide.
bool Angle(Pt a, Pt b, Pt c, double* angle) {
    auto asFloat = [](Pt p) {
        return vl::geom::AsPointD(PointF(static_cast<float>(p.x), static_cast<float>(p.y)));
    };
    const std::optional<double> a0 = vl::geom::AngleAtVertex(asFloat(a), asFloat(b), asFloat(c));
    *angle = a0.value_or(0.0);
    return a0.has_value();
}

bool InBox(Pt a, Pt p) {
    return std::fabs(a.x - p.x) <= kProbeBox && std::fabs(a.y - p.y) <= kProbeBox;
}

double ClampT(double t) {
    // Parameters within 0.001 of an end snap to that end, so a probe near a vertex reports the
    // vertex.
    if (t < 0.001) return 0;
    if (t > 0.999) return 1;
    return t;
}

// Parameter of the curve point nearest p, and its distance.
double NearestOnBezier(Pt p0, Pt p1, Pt p2, Pt p3, Pt p, double* tOut) {
    // Coarse pass over t = 0, 1/64, …, 1, keeping the nearest sample.
    constexpr int kSamples = 64;
    double bestT = 0, best = Distance(p0, p);
    for (int k = 1; k <= kSamples; ++k) {
        const double t = static_cast<double>(k) / kSamples;
        const double d = Distance(BezierPoint(p0, p1, p2, p3, t), p);
        if (d < best) {
            best = d;
            bestT = t;
        }
    }
    // Ternary search one sample step either side of the best: bestT 0.5 gives [0.484375,
    // 0.515625], and each of the 40 rounds keeps two thirds of it.
    double lo = std::max(0.0, bestT - 1.0 / kSamples), hi = std::min(1.0, bestT + 1.0 / kSamples);
    for (int it = 0; it < 40; ++it) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (Distance(BezierPoint(p0, p1, p2, p3, m1), p) < Distance(BezierPoint(p0, p1, p2, p3, m2), p))
            hi = m2;
        else
            lo = m1;
    }
    const double t = (lo + hi) / 2;
    const double d = Distance(BezierPoint(p0, p1, p2, p3, t), p);
    // The refined point replaces the sample only when strictly nearer, so the search can never
    // worsen the result.
    if (d < best) {
        best = d;
        bestT = t;
    }
    *tOut = bestT;
    return best;
}

}  // namespace

Pt BezierPoint(Pt p0, Pt p1, Pt p2, Pt p3, double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

std::vector<int> CandidateVertices(const Contour& pts, const TypeList& types) {
    std::vector<int> out;
    int bezierRun = 0;
    for (size_t i = 0; i < pts.size() && i < types.size(); ++i) {
        const int k = Kind(types[i]);
        if (k == 3) {
            // Each third Bezier point in a row ends a curve and is a vertex; the two before it are
            // control points. Types 0,3,3,3,1 give 0, 3, and 4 if point 4 differs from point 3.
            if (++bezierRun % 3 == 0) out.push_back(static_cast<int>(i));
            continue;
        }
        bezierRun = 0;
        if (k == 0 || (k == 1 && (i == 0 || !SamePoint(pts[i], pts[i - 1], kSamePointMm))))
            out.push_back(static_cast<int>(i));
    }
    return out;
}

double DiagonalDeviation(double angleRad) {
    // Normalised to [0, 360) degrees, then measured to the diagonal of its quadrant: 60° gives 15,
    // 100° gives 35; never more than 45.
    double a = angleRad * 180.0 / M_PI;
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    if (a < 90) return std::fabs(a - 45);
    if (a < 180) return std::fabs(a - 135);
    if (a < 270) return std::fabs(a - 225);
    return std::fabs(a - 315);
}

StartChoice PickStartMinSpace(const Contour& pts, const TypeList& types, bool closed, Pt c) {
    StartChoice r;
    if (pts.empty()) {
        r.start = r.exit = r.previous = c;
        return r;
    }
    if (closed) {
        // With `<=` a later vertex at equal distance wins; with no candidates the start stays
        // pts[0].
        double best = 99999;
        Pt s = pts[0];
        for (int i : CandidateVertices(pts, types)) {
            const double d = Distance(c, pts[i]);
            if (d <= best) {
                best = d;
                s = pts[i];
            }
        }
        r.start = r.exit = r.previous = s;
        return r;
    }
    const double d0 = Distance(c, pts.front()), d1 = Distance(c, pts.back());
    if (d0 > d1 && pts.size() > 1) {
        r.start = pts.back();
        r.exit = pts.front();
    } else {
        r.start = pts.front();
        r.exit = pts.back();
    }
    r.previous = r.start;
    return r;
}

StartChoice PickStartCross(const Contour& pts, const TypeList& types, bool closed, Pt c) {
    StartChoice r;
    if (pts.empty()) {
        r.start = r.exit = r.previous = c;
        return r;
    }
    auto deviation = [&](Pt v, double* dev) {
        double angle;
        // The angle at v between the way to c and a point 100 mm towards −x; a vertex is passed
        // over when no angle exists there.
        if (!Angle(c, v, Pt{v.x - 100, v.y}, &angle)) return false;
        *dev = DiagonalDeviation(angle);
        return true;
    };
    if (closed) {
        double best = 999999;
        Pt s = pts[0];
        for (int i : CandidateVertices(pts, types)) {
            double dev;
            if (deviation(pts[i], &dev) && dev <= best) {
                best = dev;
                s = pts[i];
            }
        }
        r.start = r.exit = r.previous = s;
        return r;
    }
    double dFirst = 0, dLast = 0;
    const bool hasFirst = deviation(pts.front(), &dFirst);
    const bool hasLast = deviation(pts.back(), &dLast);
    // The last end wins when its deviation is no larger, or when only it has an angle; otherwise
    // the front starts.
    const bool lastWins = (hasLast && hasFirst && dLast <= dFirst) || (hasLast && !hasFirst);
    r.start = lastWins ? pts.back() : pts.front();
    r.exit = lastWins ? pts.front() : pts.back();
    r.previous = r.start;
    return r;
}

StartChoice PickStartCut(const Contour& P, bool closed, Pt q, Pt c) {
    StartChoice r;
    const int n = static_cast<int>(P.size());
    if (n == 0) {
        r.start = r.exit = r.previous = c;
        return r;
    }
    // Nearer end starts, ties to P[0]; previous is the point just before the exit in the running
    // direction.
    if (!closed || n < 2) {
        const double d0 = Distance(c, P[0]), d1 = Distance(c, P[n - 1]);
        if (d0 > d1) {
            r.start = P[n - 1];
            r.exit = P[0];
            r.previous = n > 1 ? P[1] : P[0];
        } else {
            r.start = P[0];
            r.exit = P[n - 1];
            r.previous = n > 1 ? P[n - 2] : P[0];
        }
        return r;
    }
    double bestF = -1, bestB = -1;
    int u = 0, v = n - 1;
    // Largest angle at P[j] between c and the next point, earliest on ties; the backward loop
    // looks toward the previous point, latest on ties. Without any angle u = 0 and v = n − 1.
    for (int j = 0; j <= n - 2; ++j) {
        double a;
        if (Angle(c, P[j], P[j + 1], &a) && a > bestF) {
            bestF = a;
            u = j;
        }
    }
    for (int i = n - 1; i >= 1; --i) {
        double a;
        if (Angle(c, P[i], P[i - 1], &a) && a > bestB) {
            bestB = a;
            v = i;
        }
    }
    bool backward;
    // Directions within 5° are decided by the angle at c from q to each entry, else by the nearer
    // entry: 3.10 and 3.05 rad differ by about 2.9°.
    if (std::fabs(bestF - bestB) * 180.0 / M_PI < 5.0) {
        double au, av;
        const bool hu = Angle(q, c, P[u], &au);
        const bool hv = Angle(q, c, P[v], &av);
        if (hu && hv)
            backward = av > au;
        else
            backward = Distance(P[v], c) < Distance(P[u], c);
    } else {
        backward = bestB > bestF;
    }
    const int f = backward ? v : u;
    r.start = r.exit = P[f];
    r.reverse = backward;
    // previous is the point before start in the running direction; at a wrap, points equal to
    // start are skipped so a repeated closing point is not taken.
    if (backward) {
        if (f < n - 1) {
            r.previous = P[f + 1];
        } else {
            int k = 0;
            while (k < n - 2 && SamePoint(P[k], r.start, kSamePointMm)) ++k;
            r.previous = P[k];
        }
    } else {
        if (f > 0) {
            r.previous = P[f - 1];
        } else {
            int k = n - 1;
            while (k > 1 && SamePoint(P[k], r.start, kSamePointMm)) --k;
            r.previous = P[k];
        }
    }
    return r;
}

bool LocatePointOnPath(const Contour& pts, const TypeList& types, bool closed, Pt p, int* index, double* t) {
    const int n = static_cast<int>(std::min(pts.size(), types.size()));
    if (!closed || n <= 2) return false;
    // 1. A vertex right at the point.
    double best = 0;
    int bestIdx = -1;
    for (int i : CandidateVertices(pts, types)) {
        const double d = Distance(pts[i], p);
        if (bestIdx < 0 || d < best) {
            best = d;
            bestIdx = i;
        }
        // Stops early on a vertex at the point itself; otherwise the nearest candidate, earliest
        // on ties, counts if under 0.1 mm.
        if (best <= kSamePointMm) break;
    }
    if (bestIdx >= 0 && best < 0.1) {
        *index = bestIdx;
        *t = 0;
        return true;
    }
    // 2. Along the outline: a vertex in the box, or an edge under the probe pen.
    int bezierRun = 0;
    // This walk takes the first hit along the path, not the nearest, so an earlier edge within 1.5
    // mm beats a nearer later one.
    for (int i = 0; i < n; ++i) {
        const int k = Kind(types[i]);
        if (k == 3) {
            // Only a curve's end point with three points before it is tested; the curve starts at
            // pts[i − 3], hence that index.
            if (++bezierRun % 3 != 0 || i < 3) continue;
            if (InBox(pts[i], p)) {
                *index = i;
                *t = 0;
                return true;
            }
            double tt;
            if (NearestOnBezier(pts[i - 3], pts[i - 2], pts[i - 1], pts[i], p, &tt) <= kProbeHalfPen) {
                *index = i - 3;
                *t = ClampT(tt);
                return true;
            }
            continue;
        }
        bezierRun = 0;
        if (k == 0) {
            if (InBox(pts[i], p)) {
                *index = i;
                *t = 0;
                return true;
            }
            continue;
        }
        if (k != 1 || i == 0 || SamePoint(pts[i], pts[i - 1], kSamePointMm)) continue;
        if (InBox(pts[i], p)) {
            *index = i;
            *t = 0;
            return true;
        }
        double tt;
        if (DistanceToSegment(pts[i - 1], pts[i], p, nullptr, &tt) <= kProbeHalfPen) {
            *index = i - 1;
            *t = ClampT(tt);
            return true;
        }
    }
    // 3. The closing edge.
    if (!SamePoint(pts[n - 1], pts[0], kSamePointMm)) {
        double tt;
        if (DistanceToSegment(pts[n - 1], pts[0], p, nullptr, &tt) <= kProbeHalfPen) {
            *index = n - 1;
            *t = ClampT(tt);
            return true;
        }
    }
    return false;
}

}  // namespace vl::paths
