/*
 * Flattens each path into polylines of double points, splits them into segments sorted by the left
 * edge of their boxes, and sweeps those lists for a crossing within kSamePointMm. PathsMeet first
 * rejects paths whose overall bounds are apart. It then looks for any crossing between the two
 * outlines, and failing that asks whether a figure's first point lies inside the other's closed
 * figures by even-odd counting. PathCrossesItself runs the same sweep over a single list, skipping
 * pairs of neighbouring segments of one figure.
 */
#include "platform/geometry/PathsMeet.h"

#include <algorithm>
#include <cstdlib>

#include "platform/geometry/FlatFigures.h"
#include "platform/geometry/PlaneGeometry.h"

namespace vl::geom {

namespace {

// An axis-aligned box as its two corners.
struct Box {
    double x0, y0, x1, y1;
};

// Orders each coordinate so that x0 <= x1 and y0 <= y1, whichever way the segment runs.
Box BoxOf(PointD a, PointD b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Boxes that touch within kSamePointMm meet.
bool BoxesMeet(const Box& l, const Box& r) {
    return !(r.x0 > l.x1 + kSamePointMm || l.x0 > r.x1 + kSamePointMm || r.y0 > l.y1 + kSamePointMm ||
             l.y0 > r.y1 + kSamePointMm);
}

struct Figure {
    std::vector<PointD> pts;
    bool closed = false;
};

// FlagOrMeetingEnds also closes a figure whose ends meet, so an outline drawn back to its start
// still has an area for InsideArea.
std::vector<Figure> Figures(const GraphicsPath& path) {
    std::vector<Figure> out;
    for (const FlatFigure& f : FlattenedFigures(path, kMeetFlatnessMm, FigureClosing::FlagOrMeetingEnds)) {
        Figure g;
        g.closed = f.closed;
        for (const PointF& p : f.points) g.pts.push_back(AsPointD(p));
        out.push_back(std::move(g));
    }
    return out;
}

// figure, index and count travel with the segment through the sort in Segments, so Neighbours can
// still tell adjacent segments of one figure apart.
struct Seg {
    PointD a, b;
    Box box;
    int figure;
    int index;  // within its figure
    int count;  // segments of its figure
};

std::vector<Seg> Segments(const std::vector<Figure>& figs) {
    std::vector<Seg> out;
    for (int f = 0; f < static_cast<int>(figs.size()); ++f) {
        const auto segments = PolylineSegments(figs[f].pts, figs[f].closed);
        const int count = static_cast<int>(segments.size());
        for (int k = 0; k < count; ++k) {
            const auto& [a, b] = segments[static_cast<size_t>(k)];
            out.push_back({a, b, BoxOf(a, b), f, k, count});
        }
    }
    // Sorted by left edge so each segment is tested only against those whose x ranges overlap.
    std::sort(out.begin(), out.end(), [](const Seg& l, const Seg& r) { return l.box.x0 < r.box.x0; });
    return out;
}

// The cheap box test runs first; the intersection point itself is discarded.
bool Cross(const Seg& l, const Seg& r) {
    PointD q;
    return BoxesMeet(l.box, r.box) && IntersectSegments(l.a, l.b, r.a, r.b, &q);
}

// r may still meet l: its box does not begin right of l's.
bool Reaches(const Seg& l, const Seg& r) {
    return r.box.x0 <= l.box.x1 + kSamePointMm;
}

// sb is sorted by x0, so the inner scan stops at the first segment of sb that begins right of l.
// It restarts at 0 for each l because it is cut off only on the right.
bool OutlinesMeet(const std::vector<Seg>& sa, const std::vector<Seg>& sb) {
    for (const Seg& l : sa) {
        for (size_t j = 0; j < sb.size() && Reaches(l, sb[j]); ++j)
            if (Cross(l, sb[j])) return true;
    }
    return false;
}

// Adjacent segments share a vertex and always meet there. In a closed figure the last segment also
// joins the first: with count 4, indices 0 and 3 differ by 3, which is count - 1.
bool Neighbours(const Seg& l, const Seg& r, const std::vector<Figure>& figs) {
    if (l.figure != r.figure) return false;
    const int d = std::abs(l.index - r.index);
    return d == 1 || (figs[static_cast<size_t>(l.figure)].closed && d == l.count - 1);
}

// Each containing figure toggles the answer, so a point inside a figure that lies within another
// figure counts as outside (two toggles). Open figures, and those of two points or fewer, have no
// area.
bool InsideArea(const std::vector<Figure>& area, PointD p) {
    bool inside = false;
    for (const Figure& f : area)
        if (f.closed && f.pts.size() > 2 && IsPointInPolygon(f.pts, p)) inside = !inside;
    return inside;
}

// Only each figure's first point is tested, and empty figures are skipped.
bool AnyPointInside(const std::vector<Figure>& from, const std::vector<Figure>& area) {
    for (const Figure& f : from)
        if (!f.pts.empty() && InsideArea(area, f.pts.front())) return true;
    return false;
}

// Seeds the box from the first point of the first figure, then widens it over every point.
Box BoundsOf(const std::vector<Figure>& figs) {
    Box b{figs[0].pts[0].x, figs[0].pts[0].y, figs[0].pts[0].x, figs[0].pts[0].y};
    for (const Figure& f : figs)
        for (const PointD& p : f.pts)
            b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

}  // namespace

// j starts after i, so each pair is tested once, and the Reaches cut-off relies on the sort by x0.
bool PathCrossesItself(const GraphicsPath& path) {
    const std::vector<Figure> figs = Figures(path);
    const std::vector<Seg> s = Segments(figs);
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size() && Reaches(s[i], s[j]); ++j) {
            if (!Neighbours(s[i], s[j], figs) && Cross(s[i], s[j])) return true;
        }
    return false;
}

bool PathsMeet(const GraphicsPath& a, const GraphicsPath& b) {
    const std::vector<Figure> fa = Figures(a);
    const std::vector<Figure> fb = Figures(b);
    // A path with no figures meets nothing.
    if (fa.empty() || fb.empty()) return false;
    // Rejects paths that are far apart before their segments are built and sorted.
    if (!BoxesMeet(BoundsOf(fa), BoundsOf(fb))) return false;
    if (OutlinesMeet(Segments(fa), Segments(fb))) return true;
    // No crossing: one lies wholly inside the other's area, or they are apart.
    return AnyPointInside(fa, fb) || AnyPointInside(fb, fa);
}

}  // namespace vl::geom
