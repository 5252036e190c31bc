/*
 * Moves flattened outlines sideways by a distance. Each edge is shifted along its normal, and
 * neighbouring shifted edges are joined where their lines cross, with long convex spikes squared
 * off. Loops that hold edges which turned back on their source are then cut out. OffsetFigure
 * works in scaled units around OffsetPolyline and rejects closed results that flipped, grew or
 * stayed too close to the source everywhere. OffsetFigures uses FigureDepths to turn holes the
 * other way. StrokeOpenFigure offsets an open figure to both sides, stitches the sides into one
 * band and caps its ends, unioning CirclePolygon circles for round caps.
 */
#include "Offset.h"

#include <algorithm>
#include <cmath>

#include "Boolean.h"
#include "Containment.h"

namespace vl::paths {
namespace {

// A source edge after moving. reversed marks an edge whose direction flipped against its source
// after the corner joins. alive is cleared for edges that RemoveLoops cuts away.
struct OffsetSeg {
    Pt a, b;
    bool reversed = false;
    bool alive = true;
};

// A point is kept only when it differs from the last kept one, so runs of coincident points shrink
// to one. The extra reserved slot is for the closing point OffsetPolyline may append.
Contour RemoveRepeats(const Contour& pts) {
    Contour v;
    v.reserve(pts.size() + 1);
    for (const Pt& p : pts)
        if (v.empty() || !SamePoint(v.back(), p, kSamePointMm)) v.push_back(p);
    return v;
}

// Shifts by o along the normal (dy, -dx)/len, which is right of travel for positive o.
// Axis-aligned edges move along the other axis without hypot. Example: a=(0,0), b=(10,0), o=2
// takes the dy branch with m=-2, so the edge moves to y=-2.
OffsetSeg MoveSegment(Pt a, Pt b, double o) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    OffsetSeg s{a, b};
    if (std::fabs(dx) <= kSamePointMm) {
        const double m = dy > 0 ? o : -o;
        s.a.x += m;
        s.b.x += m;
    } else if (std::fabs(dy) <= kSamePointMm) {
        const double m = dx > 0 ? -o : o;
        s.a.y += m;
        s.b.y += m;
    } else {
        const double len = std::hypot(dx, dy);
        const double mx = o * dy / len, my = -o * dx / len;
        s.a.x += mx;
        s.a.y += my;
        s.b.x += mx;
        s.b.y += my;
    }
    return s;
}

// Joins segment f's end to segment g's start at corner vertex v.
void JoinCorner(OffsetSeg& f, OffsetSeg& g, Pt v, Pt srcIn, Pt srcOut, double o) {
    Pt q;
    // The offset lines are parallel, as for collinear edges, so f's end just jumps to g's start.
    if (!IntersectLines(f.a, f.b, g.a, g.b, &q, kSamePointMm)) {
        f.b = g.a;
        return;
    }
    const double ux = v.x - srcIn.x, uy = v.y - srcIn.y, wx = srcOut.x - v.x, wy = srcOut.y - v.y;
    // The cross product of the incoming and outgoing source directions is positive for a left
    // turn. turn*o>0 selects the side where the mitre point sticks out. A right angle reaches only
    // about 1.41|o|, within the limit of 4|o|.
    const double turn = ux * wy - uy * wx;
    const double reach = Distance(q, v);
    const double limit = kMitreLimit * std::fabs(o);
    if (turn * o > 0 && reach > limit) {
        // Convex side: square the spike off across the bisector at the limit.
        const Pt dir{(q.x - v.x) / reach, (q.y - v.y) / reach};
        const Pt c{v.x + dir.x * limit, v.y + dir.y * limit};
        // c2 is c moved by dir turned a quarter round, so the line c–c2 crosses the bisector at
        // right angles. If either edge fails to meet that line, the full mitre below is used.
        const Pt c2{c.x - dir.y, c.y + dir.x};
        Pt p1, p2;
        if (IntersectLines(f.a, f.b, c, c2, &p1, kSamePointMm) &&
            IntersectLines(g.a, g.b, c, c2, &p2, kSamePointMm)) {
            f.b = p1;
            g.a = p2;
            return;
        }
    }
    f.b = q;
    g.a = q;
}

bool AnyReversed(const std::vector<OffsetSeg>& s, size_t from, size_t to) {  // [from, to)
    for (size_t k = from; k < to; ++k)
        if (s[k].alive && s[k].reversed) return true;
    return false;
}

// For crossing pairs of live, non-reversed, non-adjacent segments, this cuts whichever side of the
// crossing holds a reversed edge. It checks the span between them when that span is under half the
// segments, and the wrapped span otherwise. Pair (0, n-1) is skipped because those two meet at the
// closing seam.
void RemoveLoops(std::vector<OffsetSeg>& segs) {
    const size_t n = segs.size();
    const size_t h = n / 2;
    for (size_t f = 0; f < n; ++f) {
        if (!segs[f].alive || segs[f].reversed) continue;
        for (size_t i = f + 2; i < n; ++i) {
            if (!segs[i].alive || segs[i].reversed) continue;
            if (f == 0 && i == n - 1) continue;
            Pt q;
            if (!IntersectSegments(segs[f].a, segs[f].b, segs[i].a, segs[i].b, &q, kSamePointMm)) continue;
            if (i - f < h && AnyReversed(segs, f + 1, i)) {
                segs[f].b = q;
                segs[i].a = q;
                for (size_t k = f + 1; k < i; ++k) segs[k].alive = false;
                break;
            }
            if (i - f >= h && (AnyReversed(segs, i + 1, n) || AnyReversed(segs, 0, f))) {
                segs[f].a = q;
                segs[i].b = q;
                for (size_t k = i + 1; k < n; ++k) segs[k].alive = false;
                for (size_t k = 0; k < f; ++k) segs[k].alive = false;
                break;
            }
        }
    }
}

// Every point of the offset lies nearer the source outline than the distance: the mitred
// corners crossed over (a square offset inward past its middle comes out as a small square
// turned half round, same direction, so the area tests alone miss it).
bool AllTooClose(const Contour& moved, const Contour& source, double d) {
    // The slack is 0.1% of d plus one working unit. The inner loop stops as soon as a point is
    // found nearer than limit. One point at limit or beyond is enough to return false.
    const double limit = d - (1e-3 * d + 1.0);
    const size_t n = source.size();
    for (const Pt& p : moved) {
        double best = -1;
        for (size_t i = 0; i < n && (best < 0 || best >= limit); ++i) {
            const double dist = DistanceToSegment(source[i], source[(i + 1) % n], p);
            if (best < 0 || dist < best) best = dist;
        }
        if (best >= limit) return false;
    }
    return true;
}

}  // namespace

