/*
 * Decides whether two shapes meet by flattening both paths at 0.01 mm into figures and comparing
 * their segments. Segments carry their boxes and are sorted by left edge, so OutlinesMeet and
 * CrossesItself stop scanning once a candidate starts right of the current segment. When no
 * segments cross, the first point of each figure is tested against the other shape's closed
 * figures under even-odd. Passing the same object twice instead asks whether its outline crosses
 * itself.
 */
#include "ShapeMeet.h"

#include <algorithm>

#include "ShapePaths.h"
#include "paths/core/Containment.h"
#include "paths/core/Trim.h"

using namespace vl::paths;

namespace {

constexpr float kMeetFlatnessMm = 0.01f;

struct Seg {
    Pt a, b;
    RectD box;
    int figure;
    int index;  // within its figure
};

std::vector<Seg> Segments(const std::vector<Figure>& figs) {
    std::vector<Seg> out;
    for (int f = 0; f < static_cast<int>(figs.size()); ++f) {
        int k = 0;
        for (const auto& s : FigureSegments(figs[f]))
            out.push_back({s.first, s.second, BoundsOf({s.first, s.second}), f, k++});
    }
    // Sorted by left edge so each segment is tested only against those whose x ranges overlap.
    std::sort(out.begin(), out.end(), [](const Seg& l, const Seg& r) { return l.box.x < r.box.x; });
    return out;
}

bool BoxesMeet(const RectD& l, const RectD& r) {
    constexpr double e = 1e-6;
    // Boxes that touch or miss by up to 1e-6 still count as meeting, so they reach the exact
    // segment test.
    return !(r.x > l.x + l.w + e || l.x > r.x + r.w + e || r.y > l.y + l.h + e || l.y > r.y + r.h + e);
}

bool Cross(const Seg& l, const Seg& r) {
    Pt q;
    return BoxesMeet(l.box, r.box) && IntersectSegments(l.a, l.b, r.a, r.b, &q);
}

bool OutlinesMeet(const std::vector<Seg>& sa, const std::vector<Seg>& sb) {
    for (const Seg& l : sa) {
        // sb is sorted by left edge, so once sb[j] starts right of l's right edge no later one can
        // overlap l in x; sa needs no order.
        for (size_t j = 0; j < sb.size() && sb[j].box.x <= l.box.x + l.box.w + 1e-6; ++j)
            if (Cross(l, sb[j])) return true;
    }
    return false;
}

bool Neighbours(const Seg& l, const Seg& r, const std::vector<Figure>& figs) {
    if (l.figure != r.figure) return false;
    // n is the figure's segment count, and index keeps the figure's own order despite the sort; in
    // a closed square (4 segments) indices 0 and 3 share a vertex, as d == n - 1 = 3.
    const int n = static_cast<int>(FigureSegments(figs[l.figure]).size());
    const int d = std::abs(l.index - r.index);
    return d == 1 || (figs[l.figure].closed && d == n - 1);
}

bool CrossesItself(const std::vector<Figure>& figs) {
    const std::vector<Seg> s = Segments(figs);
    for (size_t i = 0; i < s.size(); ++i)
        for (size_t j = i + 1; j < s.size() && s[j].box.x <= s[i].box.x + s[i].box.w + 1e-6; ++j) {
            // Neighbouring segments of a figure meet at their shared vertex only.
            if (!Neighbours(s[i], s[j], figs) && Cross(s[i], s[j])) return true;
        }
    return false;
}

bool InsideArea(const std::vector<Figure>& area, Pt p) {
    bool inside = false;
    for (const Figure& f : area)
        if (f.closed && f.pts.size() > 2 && IsPointInPolygon(f.pts, p)) inside = !inside;
    return inside;
}

bool AnyPointInside(const std::vector<Figure>& from, const std::vector<Figure>& area) {
    for (const Figure& f : from)
        if (!f.pts.empty() && InsideArea(area, f.pts.front())) return true;
    return false;
}

}  // namespace

bool vl::paths::ShapesMeet(const CShape& a, const CShape& b) {
    const std::vector<Figure> fa = FlattenedFigures(*a.GetPath(), kMeetFlatnessMm);
    if (&a == &b) return CrossesItself(fa);
    const std::vector<Figure> fb = FlattenedFigures(*b.GetPath(), kMeetFlatnessMm);
    // A shape with no figures meets nothing.
    if (fa.empty() || fb.empty()) return false;
    const RectD ra = BoundsOf([&] {
        Contour all;
        for (const Figure& f : fa) all.insert(all.end(), f.pts.begin(), f.pts.end());
        return all;
    }());
    const RectD rb = BoundsOf([&] {
        Contour all;
        for (const Figure& f : fb) all.insert(all.end(), f.pts.begin(), f.pts.end());
        return all;
    }());
    // Whole-shape bounds reject distant pairs before any segments are built.
    if (!BoxesMeet(ra, rb)) return false;
    if (OutlinesMeet(Segments(fa), Segments(fb))) return true;
    // No crossing: one lies wholly inside the other's area, or they are apart.
    return AnyPointInside(fa, fb) || AnyPointInside(fb, fa);
}
