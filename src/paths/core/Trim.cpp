/*
 * Cuts the figures of one set where they cross those of another and keeps the pieces lying outside
 * the other set, judged even-odd over all its figures. Crossings are gathered per figure of a,
 * then placed along its segments to split it; a closed figure's pieces around its start are joined
 * into one. When no figure of a crosses b the result is empty.
 */
#include "Trim.h"

#include <algorithm>

#include "Containment.h"

namespace vl::paths {
namespace {

bool IsCrossing(const std::vector<Pt>& crossings, Pt p) {
    for (const Pt& c : crossings)
        if (SamePoint(c, p, kSamePointMm)) return true;
    return false;
}

// Drops points repeating the one before within tolerance; the first and last points are not
// compared.
void MergeRepeats(Contour& pts) {
    Contour out;
    out.reserve(pts.size());
    for (const Pt& p : pts)
        if (out.empty() || !SamePoint(out.back(), p, kSamePointMm)) out.push_back(p);
    pts.swap(out);
}

bool InsideAny(const std::vector<Figure>& b, Pt p) {
    // Even-odd over every figure of b as a closed ring.
    bool inside = false;
    for (const Figure& f : b)
        if (f.pts.size() > 2 && IsPointInPolygon(f.pts, p)) inside = !inside;
    return inside;
}

}  // namespace

std::vector<std::pair<Pt, Pt>> FigureSegments(const Figure& f) {
    return vl::geom::PolylineSegments(f.pts, f.closed);
}

std::vector<Pt> CrossingPoints(const Figure& a, const Figure& b) {
    std::vector<Pt> out;
    const auto sa = FigureSegments(a);
    const auto sb = FigureSegments(b);
    for (const auto& x : sa) {
        const RectD ra = BoundsOf({x.first, x.second});
        for (const auto& y : sb) {
            const RectD rb = BoundsOf({y.first, y.second});
            // Bounding boxes padded by the tolerance reject far segment pairs before the exact
            // test.
            if (rb.x > ra.x + ra.w + kSamePointMm || ra.x > rb.x + rb.w + kSamePointMm ||
                rb.y > ra.y + ra.h + kSamePointMm || ra.y > rb.y + rb.h + kSamePointMm)
                continue;
            Pt q;
            if (IntersectSegments(x.first, x.second, y.first, y.second, &q, kSamePointMm)) out.push_back(q);
        }
    }
    return out;
}

std::vector<TrimPiece> TrimFigures(const std::vector<Figure>& a, const std::vector<Figure>& b) {
    std::vector<std::vector<Pt>> crossings(a.size());
    bool any = false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (const Figure& fb : b) {
            std::vector<Pt> c = CrossingPoints(a[i], fb);
            crossings[i].insert(crossings[i].end(), c.begin(), c.end());
        }
        any = any || !crossings[i].empty();
    }
    std::vector<TrimPiece> out;
    if (!any) return out;

    for (size_t fi = 0; fi < a.size(); ++fi) {
        const Figure& fa = a[fi];
        const std::vector<Pt>& cross = crossings[fi];
        if (fa.pts.size() < 2) continue;
        std::vector<Contour> pieces;
        bool cut = false;
        if (cross.empty()) {
            TrimPiece whole{fa.pts, fa.closed};
            MergeRepeats(whole.pts);
            // A figure that b never crosses is kept whole only if its first point lies outside b.
            if (whole.pts.size() > 1 && !InsideAny(b, whole.pts.front())) out.push_back(std::move(whole));
            continue;
        }
        // Crossings placed on the first segment holding them, by distance from its start.
        const auto segs = FigureSegments(fa);
        // placed stops a crossing at a joint between two segments from splitting the figure twice.
        std::vector<char> placed(cross.size(), 0);
        pieces.push_back({segs.front().first});
        for (const auto& s : segs) {
            std::vector<std::pair<double, Pt>> on;
            for (size_t k = 0; k < cross.size(); ++k)
                if (!placed[k] && IsPointOnSegment(s.first, s.second, cross[k], kSamePointMm)) {
                    placed[k] = 1;
                    on.push_back({Distance(s.first, cross[k]), cross[k]});
                }
            // Equal distances keep the order found. Each crossing ends the current piece and
            // starts the next: open A–B crossed at X gives [A, X] and [X, B].
            std::stable_sort(on.begin(), on.end(),
                             [](const auto& l, const auto& r) { return l.first < r.first; });
            for (const auto& c : on) {
                pieces.back().push_back(c.second);
                pieces.push_back({c.second});
                cut = true;
            }
            pieces.back().push_back(s.second);
        }
        if (fa.closed && pieces.size() > 1) {
            // The piece through the figure's start runs on from the last crossing.
            Contour& last = pieces.back();
            last.insert(last.end(), pieces.front().begin() + 1, pieces.front().end());
            pieces.erase(pieces.begin());
        }
        for (Contour& p : pieces) MergeRepeats(p);
        for (Contour& p : pieces) {
            bool onlyCrossings = true;
            bool outside = false;
            for (const Pt& q : p) {
                if (IsCrossing(cross, q)) continue;
                onlyCrossings = false;
                if (!InsideAny(b, q)) {
                    outside = true;
                    break;
                }
            }
            // Pieces made only of crossing points are dropped, as are pieces whose other points
            // all lie inside b; one outside point keeps a piece.
            if (onlyCrossings || !outside) continue;
            // A piece is closed only when no crossing was placed on a closed figure.
            out.push_back({std::move(p), !cut && fa.closed});
        }
    }
    return out;
}

}  // namespace vl::paths