Contour OffsetPolyline(const Contour& points, bool closed, double d) {
    if (std::fabs(d) <= kSamePointMm || points.size() < 2) return {};
    Contour v = RemoveRepeats(points);
    // Appending the first point makes the closing edge an ordinary segment.
    if (closed && v.size() > 1 && !SamePoint(v.front(), v.back(), kSamePointMm)) v.push_back(v.front());
    if (v.size() < 2) return {};
    // The sign comes from the area of the raw points. With positive area and positive d, points
    // move right of travel, which lies outside a counterclockwise loop with y up.
    const double o = SignedArea(points) > 0 ? d : -d;

    std::vector<OffsetSeg> segs;
    segs.reserve(v.size() - 1);
    for (size_t i = 0; i + 1 < v.size(); ++i) segs.push_back(MoveSegment(v[i], v[i + 1], o));
    const size_t n = segs.size();
    // i+1<n keeps v[i+2] in range, since v has n+1 points.
    for (size_t i = 0; i + 1 < n; ++i) JoinCorner(segs[i], segs[i + 1], v[i + 1], v[i], v[i + 2], o);
    // The closing corner sits at v[0], whose incoming edge runs from v[n-1].
    if (closed && n > 1) JoinCorner(segs[n - 1], segs[0], v[0], v[n - 1], v[1], o);

    for (size_t i = 0; i < n; ++i) {
        const double sdx = v[i + 1].x - v[i].x, sdy = v[i + 1].y - v[i].y;
        const double odx = segs[i].b.x - segs[i].a.x, ody = segs[i].b.y - segs[i].a.y;
        // An edge counts as reversed when either component changed sign, meaning the joins pulled
        // its ends past each other.
        segs[i].reversed = sdx * odx < 0 || sdy * ody < 0;
    }
    RemoveLoops(segs);
    segs.erase(std::remove_if(segs.begin(), segs.end(), [](const OffsetSeg& s) { return !s.alive; }),
               segs.end());
    if (segs.empty()) return {};

    Contour out;
    out.reserve(segs.size() * 2);
    out.push_back(segs[0].a);
    for (size_t i = 0; i + 1 < segs.size(); ++i) {
        out.push_back(segs[i].b);
        // A gap left by parallel lines or a squared corner keeps both ends. Otherwise the shared
        // corner is written once.
        if (!SamePoint(segs[i].b, segs[i + 1].a, kSamePointMm)) out.push_back(segs[i + 1].a);
    }
    out.push_back(segs.back().b);
    return out;
}

