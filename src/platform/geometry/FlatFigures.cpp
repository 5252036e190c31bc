/*
 * Turns a path's figures into polylines and finds the segment nearest a point. FlattenRange copies
 * a run of the path's points, makes each figure's first point a start point, and flattens that
 * copy as a path of its own. Take then copies one flattened figure out, and ApplyClosing applies
 * the caller's closing rule to it. FlattenedFigures flattens the whole path in one pass, while
 * FlattenedFigure flattens only the points of the figure asked for. NearestSegment compares every
 * pair of consecutive points across the figures it is given.
 */
#include "platform/geometry/FlatFigures.h"

#include <limits>

#include "platform/geometry/PlaneGeometry.h"

namespace vl::geom {

namespace {

constexpr BYTE kTypeMask = PathPointTypePathTypeMask;

// A point type turned into a start point, its flags kept.
BYTE AsStart(BYTE type) {
    // Only the type bits change; the close and marker flags stay. A Bezier point with the close
    // flag becomes a start point that still carries the close flag.
    return static_cast<BYTE>((type & ~kTypeMask) | PathPointTypeStart);
}

void ApplyClosing(FlatFigure& f, FigureClosing closing) {
    if (f.points.empty()) return;
    // Tested once, before anything is appended, on the figure as flattened.
    const bool ends = SamePoint(AsPointD(f.points.front()), AsPointD(f.points.back()));
    switch (closing) {
        case FigureClosing::Flag:
            break;
        case FigureClosing::FlagOrMeetingEnds:
            // Needing three points means a two-point figure whose ends meet, a line drawn out and
            // back, never counts as closing an area.
            if (!f.closed && f.points.size() >= 3 && ends) f.closed = true;
            break;
        case FigureClosing::FlagRepeatFirst:
            // A closed figure whose ends already meet gets no extra point, and firstRepeated stays
            // false, so callers can tell an added closing segment from one that was drawn.
            if (f.closed && !ends) {
                f.points.push_back(f.points.front());
                f.types.push_back(PathPointTypeLine);
                f.firstRepeated = true;
            }
            break;
    }
}

FlatFigure Take(const GraphicsPath& flat, const GraphicsPath::Figure& f, FigureClosing closing) {
    FlatFigure out;
    // f.last is inclusive, hence the + 1 on both copies.
    out.points.assign(flat.Points() + f.first, flat.Points() + f.last + 1);
    out.types.assign(flat.Types() + f.first, flat.Types() + f.last + 1);
    out.closed = f.closed;
    ApplyClosing(out, closing);
    return out;
}

// The points [first, last] of the path, each figure's first point a start point, flattened as one
// path: no curve can then begin in one figure and end in the next.
GraphicsPath FlattenRange(const GraphicsPath& path, int first, int last, float flatness) {
    const int n = last - first + 1;
    std::vector<BYTE> types(path.Types() + first, path.Types() + last + 1);
    // A figure taken from the middle of a path may begin with a line or Bezier point; without the
    // start type, Flatten would treat that point as continuing the point before the range.
    types.front() = AsStart(types.front());
    for (int i = 1; i < n; ++i)
        if (types[i - 1] & PathPointTypeCloseSubpath) types[i] = AsStart(types[i]);
    GraphicsPath flat(path.Points() + first, types.data(), n, path.GetFillMode());
    // When flatness is not above zero, Flatten returns before it changes any point, so the copy
    // keeps its curve points and their types.
    flat.Flatten(nullptr, flatness);
    return flat;
}

}  // namespace

std::vector<FlatFigure> FlattenedFigures(const GraphicsPath& path, float flatness, FigureClosing closing) {
    std::vector<FlatFigure> out;
    const int n = path.GetPointCount();
    // Needed because FlattenRange takes types.front(), which an empty range would not have.
    if (n == 0) return out;
    const GraphicsPath flat = FlattenRange(path, 0, n - 1, flatness);
    for (const GraphicsPath::Figure& f : flat.GetFigures()) out.push_back(Take(flat, f, closing));
    return out;
}

FlatFigure FlattenedFigure(const GraphicsPath& path, int figure, float flatness, FigureClosing closing) {
    const std::vector<GraphicsPath::Figure> figs = path.GetFigures();
    // An index out of range gives a FlatFigure with no points that is not closed.
    if (figure < 0 || figure >= static_cast<int>(figs.size())) return {};
    const GraphicsPath flat = FlattenRange(path, figs[figure].first, figs[figure].last, flatness);
    if (flat.GetPointCount() == 0) return {};
    // The flattened range is taken as one figure from index 0 to its last point, and it keeps the
    // closed flag of the source figure.
    return Take(flat, {0, flat.GetPointCount() - 1, figs[figure].closed}, closing);
}

std::optional<SegmentPick> NearestSegment(const std::vector<FlatFigure>& figures, PointF q) {
    std::optional<SegmentPick> best;
    double least = std::numeric_limits<double>::infinity();  // a distance that is not a number never wins
    const PointD p = AsPointD(q);
    for (int f = 0; f < static_cast<int>(figures.size()); ++f) {
        const std::vector<PointF>& pts = figures[static_cast<size_t>(f)].points;
        // Written as i + 1 < size so an empty figure cannot underflow. A one-point figure has no
        // segment, and a closed figure's closing segment counts only when FlagRepeatFirst appended
        // it.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            PointD foot;
            const double d = DistanceToSegment(AsPointD(pts[i]), AsPointD(pts[i + 1]), p, &foot);
            // The comparison is strict, so a later segment at the same distance never replaces an
            // earlier one. A NaN distance compares false and is never picked.
            if (d < least) {
                least = d;
                best = SegmentPick{f, static_cast<int>(i), d, AsPointF(foot)};
            }
        }
    }
    return best;
}

}  // namespace vl::geom