OffsetResult OffsetFigure(const Contour& mmPoints, bool closed, double distanceMm) {
    OffsetResult r;
    if (mmPoints.size() < 2) {
        r.status = OffsetStatus::TooFew;
        return r;
    }
    // A non-finite distance keeps the default status, Unchanged.
    if (!std::isfinite(distanceMm)) return r;  // no distance to move by: unchanged
    Contour scaled;
    scaled.reserve(mmPoints.size());
    for (const Pt& p : mmPoints) scaled.push_back({p.x * kOffsetScale, p.y * kOffsetScale});
    // The distance is negated so that a positive distanceMm shrinks a positive-area outline, which
    // OffsetPolyline would otherwise grow.
    const Contour moved = OffsetPolyline(scaled, closed, -kOffsetScale * distanceMm);
    if (moved.empty()) return r;

    Contour kept;
    kept.reserve(moved.size());
    for (size_t i = 0; i < moved.size(); ++i) {
        if (kept.empty()) {
            kept.push_back(moved[i]);
            continue;
        }
        // The last point is compared with the first kept point, so a repeated closing point is
        // dropped.
        const Pt& ref = (i + 1 == moved.size()) ? kept.front() : kept.back();
        if (!SamePoint(ref, moved[i], kSamePointMm)) kept.push_back(moved[i]);
    }
    if (closed) {
        // Mitred corners of an inward offset cross over once the distance passes the outline's
        // inner reach: the figure comes out turned round (or no smaller), which is no outline.
        const double before = SignedArea(scaled);
        const double after = SignedArea(kept);
        const bool inward = distanceMm > 0;
        // Collapsed covers: under 3 points, an area that flipped sign or became zero, an inward
        // offset that did not shrink, or an inward offset whose every point lies too close to the
        // source.
        if (kept.size() < 3 || before * after <= 0 || (inward && std::fabs(after) >= std::fabs(before)) ||
            (inward && AllTooClose(kept, scaled, std::fabs(kOffsetScale * distanceMm)))) {
            r.status = OffsetStatus::Collapsed;
            return r;
        }
    }
    r.status = OffsetStatus::Done;
    r.pts.reserve(kept.size());
    for (const Pt& p : kept) r.pts.push_back({p.x / kOffsetScale, p.y / kOffsetScale});
    return r;
}

std::vector<int> FigureDepths(const std::vector<Figure>& figures) {
    // Each figure counts the closed figures of more than two points that contain its first point.
    // A figure without points keeps depth 0. Every pair is tested.
    std::vector<int> depth(figures.size(), 0);
    for (size_t i = 0; i < figures.size(); ++i) {
        if (figures[i].pts.empty()) continue;
        for (size_t j = 0; j < figures.size(); ++j)
            if (j != i && figures[j].closed && figures[j].pts.size() > 2 &&
                IsPointInPolygon(figures[j].pts, figures[i].pts.front()))
                ++depth[i];
    }
    return depth;
}

std::vector<Figure> OffsetFigures(const std::vector<Figure>& figures, double distanceMm, bool* anyMoved) {
    const std::vector<int> depth = FigureDepths(figures);
    std::vector<Figure> out;
    bool moved = false;
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        // Holes at odd depth move the opposite way, so they widen while the outer outline shrinks.
        const double d = (f.closed && depth[i] % 2 == 1) ? -distanceMm : distanceMm;
        OffsetResult r = OffsetFigure(f.pts, f.closed, d);
        switch (r.status) {
            case OffsetStatus::Done:
                moved = true;
                out.push_back({std::move(r.pts), f.closed});
                break;
            case OffsetStatus::Collapsed:
                moved = true;
                break;
            // TooFew and Unchanged keep the original figure.
            default:
                out.push_back(f);
                break;
        }
    }
    if (anyMoved) *anyMoved = moved;
    return out;
}

Contour CirclePolygon(Pt centre, double radius) {
    const double r = std::fabs(radius);
    int n = 8;
    // An edge spanning 2π/n strays r(1-cos(π/n)) from the circle, and bounding that by 0.005 gives
    // this n. Example: r=1 gives acos(0.995)≈0.1 and π/0.1≈31.4, so n=32.
    if (r > 0.005) n = std::max(8, static_cast<int>(std::ceil(M_PI / std::acos(1.0 - 0.005 / r))));
    n = std::min((n + 3) / 4 * 4, 4096);  // a multiple of 4: the extremes on the axes are vertices
    Contour c;
    c.reserve(n);
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        c.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return c;
}

namespace {

// The point at |inner-end| + by from inner through end.
Pt ExtendPoint(Pt inner, Pt end, double by) {
    // A zero-length segment returns end unchanged. Example: inner (0,0), end (3,4), by 5 gives len
    // 5, k=2 and the point (6,8).
    const double len = Distance(inner, end);
    if (len <= 0) return end;
    const double k = (len + by) / len;
    return {inner.x + (end.x - inner.x) * k, inner.y + (end.y - inner.y) * k};
}

}  // namespace

std::vector<Contour> StrokeOpenFigure(const Contour& mmPoints, double distanceMm, CapStyle cap) {
    const double d = std::fabs(distanceMm);
    OffsetResult a = OffsetFigure(mmPoints, false, d);
    OffsetResult b = OffsetFigure(mmPoints, false, -d);
    if (a.status != OffsetStatus::Done || b.status != OffsetStatus::Done || a.pts.size() < 2 ||
        b.pts.size() < 2)
        return {};
    // Reversing b lets A followed by B run once round the band.
    std::reverse(b.pts.begin(), b.pts.end());
    const Contour& A = a.pts;
    const Contour& B = b.pts;
    Contour band;
    band.reserve(A.size() + B.size() + 4);
    if (cap == CapStyle::Square) {
        // Square caps push each side's end points d further along its end segment, past the
        // figure's ends.
        const Pt aStart = ExtendPoint(A[1], A[0], d), aEnd = ExtendPoint(A[A.size() - 2], A.back(), d);
        const Pt bStart = ExtendPoint(B[1], B[0], d), bEnd = ExtendPoint(B[B.size() - 2], B.back(), d);
        band.push_back(aStart);
        band.insert(band.end(), A.begin() + 1, A.end() - 1);
        band.push_back(aEnd);
        band.push_back(bStart);
        band.insert(band.end(), B.begin() + 1, B.end() - 1);
        band.push_back(bEnd);
        return {band};
    }
    band.insert(band.end(), A.begin(), A.end());
    band.insert(band.end(), B.begin(), B.end());
    if (cap == CapStyle::Flat) return {band};
    // The cap centres are the midpoints between facing ends of the two sides. Circles of radius d
    // are unioned there under the nonzero rule.
    const Pt c1{(A.front().x + B.back().x) / 2, (A.front().y + B.back().y) / 2};
    const Pt c2{(B.front().x + A.back().x) / 2, (B.front().y + A.back().y) / 2};
    return BooleanContours({band}, {CirclePolygon(c1, d), CirclePolygon(c2, d)}, BoolOp::Union,
                           FillRule::NonZero);
}

}  // namespace vl::paths
